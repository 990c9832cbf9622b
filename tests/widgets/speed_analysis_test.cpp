// The run at every speed, one iteration at a time, and the analysis window: driven through the
// real widgets.
#include <QChartView>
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

// A clock that moves on by a millisecond at every look: a frame at the maximum speed then holds
// exactly sixteen iterations.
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
  constexpr std::size_t kIterations = 48;  // three frames at the maximum speed
  while (context->History.Size() < kIterations) Tick();
  ASSERT_EQ(context->History.Size(), kIterations);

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

}  // namespace
