// The mapping between world coordinates and map pixels, the city marker, and the three ways of
// building the city list (a map click, a typed row, a correction of the grid).
#pragma once

#include <cstdint>
#include <string>

#include "src/core/problem/citylist.h"
#include "src/core/problem/setup.h"
#include "toolkit/plain/canvas.h"
#include "toolkit/plain/gridcells.h"

inline constexpr int MapWidth = 401;
inline constexpr int MapHeight = 209;
inline constexpr int MapSpanX = 400;
inline constexpr int MapSpanY = 208;

// Unclamped pixel column / row of a world coordinate, nearest integer with ties to even; a
// value beyond the 32-bit range saturates (and so clamps to the nearest edge).
std::int32_t WorldToPixelX(const ProblemState& state, double x);
std::int32_t WorldToPixelY(const ProblemState& state, double y);
double PixelToWorldX(const ProblemState& state, std::int32_t px);
double PixelToWorldY(const ProblemState& state, std::int32_t py);

struct PixelPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const PixelPoint&) const = default;
};
// Columns from 388 become 384 and up to 3 become 3; rows from 196 become 192 and up to 3 become 3.
PixelPoint ClampMarker(std::int32_t x, std::int32_t y);
// The clamped marker position of city c from its stored coordinates.
PixelPoint CityPosition(const ProblemState& state, int city);

// Red 17-by-17 box from (x - 2, y - 2) with the number's text at (x, y); leaves the pen red.
void DrawCityMarker(Canvas& canvas, std::int32_t x, std::int32_t y, int number);
// Pen and brush clBtnFace, the whole image filled.
void ClearMap(Canvas& canvas);

inline constexpr const char* CityFullText = "Número Máximo de Cidades : 42";
inline constexpr const char* BadCoordinatesText = "Valor Incorreto para Coordenadas - Localização!";

// "Cidades : N"
std::string CityCountText(const ProblemState& state);

// A mouse move over either map: the four mouse fields.
void TrackMouse(ProblemState& state, std::int32_t x, std::int32_t y);

enum class CityAddResult { Added, Refused, Full };

// A click on the city map: a city at the last mouse position. Full (nothing changed) when the
// list already holds CityCapacity cities.
CityAddResult PlaceCityAtMouse(ProblemState& state, char separator, GridCells& grid, Canvas& map);
// "Adicionar": rewrites the rows of the stored cities, then adds the open row as a city.
// Refused when the open row does not parse (the count is restored, nothing else changes).
CityAddResult AddCityFromGrid(ProblemState& state, char separator, GridCells& grid, Canvas& map);
// "Corrigir": takes over the edited rows, drops rows that do not parse, renumbers, redraws.
void CorrectCityList(ProblemState& state, char separator, GridCells& grid, Canvas& map);

// A list read from a file replaces the state's cities, ending exactly as if its coordinates had
// been typed one by one: the extents grow, X and Y apart, to the smallest of 1, 2, 2.5 and
// 5 x 10^k that holds every city; the grid shows each city's general real text and an empty open
// row, the map every marker; the mouse fields hold the last city's marker.
void ReplaceCityList(ProblemState& state, char separator, const CityList& cities, GridCells& grid,
                     Canvas& map);

// The grid and the map show the whole list as stored: each city's row in the general real text,
// the open row after them (its coordinate cells set to `openCell`), and the map cleared with every
// marker drawn in list order.
// For X and Y apart: the smallest of 1, 2, 2.5 and 5 x 10^k that holds the largest coordinate of
// the list; the current extent when every city already lies within it.
double ExtentFor(double largestCoordinate, double currentExtent);

void ShowCityList(const ProblemState& state, char separator, GridCells& grid, Canvas& map,
                  const std::string& openCell);
