// "Abrir…" and "Salvar…" on the city panel and "Exportar rota…" in the analysis window, with
// real files in a folder of the test's own and the dialogs answered by the script.

#include <filesystem>
#include <fstream>
#include <optional>

#include "src/core/files/cityfiles.h"
#include "src/core/problem/citymap.h"
#include "tests/support/builders.h"
#include "tests/support/memory_grid.h"
#include "tests/widgets/app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;

// Checks that city lists and tours pass correctly between the panel and real files: opening a
// list, refusing one, saving and exporting. SetUp makes a scratch folder for the test and opens
// the panel; Put writes a file there, and Open queues its path as the dialog's answer before
// pressing the button. The tests then compare Problem() with the cells, labels and map pixels, so
// a change to one without the others is caught. Dialog answers have to be queued, and "nothing
// changed" snapshots taken, before the click they belong to.
class CityFiles : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    scratch.emplace("city-files");
    folder = scratch->Path();
    OpenCityPanel();
  }
  void TearDown() override {
    // Releases the folder before the base tears down the application, the reverse of the order in
    // SetUp.
    scratch.reset();
    AppFixture::TearDown();
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    const fs::path path = folder / name;
    // Binary mode keeps the bytes as given, without newline translation. The unnamed stream is
    // destroyed at the end of the statement, so the file is flushed and closed before its path is
    // handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  void Open(const std::string& path) {
    dialogs.AnswerOpen(path);
    Click(form2->BitBtn13);
  }
  // Goes row by row starting with the fixed row 0, which gives the same order as the flattened
  // rows of a MemoryGrid.
  std::vector<std::string> GridCells() const {
    std::vector<std::string> cells;
    for (int row = 0; row < form2->StringGrid1->RowCount(); ++row) {
      for (int column = 0; column < 3; ++column) {
        cells.push_back(form2->StringGrid1->Cell(column, row));
      }
    }
    return cells;
  }

  fs::path folder;
  std::optional<ScratchFolder> scratch;
};

const char* const kFiveCities =
    "NAME : cinco\n"
    "TYPE : TSP\n"
    "COMMENT : a city beyond the map's width\n"
    "DIMENSION : 5\n"
    "EDGE_WEIGHT_TYPE : EUC_2D\n"
    "NODE_COORD_SECTION\n"
    "1 10 20\n"
    "2 150 20.5\n"
    "3 90 80\n"
    "4 0.1 99\n"
    "5 50 50\n"
    "EOF\n";

// The panel ends as if the same coordinates had been typed one by one into the grid.
TEST_F(CityFiles, AnOpenedListLooksAsIfTypedOneByOne) {
  Open(Put("cinco.tsp", kFiveCities));
  EXPECT_TRUE(dialogs.Texts(Kind::Error).empty());
  const OpenDialogOptions& options = dialogs.Log().front().options;
  EXPECT_EQ(options.Filter, "TSPLIB (*.tsp)|*.tsp|Relatório (*.txt)|*.txt|Todos os arquivos (*)|*");
  ASSERT_EQ(Problem().CityCount, 5);
  EXPECT_EQ(Problem().XMax, 200) << "150 needs the next extent of 1, 2, 2.5, 5 x 10^k";
  EXPECT_EQ(Problem().YMax, 100);
  // The grown extent reads "200" while the untouched one keeps its "100.0", so the texts also tell
  // which of the two was rewritten.
  EXPECT_EQ(form2->Edit10->Text(), "200");
  EXPECT_EQ(form2->Label16->Caption(), "200");
  EXPECT_EQ(form2->Label15->Caption(), "100.0") << "an extent that holds the cities stays";
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 5");
  EXPECT_TRUE(form2->BitBtn6->Enabled());
  EXPECT_TRUE(form2->BitBtn5->Enabled());

  // The same coordinates typed one by one on the same extent.
  auto typed = MakeContext();
  // Set to the extents the opened file ended with: marker pixels depend on the scale, so another
  // extent would make the two maps differ.
  typed->context.Problem.XMax = 200;
  typed->context.Problem.YMax = 100;
  MemoryGrid grid;
  // The titles and the number of the first open row are put in by hand because GridCells()
  // includes them in the comparison.
  grid.SetCell(0, 0, "CIDADE");
  grid.SetCell(1, 0, "COORD_X");
  grid.SetCell(2, 0, "COORD_Y");
  grid.SetCell(0, 1, "1");
  Canvas map(MapWidth, MapHeight);
  for (int i = 1; i <= 5; ++i) {
    grid.Type(i, FloatText(Problem().CityX[i], '.'), FloatText(Problem().CityY[i], '.'));
    ASSERT_EQ(AddCityFromGrid(typed->context.Problem, typed->context.Separator, grid, map),
              CityAddResult::Added);
  }
  std::vector<std::string> expected;
  for (const auto& row : grid.Rows()) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(GridCells(), expected);
  EXPECT_EQ(form2->Image2->Surface().Pixels(), map.Pixels());
  EXPECT_EQ(CitiesOf(Problem()), CitiesOf(typed->context.Problem));
}

TEST_F(CityFiles, ReplacingCitiesAsksFirstAndNaoChangesNothing) {
  ClickMap(100, 50);
  ClickMap(200, 150);
  const std::vector<std::string> cells = GridCells();
  const std::vector<Color> pixels = form2->Image2->Surface().Pixels();
  dialogs.AnswerConfirm(false);
  Open(Put("cinco.tsp", kFiveCities));
  EXPECT_EQ(dialogs.Texts(Kind::Confirm),
            std::vector<std::string>{"Substituir as 2 cidades atuais?"});
  EXPECT_EQ(Problem().CityCount, 2);
  EXPECT_EQ(GridCells(), cells);
  EXPECT_EQ(form2->Image2->Surface().Pixels(), pixels);
  // The file needs an extent of 200, so 100 here shows that a refused replacement does not leave
  // the extent grown.
  EXPECT_EQ(Problem().XMax, 100);

  dialogs.AnswerConfirm(true);
  Open(Put("cinco.tsp", kFiveCities));
  EXPECT_EQ(Problem().CityCount, 5);
}

// An extent grown for an opened list belongs to that list: "Limpar" gives the box back its text.
TEST_F(CityFiles, LimparGivesBackTheExtentGrownForTheOpenedList) {
  Open(Put("cinco.tsp", kFiveCities));
  ASSERT_EQ(form2->Edit10->Text(), "200");
  Click(form2->BitBtn6);
  // Both answers are queued ahead, since a dialog raised during the click takes its answer from
  // the script.
  dialogs.AnswerConfirm(false);
  dialogs.AnswerConfirm(false);
  Click(form2->BitBtn10);
  ASSERT_TRUE(form2->Panel1->Visible());
  EXPECT_EQ(form2->Edit10->Text(), "100.0");
  EXPECT_EQ(form2->Edit7->Text(), "100.0");
  // The restored text of the box is not enough: going on from here must also bring 100 back into
  // Problem() and the label.
  Click(form2->BitBtn1);
  EXPECT_EQ(Problem().XMax, 100);
  EXPECT_EQ(form2->Label16->Caption(), "100.0");
}

// The question counts the cities on the panel, in the singular for one.
TEST_F(CityFiles, TheReplaceQuestionCountsTheCities) {
  const struct {
    int cities;
    const char* question;
  } cases[] = {{1, "Substituir a cidade atual?"},
               {2, "Substituir as 2 cidades atuais?"},
               {5, "Substituir as 5 cidades atuais?"}};
  const std::string file = Put("cinco.tsp", kFiveCities);
  for (const auto& c : cases) {
    // Starts each case from an empty problem; otherwise the cities kept by the previous No would
    // add to the next count.
    Dispatch([this] { form2->ClearProblem(); });
    OpenCityPanel();
    for (int i = 0; i < c.cities; ++i) ClickMap(20 + 30 * i, 40);
    ASSERT_EQ(Problem().CityCount, c.cities);
    dialogs.AnswerConfirm(false);
    Open(file);
    // The log is not cleared between cases, so the question just asked is the last one in it.
    EXPECT_EQ(dialogs.Texts(Kind::Confirm).back(), c.question);
    EXPECT_EQ(Problem().CityCount, c.cities) << "answered No";
  }
}

// Each refusal is one box in the program's words, and the panel stays exactly as it was.
TEST_F(CityFiles, ARefusedFileChangesNothing) {
  // With a city already on the panel, an accepted file would raise the replace question, which
  // gives its absence below a meaning.
  ClickMap(100, 50);
  const struct {
    const char* name;
    std::string bytes;
    const char* message;  // the start of the box's text
  } cases[] = {
      {"empty.txt", "", ""},
      {"many.tsp", "TYPE: TSP\nDIMENSION: 51\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n",
       "O arquivo tem 51 cidades; o máximo é 42"},
      {"negative.txt", "1 2\n-3 4\n", ""},
      {"nocoords.tsp", "TYPE: TSP\nDIMENSION: 4\nEDGE_WEIGHT_TYPE: EXPLICIT\n",
       "O arquivo não tem coordenadas"},
      {"huge.txt", std::string(CityFileByteLimit + 1, '1'), "O arquivo passa do limite de 10 MB"},
  };
  // The 51-city file ends after its header, so its refusal rests on DIMENSION and not on counted
  // coordinates. The last file is one byte over CityFileByteLimit. An empty message marks a case
  // whose wording is left open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> cells = GridCells();
    const std::vector<Color> pixels = form2->Image2->Surface().Pixels();
    const ProblemState before = Problem();
    dialogs.ClearLog();
    Open(Put(c.name, c.bytes));
    const auto errors = dialogs.Texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1U);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and an empty message passes for any text.
    EXPECT_EQ(errors.front().rfind(c.message, 0), 0U) << errors.front();
    EXPECT_TRUE(dialogs.Texts(Kind::Confirm).empty()) << "refused before asking";
    EXPECT_TRUE(Problem() == before);
    EXPECT_EQ(GridCells(), cells);
    EXPECT_EQ(form2->Image2->Surface().Pixels(), pixels);
  }
  // A file that is not there: the program's input/output text.
  dialogs.ClearLog();
  Open((folder / "nowhere.tsp").string());
  EXPECT_EQ(dialogs.Texts(Kind::Error), std::vector<std::string>{"File not found."});
}

// 33.333333333333336 and 0.30000000000000004 need 17 significant digits, and 5e-324 is the
// smallest positive double. Saving with fewer digits, or flushing tiny values to zero, would bring
// back different numbers.
TEST_F(CityFiles, SavedThenOpenedGivesTheSameListBitForBit) {
  for (const auto& [x, y] : std::vector<std::pair<const char*, const char*>>{
           {"0.1", "1e-300"}, {"33.333333333333336", "0.30000000000000004"}, {"99", "5e-324"}}) {
    AddTyped(x, y);
  }
  const CityList saved = CitiesOf(Problem());
  dialogs.AnswerSave((folder / "lista.tsp").string());
  Click(form2->BitBtn14);
  const std::string bytes = ReadFile(folder / "lista.tsp");
  // The header may or may not have a space before its colon; the comparison below then fixes the
  // whole text, with the file name less its extension as the list's name.
  EXPECT_EQ(bytes.rfind("NAME : lista", 0) == 0 || bytes.rfind("NAME: lista", 0) == 0, true)
      << bytes;
  EXPECT_EQ(bytes, TsplibText(saved, "lista"));

  // The saved cities are still on the panel, so opening their own file asks before replacing them.
  dialogs.AnswerConfirm(true);
  Open((folder / "lista.tsp").string());
  EXPECT_EQ(CitiesOf(Problem()), saved);
}

TEST_F(CityFiles, SalvarWithoutCitiesSaysSoAndWritesNothing) {
  Click(form2->BitBtn14);
  EXPECT_EQ(dialogs.Texts(Kind::Message), std::vector<std::string>{"Não há cidades para salvar."});
  // No save dialog is logged, so the lack of cities is noticed before a file name is asked for.
  EXPECT_TRUE(dialogs.Texts(Kind::SaveFile).empty());
}

TEST_F(CityFiles, TheRunBestTourExportsAsATsplibTour) {
  for (const QPoint& p : Square()) ClickMap(p.x(), p.y());
  Click(form2->BitBtn6);
  Tick();
  Click(form2->BitBtn12);
  ASSERT_TRUE(form3->BitBtn2->Enabled());
  dialogs.AnswerSave((folder / "melhor.tour").string());
  Click(form3->BitBtn2);
  std::vector<int> tour;
  // The tour is read from index 1 up to the four cities placed; index 0 is not part of it.
  for (int p = 1; p <= 4; ++p) tour.push_back(Problem().BestTourGlobal[p]);
  EXPECT_EQ(ReadFile(folder / "melhor.tour"), TourText(tour, "melhor"));
}

}  // namespace
