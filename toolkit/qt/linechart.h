// A line chart of a few series against a shared x axis, with an optional horizontal reference
// line; the axes follow the data, so the program only hands over points.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "toolkit/plain/canvas.h"
#include "toolkit/qt/widgets.h"

class QCategoryAxis;
class QChart;
class QLineSeries;
class QString;

struct ChartPoint {
  double X;
  double Y;
  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// The lowest and the highest value at X.
struct ChartRange {
  double X;
  double Low;
  double High;
  friend bool operator==(const ChartRange&, const ChartRange&) = default;
};

class LineChart final : public Control {
 public:
  // Where a series is drawn: every band under every line, the lines in front over the others and
  // the horizontal line over them all; in one place, a series added later over those before it.
  // The legend names the series in the order they were added, the horizontal line last.
  enum class Depth { Back, Middle, Front };

  LineChart(Container& parent, int x, int y, int width, int height);

  // A series with its name in the legend and its colour; returns its index, from 0.
  int AddSeries(const std::string& name, Color color, Depth depth = Depth::Middle);
  // A band, drawn at the back: at each range's x a stroke from its lowest to its highest value,
  // the strokes joined along their ends. Ranges closer than a pixel so fill every pixel column
  // from the lowest to the highest value of the ranges it covers. Its index is a series' index.
  int AddBand(const std::string& name, Color color);
  // Replaces every point of the series. The chart draws all it is given, so the caller thins
  // long data to a few thousand points first.
  void SetPoints(int series, const std::vector<ChartPoint>& points);
  // Replaces every range of the band, in the order of their x; a range whose ends are equal is a
  // single point.
  void SetRanges(int band, const std::vector<ChartRange>& ranges);
  // A horizontal line across the whole x range, with its name in the legend.
  void SetHorizontalLine(const std::string& name, double y, Color color);
  void ClearHorizontalLine();
  void SetAxisTitles(const std::string& x, const std::string& y);
  // The axes' number labels with at least this many decimals, more where the steps between the
  // ticks are finer; an axis of no decimals (the iterations on x) steps by whole numbers only.
  void SetAxisDecimals(int x, int y);
  // The decimal separator of the number labels: the regional one the program writes numbers with.
  void SetDecimalSeparator(char separator);

  // The points the series draws now: for a band, the ends of its strokes in drawing order.
  std::vector<ChartPoint> Points(int series) const;

  // After every change of the data the x axis spans the smallest to the largest x of all series
  // (at least 1 wide), and the y axis their smallest to largest y and the horizontal line's, with
  // a margin of 5 % of that span each side. A single value, or values apart by no more than a
  // billionth of their size, has a margin of 1, or of 5 % of itself where 1 is lost in its size;
  // 0 alone has the axis from 0 to 1 with the margins of that span, as a length or a count that is
  // 0 throughout never goes below it. 0 to 1 without data. Values that are not finite (a length
  // still infinite) are drawn but do not stretch the axes. The ticks stand at round values, 1, 2
  // or 5 times a power of ten apart, each with a label of its own.
  double XMin() const;
  double XMax() const;
  double YMin() const;
  double YMax() const;

 private:
  using Ticks = std::vector<std::pair<double, std::string>>;

  void FontChanged() override;
  // Adds the series to the chart, lifted above the depth Qt gives every series, and attaches it
  // to the axes.
  void Place(QLineSeries* series, double lift);
  // Gives the series its new points (none for -1) and fits the axes to the data.
  void Update(int changed, const std::vector<ChartPoint>& points);
  // Puts the ticks of both axes at round values of their ranges; only where they change, unless
  // forced, as a change lays the axis out anew.
  void PlaceTicks(bool force);
  static void SetTicks(QCategoryAxis* axis, const Ticks& ticks, Ticks& shown);

  QChart* chart_;  // owned by the chart view
  QCategoryAxis* axisX_;
  QCategoryAxis* axisY_;
  std::vector<QLineSeries*> series_;  // owned by the chart
  QLineSeries* line_ = nullptr;       // the horizontal line while there is one
  double lineY_ = 0;
  int decimalsX_ = 2;
  int decimalsY_ = 2;
  char separator_ = '.';
  Ticks ticksX_;
  Ticks ticksY_;
};
