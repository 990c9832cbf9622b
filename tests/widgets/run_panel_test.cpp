// The run panel: run start, ticks, pause and continue, and an error during a tick.
#include <QAccessible>

#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// The fixture for the run panel adds one reader of its five text lines, so that a test can compare
// the panel as a whole or pick a line by index.
class RunPanel : public AppFixture {
 public:
  // Index 0 is the iteration, 1 and 2 its best length and route, 3 and 4 the global ones. The
  // strings are copies, so a list taken before a tick keeps the old texts.
  std::vector<std::string> Lines() const {
    return {form2->Label24->Caption(), form2->Label25->Caption(), form2->Label26->Caption(),
            form2->Label27->Caption(), form2->Label28->Caption()};
  }
};

TEST_F(RunPanel, AvancarStartsTheRunWithItsInitialTextsAndMarkers) {
  form2->Edit10->SetText("1e2");
  StartRun(Square());
  EXPECT_FALSE(form2->Panel2->Visible());
  EXPECT_TRUE(form2->Panel10->Visible());
  // The extent is shown as it was typed, not as a number formatted anew.
  EXPECT_EQ(form2->Label14->Caption(), "1e2");
  EXPECT_EQ(form2->Label17->Caption(), "100.0");
  EXPECT_TRUE(form2->Timer1->Enabled());
  EXPECT_EQ(form2->BitBtn9->Caption(), "Pausar");
  // Until a tick has made a tour, "--" stands in for each length and route, while the iteration
  // number is already 0.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"Iteração : 0", "Melhor viagem na iteração 0 : --",
                                      "Melhor rota na iteração 0 : --", "Melhor viagem global : --",
                                      "Melhor rota global : --"}));
  EXPECT_EQ(Problem().IterationCount, 0);
  EXPECT_EQ(form2->Image1->Surface().Pixel(38, 164), clRed);
  // Cities count from 1 in these tables, so [1][2] is the first side of the square.
  EXPECT_EQ(Problem().Distance[1][2], 80);
  // Compared exactly, with no tolerance: the trail must start at this very value.
  EXPECT_EQ(Problem().Trail[1][3], 0.000001);
}

TEST_F(RunPanel, EveryTickShowsTheIterationAndItsTours) {
  StartRun(Square());
  Tick();
  std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[0], "Iteração : 1");
  // Lengths and routes can differ from run to run, so only the start of the line is fixed.
  EXPECT_EQ(lines[1].rfind("Melhor viagem na iteração 1 : ", 0), 0U);
  EXPECT_EQ(lines[2].rfind("Melhor rota na iteração 1 : ", 0), 0U);
  EXPECT_EQ(lines[4].rfind("Melhor rota global : ", 0), 0U);
  // A closed tour of four one-digit cities has the same number of characters in whatever order
  // they are visited.
  EXPECT_EQ(lines[4].size(), std::string("Melhor rota global : 1-2-3-4-1").size());
  Tick();
  EXPECT_EQ(Lines()[0], "Iteração : 2");
  EXPECT_TRUE(dialogs.Log().empty());
}

// A screen reader reads a route exactly as captioned: no break characters of the wrapping.
TEST_F(RunPanel, RouteLabelsReadAsTheirCaptions) {
  std::vector<QPoint> cities;
  // x runs from 20 to 368 and y stays within 40 to 189. Thirty cities give a route of at least 82
  // characters, which with the 21 of "Melhor rota global : " passes the 100 asked for below.
  for (int i = 0; i < 30; ++i) cities.push_back({20 + 12 * i, 40 + (i * 37) % 150});
  StartRun(cities);
  Tick();
  for (const Label* route : {form2->Label26, form2->Label28}) {
    ASSERT_GT(route->Caption().size(), 100U) << "long enough to wrap";
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(route->Widget());
    // Stops here on null, since the next line would dereference it.
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), route->Caption());
  }
}

TEST_F(RunPanel, PauseAndContinueKeepTheCount) {
  StartRun(Square());
  Tick();
  Click(form2->BitBtn9);
  EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
  EXPECT_FALSE(form2->Timer1->Enabled());
  Click(form2->BitBtn9);
  EXPECT_EQ(form2->BitBtn9->Caption(), "Pausar");
  EXPECT_TRUE(form2->Timer1->Enabled());
  // The count goes on from 1 to 2, so continuing is not a new start.
  Tick();
  EXPECT_EQ(Lines()[0], "Iteração : 2");

  // In lower case the caption matches neither "Pausar" nor "Continuar", so the click changes
  // nothing and the timer keeps running.
  form2->BitBtn9->SetCaption("pausar");
  Click(form2->BitBtn9);
  EXPECT_TRUE(form2->Timer1->Enabled()) << "only the exact captions act";
}

TEST_F(RunPanel, TheRealTimerTicksOncePerSecond) {
  StartRun(Square());
  // Looks at the Qt timer behind Timer1, to show that enabling and pausing reach the timer that
  // really fires.
  EXPECT_TRUE(form2->Timer1->QtTimer().isActive());
  EXPECT_EQ(form2->Timer1->QtTimer().interval(), 1000);
  Click(form2->BitBtn9);
  EXPECT_FALSE(form2->Timer1->QtTimer().isActive());
}

// Distances beyond the double range: the error box, and the cities stay as they were, ready to be
// corrected, with no run to continue.
TEST_F(RunPanel, AFailedStartLeavesTheCityPanelAsItWas) {
  OpenCityPanel();
  // The first two cities lie 2e308 apart on each axis, beyond the largest double of about 1.8e308.
  for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"1e308", "1e308"}, {"-1e308", "-1e308"}, {"50", "50"}, {"10", "90"}}) {
    AddTyped(x, y);
  }
  // Takes the three columns of every row, the heading included, so a changed, added or lost row
  // shows in the comparison.
  const auto gridCells = [this] {
    std::vector<std::string> cells;
    for (int row = 0; row < form2->StringGrid1->RowCount(); ++row) {
      for (int column = 0; column < 3; ++column) {
        cells.push_back(form2->StringGrid1->Cell(column, row));
      }
    }
    return cells;
  };
  // These three are copies taken before the first press. A reference to the pixels could follow
  // the map as it changes and would then always match.
  const std::vector<std::string> cells = gridCells();
  const std::vector<Color> map = form2->Image2->Surface().Pixels();
  const ProblemState before = Problem();

  // The second press must fail just like the first, with one more identical box, which shows that
  // the failed start left nothing half done.
  for (int press = 1; press <= 2; ++press) {
    Click(form2->BitBtn6);
    EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>(static_cast<std::size_t>(press),
                                                                   "Floating point overflow."));
    EXPECT_TRUE(form2->Panel2->Visible());
    EXPECT_FALSE(form2->Panel10->Visible());
    EXPECT_FALSE(form2->Timer1->Enabled());
    EXPECT_TRUE(Problem() == before);
    EXPECT_EQ(gridCells(), cells);
    EXPECT_EQ(form2->Image2->Surface().Pixels(), map);
    EXPECT_TRUE(form2->BitBtn6->Enabled());
  }

  // Corrected, the same list runs.
  form2->StringGrid1->SetCell(1, 1, "90");
  form2->StringGrid1->SetCell(2, 1, "90");
  form2->StringGrid1->SetCell(1, 2, "5");
  form2->StringGrid1->SetCell(2, 2, "5");
  Click(form2->BitBtn5);
  Click(form2->BitBtn6);
  EXPECT_TRUE(form2->Panel10->Visible());
  // Starting is not enough: a tick shows that the corrected list can also be computed with.
  Tick();
  EXPECT_EQ(form2->Label24->Caption(), "Iteração : 1");
}

TEST_F(RunPanel, AFloatingPointErrorStopsTheRunBeforeItsOneBox) {
  form2->Edit2->SetText("200");
  OpenCityPanel();
  // Four cities only 0.01 apart, together with the 200 above, let the run start but overflow in
  // its first tick.
  for (const char* x : {"0", "0.01", "0.02", "0.03"}) AddTyped(x, "0");
  Click(form2->BitBtn6);
  bool timerOffWhenShown = false;
  Tick();
  for (const auto& shown : dialogs.Log()) {
    if (shown.kind == Kind::Error) timerOffWhenShown = !form2->Timer1->Enabled();
  }
  // The list holds exactly one text, so the error was not shown a second time.
  EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>{"Floating point overflow."});
  EXPECT_TRUE(timerOffWhenShown);
  // The run is left as if paused, still on its panel, so the user can continue or leave it.
  EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
  EXPECT_TRUE(form2->Panel10->Visible());
}

}  // namespace
