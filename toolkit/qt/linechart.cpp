#include "toolkit/qt/linechart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QValueAxis>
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

}  // namespace

LineChart::LineChart(Container& parent, int x, int y, int width, int height)
    : Control(MakeView(parent.Widget(), x, y, width, height)),
      chart_(static_cast<QChartView*>(Widget())->chart()),
      axisX_(new QValueAxis()),
      axisY_(new QValueAxis()) {
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  Update(-1, {});
}

int LineChart::AddSeries(const std::string& name, Color color) {
  auto* series = new QLineSeries();
  series->setName(ToQt(name));
  QPen pen(ToQtColor(color));
  pen.setWidth(1);
  series->setPen(pen);
  // The offscreen platform, and many a remote desktop, has no OpenGL.
  series->setUseOpenGL(false);
  // The horizontal line stays last in the legend.
  if (line_ != nullptr) chart_->removeSeries(line_);
  chart_->addSeries(series);
  series->attachAxis(axisX_);
  series->attachAxis(axisY_);
  if (line_ != nullptr) {
    chart_->addSeries(line_);
    line_->attachAxis(axisX_);
    line_->attachAxis(axisY_);
  }
  series_.push_back(series);
  return static_cast<int>(series_.size()) - 1;
}

void LineChart::SetPoints(int series, const std::vector<ChartPoint>& points) {
  Update(series, points);
}

void LineChart::SetHorizontalLine(const std::string& name, double y, Color color) {
  if (line_ == nullptr) {
    line_ = new QLineSeries();
    line_->setUseOpenGL(false);
    chart_->addSeries(line_);
    line_->attachAxis(axisX_);
    line_->attachAxis(axisY_);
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
  axisX_->setLabelFormat(QStringLiteral("%.") + QString::number(x) + QStringLiteral("f"));
  axisY_->setLabelFormat(QStringLiteral("%.") + QString::number(y) + QStringLiteral("f"));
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
  for (QValueAxis* axis : {axisX_, axisY_}) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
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
    const double margin = span > 0 ? 0.05 * span : 1;
    yMin = ys.Min - margin;
    yMax = ys.Max + margin;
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
    for (std::size_t i = 0; i < series_.size(); ++i) {
      if (!refill[i].isEmpty()) series_[i]->replace(refill[i]);
    }
  }
  if (line_ != nullptr) line_->replace(QList<QPointF>{{xMin, lineY_}, {xMax, lineY_}});
}
