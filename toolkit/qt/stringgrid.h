// A grid of text cells by column and row. Row 0 and column 0 are the fixed ones: ordinary cells
// that the program writes, drawn in the fixed style and not editable. Other cells are edited in
// place, and the cell's text follows every keystroke, as the program reads cells at any moment.
#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

#include "src/core/citymap.h"

class StringGrid : public QTableWidget, public GridCells {
 public:
  StringGrid(QWidget* parent, int x, int y, int width, int height, std::vector<int> columnWidths);

  std::string Cell(int column, int row) const override;
  void SetCell(int column, int row, const std::string& text) override;
  int RowCount() const override { return rowCount(); }
  void SetRowCount(int rows) override;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  void StyleCell(int column, int row);
};
