// A grid of text cells by column and row. Row 0 and column 0 are the fixed ones: ordinary cells
// that the program writes, drawn in the fixed style and not editable. Other cells are edited in
// place, and the cell's text follows every keystroke, as the program reads cells at any moment.
#pragma once

#include <string>
#include <vector>

#include "toolkit/plain/gridcells.h"
#include "toolkit/qt/widgets.h"

class StringGrid final : public Control, public GridCells {
 public:
  StringGrid(Container& parent, int x, int y, int width, int height,
             const std::vector<int>& columnWidths);

  std::string Cell(int column, int row) const override;
  void SetCell(int column, int row, const std::string& text) override;
  int RowCount() const override;
  void SetRowCount(int rows) override;

 private:
  void StyleCell(int column, int row);
};
