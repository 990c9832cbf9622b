// Leaving and clearing a run: the report and route-map offers, "Sair" and "Limpar".
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "tests/widgets/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;

// The fixture adds to AppFixture one scratch folder for each test, and keeps the two paths the
// file checks compare against: the folder itself and the directory the test started from.
class RunEnd : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    scratch.emplace("run-end");
    folder = scratch->Path();
    startDir = scratch->Start();
  }
  // The scratch folder goes before the base tears down, the reverse of SetUp.
  void TearDown() override {
    scratch.reset();
    AppFixture::TearDown();
  }
  // The confirm texts come in the order they were asked, so comparing the whole list checks the
  // order and that no further question appeared.
  std::vector<std::string> Questions() const { return dialogs.Texts(Kind::Confirm); }

  // Held in an optional so that it can be built after the base's SetUp and destroyed before the
  // base's TearDown, which a plain member could not do.
  std::optional<ScratchFolder> scratch;
  fs::path folder;
  fs::path startDir;
};

TEST_F(RunEnd, LimparWithBothOffersDeclinedClearsAtOnce) {
  StartRun(Square());
  Tick();
  // The two answers are used in turn: No to the report, then No to the map.
  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn10);
  EXPECT_EQ(Questions(), (std::vector<std::string>{"Deseja salvar relatorio da otimização?",
                                                   "Deseja salvar mapa com a rota?"}));
  EXPECT_FALSE(form2->Timer1->Enabled());
  EXPECT_FALSE(form2->Panel10->Visible());
  EXPECT_TRUE(form2->Panel1->Visible());
  EXPECT_EQ(Problem().CityCount, 0);
  EXPECT_EQ(Problem().IterationCount, 1) << "kept until the next run starts";

  // Opening the city panel again shows what the clearing left there: the grid's heading row and
  // one empty row numbered 1.
  Click(form2->BitBtn1);
  EXPECT_TRUE(form2->Panel2->Visible());
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 0");
  EXPECT_EQ(form2->StringGrid1->RowCount(), 2);
  EXPECT_EQ(form2->StringGrid1->Cell(0, 1), "1");
  EXPECT_EQ(form2->StringGrid1->Cell(1, 1), "");
  EXPECT_FALSE(form2->BitBtn5->Enabled());
  EXPECT_FALSE(form2->BitBtn6->Enabled());
  const auto& map = form2->Image2->Surface().Pixels();
  // The whole map is in the background colour, so no marker of the old cities is left.
  EXPECT_TRUE(std::all_of(map.begin(), map.end(), [](Color c) { return c == clBtnFace; }));
}

TEST_F(RunEnd, SairAnsweredNoReturnsTheRunToTheStateItHad) {
  StartRun(Square());
  // Set from inside the dialog's callback, because after the answer the timer runs again and its
  // pause could no longer be seen.
  bool timerOffWhileAsking = false;
  dialogs.AnswerConfirm([&](const std::string&) {
    timerOffWhileAsking = !form2->Timer1->Enabled();
    return false;
  });
  Click(form2->BitBtn8);
  EXPECT_TRUE(timerOffWhileAsking);
  EXPECT_TRUE(form2->Timer1->Enabled());
  EXPECT_EQ(Questions(), std::vector<std::string>{"Deseja sair?"});

  // A run that was already paused must stay paused after No: the handler has to restore the
  // earlier state, not simply start the timer.
  Click(form2->BitBtn9);  // paused
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn8);
  EXPECT_FALSE(form2->Timer1->Enabled());
  EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
  EXPECT_FALSE(Terminated());
}

TEST_F(RunEnd, SairSavesTheReportAndTheMapThenEnds) {
  StartRun(Square());
  Tick();
  const fs::path report = folder / "Relatorio.txt";
  const fs::path map = folder / "Rota.bmp";
  // In the order the dialogs come: leave, yes; report, yes and its path; map, yes and its path.
  dialogs.AnswerConfirm(true);
  dialogs.AnswerConfirm(true);
  dialogs.AnswerSave(report.string());
  dialogs.AnswerConfirm(true);
  dialogs.AnswerSave(map.string());
  Click(form2->BitBtn8);

  EXPECT_TRUE(Terminated());
  const auto& saves = dialogs.Log();
  std::vector<SaveDialogOptions> options;
  for (const auto& shown : saves) {
    // The log also holds the confirm boxes, so the two save dialogs are picked out before they are
    // indexed.
    if (shown.kind == Kind::SaveFile) options.push_back(shown.options);
  }
  ASSERT_EQ(options.size(), 2U);
  EXPECT_EQ(options[0].Filter, "Arquivos (*.*)|*.*");
  EXPECT_EQ(options[0].FileName, "Relatorio.txt");
  EXPECT_EQ(options[0].InitialDir, startDir.string());
  EXPECT_EQ(options[1].Filter, "Bitmap (*.bmp)|*.bmp");
  EXPECT_EQ(options[1].FileName, "Rota.bmp");
  EXPECT_EQ(fs::current_path(), folder) << "the next dialog opens where this one was confirmed";

  const std::string text = ReadFile(report);
  // The report is written in single-byte characters: \xC7 and \xC3 are "ÇÃ" in Latin-1, where
  // UTF-8 would take two bytes for each. Searching backwards from position 0 makes this a test of
  // the prefix.
  EXPECT_EQ(text.rfind("-------- RELATORIO DA OTIMIZA\xC7\xC3O --------\r\n", 0), 0U);
  // The route caption is plain ASCII, so it reads the same in the report's encoding and can be
  // searched for unchanged.
  EXPECT_NE(text.find(form2->Label28->Caption() + "\r\n"), std::string::npos);
  const std::string bitmap = ReadFile(map);
  ASSERT_GE(bitmap.size(), 54U);
  EXPECT_EQ(bitmap.substr(0, 2), "BM");
  // 54 bytes are the two BMP headers, 14 + 40. The 209 rows of 1204 bytes follow, each a multiple
  // of four as the format demands, which makes 251690 bytes in all.
  EXPECT_EQ(bitmap.size(), 54U + 1204U * 209U);
}

TEST_F(RunEnd, AFailedWriteKeepsTheRunStoppedAndOnItsPanel) {
  StartRun(Square());
  Tick();
  dialogs.AnswerConfirm(true);
  // The subfolder "gone" is never created, so the file cannot be opened.
  dialogs.AnswerSave((folder / "gone" / "Relatorio.txt").string());
  Click(form2->BitBtn10);
  EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>{"File not found."});
  EXPECT_EQ(Questions().size(), 1U) << "no map question after the failure";
  EXPECT_TRUE(form2->Panel10->Visible());
  // The cities are still there: clearing comes after the offers, and a failed offer stops it.
  EXPECT_EQ(Problem().CityCount, 4);
  EXPECT_FALSE(form2->Timer1->Enabled());
  EXPECT_EQ(form2->BitBtn9->Caption(), "Continuar");
  // The button acts by its caption. Had the failure stopped the timer but left "Pausar" on it,
  // this press would pause again and a second would be needed.
  Click(form2->BitBtn9);
  EXPECT_TRUE(form2->Timer1->Enabled()) << "one press continues";
}

TEST_F(RunEnd, BeforeTheFirstTickTheReportHasNoLengthAndTheMapOnlyMarkers) {
  StartRun(Square());
  const fs::path report = folder / "r.txt";
  dialogs.AnswerConfirm(true);
  dialogs.AnswerSave(report.string());
  dialogs.AnswerConfirm(true);
  // An empty answer stands for a cancelled save dialog.
  dialogs.AnswerSave(std::nullopt);
  Click(form2->BitBtn10);
  const std::string text = ReadFile(report);
  EXPECT_NE(text.find("\r\nMenor Viagem : --\r\nMelhor rota global : --\r\n"), std::string::npos);
}

TEST_F(RunEnd, TheMapOfferRedrawsTheRunBestTourAloneEvenWhenCancelled) {
  StartRun(Square());
  Tick();
  // Reads the run map afresh at each call, so the same lambda serves before and after the click.
  const auto count = [this](Color color) {
    const auto& pixels = form2->Image1->Surface().Pixels();
    return std::count(pixels.begin(), pixels.end(), color);
  };
  // Without yellow on the map beforehand, the later check for none would prove nothing.
  ASSERT_GT(count(clYellow), 0);
  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(true);
  dialogs.AnswerSave(std::nullopt);
  Click(form2->BitBtn10);
  EXPECT_EQ(count(clYellow), 0);
  EXPECT_GT(count(clBlue), 0);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(RunEnd, ClosingTheMainWindowOnTheRunPanelIsItsSair) {
  StartRun(Square());
  dialogs.AnswerConfirm(false);
  form2->Widget()->close();
  EXPECT_EQ(Questions(), std::vector<std::string>{"Deseja sair?"});
  EXPECT_TRUE(form2->Timer1->Enabled());
  EXPECT_TRUE(form2->Visible());
}

TEST_F(RunEnd, LimparEnablesTheExtentBoxesAndTheNextProblemStartsClean) {
  OpenCityPanel();
  // Without this step the boxes would be enabled all along, and the checks after the clearing
  // would pass for nothing.
  Click(form2->BitBtn7);  // "Voltar" disables the extent boxes
  Click(form2->BitBtn1);
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  // A fifth city, so that the first problem fills table entries that the second, with four, does
  // not use.
  ClickMap(200, 100);
  Click(form2->BitBtn6);
  Tick();
  Click(form2->BitBtn10);  // both offers unanswered: No
  EXPECT_TRUE(form2->Edit7->Enabled());
  EXPECT_TRUE(form2->Edit10->Enabled());

  Click(form2->BitBtn1);
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  Click(form2->BitBtn6);
  Tick();
  // A fifth city left in the tour would make the text two characters longer, as in 1-2-3-4-5-1.
  EXPECT_EQ(form2->Label28->Caption().size(), std::string("Melhor rota global : 1-2-3-4-1").size());
  EXPECT_EQ(Problem().Distance[1][5], 0) << "nothing of the old fifth city";
  // This pixel is two left of and two above the fifth click at (200, 100), so a marker left over
  // from it would show here.
  EXPECT_EQ(form2->Image1->Surface().Pixel(198, 98), clBtnFace);
}

}  // namespace
