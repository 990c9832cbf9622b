// The built-in bitmap font of the canvas: fixed cells, so text looks the same everywhere.
#pragma once

#include <cstdint>

inline constexpr int FontCellWidth = 6;
inline constexpr int FontCellHeight = 13;

// The glyph of a character: FontCellHeight rows, bit (FontCellWidth - 1 - x) of row y set where
// the pixel (x, y) of the cell is ink. Characters without a glyph get a hollow box.
const std::uint8_t* Glyph(unsigned char character);
