// A grid of text cells by column and row. Row 0 and column 0 are the fixed ones: cells that the
// program writes like any other, shown as the column and row headers, not editable, and kept in
// view while the rest scrolls. Other cells are edited in place, and the cell's text follows every
// keystroke, as the program reads cells at any moment.
#pragma once

#include <string>
#include <vector>

#include "toolkit/plain/gridcells.h"
#include "toolkit/qt/widgets.h"

class QObject;

class StringGrid final : public Control, public GridCells {
 public:
  // The first width is the fixed column's.
  StringGrid(Container& parent, int x, int y, int width, int height,
             const std::vector<int>& columnWidths);

  std::string Cell(int column, int row) const override;
  void SetCell(int column, int row, const std::string& text) override;
  int RowCount() const override;
  void SetRowCount(int rows) override;

 private:
  int rows_ = 0;
  std::string cornerText_;     // when the style draws no corner
  QObject* corner_ = nullptr;  // paints cell (0, 0); owned by Qt's corner button
};
