// A city grid for tests: three text columns held in memory, with the toolkit grid's rules for
// cells outside the rows (read as empty, writes dropped).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "src/core/problem/citymap.h"

class MemoryGrid final : public GridCells {
 public:
  static constexpr int Columns = 3;

  explicit MemoryGrid(int rows = 2) { SetRowCount(rows); }

  std::string Cell(int column, int row) const override {
    if (!Inside(column, row)) return "";
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  void SetCell(int column, int row, const std::string& text) override {
    if (!Inside(column, row)) return;
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
  }
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  void SetRowCount(int rows) override {
    rows_.resize(static_cast<std::size_t>(rows < 0 ? 0 : rows));
  }

  // Columns 1 and 2 of a row, as the user would type them.
  void Type(int row, const std::string& x, const std::string& y) {
    SetCell(1, row, x);
    SetCell(2, row, y);
  }

  // Every cell, row by row, so that a test can tell whether anything at all changed.
  const std::vector<std::array<std::string, Columns>>& Rows() const { return rows_; }

 private:
  bool Inside(int column, int row) const {
    return column >= 0 && column < Columns && row >= 0 && row < RowCount();
  }

  std::vector<std::array<std::string, Columns>> rows_;
};
