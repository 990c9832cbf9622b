#include "toolkit/qt/linechart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QLegend>
#include <QLineSeries>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <limits>

#include "toolkit/qt/qt.h"

namespace {

QChartView* MakeView(QWidget* parent, int x, int y, int width, int height) {
  auto* chart = new QChart();
  // An animation would replay on every update of a running chart.
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setVisible(true);
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto* view = new QChartView(chart, parent);
  // Plain one-pixel lines: a chart redrawn every frame of a fast run must cost little to paint.
  view->setRenderHint(QPainter::Antialiasing, false);
  view->setGeometry(x, y, width, height);
  return view;
}

// Labels of our own at the ticks, in the program's decimal separator: a category axis with its
// labels on the values. Its first category starts far below any range, so that the start adds no
// line of its own.
QCategoryAxis* MakeAxis() {
  auto* axis = new QCategoryAxis();
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setStartValue(-std::numeric_limits<double>::max());
  return axis;
}

// The smallest and largest finite value seen.
struct Extent {
  double Min = std::numeric_limits<double>::infinity();
  double Max = -std::numeric_limits<double>::infinity();
  void Add(double value) {
    if (!std::isfinite(value)) return;
    Min = std::min(Min, value);
    Max = std::max(Max, value);
  }
  bool Empty() const { return Min > Max; }
};

// Qt stacks series of one kind at one depth, in the order they were added, and names them in the
// legend in that order too; lifting a series' own items keeps the legend's order and still draws
// it over the others. The lifts stay under the legend, one whole depth above the series.
constexpr double kLiftBack = 0;
constexpr double kLiftMiddle = 0.01;
constexpr double kLiftFront = 0.02;
constexpr double kLiftLine = 0.03;

double LiftOf(LineChart::Depth depth) {
  switch (depth) {
    case LineChart::Depth::Back:
      return kLiftBack;
    case LineChart::Depth::Middle:
      return kLiftMiddle;
    case LineChart::Depth::Front:
      return kLiftFront;
  }
  return kLiftMiddle;
}

// About eight steps across the range, each 1, 2 or 5 times a power of ten, labelled with the
// decimals the step needs and at least `decimals`; with none, the steps are whole numbers.
std::vector<std::pair<double, std::string>> RoundTicks(double min, double max, int decimals,
                                                       char separator) {
  std::vector<std::pair<double, std::string>> ticks;
  const double span = max - min;
  if (!(span > 0) || !std::isfinite(span)) return ticks;
  const double raw = span / 8;
  auto exponent = static_cast<int>(std::floor(std::log10(raw)));
  double factor = 10;
  for (const double candidate : {1.0, 2.0, 5.0}) {
    if (candidate * std::pow(10.0, exponent) >= raw) {
      factor = candidate;
      break;
    }
  }
  if (factor == 10) {
    factor = 1;
    ++exponent;
  }
  if (decimals == 0 && exponent < 0) {
    factor = 1;
    exponent = 0;
  }
  const double step = factor * std::pow(10.0, exponent);
  const int shown = std::min(std::max(decimals, -exponent), 17);
  const double first = std::ceil(min / step);
  const double last = std::floor(max / step);
  // Counted, not stepped: at a size where the doubles no longer tell k from k + 1 a stepping
  // would never end. Such a range gives no ticks rather than many.
  if (!(last >= first) || last - first > 100) return ticks;
  const auto count = static_cast<int>(last - first);
  for (int i = 0; i <= count; ++i) {
    // + 0.0: no "-0" label for the tick at 0.
    const double value = (first + i) * step + 0.0;
    std::string label = QString::number(value, 'f', shown).toStdString();
    std::replace(label.begin(), label.end(), '.', separator);
    if (!ticks.empty() && ticks.back().second == label) continue;
    ticks.emplace_back(value, std::move(label));
  }
  return ticks;
}

}  // namespace

LineChart::LineChart(Container& parent, int x, int y, int width, int height)
    : Control(MakeView(parent.Widget(), x, y, width, height)),
      chart_(static_cast<QChartView*>(Widget())->chart()),
      axisX_(MakeAxis()),
      axisY_(MakeAxis()) {
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  Update(-1, {});
}

void LineChart::Place(QLineSeries* series, double lift) {
  const QList<QGraphicsItem*> before = chart_->childItems();
  chart_->addSeries(series);
  for (QGraphicsItem* item : chart_->childItems()) {
    if (!before.contains(item)) item->setZValue(item->zValue() + lift);
  }
  series->attachAxis(axisX_);
  series->attachAxis(axisY_);
}

int LineChart::AddSeries(const std::string& name, Color color, Depth depth) {
  auto* series = new QLineSeries();
  series->setName(ToQt(name));
  QPen pen(ToQtColor(color));
  pen.setWidth(1);
  series->setPen(pen);
  // The offscreen platform, and many a remote desktop, has no OpenGL.
  series->setUseOpenGL(false);
  // The horizontal line stays last in the legend.
  if (line_ != nullptr) chart_->removeSeries(line_);
  Place(series, LiftOf(depth));
  if (line_ != nullptr) Place(line_, kLiftLine);
  series_.push_back(series);
  return static_cast<int>(series_.size()) - 1;
}

int LineChart::AddBand(const std::string& name, Color color) {
  return AddSeries(name, color, Depth::Back);
}

void LineChart::SetPoints(int series, const std::vector<ChartPoint>& points) {
  Update(series, points);
}

void LineChart::SetRanges(int band, const std::vector<ChartRange>& ranges) {
  // Each stroke starts at the end where the one before it ended, so that the joins run along the
  // band's upper and lower edges instead of across it.
  std::vector<ChartPoint> points;
  points.reserve(2 * ranges.size());
  bool atHigh = false;
  for (const ChartRange& range : ranges) {
    if (range.Low == range.High) {
      points.push_back({range.X, range.Low});
    } else if (atHigh) {
      points.push_back({range.X, range.High});
      points.push_back({range.X, range.Low});
      atHigh = false;
    } else {
      points.push_back({range.X, range.Low});
      points.push_back({range.X, range.High});
      atHigh = true;
    }
  }
  Update(band, points);
}

void LineChart::SetHorizontalLine(const std::string& name, double y, Color color) {
  if (line_ == nullptr) {
    line_ = new QLineSeries();
    line_->setUseOpenGL(false);
    Place(line_, kLiftLine);
  }
  line_->setName(ToQt(name));
  // Dashed, so that it does not read as one more series of measurements.
  QPen pen(ToQtColor(color));
  pen.setWidthF(1.5);
  pen.setStyle(Qt::DashLine);
  line_->setPen(pen);
  lineY_ = y;
  Update(-1, {});
}

void LineChart::ClearHorizontalLine() {
  if (line_ == nullptr) return;
  chart_->removeSeries(line_);
  delete line_;
  line_ = nullptr;
  Update(-1, {});
}

void LineChart::SetAxisTitles(const std::string& x, const std::string& y) {
  axisX_->setTitleText(ToQt(x));
  axisY_->setTitleText(ToQt(y));
}

void LineChart::SetAxisDecimals(int x, int y) {
  decimalsX_ = x;
  decimalsY_ = y;
  PlaceTicks(true);
}

void LineChart::SetDecimalSeparator(char separator) {
  separator_ = separator;
  PlaceTicks(true);
}

std::vector<ChartPoint> LineChart::Points(int series) const {
  const QList<QPointF> list = series_.at(static_cast<std::size_t>(series))->points();
  std::vector<ChartPoint> points;
  points.reserve(static_cast<std::size_t>(list.size()));
  for (const QPointF& point : list) points.push_back({point.x(), point.y()});
  return points;
}

double LineChart::XMin() const {
  return axisX_->min();
}
double LineChart::XMax() const {
  return axisX_->max();
}
double LineChart::YMin() const {
  return axisY_->min();
}
double LineChart::YMax() const {
  return axisY_->max();
}

void LineChart::FontChanged() {
  // The chart draws its texts itself, in fonts of its own.
  const QFont font = Widget()->font();
  chart_->legend()->setFont(font);
  for (QCategoryAxis* axis : {axisX_, axisY_}) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
}

void LineChart::SetTicks(QCategoryAxis* axis, const Ticks& ticks, Ticks& shown) {
  for (const QString& label : axis->categoriesLabels()) axis->remove(label);
  for (const auto& [value, label] : ticks) axis->append(ToQt(label), value);
  shown = ticks;
}

void LineChart::PlaceTicks(bool force) {
  const Ticks x = RoundTicks(axisX_->min(), axisX_->max(), decimalsX_, separator_);
  const Ticks y = RoundTicks(axisY_->min(), axisY_->max(), decimalsY_, separator_);
  if (force || x != ticksX_) SetTicks(axisX_, x, ticksX_);
  if (force || y != ticksY_) SetTicks(axisY_, y, ticksY_);
}

void LineChart::Update(int changed, const std::vector<ChartPoint>& newPoints) {
  QLineSeries* target = changed < 0 ? nullptr : series_.at(static_cast<std::size_t>(changed));
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(newPoints.size()));
  for (const ChartPoint& point : newPoints) points.append(QPointF(point.X, point.Y));

  Extent xs;
  Extent ys;
  for (const QLineSeries* series : series_) {
    for (const QPointF& point : series == target ? points : series->points()) {
      xs.Add(point.x());
      ys.Add(point.y());
    }
  }
  if (line_ != nullptr) ys.Add(lineY_);

  double xMin = 0;
  double xMax = 1;
  if (!xs.Empty()) {
    xMin = xs.Min;
    xMax = std::max(xs.Max, xs.Min + 1);
  }
  double yMin = 0;
  double yMax = 1;
  if (!ys.Empty()) {
    const double span = ys.Max - ys.Min;
    const double size = std::max(std::abs(ys.Min), std::abs(ys.Max));
    if (span > 1e-9 * size) {
      yMin = ys.Min - 0.05 * span;
      yMax = ys.Max + 0.05 * span;
    } else if (size == 0) {
      yMin = -0.05;
      yMax = 1.05;
    } else {
      // One value, or values apart by no more than the rounding of a sum: a span of rounding
      // errors would give ticks that all read the same.
      yMin = ys.Min - 1;
      yMax = ys.Max + 1;
      if (!(yMax > yMin)) {
        yMin = ys.Min - 0.05 * size;
        yMax = ys.Max + 0.05 * size;
      }
    }
  }

  // One replace lays the series out once; appending point by point would for every point.
  const bool same = xMin == axisX_->min() && xMax == axisX_->max() && yMin == axisY_->min() &&
                    yMax == axisY_->max();
  if (same) {
    if (target != nullptr) target->replace(points);
  } else {
    // Each axis whose range changes lays out every series again, which for long series costs
    // more than all else. Emptied while the axes change, each is laid out once, when it gets its
    // points back.
    std::vector<QList<QPointF>> refill;
    refill.reserve(series_.size());
    for (QLineSeries* series : series_) {
      refill.push_back(series == target ? points : series->points());
      if (series->count() > 0) series->replace(QList<QPointF>());
    }
    axisX_->setRange(xMin, xMax);
    axisY_->setRange(yMin, yMax);
    PlaceTicks(false);
    for (std::size_t i = 0; i < series_.size(); ++i) {
      if (!refill[i].isEmpty()) series_[i]->replace(refill[i]);
    }
  }
  if (line_ != nullptr) line_->replace(QList<QPointF>{{xMin, lineY_}, {xMax, lineY_}});
}
