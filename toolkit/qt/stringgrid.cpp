#include "toolkit/qt/stringgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "toolkit/qt/qt.h"

namespace {

// Writes the editor's text into the cell at every change, not only when editing ends.
class LiveDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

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

// The fixed row and column are never edited.
class GridTable final : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (index.row() == 0 || index.column() == 0) return false;
    return QTableWidget::edit(index, trigger, event);
  }
};

QTableWidget* Table(QWidget* widget) {
  return static_cast<QTableWidget*>(widget);
}

}  // namespace

StringGrid::StringGrid(Container& parent, int x, int y, int width, int height,
                       const std::vector<int>& columnWidths)
    : Control(new GridTable(parent.Widget())) {
  QTableWidget* table = Table(Widget());
  table->setGeometry(x, y, width, height);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->verticalHeader()->setDefaultSectionSize(24);
  table->setColumnCount(static_cast<int>(columnWidths.size()));
  for (int column = 0; column < table->columnCount(); ++column) {
    table->setColumnWidth(column, columnWidths[static_cast<std::size_t>(column)]);
  }
  table->setItemDelegate(new LiveDelegate(table));
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setTabKeyNavigation(true);
  SetRowCount(2);
}

std::string StringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = Table(Widget())->item(row, column);
  return cell == nullptr ? std::string() : FromQt(cell->text());
}

void StringGrid::SetCell(int column, int row, const std::string& text) {
  QTableWidget* table = Table(Widget());
  if (row < 0 || row >= table->rowCount() || column < 0 || column >= table->columnCount()) return;
  if (table->item(row, column) == nullptr) table->setItem(row, column, new QTableWidgetItem());
  table->item(row, column)->setText(ToQt(text));
  StyleCell(column, row);
}

int StringGrid::RowCount() const {
  return Table(Widget())->rowCount();
}

void StringGrid::SetRowCount(int rows) {
  QTableWidget* table = Table(Widget());
  const int before = table->rowCount();
  table->setRowCount(rows);
  for (int row = before; row < rows; ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      if (row == 0 || column == 0) {
        if (table->item(row, column) == nullptr)
          table->setItem(row, column, new QTableWidgetItem());
        StyleCell(column, row);
      }
    }
  }
}

void StringGrid::StyleCell(int column, int row) {
  if (row != 0 && column != 0) return;
  QTableWidgetItem* cell = Table(Widget())->item(row, column);
  cell->setFlags(Qt::ItemIsEnabled);
  cell->setBackground(ToQtColor(clBtnFace));
}
