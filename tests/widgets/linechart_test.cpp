// The line chart on a bare form: the legend, the points handed over, the axes that follow the
// data and the horizontal line, and what it draws.
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/qt/linechart.h"
#include "toolkit/qt/qt.h"
#include "toolkit/qt/widgets.h"

// Found by the argument's namespace, as GoogleTest looks it up.
void PrintTo(const ChartPoint& point, std::ostream* out) {
  *out << "(" << point.X << ", " << point.Y << ")";
}

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The ticks of an axis: their values and labels, in order.
std::vector<std::pair<double, std::string>> TicksOf(const LineChart* chart,
                                                    Qt::Orientation orientation) {
  const auto axes = static_cast<QChartView*>(chart->Widget())->chart()->axes(orientation);
  std::vector<std::pair<double, std::string>> ticks;
  if (axes.size() != 1) return ticks;
  auto* axis = qobject_cast<QCategoryAxis*>(axes[0]);
  if (axis == nullptr) return ticks;
  for (const QString& label : axis->categoriesLabels()) {
    ticks.emplace_back(axis->endValue(label), label.toStdString());
  }
  return ticks;
}

std::vector<std::string> LabelsOf(const std::vector<std::pair<double, std::string>>& ticks) {
  std::vector<std::string> labels;
  for (const auto& tick : ticks) labels.push_back(tick.second);
  return labels;
}

// Whether a pixel is the colour, give or take the rounding of a pen.
bool Near(QColor pixel, Color colour) {
  const QColor wanted = ToQtColor(colour);
  return std::abs(pixel.red() - wanted.red()) <= 16 &&
         std::abs(pixel.green() - wanted.green()) <= 16 &&
         std::abs(pixel.blue() - wanted.blue()) <= 16;
}

// Pixels of about the colour: the lines are smoothed, so few pixels have it exactly.
int PixelsNear(const QImage& image, Color colour) {
  const QColor wanted = ToQtColor(colour);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      count += std::abs(pixel.red() - wanted.red()) <= 64 &&
               std::abs(pixel.green() - wanted.green()) <= 64 &&
               std::abs(pixel.blue() - wanted.blue()) <= 64;
    }
  }
  return count;
}

class LineChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetClientSize(520, 380);
    form.Show();
  }

  QChart* Chart() const { return static_cast<QChartView*>(chart->Widget())->chart(); }
  std::vector<std::string> LegendNames() const {
    std::vector<std::string> names;
    QCoreApplication::processEvents();
    for (const QLegendMarker* marker : Chart()->legend()->markers()) {
      if (marker->isVisible()) names.push_back(marker->label().toStdString());
    }
    return names;
  }
  // The series the chart draws, by its legend name.
  QLineSeries* Drawn(const std::string& name) const {
    for (QAbstractSeries* series : Chart()->series()) {
      if (series->name().toStdString() == name) return static_cast<QLineSeries*>(series);
    }
    return nullptr;
  }
  void ExpectRanges(double xMin, double xMax, double yMin, double yMax) const {
    EXPECT_DOUBLE_EQ(chart->XMin(), xMin);
    EXPECT_DOUBLE_EQ(chart->XMax(), xMax);
    EXPECT_DOUBLE_EQ(chart->YMin(), yMin);
    EXPECT_DOUBLE_EQ(chart->YMax(), yMax);
  }

  Form form;
  LineChart* chart = form.Add<LineChart>(10, 10, 500, 360);
};

TEST_F(LineChartTest, TheLegendNamesEverySeriesAndTheLineLast) {
  EXPECT_EQ(chart->AddSeries("Melhor da iteração", 0xFF0000), 0);
  EXPECT_EQ(chart->AddSeries("Média", 0x00FF00), 1);
  EXPECT_EQ(LegendNames(), (std::vector<std::string>{"Melhor da iteração", "Média"}));

  chart->SetHorizontalLine("Ótimo", 10, 0x808080);
  EXPECT_EQ(LegendNames(), (std::vector<std::string>{"Melhor da iteração", "Média", "Ótimo"}));
  // A series added after the line still comes before it.
  EXPECT_EQ(chart->AddSeries("Melhor global", 0x0000FF), 2);
  EXPECT_EQ(LegendNames(),
            (std::vector<std::string>{"Melhor da iteração", "Média", "Melhor global", "Ótimo"}));

  chart->ClearHorizontalLine();
  EXPECT_EQ(LegendNames(),
            (std::vector<std::string>{"Melhor da iteração", "Média", "Melhor global"}));
  EXPECT_TRUE(Chart()->legend()->isVisible());
  // Names and titles come from the caller; the chart adds none of its own.
  EXPECT_TRUE(Chart()->title().isEmpty());
}

TEST_F(LineChartTest, SeriesAndLineTakeTheirColours) {
  chart->AddSeries("Média", 0x123456);
  chart->SetHorizontalLine("Ótimo", 5, 0xA0B0C0);
  ASSERT_NE(Drawn("Média"), nullptr);
  ASSERT_NE(Drawn("Ótimo"), nullptr);
  EXPECT_EQ(Drawn("Média")->color(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(Drawn("Ótimo")->pen().color(), QColor(0xA0, 0xB0, 0xC0));
  // A second call moves and recolours the one line, and does not add another.
  chart->SetHorizontalLine("Ótimo", 7, 0x010203);
  EXPECT_EQ(Chart()->series().size(), 2);
  EXPECT_EQ(Drawn("Ótimo")->pen().color(), QColor(0x01, 0x02, 0x03));
}

TEST_F(LineChartTest, SetPointsReplacesThePointsOfThatSeriesOnly) {
  const int best = chart->AddSeries("Melhor", 0xFF0000);
  const int mean = chart->AddSeries("Média", 0x00FF00);
  chart->SetPoints(best, {{0, 10}, {1, 9}, {2, 8}});
  chart->SetPoints(mean, {{0, 20}, {1, 19}});
  chart->SetPoints(best, {{5, 1}, {6, 2}});
  EXPECT_EQ(chart->Points(best), (std::vector<ChartPoint>{{5, 1}, {6, 2}}));
  EXPECT_EQ(chart->Points(mean), (std::vector<ChartPoint>{{0, 20}, {1, 19}}));
  // What the chart draws is what it was given.
  EXPECT_EQ(Drawn("Melhor")->points(), (QList<QPointF>{{5, 1}, {6, 2}}));
  chart->SetPoints(best, {});
  EXPECT_TRUE(chart->Points(best).empty());
}

TEST_F(LineChartTest, TheAxesFollowTheDataAndTheLine) {
  struct Case {
    const char* what;
    std::vector<std::vector<ChartPoint>> series;
    std::optional<double> line;
    double xMin, xMax, yMin, yMax;
  };
  const Case cases[] = {
      {"nothing yet", {{}, {}}, std::nullopt, 0, 1, 0, 1},
      {"one series", {{{0, 10}, {10, 20}}, {}}, std::nullopt, 0, 10, 9.5, 20.5},
      {"two series", {{{0, 10}, {5, 12}}, {{2, 30}, {20, 15}}}, std::nullopt, 0, 20, 9, 31},
      {"a single point", {{{3, 7}}, {}}, std::nullopt, 3, 4, 6, 8},
      {"x closer than 1", {{{0, 1}, {0.5, 3}}, {}}, std::nullopt, 0, 1, 0.9, 3.1},
      {"negative values", {{{-4, -2}, {-2, -6}}, {}}, std::nullopt, -4, -2, -6.2, -1.8},
      {"line above", {{{0, 10}, {10, 20}}, {}}, 40, 0, 10, 8.5, 41.5},
      {"line below", {{{0, 10}, {10, 20}}, {}}, 0, 0, 10, -1, 21},
      {"line within", {{{0, 10}, {10, 20}}, {}}, 15, 0, 10, 9.5, 20.5},
      {"line on a single point", {{{3, 7}}, {}}, 7, 3, 4, 6, 8},
      {"line only", {{}, {}}, 7, 0, 1, 6, 8},
      {"infinite lengths",
       {{{0, Infinity}, {1, 10}, {2, 20}}, {{Infinity, 15}}},
       std::nullopt,
       0,
       2,
       9.5,
       20.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineChart* fresh = form.Add<LineChart>(10, 10, 500, 360);
    for (const auto& points : c.series) {
      const int index = fresh->AddSeries("s", 0x000000);
      fresh->SetPoints(index, points);
    }
    if (c.line) fresh->SetHorizontalLine("Ótimo", *c.line, 0x808080);
    EXPECT_DOUBLE_EQ(fresh->XMin(), c.xMin);
    EXPECT_DOUBLE_EQ(fresh->XMax(), c.xMax);
    EXPECT_DOUBLE_EQ(fresh->YMin(), c.yMin);
    EXPECT_DOUBLE_EQ(fresh->YMax(), c.yMax);
    // The ranges are the axes' own, not only the control's idea of them.
    const auto horizontal =
        static_cast<QChartView*>(fresh->Widget())->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(horizontal.size(), 1);
    EXPECT_DOUBLE_EQ(static_cast<QValueAxis*>(horizontal[0])->max(), c.xMax);
    fresh->Hide();
  }
}

TEST_F(LineChartTest, TheAxesShrinkWhenTheDataOrTheLineGoes) {
  const int series = chart->AddSeries("Melhor", 0xFF0000);
  chart->SetPoints(series, {{0, 100}, {500, 900}});
  chart->SetHorizontalLine("Ótimo", 2000, 0x808080);
  ExpectRanges(0, 500, 100 - 95, 2000 + 95);
  chart->ClearHorizontalLine();
  ExpectRanges(0, 500, 60, 940);
  chart->SetPoints(series, {{1, 10}, {3, 30}});
  ExpectRanges(1, 3, 9, 31);
  // Clearing again changes nothing.
  chart->ClearHorizontalLine();
  ExpectRanges(1, 3, 9, 31);
}

TEST_F(LineChartTest, TheLineSpansTheWholeXRangeAsItGrows) {
  const int series = chart->AddSeries("Melhor", 0xFF0000);
  chart->SetPoints(series, {{1, 30}, {4, 20}});
  chart->SetHorizontalLine("Ótimo", 12, 0x808080);
  EXPECT_EQ(Drawn("Ótimo")->points(), (QList<QPointF>{{1, 12}, {4, 12}}));
  chart->SetPoints(series, {{0, 30}, {4, 20}, {90, 15}});
  EXPECT_EQ(Drawn("Ótimo")->points(), (QList<QPointF>{{0, 12}, {90, 12}}));
  chart->SetHorizontalLine("Ótimo", 14, 0x808080);
  EXPECT_EQ(Drawn("Ótimo")->points(), (QList<QPointF>{{0, 14}, {90, 14}}));
}

TEST_F(LineChartTest, AxisTitlesAreTheCallers) {
  chart->SetAxisTitles("Iteração", "Comprimento");
  const auto horizontal = Chart()->axes(Qt::Horizontal);
  const auto vertical = Chart()->axes(Qt::Vertical);
  ASSERT_EQ(horizontal.size(), 1);
  ASSERT_EQ(vertical.size(), 1);
  EXPECT_EQ(horizontal[0]->titleText().toStdString(), "Iteração");
  EXPECT_EQ(vertical[0]->titleText().toStdString(), "Comprimento");
}

// Drawn as the screen shows it: long series with no animation and without OpenGL, inside the axes
// that followed them (points outside the axes would be cut off and leave no pixel of their colour).
TEST_F(LineChartTest, DrawsLongSeriesInsideItsAxes) {
  EXPECT_EQ(Chart()->animationOptions(), QChart::NoAnimation);
  const Color colours[] = {0xFF0000, 0x00C000, 0x0000FF};
  for (int s = 0; s < 3; ++s) {
    // Appended: GCC 12's -Wrestrict takes "s" + a temporary string for an overlapping copy at -O3.
    const int index = chart->AddSeries(std::string("s").append(std::to_string(s)), colours[s]);
    std::vector<ChartPoint> points;
    for (int i = 0; i < 2000; ++i) {
      points.push_back({1000.0 + i, 5000.0 + 1000.0 * s + 300.0 * std::sin(i / 50.0)});
    }
    chart->SetPoints(index, points);
  }
  for (QAbstractSeries* series : Chart()->series()) EXPECT_FALSE(series->useOpenGL());

  QCoreApplication::processEvents();
  const QImage shot = chart->Widget()->grab().toImage();
  for (const Color colour : colours) {
    EXPECT_GT(PixelsNear(shot, colour), 300) << std::hex << colour;
  }
}

// Bands under every line whatever the order they came in, a line in front over the others, and
// the horizontal line over them all; the legend in the order the series were added.
TEST_F(LineChartTest, EachSeriesIsDrawnAtItsDepthAndTheLegendKeepsTheirOrder) {
  constexpr Color kFront = 0x0000FF;
  constexpr Color kMiddle = 0x00C000;
  constexpr Color kBand = 0xFF8080;
  constexpr Color kLine = 0xC000C0;
  const int front = chart->AddSeries("Melhor global", kFront, LineChart::Depth::Front);
  const int middle = chart->AddSeries("Média", kMiddle);
  const int band = chart->AddBand("Melhor da iteração", kBand);
  // A solid band from 0 to 10; the middle line along 3 and back along 5, where the front line
  // and the horizontal line lie too.
  std::vector<ChartRange> ranges;
  for (int i = 0; i <= 1000; ++i) ranges.push_back({i / 10.0, 0, 10});
  chart->SetRanges(band, ranges);
  chart->SetPoints(middle, {{0, 3}, {100, 3}, {100, 5}, {0, 5}});
  chart->SetPoints(front, {{0, 5}, {100, 5}});
  chart->SetHorizontalLine("Ótimo", 5, kLine);
  EXPECT_EQ(LegendNames(),
            (std::vector<std::string>{"Melhor global", "Média", "Melhor da iteração", "Ótimo"}));

  QCoreApplication::processEvents();
  const QImage shot = chart->Widget()->grab().toImage();
  // The colours met on the rows about y, between x = 20 and x = 80.
  const auto coloursAt = [&](double y) {
    std::vector<Color> met;
    const QPointF left = Chart()->mapToPosition({20, y});
    const QPointF right = Chart()->mapToPosition({80, y});
    for (int x = static_cast<int>(left.x()); x <= static_cast<int>(right.x()); ++x) {
      for (int row = static_cast<int>(left.y()) - 1; row <= static_cast<int>(left.y()) + 1; ++row) {
        for (const Color colour : {kFront, kMiddle, kBand, kLine}) {
          if (Near(shot.pixelColor(x, row), colour) &&
              std::find(met.begin(), met.end(), colour) == met.end()) {
            met.push_back(colour);
          }
        }
      }
    }
    std::sort(met.begin(), met.end());
    return met;
  };
  std::vector<Color> three = {kMiddle, kBand};
  std::sort(three.begin(), three.end());
  EXPECT_EQ(coloursAt(3), three) << "the middle line over the band added after it";
  std::vector<Color> five = {kFront, kBand, kLine};
  std::sort(five.begin(), five.end());
  EXPECT_EQ(coloursAt(5), five)
      << "the front line over the middle one added after it, the dashes of the line over both";
}

// A band's strokes: from each range's lowest to its highest, each starting where the last ended,
// and drawn they fill every pixel column from the lowest to the highest value it covers.
TEST_F(LineChartTest, ABandFillsEachPixelColumnFromItsLowestToItsHighest) {
  constexpr Color kBand = 0xE00000;
  const int band = chart->AddBand("Melhor da iteração", kBand);
  chart->SetRanges(band, {{1, 5, 5}, {2, 4, 6}, {3, 3, 7}, {4, 2, 2}, {5, 1, 8}});
  EXPECT_EQ(
      chart->Points(band),
      (std::vector<ChartPoint>{{1, 5}, {2, 4}, {2, 6}, {3, 7}, {3, 3}, {4, 2}, {5, 1}, {5, 8}}))
      << "a range of one value is one point";
  ExpectRanges(1, 5, 1 - 0.35, 8 + 0.35);

  // 2000 ranges, several to a pixel, wandering between 10 and 20, and one spike up to 40.
  std::vector<ChartRange> ranges;
  for (int i = 0; i < 2000; ++i) {
    ranges.push_back({static_cast<double>(i), 10.0 + i % 3, i == 1234 ? 40.0 : 20.0 - i % 2});
  }
  chart->SetRanges(band, ranges);
  QCoreApplication::processEvents();
  const QImage shot = chart->Widget()->grab().toImage();
  const auto pixel = [&](double x, double y) { return Chart()->mapToPosition({x, y}); };
  const int left = static_cast<int>(pixel(4, 0).x()) + 1;
  const int right = static_cast<int>(pixel(1995, 0).x()) - 1;
  const int top = static_cast<int>(pixel(0, 20).y()) + 1;
  const int bottom = static_cast<int>(pixel(0, 10).y()) - 1;
  ASSERT_GT(right - left, 300);
  ASSERT_GT(bottom - top, 50);
  int holes = 0;
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) holes += Near(shot.pixelColor(x, y), kBand) ? 0 : 1;
  }
  EXPECT_EQ(holes, 0) << "a band, not a line through some of the ranges";
  const QPointF spike = pixel(1234, 40);
  int reached = 0;
  for (int x = static_cast<int>(spike.x()) - 2; x <= static_cast<int>(spike.x()) + 2; ++x) {
    for (int y = static_cast<int>(spike.y()) - 1; y <= static_cast<int>(spike.y()) + 2; ++y) {
      reached += Near(shot.pixelColor(x, y), kBand) ? 1 : 0;
    }
  }
  EXPECT_GT(reached, 0) << "the spike of a single range is drawn";
}

// Ticks at 1, 2 or 5 times a power of ten, none twice, in the separator the program uses, and a
// range to put them on whatever the data.
TEST_F(LineChartTest, TicksStandAtRoundValuesEachWithALabelOfItsOwn) {
  struct Case {
    const char* what;
    std::vector<ChartPoint> points;
    std::vector<std::string> x, y;  // the labels, when the case names them
  };
  const Case cases[] = {
      {"four iterations",
       {{1, 10}, {4, 20}},
       {"1", "2", "3", "4"},
       {"10,00", "12,00", "14,00", "16,00", "18,00", "20,00"}},
      {"one iteration", {{1, 7}}, {"1", "2"}, {"6,00", "6,50", "7,00", "7,50", "8,00"}},
      {"a long run",
       {{1, 420}, {6780626, 1410}},
       {"1000000", "2000000", "3000000", "4000000", "5000000", "6000000"},
       {"400,00", "600,00", "800,00", "1000,00", "1200,00", "1400,00"}},
      {"close lengths",
       {{1, 1.001}, {2, 1.002}},
       {"1", "2"},
       {"1,0010", "1,0012", "1,0014", "1,0016", "1,0018", "1,0020"}},
      {"every tour 0 long",
       {{1, 0}, {30, 0}},
       {"5", "10", "15", "20", "25", "30"},
       {"0,00", "0,20", "0,40", "0,60", "0,80", "1,00"}},
      {"lengths apart by rounding",
       {{1, 279.24}, {2, 279.24 + 5e-14}},
       {"1", "2"},
       {"278,50", "279,00", "279,50", "280,00"}},
      {"huge lengths", {{1, 1e300}, {2, 1e300}}, {"1", "2"}, {}},
      {"negative values", {{-4, -2}, {-2, -6}}, {"-4", "-3", "-2"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineChart* fresh = form.Add<LineChart>(10, 10, 500, 360);
    fresh->SetAxisDecimals(0, 2);
    fresh->SetDecimalSeparator(',');
    fresh->SetPoints(fresh->AddSeries("s", 0x000000), c.points);
    ASSERT_LT(fresh->YMin(), fresh->YMax());
    for (const auto orientation : {Qt::Horizontal, Qt::Vertical}) {
      const auto ticks = TicksOf(fresh, orientation);
      const double min = orientation == Qt::Horizontal ? fresh->XMin() : fresh->YMin();
      const double max = orientation == Qt::Horizontal ? fresh->XMax() : fresh->YMax();
      ASSERT_GE(ticks.size(), 2U);
      EXPECT_LE(ticks.size(), 10U);
      // One step between them all, 1, 2 or 5 times a power of ten.
      const double step = ticks[1].first - ticks[0].first;
      const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
      const double factor = std::round(step / power);
      EXPECT_TRUE(factor == 1 || factor == 2 || factor == 5) << step;
      for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].first, min);
        EXPECT_LE(ticks[i].first, max);
        EXPECT_NEAR(ticks[i].first / step, std::round(ticks[i].first / step), 1e-6);
        if (i > 0) {
          EXPECT_NEAR(ticks[i].first - ticks[i - 1].first, step, step * 1e-6);
          EXPECT_NE(ticks[i].second, ticks[i - 1].second) << "no label twice";
        }
        EXPECT_EQ(ticks[i].second.find('.'), std::string::npos) << ticks[i].second;
      }
      const auto& expected = orientation == Qt::Horizontal ? c.x : c.y;
      if (!expected.empty()) {
        EXPECT_EQ(LabelsOf(ticks), expected);
      }
    }
    fresh->Hide();
  }
  // The separator and the decimals may change after the data came: the labels follow.
  const int series = chart->AddSeries("s", 0x000000);
  chart->SetPoints(series, {{1, 10}, {4, 20}});
  chart->SetAxisDecimals(0, 1);
  EXPECT_EQ(LabelsOf(TicksOf(chart, Qt::Vertical)),
            (std::vector<std::string>{"10.0", "12.0", "14.0", "16.0", "18.0", "20.0"}));
  chart->SetDecimalSeparator(',');
  EXPECT_EQ(LabelsOf(TicksOf(chart, Qt::Vertical)).front(), "10,0");
}

}  // namespace
