// The cells of a grid of texts, by column and row, as the program reads and writes them; row 0
// and column 0 are the fixed ones.
#pragma once

#include <string>

class GridCells {
 public:
  virtual ~GridCells() = default;
  virtual std::string Cell(int column, int row) const = 0;
  virtual void SetCell(int column, int row, const std::string& text) = 0;
  virtual int RowCount() const = 0;
  virtual void SetRowCount(int rows) = 0;
};
