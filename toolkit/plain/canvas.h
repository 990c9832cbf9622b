// A drawing surface of our own: a pixel buffer with pen, brush and a built-in font, so that the
// screen, the saved bitmap and the tests see the same pixels on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

using Color = std::uint32_t;  // 0x00RRGGBB

inline constexpr Color clBlack = 0x000000;
inline constexpr Color clWhite = 0xFFFFFF;
inline constexpr Color clRed = 0xFF0000;
inline constexpr Color clBlue = 0x0000FF;
inline constexpr Color clYellow = 0xFFFF00;
inline constexpr Color clTeal = 0x008080;
inline constexpr Color clWindowText = 0x000000;
inline constexpr Color clBtnFace = 0xF0F0F0;
inline constexpr Color clMenu = 0xF0F0F0;
inline constexpr Color clHighlight = 0x0078D7;

class Canvas {
 public:
  Canvas(int width, int height, Color background = clBtnFace);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at (x, y), which must lie inside the image.
  Color Pixel(int x, int y) const;
  // Row-major, top row first, one 0x00RRGGBB value a pixel.
  const std::vector<Color>& Pixels() const { return pixels_; }

  Color PenColor() const { return pen_; }
  void SetPenColor(Color color) { pen_ = color; }
  Color BrushColor() const { return brush_; }
  void SetBrushColor(Color color) { brush_ = color; }
  Color FontColor() const { return font_; }
  void SetFontColor(Color color) { font_ = color; }

  // Outline in the pen colour over columns x1..x2-1 and rows y1..y2-1, inside filled with the
  // brush. Nothing is drawn when x2 <= x1 or y2 <= y1.
  void Rectangle(int x1, int y1, int x2, int y2);
  // Columns x1..x2-1 and rows y1..y2-1 in the brush colour, no outline.
  void FillRect(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  // A one-pixel line in the pen colour from the pen position to (x, y), the end point left out;
  // the pen position becomes (x, y).
  void LineTo(int x, int y);
  // Glyphs of the built-in font with their top-left at (x, y), in the font colour on an opaque
  // background of the brush colour.
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight() const;

  // Called after every drawing operation, so that a widget showing the canvas can repaint.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void Plot(int x, int y, Color color);
  void Changed();

  int width_;
  int height_;
  std::vector<Color> pixels_;
  Color pen_ = clBlack;
  Color brush_ = clWhite;
  Color font_ = clWindowText;
  int penX_ = 0;
  int penY_ = 0;
  std::function<void()> onChange_;
};
