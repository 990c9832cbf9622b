// The map's world-to-pixel mapping, the city marker, and the three ways of building the list.
#include "src/core/problem/citymap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "src/core/support/support.h"

namespace {

// A coordinate far outside the map would not fit a pixel; it saturates, and the clamp then puts
// its marker at the nearest edge like any other off-map position.
std::int32_t SaturatedRound(long double value) {
  constexpr auto kLow = static_cast<long double>(std::numeric_limits<std::int32_t>::min());
  constexpr auto kHigh = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
  if (value <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<std::int32_t>::max();
  return RoundToEven(value);
}

// Grid row `row` becomes the open row: its number and two empty coordinate cells.
void OpenRow(GridCells& grid, int row) {
  grid.SetCell(0, row, IntText(row));
  grid.SetCell(1, row, "");
  grid.SetCell(2, row, "");
}

// The grid and the map take the new city N, appended by a click or a typed row: its row keeps the
// texts it was given, the open row follows, and its marker stands at the mouse fields' position,
// which is clamped and kept there.
void ShowNewCity(ProblemState& state, GridCells& grid, Canvas& map) {
  const int n = state.CityCount;
  grid.SetRowCount(n + 2);
  OpenRow(grid, n + 1);
  const PixelPoint marker = ClampMarker(state.MousePixelX, state.MousePixelY);
  state.MousePixelX = marker.X;
  state.MousePixelY = marker.Y;
  // The first city of a list starts a fresh map.
  if (n == 1) ClearMap(map);
  DrawCityMarker(map, marker.X, marker.Y, n);
}

// Rows 1..N show the stored coordinates; a cell that already shows them is left alone.
void ShowStoredRows(const ProblemState& state, char separator, GridCells& grid) {
  for (int r = 1; r <= state.CityCount; ++r) {
    const std::string xText = FloatText(state.CityX[r], separator);
    if (grid.Cell(1, r) != xText) grid.SetCell(1, r, xText);
    const std::string yText = FloatText(state.CityY[r], separator);
    if (grid.Cell(2, r) != yText) grid.SetCell(2, r, yText);
  }
}

}  // namespace

std::int32_t WorldToPixelX(const ProblemState& state, double x) {
  const long double quotient = static_cast<long double>(x) / state.XMax;
  return SaturatedRound(quotient * MapSpanX);
}

std::int32_t WorldToPixelY(const ProblemState& state, double y) {
  const long double quotient = static_cast<long double>(y) / state.YMax;
  return SaturatedRound(MapSpanY - quotient * MapSpanY);
}

double PixelToWorldX(const ProblemState& state, std::int32_t px) {
  return StoreReal(static_cast<long double>(px) * state.XMax / MapSpanX);
}

double PixelToWorldY(const ProblemState& state, std::int32_t py) {
  return StoreReal((MapSpanY - static_cast<long double>(py)) * state.YMax / MapSpanY);
}

PixelPoint ClampMarker(std::int32_t x, std::int32_t y) {
  // Not a min/max: columns 385..387 and rows 193..195 pass, while 388 and 196 fall back by four.
  if (x >= 388) {
    x = 384;
  } else if (x <= 3) {
    x = 3;
  }
  if (y >= 196) {
    y = 192;
  } else if (y <= 3) {
    y = 3;
  }
  return {x, y};
}

PixelPoint CityPosition(const ProblemState& state, int city) {
  return ClampMarker(WorldToPixelX(state, state.CityX[city]),
                     WorldToPixelY(state, state.CityY[city]));
}

void DrawCityMarker(Canvas& canvas, std::int32_t x, std::int32_t y, int number) {
  canvas.SetPenColor(clRed);
  // The city panel's map always has a button-face brush by now; setting it keeps the run map,
  // whose brush may have been changed, drawing the same box.
  canvas.SetBrushColor(clBtnFace);
  canvas.Rectangle(x - 2, y - 2, x + 15, y + 15);
  canvas.TextOut(x, y, IntText(number));
}

void ClearMap(Canvas& canvas) {
  canvas.SetPenColor(clBtnFace);
  canvas.SetBrushColor(clBtnFace);
  canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
}

std::string CityCountText(const ProblemState& state) {
  return "Cidades : " + IntText(state.CityCount);
}

void TrackMouse(ProblemState& state, std::int32_t x, std::int32_t y) {
  state.MousePixelX = x;
  state.MousePixelY = y;
  state.MouseWorldX = PixelToWorldX(state, x);
  state.MouseWorldY = PixelToWorldY(state, y);
}

CityAddResult PlaceCityAtMouse(ProblemState& state, char separator, GridCells& grid, Canvas& map) {
  if (state.CityCount >= CityCapacity) return CityAddResult::Full;
  const int n = state.CityCount + 1;
  state.CityCount = n;
  const std::string xText = TwoDecimalText(state.MouseWorldX, separator);
  const std::string yText = TwoDecimalText(state.MouseWorldY, separator);
  grid.SetCell(1, n, xText);
  grid.SetCell(2, n, yText);
  // The city keeps the coordinates as the grid shows them, two decimals, not the mouse's own.
  // They are read back from the texts just written, which always parse.
  state.CityX[n] = ParseReal(xText, separator);
  state.CityY[n] = ParseReal(yText, separator);
  ShowNewCity(state, grid, map);
  return CityAddResult::Added;
}

CityAddResult AddCityFromGrid(ProblemState& state, char separator, GridCells& grid, Canvas& map) {
  // The grid is made to show what is stored, whatever becomes of the new city.
  ShowStoredRows(state, separator, grid);
  if (state.CityCount >= CityCapacity) return CityAddResult::Full;

  const int n = state.CityCount + 1;
  double x = 0;
  double y = 0;
  // Both cells are parsed before anything is touched, so a refusal leaves the state, the grid
  // and the map as they were and the typed text stays for the user to correct. Nothing after
  // the parsing can fail: the pixel conversion saturates.
  try {
    x = ParseReal(grid.Cell(1, n), separator);
    y = ParseReal(grid.Cell(2, n), separator);
  } catch (const ProgramError&) {
    return CityAddResult::Refused;
  }
  state.CityCount = n;
  state.CityX[n] = x;
  state.CityY[n] = y;
  state.MousePixelX = WorldToPixelX(state, x);
  state.MousePixelY = WorldToPixelY(state, y);
  ShowNewCity(state, grid, map);
  return CityAddResult::Added;
}

void CorrectCityList(ProblemState& state, char separator, GridCells& grid, Canvas& map) {
  std::array<int, CityCapacity> validRows{};
  int k = 0;
  for (int r = 1; r <= state.CityCount; ++r) {
    // A row that does not parse is how the user deletes a city: it is dropped without a word.
    try {
      const double x = ParseReal(grid.Cell(1, r), separator);
      if (x != state.CityX[r]) state.CityX[r] = x;
      const double y = ParseReal(grid.Cell(2, r), separator);
      if (y != state.CityY[r]) state.CityY[r] = y;
      validRows[static_cast<std::size_t>(k)] = r;
      ++k;
    } catch (const ProgramError&) {
    }
  }

  if (k == 0) {
    state.CityCount = 0;
    grid.SetCell(1, 1, "");
    grid.SetCell(2, 1, "");
    grid.SetRowCount(2);
    ClearMap(map);
    return;
  }

  // The valid rows ascend, so each source row lies at or after its target and is still intact
  // when it is copied.
  for (int j = 1; j <= k; ++j) {
    const int source = validRows[static_cast<std::size_t>(j - 1)];
    state.CityX[j] = state.CityX[source];
    state.CityY[j] = state.CityY[source];
  }
  state.CityCount = k;
  // The open row gets a single blank in each cell rather than empty text.
  ShowCityList(state, separator, grid, map, " ");
}

void ShowCityList(const ProblemState& state, char separator, GridCells& grid, Canvas& map,
                  const std::string& openCell) {
  const int n = state.CityCount;
  // Rows first: a longer list than the grid has rows must not lose its cells.
  grid.SetRowCount(n + 2);
  for (int j = 1; j <= n; ++j) {
    grid.SetCell(0, j, IntText(j));
    grid.SetCell(1, j, FloatText(state.CityX[j], separator));
    grid.SetCell(2, j, FloatText(state.CityY[j], separator));
  }
  grid.SetCell(0, n + 1, IntText(n + 1));
  grid.SetCell(1, n + 1, openCell);
  grid.SetCell(2, n + 1, openCell);
  ClearMap(map);
  for (int j = 1; j <= n; ++j) {
    const PixelPoint marker = CityPosition(state, j);
    DrawCityMarker(map, marker.X, marker.Y, j);
  }
}

void ReplaceCityList(ProblemState& state, char separator, const CityList& cities, GridCells& grid,
                     Canvas& map) {
  double largestX = 0;
  double largestY = 0;
  for (int i = 1; i <= cities.Count(); ++i) {
    largestX = std::max(largestX, cities[i].X);
    largestY = std::max(largestY, cities[i].Y);
  }
  state.XMax = ExtentFor(largestX, state.XMax);
  state.YMax = ExtentFor(largestY, state.YMax);
  SetCities(state, cities);
  if (state.CityCount > 0) {
    const PixelPoint last = CityPosition(state, state.CityCount);
    state.MousePixelX = last.X;
    state.MousePixelY = last.Y;
  }
  ShowCityList(state, separator, grid, map, "");
}

double ExtentFor(double largestCoordinate, double currentExtent) {
  if (!(largestCoordinate > currentExtent) || !std::isfinite(largestCoordinate)) {
    return currentExtent;
  }
  // Steps built from their decimal texts are the doubles nearest 2.5 x 10^k and so on, which
  // repeated multiplication by ten would miss for negative k. The logarithm's rounding can put
  // k one off, so the decades on either side are tried too.
  const int decade = static_cast<int>(std::floor(std::log10(largestCoordinate)));
  bool found = false;
  double best = largestCoordinate;
  for (int exponent = decade - 1; exponent <= decade + 1; ++exponent) {
    for (const std::string_view mantissa : {"1", "2", "2.5", "5"}) {
      const std::string text = std::string(mantissa) + "e" + std::to_string(exponent);
      double step = 0;
      const auto result = std::from_chars(text.data(), text.data() + text.size(), step);
      if (result.ec != std::errc{} || step < largestCoordinate) continue;
      if (!found || step < best) best = step;
      found = true;
    }
  }
  return best;
}
