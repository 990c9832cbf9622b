#include "toolkit/qt/stringgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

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

}  // namespace

StringGrid::StringGrid(QWidget* parent, int x, int y, int width, int height,
                       std::vector<int> columnWidths)
    : QTableWidget(parent) {
  setGeometry(x, y, width, height);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(24);
  setColumnCount(static_cast<int>(columnWidths.size()));
  for (int column = 0; column < columnCount(); ++column) {
    setColumnWidth(column, columnWidths[static_cast<std::size_t>(column)]);
  }
  setItemDelegate(new LiveDelegate(this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);
  SetRowCount(2);
}

std::string StringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell == nullptr ? std::string() : FromQt(cell->text());
}

void StringGrid::SetCell(int column, int row, const std::string& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  if (item(row, column) == nullptr) setItem(row, column, new QTableWidgetItem());
  item(row, column)->setText(ToQt(text));
  StyleCell(column, row);
}

void StringGrid::SetRowCount(int rows) {
  const int before = rowCount();
  setRowCount(rows);
  for (int row = before; row < rows; ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      if (row == 0 || column == 0) {
        if (item(row, column) == nullptr) setItem(row, column, new QTableWidgetItem());
        StyleCell(column, row);
      }
    }
  }
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (index.row() == 0 || index.column() == 0) return false;
  return QTableWidget::edit(index, trigger, event);
}

void StringGrid::StyleCell(int column, int row) {
  if (row != 0 && column != 0) return;
  QTableWidgetItem* cell = item(row, column);
  cell->setFlags(Qt::ItemIsEnabled);
  cell->setBackground(ToQtColor(clBtnFace));
}
