// The city panel: the mouse position, placing cities by click and by typing, correcting the list.
#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>

#include "tests/widgets/app_fixture.h"

namespace {

using Kind = ScriptedDialogs::Kind;

// Drives the city panel by mouse, buttons and keystrokes, and checks that the problem, grid, count
// label, buttons and map stay in step. SetUp opens the panel, and the helpers read back the
// messages, the state of two buttons and single map pixels. The grid holds a fixed row, a row per
// city and an open row for typing, so n cities give n + 2 rows. BitBtn5 needs at least one city
// and BitBtn6 at least four, whether the list grew or shrank to that count. Messages add up over a
// test, so later checks see earlier ones too.
class CityPanel : public AppFixture {
 public:
  void SetUp() override {
    AppFixture::SetUp();
    OpenCityPanel();
  }
  std::vector<std::string> Messages() const { return dialogs.Texts(Kind::Message); }
  bool Corrigir() const { return form2->BitBtn5->Enabled(); }
  bool Avancar() const { return form2->BitBtn6->Enabled(); }
  Color MapPixel(int x, int y) const { return form2->Image2->Surface().Pixel(x, y); }
};

TEST_F(CityPanel, MouseMovesShowTheWorldPositionOnBothMaps) {
  QTest::mouseMove(form2->Image2->Widget(), QPoint(200, 104));
  // The map's 400 by 208 pixels cover extents of 100 by 100, with y measured from the bottom: 200
  // / 400 * 100 = 50 and (208 - 104) / 208 * 100 = 50.
  EXPECT_EQ(form2->Edit8->Text(), "50.00");
  EXPECT_EQ(form2->Edit9->Text(), "50.00");
  EXPECT_EQ(Problem().MousePixelX, 200);
  EXPECT_FALSE(form2->Edit8->Enabled());
  // Calls the other map's handler directly. Pixel 1 gives 1 / 400 * 100 = 0.25 and pixel 207 gives
  // (208 - 207) / 208 * 100 = 0.48; the text drops the zero before the point.
  form2->Image1MouseMove(1, 207);
  EXPECT_EQ(form2->Edit8->Text(), ".25");
  EXPECT_EQ(form2->Edit9->Text(), ".48");
}

TEST_F(CityPanel, ClicksAddCitiesAndTheButtonsFollowTheCount) {
  ClickMap(200, 104);
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 1");
  EXPECT_EQ(form2->StringGrid1->Cell(1, 1), "50.00");
  // The row below the new city already bears the next number, so the fixed row, city 1 and open
  // row 2 make three rows.
  EXPECT_EQ(form2->StringGrid1->Cell(0, 2), "2");
  EXPECT_EQ(form2->StringGrid1->RowCount(), 3);
  // The box starts 2 pixels to the left of the click and 2 above it, hence (198, 102) for (200,
  // 104).
  EXPECT_EQ(MapPixel(198, 102), clRed) << "marker box at the clicked pixel";
  EXPECT_TRUE(Corrigir());
  EXPECT_FALSE(Avancar());
  ClickMap(10, 10);
  // The bottom right corner still counts as on the map: it becomes x = 100 and, as y grows
  // upwards, y = 0.
  ClickMap(400, 208);
  EXPECT_FALSE(Avancar());
  ClickMap(300, 50);
  EXPECT_TRUE(Avancar());
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 4");
  EXPECT_EQ(Problem().CityX[3], 100);
  EXPECT_EQ(Problem().CityY[3], 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CityPanel, TheFortyThirdCityIsRefusedByClickAndByAdicionar) {
  // x runs from 10 to 10 + 9 * 41 = 379, so the 42 clicks all land on the map, each in a place of
  // its own.
  for (int i = 0; i < CityCapacity; ++i) ClickMap(10 + 9 * i, 100);
  ASSERT_EQ(Problem().CityCount, CityCapacity);
  const std::vector<Color> before = form2->Image2->Surface().Pixels();

  ClickMap(200, 200);
  AddTyped("10", "20");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Número Máximo de Cidades : 42",
                                                  "Número Máximo de Cidades : 42"}));
  EXPECT_EQ(Problem().CityCount, CityCapacity);
  // A refused row stays the open row and no further one is added: 42 cities, the fixed row and one
  // open row.
  EXPECT_EQ(form2->StringGrid1->RowCount(), CityCapacity + 2);
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 42");
  EXPECT_EQ(form2->Image2->Surface().Pixels(), before);
  EXPECT_EQ(form2->Image2->Widget()->toolTip().toStdString(), "Número Máximo de Cidades : 35");
}

TEST_F(CityPanel, AdicionarAddsTheTypedRowOrRefusesItUntouched) {
  AddTyped("10", "20");
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 1");
  EXPECT_EQ(Problem().CityX[1], 10);
  // x is 10 / 100 * 400 = 40 and y is 208 - 20 / 100 * 208 = 166.4, drawn at 166; the box begins 2
  // pixels before each.
  EXPECT_EQ(MapPixel(38, 164), clRed) << "marker at (40, 166)";
  EXPECT_TRUE(Corrigir());

  // The y is good and the x empty, so a single bad coordinate is enough to refuse the row.
  AddTyped("", "5");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Valor Incorreto para Coordenadas - Localização!"});
  EXPECT_EQ(Problem().CityCount, 1);
  EXPECT_EQ(form2->StringGrid1->RowCount(), 3);
  EXPECT_EQ(form2->StringGrid1->Cell(2, 2), "5") << "the typed text stays for correcting";
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 1");
}

TEST_F(CityPanel, CorrigirDropsSpoiltRowsAndKeepsTheButtonRule) {
  for (int x : {40, 80, 120, 160, 200}) ClickMap(x, 100);
  // Spoils the x of city 2. Its row goes and four cities remain, which makes row 5 the open one;
  // its cell then holds a space, not an empty text.
  form2->StringGrid1->SetCell(1, 2, "");
  Click(form2->BitBtn5);
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 4");
  EXPECT_TRUE(Avancar());
  EXPECT_EQ(form2->StringGrid1->RowCount(), 6);
  EXPECT_EQ(form2->StringGrid1->Cell(1, 5), " ");

  // A word in the y column spoils a row just as an empty x does, and the three cities left are
  // below the four that BitBtn6 needs.
  form2->StringGrid1->SetCell(2, 1, "x");
  Click(form2->BitBtn5);
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 3");
  EXPECT_FALSE(Avancar());
  EXPECT_TRUE(Corrigir());

  for (int row = 1; row <= 3; ++row) form2->StringGrid1->SetCell(1, row, "?");
  Click(form2->BitBtn5);
  EXPECT_EQ(form2->Label13->Caption(), "Cidades : 0");
  EXPECT_FALSE(Avancar());
  EXPECT_FALSE(Corrigir());
  // The box of the first city, clicked at (40, 100), began at this pixel; the background colour
  // shows that the correction also cleared it from the map.
  EXPECT_EQ(MapPixel(38, 98), clBtnFace);
  EXPECT_TRUE(Messages().empty());

  // The blank open row that a correction leaves is not a city.
  ClickMap(40, 100);
  Click(form2->BitBtn5);
  // Tries to add the open row just as the correction left it, and gets a refusal in place of a
  // city. Messages were empty until here, so the one found comes from this click.
  Click(form2->BitBtn3);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Valor Incorreto para Coordenadas - Localização!"});
}

TEST_F(CityPanel, CellsAreEditedInPlaceAndFixedCellsAreNot) {
  ClickMap(200, 104);
  StringGrid* grid = form2->StringGrid1;
  auto* table = static_cast<QTableWidget*>(grid->Widget());
  table->setFocus();
  // Grid cell (1, 1): the first cell below the fixed row, right of the fixed column.
  table->setCurrentCell(0, 0);
  // The first key opens the in-place editor; the next ones go to the editor, which has the focus.
  QTest::keyClick(table, '7');
  QTest::keyClicks(QApplication::focusWidget(), "5");
  // The cell follows the keystrokes, so a button pressed right away reads what was typed.
  EXPECT_EQ(grid->Cell(1, 1), "75");
  // No Enter is pressed before the button, so the correction has to find 75 in the cell without
  // the edit being confirmed first.
  Click(form2->BitBtn5);
  EXPECT_EQ(Problem().CityX[1], 75);

  // The fixed row and column take no typing, whether clicked or given the focus.
  for (QWidget* fixed : {static_cast<QWidget*>(table->horizontalHeader()),
                         static_cast<QWidget*>(table->verticalHeader())}) {
    QTest::mouseClick(fixed->focusProxy() ? fixed->focusProxy() : fixed, Qt::LeftButton);
    fixed->setFocus();
    QTest::keyClicks(fixed, "9");
  }
  EXPECT_EQ(grid->Cell(1, 0), "COORD_X");
  EXPECT_EQ(grid->Cell(0, 1), "1");
  EXPECT_EQ(grid->Cell(0, 0), "CIDADE");
}

// With more rows than fit, the fixed row and column stay in view as the rows scroll, and a screen
// reader reads them as the headers of the cells.
TEST_F(CityPanel, TheFixedRowAndColumnStayInViewAndReadAsHeaders) {
  for (int i = 0; i < 9; ++i) ClickMap(40 + 30 * i, 60 + 10 * i);
  auto* table = static_cast<QTableWidget*>(form2->StringGrid1->Widget());
  table->scrollToBottom();
  // Lets pending layout and scrolling take effect before positions are read.
  QApplication::processEvents();
  ASSERT_GT(table->verticalScrollBar()->value(), 0) << "the rows scroll";
  EXPECT_TRUE(table->horizontalHeader()->isVisibleTo(form2->Widget()));
  // The header's top lies directly inside the table's frame, so it did not move off with the
  // scrolled rows.
  EXPECT_EQ(table->horizontalHeader()->geometry().top(), table->frameWidth());
  EXPECT_TRUE(table->verticalHeader()->isVisibleTo(form2->Widget()));

  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(table);
  ASSERT_NE(reader, nullptr);
  QAccessibleTableInterface* cells = reader->tableInterface();
  ASSERT_NE(cells, nullptr);
  QAccessibleInterface* cell = cells->cellAt(8, 1);  // grid cell (2, 9)
  ASSERT_NE(cell, nullptr);
  QAccessibleTableCellInterface* position = cell->tableCellInterface();
  ASSERT_NE(position, nullptr);
  const QList<QAccessibleInterface*> column = position->columnHeaderCells();
  const QList<QAccessibleInterface*> row = position->rowHeaderCells();
  ASSERT_EQ(column.size(), 1);
  ASSERT_EQ(row.size(), 1);
  EXPECT_EQ(column.front()->text(QAccessible::Name), "COORD_Y");
  EXPECT_EQ(row.front()->text(QAccessible::Name), "9");
  // Qt hands the header cells over unregistered; registering them lets them be freed.
  for (QAccessibleInterface* header : column + row) {
    QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
  }
  EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), form2->StringGrid1->Cell(2, 9));
}

TEST_F(CityPanel, VoltarAndAvancarShowTheSameCitiesAgain) {
  ClickMap(200, 104);
  ClickMap(100, 50);
  const std::vector<Color> map = form2->Image2->Surface().Pixels();
  // Leaves the panel and enters it again with no change to the cities between; the two cities must
  // show as 2 + 2 rows and the very same pixels.
  Click(form2->BitBtn7);
  Click(form2->BitBtn1);
  EXPECT_EQ(Problem().CityCount, 2);
  EXPECT_EQ(form2->StringGrid1->RowCount(), 4);
  EXPECT_EQ(form2->Image2->Surface().Pixels(), map);
  EXPECT_TRUE(Corrigir());
}

}  // namespace
