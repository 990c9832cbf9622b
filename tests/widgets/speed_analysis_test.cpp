// The run at every speed, one iteration at a time, and the analysis window: driven through the
// real widgets.
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/core/exact/colony.h"
#include "src/core/problem/citymap.h"
#include "src/core/run/analysis.h"
#include "src/core/run/runcontroller.h"
#include "src/core/view/runview.h"
#include "src/core/view/trailview.h"
#include "tests/support/builders.h"
#include "tests/widgets/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;

// A clock that moves on by a millisecond at every look: a slice at the maximum speed then holds
// exactly one iteration.
RunController::Clock SteppingClock() {
  return [now = std::chrono::nanoseconds{0}]() mutable {
    now += std::chrono::milliseconds(1);
    return now;
  };
}

class SpeedAndAnalysis : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    form2->Run().SetClock(SteppingClock());
  }
  void ChooseSpeed(int index) {
    form2->ComboBox1->SetItemIndex(index);
    Dispatch([this] { form2->ComboBox1Change(); });
  }
  std::vector<std::string> Lines() const {
    return {form2->Label24->Caption(), form2->Label25->Caption(), form2->Label26->Caption(),
            form2->Label27->Caption(), form2->Label28->Caption()};
  }
  // The same run as the program's, made headless at one iteration per tick.
  std::unique_ptr<TestContext> Reference(const ProblemState& started, std::size_t iterations) {
    auto made = MakeContext();
    made->context.Problem = started;
    ManualTimer timer;
    RunController run(made->context, timer);
    run.Start();
    while (made->context.History.Size() < iterations) run.Iterate();
    return made;
  }
};

class EverySpeed : public SpeedAndAnalysis, public ::testing::WithParamInterface<int> {};

TEST_P(EverySpeed, GivesTheSameCaptionsAndHistoryAtTheSameIteration) {
  const std::vector<QPoint> cities = {{40, 166},  {360, 166}, {360, 42},  {40, 42},
                                      {200, 100}, {120, 60},  {300, 180}, {80, 120}};
  OpenCityPanel();
  for (const QPoint& p : cities) ClickMap(p.x(), p.y());
  const ProblemState beforeStart = Problem();
  Click(form2->BitBtn6);
  ChooseSpeed(GetParam());
  constexpr std::size_t kIterations = 48;  // 48 slices at the maximum speed
  while (context->History.Size() < kIterations) Tick();
  ASSERT_EQ(context->History.Size(), kIterations);
  // Paused, the panel shows the latest iteration at every speed; running at the maximum it shows
  // a frame's worth at a time. (Pressed through its handler: the events of a click would let the
  // timer run on.)
  Dispatch([this] { form2->BitBtn9Click(); });

  const auto reference = Reference(beforeStart, kIterations);
  const IterationLines lines = CurrentIterationLines(reference->context.Problem, '.');
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{lines.Iteration, lines.IterationLength, lines.IterationRoute,
                                      lines.GlobalLength, lines.GlobalRoute}));
  for (std::size_t i = 0; i < kIterations; ++i) {
    EXPECT_EQ(context->History[i], reference->context.History[i]) << i;
  }
  // The map shows the run's best and the last iteration's best, as at one per second.
  Canvas expected(MapWidth, MapHeight);
  DrawRunMap(reference->context.Problem, expected, true);
  EXPECT_EQ(form2->Image1->Surface().Pixels(), expected.Pixels());
}

std::string SpeedName(const ::testing::TestParamInfo<int>& row) {
  constexpr const char* kNames[] = {"OnePerSecond", "TenPerSecond", "HundredPerSecond", "Maximum"};
  return kNames[row.param];
}

INSTANTIATE_TEST_SUITE_P(Speeds, EverySpeed, ::testing::Values(0, 1, 2, 3), SpeedName);

TEST_F(SpeedAndAnalysis, TheSpeedChoiceSetsTheTimerAndKeepsAPauseAPause) {
  EXPECT_EQ(form2->ComboBox1->AccessibleName(), "Velocidade");
  EXPECT_EQ(form2->ComboBox1->Text(), "1 por segundo");
  StartRun(Square());
  EXPECT_EQ(form2->Timer1->Interval(), 1000);
  const int intervals[] = {1000, 100, 10, 0};
  for (int index = 0; index < 4; ++index) {
    ChooseSpeed(index);
    EXPECT_EQ(form2->Timer1->Interval(), intervals[index]);
    EXPECT_TRUE(form2->Timer1->Enabled());
  }
  Click(form2->BitBtn9);
  ChooseSpeed(1);
  EXPECT_FALSE(form2->Timer1->Enabled()) << "paused stays paused";
  EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
}

TEST_F(SpeedAndAnalysis, PassoRunsExactlyOneIterationWhilePaused) {
  StartRun(Square());
  EXPECT_FALSE(form2->BitBtn11->Enabled()) << "not while the run goes";
  Tick();
  Click(form2->BitBtn9);
  ASSERT_EQ(form2->BitBtn9->Caption(), "Continuar");
  ASSERT_TRUE(form2->BitBtn11->Enabled());
  ChooseSpeed(3);
  for (int press = 1; press <= 3; ++press) {
    Click(form2->BitBtn11);
    EXPECT_EQ(context->History.Size(), static_cast<std::size_t>(1 + press));
    EXPECT_EQ(form2->Label24->Caption(), "Iteração : " + std::to_string(1 + press));
    EXPECT_FALSE(form2->Timer1->Enabled());
    EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
  }
  Click(form2->BitBtn9);
  EXPECT_FALSE(form2->BitBtn11->Enabled());
  EXPECT_TRUE(dialogs.Log().empty());
}

TEST_F(SpeedAndAnalysis, AnErrorInAStepIsOneBoxAndTheRunStaysPaused) {
  form2->Edit2->SetText("200");
  OpenCityPanel();
  for (const char* x : {"0", "0.01", "0.02", "0.03"}) AddTyped(x, "0");
  Click(form2->BitBtn6);
  Click(form2->BitBtn9);
  Click(form2->BitBtn11);
  EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>{"Floating point overflow."});
  EXPECT_FALSE(form2->Timer1->Enabled());
  EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
  EXPECT_TRUE(form2->BitBtn11->Enabled());
}

TEST_F(SpeedAndAnalysis, LimparAndSairAtTheMaximumSpeedBehaveAsAtOnePerSecond) {
  StartRun(Square());
  ChooseSpeed(3);
  Tick();
  bool stoppedWhenAsked = false;
  dialogs.AnswerConfirm([&](const std::string&) {
    stoppedWhenAsked = !form2->Timer1->Enabled();
    return false;
  });
  Click(form2->BitBtn8);  // "Sair", answered No
  EXPECT_TRUE(stoppedWhenAsked);
  EXPECT_TRUE(form2->Timer1->Enabled()) << "the run goes on at its speed";
  EXPECT_EQ(form2->Timer1->Interval(), 0);
  EXPECT_FALSE(Terminated());

  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn10);  // "Limpar", both offers declined
  EXPECT_FALSE(form2->Timer1->Enabled());
  EXPECT_TRUE(form2->Panel1->Visible());
  EXPECT_EQ(Problem().CityCount, 0);
}

TEST_F(SpeedAndAnalysis, TheAnalysisWindowOpensHidesAndShowsAgainUpToDate) {
  StartRun(Square());
  Tick();
  EXPECT_FALSE(form3->Visible());
  Click(form2->BitBtn12);
  ASSERT_TRUE(form3->Visible());
  EXPECT_EQ(form3->Widget()->windowTitle().toStdString(), "Análise da colônia");
  EXPECT_EQ(form3->Chart1->AccessibleName(), "Convergência");
  EXPECT_EQ(form3->Image1->AccessibleName(), "Feromônio");
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 1");
  EXPECT_EQ(form3->Label2->Caption(),
            "Fator de ramificação : " + TwoDecimalText(context->History[0].Branching, '.'));
  EXPECT_GE(form3->Widget()->x(), form2->Widget()->x() + form2->Widget()->width())
      << "beside the main window";
  Tick();
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 2") << "live while shown";
  EXPECT_EQ(form3->Chart1->Points(SeriesThinner::RunBest).size(), 2U);

  form3->Widget()->close();
  EXPECT_FALSE(form3->Visible());
  Tick();
  Tick();
  Click(form2->BitBtn12);
  EXPECT_TRUE(form3->Visible());
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 4");
  Canvas trail(MapWidth, MapHeight);
  DrawTrailMap(Problem(), trail);
  EXPECT_EQ(form3->Image1->Surface().Pixels(), trail.Pixels());

  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn10);
  EXPECT_FALSE(form3->Visible()) << "Limpar closes it with the run";
}

// The window follows the run by itself: only while shown, and it goes when the run does, not
// before.
TEST_F(SpeedAndAnalysis, TheAnalysisWindowFollowsTheRunUntilItEnds) {
  StartRun(Square());
  Tick();
  Click(form2->BitBtn12);
  form3->Widget()->close();
  Tick();
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 1") << "a hidden window is not redrawn";
  Click(form2->BitBtn12);
  EXPECT_EQ(form3->Label1->Caption(), "Iteração : 2");

  // "Limpar" whose report cannot be written: the run stays, and the window with it.
  const fs::path nowhere =
      fs::temp_directory_path() / ("vorel-gone-" + std::to_string(getpid())) / "Relatorio.txt";
  dialogs.AnswerConfirm(true);
  dialogs.AnswerSave(nowhere.string());
  Click(form2->BitBtn10);
  EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>{"File not found."});
  EXPECT_TRUE(form2->Panel10->Visible());
  EXPECT_TRUE(form3->Visible());

  dialogs.AnswerConfirm(true);  // "Deseja sair?"
  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn8);
  EXPECT_TRUE(Terminated());
  EXPECT_FALSE(form3->Visible()) << "Sair closes it with the run";
}

// The optimum is solved beside the run and shown when it comes, with the gap and the chart's line.
TEST_F(SpeedAndAnalysis, TheProvedOptimumAndTheLiveGap) {
  if (!OptimumAvailable()) GTEST_SKIP() << "built without the solver";
  StartRun(Square());
  EXPECT_NE(context->Optimum.phase, OptimumStatus::Phase::None) << "solving from the run's start";
  Click(form2->BitBtn12);
  EXPECT_EQ(form3->Label4->Caption(), "Diferença : --") << "no iteration yet";
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return context->Optimum.phase == OptimumStatus::Phase::Known; }, 10000));
  const double optimum = context->Optimum.result.Length;
  // The four clicked cities stand at the corners of a rectangle: its perimeter is the optimum.
  const double width = Problem().CityX[2] - Problem().CityX[1];
  const double height = Problem().CityY[3] - Problem().CityY[2];
  EXPECT_NEAR(optimum, 2 * (width + height), 1e-9);
  const std::string caption = form3->Label3->Caption();
  EXPECT_EQ(caption.rfind("Ótimo : " + TwoDecimalText(optimum, '.') + " (provado em 0.", 0), 0U)
      << caption;
  EXPECT_EQ(caption.substr(caption.size() - 3), " s)");
  Tick();
  const double gap = (Problem().BestLengthGlobal - optimum) / optimum * 100;
  std::string gapText = TwoDecimalText(gap, '.');
  if (gapText.front() == '.') gapText = "0" + gapText;
  EXPECT_EQ(form3->Label4->Caption(), "Diferença : " + gapText + " %");
  auto* view = static_cast<QChartView*>(form3->Chart1->Widget());
  QStringList names;
  for (QLegendMarker* marker : view->chart()->legend()->markers()) names << marker->label();
  EXPECT_TRUE(names.contains("Ótimo")) << names.join(", ").toStdString();

  // The other two states the label knows.
  const OptimumStatus proved = context->Optimum;
  context->Optimum = {OptimumStatus::Phase::Solving, {}};
  form3->Refresh();
  EXPECT_EQ(form3->Label3->Caption(), "Ótimo : calculando…");
  EXPECT_EQ(form3->Label4->Caption(), "Diferença : --");
  OptimumResult unproved;
  unproved.status = OptimumResult::Status::TimeLimit;
  unproved.LowerBound = 123.456;
  context->Optimum = {OptimumStatus::Phase::Known, unproved};
  form3->Refresh();
  EXPECT_EQ(form3->Label3->Caption(), "Ótimo : não provado (limite inferior 123.46)");
  names.clear();
  for (QLegendMarker* marker : view->chart()->legend()->markers()) names << marker->label();
  EXPECT_FALSE(names.contains("Ótimo")) << "no line without a proof";
  context->Optimum = proved;

  // "Limpar" stops it with the run; a new run solves again.
  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn10);
  EXPECT_EQ(context->Optimum.phase, OptimumStatus::Phase::None);
}

TEST_F(SpeedAndAnalysis, ExportarCsvWritesTheWholeHistoryOrShowsWhyNot) {
  const ScratchFolder scratch("csv");
  const fs::path& folder = scratch.Path();
  StartRun(Square());
  for (int tick = 0; tick < 5; ++tick) Tick();
  Click(form2->BitBtn12);

  dialogs.AnswerSave((folder / "historico.csv").string());
  Click(form3->BitBtn1);
  const auto saves = dialogs.Texts(Kind::SaveFile);
  ASSERT_EQ(saves.size(), 1U);
  EXPECT_EQ(dialogs.Log().back().options.Filter, "CSV (*.csv)|*.csv");
  std::ifstream in(folder / "historico.csv", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), HistoryCsv(context->History));

  // A folder that is not there: the program's error, and nothing written.
  dialogs.AnswerSave((folder / "nowhere" / "historico.csv").string());
  Click(form3->BitBtn1);
  EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>{"File not found."});
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

// Past a million iterations: the chart still spans the whole run, and "Exportar CSV…" says that
// the file sums the rest up in blocks before it writes them. Up to a million it says nothing.
TEST_F(SpeedAndAnalysis, ALongRunIsChartedWholeAndItsCsvIsAnnounced) {
  const ScratchFolder scratch("csv-long");
  const fs::path file = scratch.Path() / "historico.csv";
  StartRun(Square());
  Tick();
  Click(form2->BitBtn12);
  dialogs.AnswerSave(file.string());
  Click(form3->BitBtn1);
  EXPECT_TRUE(dialogs.Texts(Kind::Message).empty());

  // The rest of a long run, entered as the run enters its iterations.
  const IterationRecord latest = context->History.Latest();
  const auto iterations = static_cast<std::int64_t>(IterationHistory::Capacity) + 1234;
  while (context->History.Iterations() < iterations) context->History.Record(latest);
  form3->Refresh();
  EXPECT_EQ(form3->Chart1->XMin(), 1);
  EXPECT_EQ(form3->Chart1->XMax(), static_cast<double>(iterations));
  EXPECT_EQ(form3->Chart1->Points(SeriesThinner::RunBest).back().X,
            static_cast<double>(iterations));

  dialogs.ClearLog();
  dialogs.AnswerSave(file.string());
  Click(form3->BitBtn1);
  ASSERT_EQ(dialogs.Log().size(), 2U);
  EXPECT_EQ(dialogs.Log()[0].kind, Kind::SaveFile);
  EXPECT_EQ(dialogs.Log()[1].kind, Kind::Message);
  EXPECT_EQ(dialogs.Log()[1].text,
            "O histórico tem cada iteração até 1.000.000; depois, resumos de blocos.");
  const std::string bytes = ReadFile(file);
  EXPECT_EQ(bytes, HistoryCsv(context->History));
  EXPECT_TRUE(bytes.ends_with(",1001234,1001234\n"));
}

// The chart of a long run: the iteration bests a band, every iteration of it, the run best and
// the mean over it, the legend as it was, and the axes' labels in the regional separator.
TEST(AnalysisChart, ALongRunIsABandUnderItsLines) {
  ScriptedDialogs dialogs;
  Context context(dialogs, ',');
  TForm3 analysis(context);
  analysis.SetClientSize(760, 560);
  analysis.Show();
  // Iteration bests of 320 and 340 in turn (every other iteration's alone would draw a line),
  // the run best 320 on the band's lower edge, the mean 330 inside it.
  for (int k = 0; k < 1'500'000; ++k)
    context.History.Record({k % 2 == 0 ? 340.0 : 320.0, 320, 330, 2});
  analysis.Refresh();
  LineChart& chart = *analysis.Chart1;
  EXPECT_EQ(chart.XMax(), 1'500'000);
  auto* view = static_cast<QChartView*>(chart.Widget());
  QStringList names;
  for (QLegendMarker* marker : view->chart()->legend()->markers()) names << marker->label();
  EXPECT_EQ(names, (QStringList{"Melhor da iteração", "Melhor global", "Média da iteração"}));
  for (const QString& label :
       qobject_cast<QCategoryAxis*>(view->chart()->axes(Qt::Vertical)[0])->categoriesLabels()) {
    EXPECT_TRUE(label.contains(',')) << label.toStdString();
  }

  QCoreApplication::processEvents();
  const QImage shot = chart.Widget()->grab().toImage();
  const auto colourAt = [&](double x, double y) {
    const QPointF at = view->chart()->mapToPosition({x, y});
    return shot.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
  };
  int band = 0;
  int checked = 0;
  for (double x = 100'000; x < 1'450'000; x += 50'000) {
    for (const double y : {325.0, 335.0, 338.0}) {
      ++checked;
      band += colourAt(x, y) == QColor(0xC8, 0x96, 0x00) ? 1 : 0;
    }
    // The run best's row: blue, within a pixel, never the band's yellow alone.
    bool blue = false;
    for (const double y : {319.9, 320.0, 320.1}) blue = blue || colourAt(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue) << x;
    bool grey = false;
    for (const double y : {329.9, 330.0, 330.1}) {
      grey = grey || colourAt(x, y) == QColor(0x80, 0x80, 0x80);
    }
    EXPECT_TRUE(grey) << x;
  }
  EXPECT_EQ(band, checked) << "the band fills the iterations' range";
}

}  // namespace
