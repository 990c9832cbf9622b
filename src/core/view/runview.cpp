/*
 * Draws a run on the map and words its five result lines, keeping no state of its own: each call
 * reads the problem state and paints on the canvas it is given. City numbers and tour positions
 * both count from 1, so slot 0 stays unused. A tour is drawn only after its entries have been
 * checked, because each entry serves as an index into a table of pixel positions. The text
 * functions make no such check and print the numbers they find.
 */
#include "src/core/view/runview.h"

#include <array>
#include <cstdint>

#include "src/core/exact/colonyworkspace.h"
#include "src/core/problem/citymap.h"
#include "src/core/support/support.h"

namespace {

// Sets both colours for every marker, since the tour lines drawn between markers leave the pen
// yellow or blue.
void DrawMarker(const ProblemState& state, Canvas& map, int city) {
  map.SetPenColor(clRed);
  map.SetBrushColor(clBtnFace);
  const PixelPoint position = CityPosition(state, city);
  DrawCityMarker(map, position.X, position.Y, city);
}

// Whether every position of the tour names a city, so that it can be drawn.
bool HoldsCities(const ProblemState& state, const Slots<std::int32_t>& tour) {
  // Checks the range only; a tour that names a city twice still passes.
  for (int p = 1; p <= state.CityCount; ++p) {
    if (tour[p] < 1 || tour[p] > state.CityCount) return false;
  }
  return true;
}

void DrawLine(Canvas& map, Color color, PixelPoint from, PixelPoint to, int shift) {
  map.SetPenColor(color);
  map.MoveTo(from.X + shift, from.Y + shift);
  map.LineTo(to.X + shift, to.Y + shift);
}

}  // namespace

void DrawRunStart(const ProblemState& state, Canvas& map) {
  ClearMap(map);
  for (int city = 1; city <= state.CityCount; ++city) DrawMarker(state, map, city);
}

std::string RouteText(const ProblemState& state, const Slots<std::int32_t>& tour) {
  // Without cities there is no first entry to close the route with, so the text is empty. A single
  // city 1 gives "1-1".
  if (state.CityCount < 1) return {};
  std::string text;
  for (int p = 1; p <= state.CityCount; ++p) {
    text += IntText(tour[p]);
    text += '-';
  }
  text += IntText(tour[1]);
  return text;
}

IterationLines InitialIterationLines() {
  return {"Iteração : 0", "Melhor viagem na iteração 0 : --", "Melhor rota na iteração 0 : --",
          "Melhor viagem global : --", "Melhor rota global : --"};
}

IterationLines CurrentIterationLines(const ProblemState& state, char separator) {
  const std::string n = IntText(state.IterationCount);
  return {"Iteração : " + n,
          "Melhor viagem na iteração " + n + " : " +
              TwoDecimalText(state.BestLengthIteration, separator),
          "Melhor rota na iteração " + n + " : " + RouteText(state, state.BestTourIteration),
          "Melhor viagem global : " + TwoDecimalText(state.BestLengthGlobal, separator),
          "Melhor rota global : " + RouteText(state, state.BestTourGlobal)};
}

void DrawRunMap(const ProblemState& state, Canvas& map, bool withIterationRoute) {
  const int n = state.CityCount;
  // The count is checked before it sizes the loops over the fixed position table.
  CheckCount(n);
  ClearMap(map);
  if (n < 1) return;

  // Until the first iteration of the run has completed the tours hold no cities yet.
  const bool completed = state.IterationCount > 0;
  const bool yellow =
      withIterationRoute && completed && HoldsCities(state, state.BestTourIteration);
  const bool blue = completed && HoldsCities(state, state.BestTourGlobal);

  std::array<PixelPoint, ColonySlots> position{};
  for (int city = 1; city <= n; ++city) {
    position[static_cast<std::size_t>(city)] = CityPosition(state, city);
  }
  auto at = [&position](std::int32_t city) { return position[static_cast<std::size_t>(city)]; };
  const Slots<std::int32_t>& iteration = state.BestTourIteration;
  const Slots<std::int32_t>& global = state.BestTourGlobal;

  // The yellow tour is drawn two pixels up and left of the blue one, so that a shared edge shows
  // both.
  for (int k = 1; k < n; ++k) {
    DrawMarker(state, map, k);
    if (yellow) DrawLine(map, clYellow, at(iteration[k]), at(iteration[k + 1]), -2);
    if (blue) DrawLine(map, clBlue, at(global[k]), at(global[k + 1]), 0);
  }
  DrawMarker(state, map, n);
  if (yellow) DrawLine(map, clYellow, at(iteration[n]), at(iteration[1]), -2);
  if (blue) DrawLine(map, clBlue, at(global[n]), at(global[1]), 0);
}
