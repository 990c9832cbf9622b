/*
 * Paints the trail strengths of a run as grey lines, with the best tour and the city markers over
 * them. Edges are collected with the strongest trail among them, sorted, then shaded relative to
 * that maximum, so shades compare edges within one picture and not between two.
 */
#include "src/core/view/trailview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "src/core/problem/citymap.h"

namespace {

constexpr int kLightest = 220;  // the shade of an edge without trail, still visible on the face

struct Edge {
  double trail;
  int from;
  int to;
};

}  // namespace

Color TrailShade(double ratio) {
  const double clamped = std::clamp(ratio, 0.0, 1.0);
  // Ratio 0 gives 220, 0.5 gives 110 and 1 gives 0. The same level in all three channels makes a
  // grey.
  const auto level = static_cast<Color>(std::lround(kLightest * (1.0 - clamped)));
  return (level << 16U) | (level << 8U) | level;
}

void DrawTrailMap(const ProblemState& state, Canvas& map) {
  const int n = state.CityCount;
  // Checked before the map is cleared, so a refused count leaves the old picture; both arrays
  // below are sized for CityCapacity.
  if (n < 0 || n > CityCapacity) throw RangeError();
  ClearMap(map);
  if (n < 1) return;

  std::array<PixelPoint, CityCapacity + 1> position{};
  for (int city = 1; city <= n; ++city) {
    position[static_cast<std::size_t>(city)] = CityPosition(state, city);
  }
  const auto at = [&position](int city) { return position[static_cast<std::size_t>(city)]; };

  std::array<Edge, CityCapacity*(CityCapacity - 1) / 2> edges{};
  std::size_t count = 0;
  double strongest = 0;
  // Visits each pair once with i < j, so 4 cities give 6 edges, and reads only that half of the
  // trail table.
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const double trail = state.Trail[i][j];
      edges[count++] = {trail, i, j};
      strongest = std::max(strongest, trail);
    }
  }
  // Equal trails keep the edges' own order, so the picture is the same on every machine.
  std::sort(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(count),
            [](const Edge& a, const Edge& b) {
              if (a.trail != b.trail) return a.trail < b.trail;
              return a.from != b.from ? a.from < b.from : a.to < b.to;
            });
  for (std::size_t e = 0; e < count; ++e) {
    const Edge& edge = edges[e];
    // With no trail anywhere the division is skipped and all edges get the lightest shade.
    map.SetPenColor(TrailShade(strongest > 0 ? edge.trail / strongest : 0));
    map.MoveTo(at(edge.from).X, at(edge.from).Y);
    map.LineTo(at(edge.to).X, at(edge.to).Y);
  }

  if (state.IterationCount > 0) {
    bool complete = true;
    for (int p = 1; p <= n; ++p) {
      if (state.BestTourGlobal[p] < 1 || state.BestTourGlobal[p] > n) complete = false;
    }
    if (complete) {
      map.SetPenColor(clBlue);
      // Starting at the last city lets the n lines close the tour: for 3, 1, 4, 2 the pen starts
      // at 2 and runs to 3, 1, 4 and 2.
      map.MoveTo(at(state.BestTourGlobal[n]).X, at(state.BestTourGlobal[n]).Y);
      for (int p = 1; p <= n; ++p) {
        map.LineTo(at(state.BestTourGlobal[p]).X, at(state.BestTourGlobal[p]).Y);
      }
    }
  }
  for (int city = 1; city <= n; ++city) DrawCityMarker(map, at(city).X, at(city).Y, city);
}
