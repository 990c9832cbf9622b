// The line chart on a bare form: the legend, the points handed over, the axes that follow the
// data and the horizontal line, and what it draws.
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

}  // namespace
