// A line chart of a few series against a shared x axis, with an optional horizontal reference
// line; the axes follow the data, so the program only hands over points.
#pragma once

#include <string>
#include <vector>

#include "toolkit/plain/canvas.h"
#include "toolkit/qt/widgets.h"

class QChart;
class QLineSeries;
class QValueAxis;

struct ChartPoint {
  double X;
  double Y;
  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

class LineChart final : public Control {
 public:
  LineChart(Container& parent, int x, int y, int width, int height);

  // A series with its name in the legend and its colour; returns its index, from 0.
  int AddSeries(const std::string& name, Color color);
  // Replaces every point of the series. The chart draws all it is given, so the caller thins
  // long data to a few thousand points first.
  void SetPoints(int series, const std::vector<ChartPoint>& points);
  // A horizontal line across the whole x range, with its name in the legend.
  void SetHorizontalLine(const std::string& name, double y, Color color);
  void ClearHorizontalLine();
  void SetAxisTitles(const std::string& x, const std::string& y);
  // The axes' number labels with this many decimals (the iterations on x need none).
  void SetAxisDecimals(int x, int y);

  // The points the series holds now.
  std::vector<ChartPoint> Points(int series) const;

  // After every change of the data the x axis spans the smallest to the largest x of all series
  // (at least 1 wide), and the y axis their smallest to largest y and the horizontal line's, with
  // a margin of 5 % of that span each side (1 when the span is 0); 0 to 1 without data. Values
  // that are not finite (a length still infinite) are drawn but do not stretch the axes.
  double XMin() const;
  double XMax() const;
  double YMin() const;
  double YMax() const;

 private:
  void FontChanged() override;
  // Gives the series its new points (none for -1) and fits the axes to the data.
  void Update(int changed, const std::vector<ChartPoint>& points);

  QChart* chart_;  // owned by the chart view
  QValueAxis* axisX_;
  QValueAxis* axisY_;
  std::vector<QLineSeries*> series_;  // owned by the chart
  QLineSeries* line_ = nullptr;       // the horizontal line while there is one
  double lineY_ = 0;
};
