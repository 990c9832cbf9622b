/*
 * Presents a text grid whose coordinates count the fixed row and column, on top of a QTableWidget
 * whose own coordinates leave them out. Reads and writes go by the same split: (0, 0) to the
 * corner's painter, row 0 and column 0 to header items, the rest to table items one row and one
 * column lower. The constructor makes the column header items and SetRowCount the row header
 * items, so SetCell can write to those without a check, while body items are made at their first
 * write.
 */
#include "toolkit/qt/stringgrid.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "toolkit/qt/qt.h"

// The fixed row is the table's column header and the fixed column its row header, so both stay in
// view while the cells scroll, and a screen reader reads them as headers. The corner above the
// row header holds cell (0, 0).

namespace {

// Writes the editor's text into the cell at every change, not only when editing ends.
class LiveDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The view answers commitData by storing the editor's text in the model, and the editor stays
  // open. The signal is not const but this override is, hence the cast. textEdited comes from the
  // user's typing and not from setText(), so text set by program does not commit itself again.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      connect(line, &QLineEdit::textEdited, this,
              [this, line] { emit const_cast<LiveDelegate*>(this)->commitData(line); });
    }
    return editor;
  }
};

// Paints the corner as a header section with the corner cell's text, which Qt's own corner
// button leaves blank.
class CornerPainter final : public QObject {
 public:
  // The button as parent decides the painter's lifetime, and SetCell finds the button again
  // through parent().
  CornerPainter(QAbstractButton* corner, QTableWidget* table)
      : QObject(corner), corner_(corner), table_(table) {}
  QString text;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // False lets an event go on to the button; the true after painting keeps the button from
    // drawing over the caption.
    if (watched != corner_ || event->type() != QEvent::Paint) return false;
    QStyleOptionHeader option;
    option.initFrom(corner_);
    // The corner takes no clicks, but its caption reads like the other headers'.
    option.state |= QStyle::State_Enabled;
    option.palette = table_->horizontalHeader()->palette();
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = text;
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(corner_);
    table_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
    return true;
  }

 private:
  QAbstractButton* corner_;
  QTableWidget* table_;
};

QTableWidget* Table(QWidget* widget) {
  return static_cast<QTableWidget*>(widget);
}

// The item has no owner until the caller hands it to the table as a header item.
QTableWidgetItem* HeaderItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setBackground(ToQtColor(clBtnFace));
  return item;
}

}  // namespace

StringGrid::StringGrid(Container& parent, int x, int y, int width, int height,
                       const std::vector<int>& columnWidths)
    : Control(new QTableWidget(parent.Widget())) {
  QTableWidget* table = Table(Widget());
  table->setGeometry(x, y, width, height);
  // The list must hold at least the fixed column's width. Widths {40, 60, 80} make two table
  // columns of 60 and 80, and 40 goes to the row header.
  const int cellColumns = static_cast<int>(columnWidths.size()) - 1;
  table->setColumnCount(cellColumns);
  for (int column = 0; column < cellColumns; ++column) {
    table->setColumnWidth(column, columnWidths[static_cast<std::size_t>(column + 1)]);
    table->setHorizontalHeaderItem(column, HeaderItem(QString()));
  }
  QHeaderView* top = table->horizontalHeader();
  top->setFixedHeight(24);
  top->setSectionResizeMode(QHeaderView::Fixed);
  top->setHighlightSections(false);
  QHeaderView* side = table->verticalHeader();
  side->setFixedWidth(columnWidths.front());
  side->setDefaultSectionSize(24);
  side->setSectionResizeMode(QHeaderView::Fixed);
  side->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  side->setHighlightSections(false);
  table->setCornerButtonEnabled(false);
  // Without a corner button corner_ stays null, and cornerText_ alone holds cell (0, 0).
  if (auto* corner = table->findChild<QAbstractButton*>()) {
    corner_ = new CornerPainter(corner, table);
    corner->installEventFilter(corner_);
  }
  // The view does not take ownership of a delegate, so the table is made its parent.
  table->setItemDelegate(new LiveDelegate(table));
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setTabKeyNavigation(true);
  // The count includes the fixed row, so the grid starts with one row of editable cells.
  SetRowCount(2);
}

std::string StringGrid::Cell(int column, int row) const {
  const QTableWidget* table = Table(Widget());
  if (row == 0 && column == 0) {
    return corner_ == nullptr ? cornerText_ : FromQt(static_cast<CornerPainter*>(corner_)->text);
  }
  const QTableWidgetItem* cell = nullptr;
  if (row == 0) {
    cell = table->horizontalHeaderItem(column - 1);
  } else if (column == 0) {
    cell = table->verticalHeaderItem(row - 1);
  } else {
    cell = table->item(row - 1, column - 1);
  }
  // A cell never written, or one outside the table, has no item and reads as empty.
  return cell == nullptr ? std::string() : FromQt(cell->text());
}

void StringGrid::SetCell(int column, int row, const std::string& text) {
  QTableWidget* table = Table(Widget());
  // rows_ counts the fixed row but columnCount() leaves out the fixed column, hence >= for one and
  // > for the other: with two table columns, columns 0 to 2 are valid. Writes outside are dropped.
  if (row < 0 || row >= rows_ || column < 0 || column > table->columnCount()) return;
  if (row == 0 && column == 0) {
    cornerText_ = text;
    if (corner_ != nullptr) {
      auto* painter = static_cast<CornerPainter*>(corner_);
      painter->text = ToQt(text);
      auto* corner = static_cast<QAbstractButton*>(painter->parent());
      corner->setAccessibleName(painter->text);
      // Changing the painter's text repaints nothing by itself.
      corner->update();
    }
  } else if (row == 0) {
    table->horizontalHeaderItem(column - 1)->setText(ToQt(text));
  } else if (column == 0) {
    table->verticalHeaderItem(row - 1)->setText(ToQt(text));
  } else {
    if (table->item(row - 1, column - 1) == nullptr) {
      table->setItem(row - 1, column - 1, new QTableWidgetItem());
    }
    table->item(row - 1, column - 1)->setText(ToQt(text));
  }
}

int StringGrid::RowCount() const {
  return rows_;
}

void StringGrid::SetRowCount(int rows) {
  // Counts 0 and 1 both leave the table without rows, but at 0 SetCell refuses the header row too.
  rows_ = rows < 0 ? 0 : rows;
  QTableWidget* table = Table(Widget());
  // Read before the resize, to tell which rows are new: going from 3 to 5 gives before = 2 and
  // cellRows = 4, so table rows 2 and 3 get header items. Shrinking deletes the items of the rows
  // cut off, and growing again brings those rows back empty.
  const int before = table->rowCount();
  const int cellRows = rows_ > 0 ? rows_ - 1 : 0;
  table->setRowCount(cellRows);
  // A new row's number is what the program writes there, not Qt's own count.
  for (int row = before; row < cellRows; ++row) table->setVerticalHeaderItem(row, HeaderItem({}));
}
