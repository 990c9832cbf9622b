// Writes the application icon, as SVG on standard output, from the start picture's own shapes:
// the same ellipses and lines at the same coordinates, the ants centred in a square view box on
// a white tile. The committed icons are made from this output by tools/make-icons.sh, and a test
// compares the committed SVG with it, so the icon cannot drift from the start picture.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "src/core/view/startpicture.h"

namespace {

// Wide enough that the legs still show at 48 pixels, where one unit is less than half a pixel.
constexpr double StrokeWidth = 1.5;
// The part of the tile's side left free on each side of the ants.
constexpr double MarginPart = 0.08;

// Shortest round-trip text in the C locale, so that the file is the same on every machine.
std::string Number(double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

struct Box {
  double left = 1e9;
  double top = 1e9;
  double right = -1e9;
  double bottom = -1e9;

  void Add(double x1, double y1, double x2, double y2) {
    left = std::min(left, x1);
    top = std::min(top, y1);
    right = std::max(right, x2);
    bottom = std::max(bottom, y2);
  }
};

}  // namespace

int main() {
  const PictureShapes shapes = StartPictureShapes();

  // A pixel (x, y) of the picture is the unit square from (x, y) to (x + 1, y + 1); the shapes
  // below are drawn through pixel centres, half a unit further.
  Box box;
  for (const PictureEllipse& e : shapes.ellipses) {
    box.Add(e.cx - e.rx, e.cy - e.ry, e.cx + e.rx + 1, e.cy + e.ry + 1);
  }
  constexpr double cap = StrokeWidth / 2;
  for (const PictureLine& l : shapes.lines) {
    box.Add(std::min(l.x1, l.x2) + 0.5 - cap, std::min(l.y1, l.y2) + 0.5 - cap,
            std::max(l.x1, l.x2) + 0.5 + cap, std::max(l.y1, l.y2) + 0.5 + cap);
  }
  const double content = std::max(box.right - box.left, box.bottom - box.top);
  const double side = std::ceil(content / (1 - 2 * MarginPart));
  const double left = std::round((box.left + box.right - side) / 2);
  const double top = std::round((box.top + box.bottom - side) / 2);

  std::string svg;
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<!-- Made by tools/make_icon from the start picture's shapes. -->\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"" +
         Number(left) + " " + Number(top) + " " + Number(side) + " " + Number(side) + "\">\n";
  svg += "  <rect x=\"" + Number(left + 0.5) + "\" y=\"" + Number(top + 0.5) + "\" width=\"" +
         Number(side - 1) + "\" height=\"" + Number(side - 1) + "\" rx=\"" +
         Number(std::round(side / 8)) + "\" fill=\"#ffffff\" stroke=\"#c8c8c8\"/>\n";
  svg += "  <g transform=\"translate(0.5 0.5)\">\n";
  svg += "    <g fill=\"#000000\">\n";
  for (const PictureEllipse& e : shapes.ellipses) {
    svg += "      <ellipse cx=\"" + Number(e.cx) + "\" cy=\"" + Number(e.cy) + "\" rx=\"" +
           Number(e.rx + 0.5) + "\" ry=\"" + Number(e.ry + 0.5) + "\"/>\n";
  }
  svg += "    </g>\n";
  svg += "    <g fill=\"none\" stroke=\"#000000\" stroke-width=\"" + Number(StrokeWidth) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const PictureLine& l : shapes.lines) {
    svg += "      <line x1=\"" + Number(l.x1) + "\" y1=\"" + Number(l.y1) + "\" x2=\"" +
           Number(l.x2) + "\" y2=\"" + Number(l.y2) + "\"/>\n";
  }
  svg += "    </g>\n";
  svg += "  </g>\n";
  svg += "</svg>\n";

  return std::fputs(svg.c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
