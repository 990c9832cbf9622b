// The city file readers on accepted files and on each refusal, the TSPLIB writers and their round
// trip, the report read back, and the map extent for a list.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/files/cityfiles.h"
#include "src/core/files/instancefile.h"
#include "src/core/files/results.h"
#include "src/core/files/tourfile.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/citymap.h"
#include "src/core/support/support.h"
#include "tests/support/memory_sink.h"
#include "tests/support/memory_source.h"
#include "tests/support/temp_folder.h"
#include "toolkit/plain/filesource.h"

namespace {

using namespace std::string_literals;

// Runs city files, given as bytes, through their readers and compares the cities, the notice or
// the whole Portuguese refusal text with what each case expects. ReadCityFile gets no hint of the
// format: TSPLIB files, the program's own reports and plain coordinate lines are told apart by
// their content. The format tables share two case types and two helpers, one for accepted files
// and one for refused ones. Further tests read through file sources, where a failed read must stay
// distinct from refused content, and refuse paths that name no regular file. The last ones check
// the TSPLIB texts byte by byte and read back, and the extent chosen for a map.
CityList List(std::initializer_list<City> cities) {
  CityList list;
  for (const City& city : cities) list.Add(city);
  return list;
}

// Only CityFileError counts as a refusal; any other exception leaves the function and fails the
// test. A file that is taken gives "(accepted)", so a missing refusal shows up as a plain
// difference of texts.
std::string Refusal(const std::string& bytes) {
  try {
    static_cast<void>(ReadCityFile(bytes));
  } catch (const CityFileError& error) {
    return error.what();
  }
  return "(accepted)";
}

// A case without a notice still checks something: the empty default is compared too, so an
// unexpected notice fails.
struct Accepted {
  const char* name;
  std::string bytes;
  CityList cities;
  std::string notice = "";
};

// The message is compared whole, with its line number and quoted value, so rewording a refusal
// means changing it here as well.
struct Refused {
  const char* name;
  std::string bytes;
  std::string message;
};

// Returns after a refusal, since comparing the empty CityFile would only add two misleading
// failures. The failures do not stop the table, so the cases after it still run.
void ExpectAccepted(const Accepted& c) {
  CityFile file;
  try {
    file = ReadCityFile(c.bytes);
  } catch (const CityFileError& error) {
    ADD_FAILURE() << c.name << ": refused with " << error.what();
    return;
  }
  EXPECT_EQ(file.Cities, c.cities) << c.name;
  EXPECT_EQ(file.Notice, c.notice) << c.name;
}

void ExpectRefused(const Refused& c) {
  EXPECT_EQ(Refusal(c.bytes), c.message) << c.name;
}

// --- TSPLIB --------------------------------------------------------------------------------------

const std::string kHead = "NAME : t\nTYPE : TSP\nDIMENSION : 3\nEDGE_WEIGHT_TYPE : EUC_2D\n";

TEST(TsplibReading, AcceptedFiles) {
  // Cities are expected by node number and not by their place in the file: in "nodes out of order"
  // the line "3 7 8" comes first but is the third city. Header lines may be absent: the GEO case
  // has no DIMENSION, and "only the section" has no header at all. Both EXPLICIT cases must also
  // give the notice, whichever side of the display section the matrix is on.
  const Accepted cases[] = {
      {"the usual layout",
       "NAME : a280\nCOMMENT : three cities\nTYPE : TSP\nDIMENSION : 3\n"
       "EDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n1 1 2\n2 3.5 4\n3 1.5e+02 0\nEOF\n",
       List({{1, 2}, {3.5, 4}, {150, 0}})},
      {"colons in every form, CR LF, blanks, tabs, no EOF",
       "NAME: b\r\nTYPE TSP\r\n\r\nDIMENSION:2\r\nEDGE_WEIGHT_TYPE:  CEIL_2D  \r\n"
       "NODE_COORD_SECTION\r\n  1\t10\t20\r\n\r\n2 30   40\r\n\r\n",
       List({{10, 20}, {30, 40}})},
      {"keywords in another order, nodes out of order",
       "EDGE_WEIGHT_TYPE : ATT\nDIMENSION : 3\nTYPE : TSP\nNAME : c\nNODE_COORD_SECTION\n"
       "3 7 8\n1 0 0\n2 5.25 6\nEOF\n",
       List({{0, 0}, {5.25, 6}, {7, 8}})},
      {"GEO taken as it stands",
       "NAME : g\nTYPE : TSP\nEDGE_WEIGHT_TYPE : GEO\nNODE_COORD_SECTION\n1 38.24 20.42\n"
       "2 39.57 26.15\n",
       List({{38.24, 20.42}, {39.57, 26.15}})},
      {"MAN_2D",
       kHead.substr(0, kHead.find("EDGE")) + "EDGE_WEIGHT_TYPE : MAN_2D\n" +
           "NODE_COORD_SECTION\n1 1 1\n2 2 2\n3 3 3\n",
       List({{1, 1}, {2, 2}, {3, 3}})},
      {"MAX_2D, NODE_COORD_TYPE and DISPLAY_DATA_TYPE stated",
       "NAME : m\nTYPE : TSP\nDIMENSION : 1\nEDGE_WEIGHT_TYPE : MAX_2D\n"
       "NODE_COORD_TYPE : TWOD_COORDS\nDISPLAY_DATA_TYPE : COORD_DISPLAY\n"
       "NODE_COORD_SECTION\n1 4 5\nEOF\n",
       List({{4, 5}})},
      {"only the section", "NODE_COORD_SECTION\n1 0 0\n2 1E2 .5\n", List({{0, 0}, {100, 0.5}})},
      {"fixed edges skipped; what follows EOF ignored",
       kHead + "NODE_COORD_SECTION\n1 0 0\n2 1 0\n3 0 1\nFIXED_EDGES_SECTION\n1 2\n-1\nEOF\n"
               "whatever\n",
       List({{0, 0}, {1, 0}, {0, 1}})},
      {"a byte order mark and a UTF-8 comment",
       "\xEF\xBB\xBFNAME : s\nCOMMENT : S\xC3\xA3o Paulo\nTYPE : TSP\nEDGE_WEIGHT_TYPE : EUC_2D\n"
       "NODE_COORD_SECTION\n1 2 3\n",
       List({{2, 3}})},
      {"minus zero is the origin", kHead + "NODE_COORD_SECTION\n1 -0 0\n2 0 -0.0\n3 1 1\n",
       List({{0, 0}, {0, 0}, {1, 1}})},
      {"EXPLICIT on its display coordinates, the matrix read past",
       "NAME : e\nTYPE : TSP\nDIMENSION : 3\nEDGE_WEIGHT_TYPE : EXPLICIT\n"
       "EDGE_WEIGHT_FORMAT : UPPER_ROW\nDISPLAY_DATA_TYPE : TWOD_DISPLAY\nEDGE_WEIGHT_SECTION\n"
       "  5  7\n  3\nDISPLAY_DATA_SECTION\n1 0 0\n2 3 4\n3 6 0\nEOF\n",
       List({{0, 0}, {3, 4}, {6, 0}}), ExplicitNoticeText},
      {"EXPLICIT with the matrix after the display section",
       "NAME : f\nTYPE : TSP\nDIMENSION : 2\nEDGE_WEIGHT_TYPE : EXPLICIT\n"
       "EDGE_WEIGHT_FORMAT : FULL_MATRIX\nDISPLAY_DATA_SECTION\n1 1 1\n2 2 2\n"
       "EDGE_WEIGHT_SECTION\n0 1.4\n1.4 0\n",
       List({{1, 1}, {2, 2}}), ExplicitNoticeText},
  };
  for (const Accepted& c : cases) ExpectAccepted(c);
}

TEST(TsplibReading, Refusals) {
  const Refused cases[] = {
      {"another type", "NAME : x\nTYPE : ATSP\nDIMENSION : 3\n",
       "O arquivo não é do tipo TSP (TYPE: ATSP)"},
      {"EXPLICIT without display coordinates",
       "NAME : x\nTYPE : TSP\nDIMENSION : 2\nEDGE_WEIGHT_TYPE : EXPLICIT\n"
       "EDGE_WEIGHT_FORMAT : FULL_MATRIX\nEDGE_WEIGHT_SECTION\n0 1\n1 0\nEOF\n",
       "O arquivo não tem coordenadas"},
      {"no section at all", kHead + "EOF\n", "O arquivo não tem coordenadas"},
      {"3-D distances", "NAME : x\nTYPE : TSP\nEDGE_WEIGHT_TYPE : EUC_3D\n",
       "O arquivo tem coordenadas em 3 dimensões"},
      {"3-D coordinate type", "NAME : x\nNODE_COORD_TYPE : THREED_COORDS\n",
       "O arquivo tem coordenadas em 3 dimensões"},
      {"a node with three coordinates", kHead + "NODE_COORD_SECTION\n1 0 0\n2 1 2 3\n",
       "O arquivo tem coordenadas em 3 dimensões"},
      {"too many by DIMENSION", "NAME : x\nTYPE : TSP\nDIMENSION : 51\n",
       "O arquivo tem 51 cidades; o máximo é 42"},
      {"too many by a huge DIMENSION", "DIMENSION : 0099999999999999999999\n",
       "O arquivo tem 99999999999999999999 cidades; o máximo é 42"},
      {"DIMENSION above the section", kHead + "NODE_COORD_SECTION\n1 0 0\n2 1 1\nEOF\n",
       "DIMENSION é 3, mas NODE_COORD_SECTION tem 2 cidades"},
      {"DIMENSION below the section", "DIMENSION : 1\nNODE_COORD_SECTION\n1 0 0\n2 1 1\nEOF\n",
       "DIMENSION é 1, mas NODE_COORD_SECTION tem 2 cidades"},
      {"no city", "DIMENSION : 0\nNODE_COORD_SECTION\nEOF\n", "O arquivo não tem cidades"},
      {"a node repeated", kHead + "NODE_COORD_SECTION\n1 0 0\n2 1 1\n1 2 2\n",
       "Linha 8: a cidade 1 se repete"},
      {"a node missing", kHead + "NODE_COORD_SECTION\n1 0 0\n3 1 1\n4 2 2\n",
       "Linha 5: NODE_COORD_SECTION não tem a cidade 2"},
      {"node zero", kHead + "NODE_COORD_SECTION\n0 0 0\n",
       "Linha 6: número de cidade inválido \"0\""},
      {"node number not an integer", kHead + "NODE_COORD_SECTION\n1.0 0 0\n",
       "Linha 6: número de cidade inválido \"1.0\""},
      {"more than 42 nodes",
       [] {
         std::string text = "NODE_COORD_SECTION\n";
         for (int i = 1; i <= 43; ++i) text += std::to_string(i) + " 1 1\n";
         return text;
       }(),
       "Linha 44: o arquivo tem mais de 42 cidades; o máximo é 42"},
      {"a comma decimal", kHead + "NODE_COORD_SECTION\n1 1,5 2\n",
       "Linha 6: valor inválido \"1,5\""},
      {"a negative coordinate", kHead + "NODE_COORD_SECTION\n1 1 -2.5\n",
       "Linha 6: coordenada negativa \"-2.5\"; o mapa começa em 0"},
      {"infinity", kHead + "NODE_COORD_SECTION\n1 1 2\n2 INF 2\n",
       "Linha 7: valor não finito \"INF\""},
      {"beyond the double range", kHead + "NODE_COORD_SECTION\n1 1e309 2\n",
       "Linha 6: valor fora do intervalo dos números reais \"1e309\""},
      {"y missing", kHead + "NODE_COORD_SECTION\n1 1\n", "Linha 6: falta a coordenada y"},
      {"x missing", kHead + "NODE_COORD_SECTION\n1\n", "Linha 6: falta a coordenada x"},
      {"a fifth value", kHead + "NODE_COORD_SECTION\n1 1 2 3 4\n", "Linha 6: valor a mais \"4\""},
      {"an unknown keyword", "NAME : x\nTYPO : TSP\n",
       "Linha 2: palavra-chave desconhecida \"TYPO\""},
      {"DIMENSION not a number", "NAME : x\nDIMENSION : tres\n",
       "Linha 2: valor inválido \"tres\""},
      {"a distance without plane coordinates", "NAME : x\nEDGE_WEIGHT_TYPE : XRAY1\n",
       "Linha 2: EDGE_WEIGHT_TYPE não suportado \"XRAY1\""},
      {"display data of an unknown type", "NAME : x\nDISPLAY_DATA_TYPE : THREED\n",
       "Linha 2: valor inválido \"THREED\""},
  };
  for (const Refused& c : cases) ExpectRefused(c);
}

// The window reads an EXPLICIT file by its display positions, yet a matrix with more or fewer
// numbers than its format asks for is a broken file all the same: refused in the words of the
// reader of any size, which both readers must give for the same bytes.
TEST(TsplibReading, AnExplicitMatrixOfTheWrongSizeIsRefusedByBothReaders) {
  // The corners of a 4 by 3 rectangle, so the matrices below hold its sides 3 and 4 and its
  // diagonal 5. The section takes five lines, which the expected line numbers count on.
  const std::string display = "DISPLAY_DATA_SECTION\n1 0 0\n2 0 3\n3 4 3\n4 4 0\n";
  // Five lines for four cities. FULL_MATRIX then asks for 4 * 4 = 16 numbers, a triangle without
  // its diagonal for 6 and one with it for 10.
  const auto head = [](const char* format) {
    return std::string("NAME : e\nTYPE : TSP\nDIMENSION : 4\nEDGE_WEIGHT_TYPE : EXPLICIT\n") +
           "EDGE_WEIGHT_FORMAT : " + format + "\n";
  };
  const Refused cases[] = {
      {"one number short, before the display section",
       head("FULL_MATRIX") + "EDGE_WEIGHT_SECTION\n0 3 5 4\n3 0 4 5\n5 4 0 3\n4 5 3\n" + display,
       "Linha 11: EDGE_WEIGHT_SECTION termina com 15 números, mas EDGE_WEIGHT_FORMAT FULL_MATRIX "
       "de "
       "4 cidades pede 16"},
      {"one number too many, on the line after",
       head("UPPER_ROW") + display + "EDGE_WEIGHT_SECTION\n3 5 4\n4 5\n3\n9\nEOF\n",
       "Linha 15: EDGE_WEIGHT_SECTION tem 7 números, mas EDGE_WEIGHT_FORMAT UPPER_ROW de 4 cidades "
       "pede 6"},
      {"too many within the last line",
       head("LOWER_COL") + display + "EDGE_WEIGHT_SECTION\n3 5 4 4 5 3 1\n",
       "Linha 12: EDGE_WEIGHT_SECTION tem 7 números, mas EDGE_WEIGHT_FORMAT LOWER_COL de 4 cidades "
       "pede 6"},
      {"the file ends short",
       head("LOWER_DIAG_ROW") + display + "EDGE_WEIGHT_SECTION\n0\n3 0\n5 4 0\n4 5 3\n",
       "O arquivo termina na linha 15: EDGE_WEIGHT_SECTION tem 9 números, mas EDGE_WEIGHT_FORMAT "
       "LOWER_DIAG_ROW de 4 cidades pede 10"},
      {"an empty matrix", head("UPPER_DIAG_COL") + "EDGE_WEIGHT_SECTION\n" + display,
       "Linha 7: EDGE_WEIGHT_SECTION termina com 0 números, mas EDGE_WEIGHT_FORMAT UPPER_DIAG_COL "
       "de 4 cidades pede 10"},
      {"a format TSPLIB does not have", head("FULL") + display,
       "Linha 5: EDGE_WEIGHT_FORMAT não suportado \"FULL\""},
  };
  for (const Refused& c : cases) {
    ExpectRefused(c);
    try {
      static_cast<void>(ReadInstance(c.bytes));
      ADD_FAILURE() << c.name << ": the reader of any size took it";
    } catch (const CityFileError& error) {
      EXPECT_EQ(error.what(), c.message) << c.name << ", the reader of any size";
    }
  }
  // Each format's own count is taken, in rows, columns and split over lines as they come.
  const Accepted taken[] = {
      {"UPPER_ROW", head("UPPER_ROW") + "EDGE_WEIGHT_SECTION\n3 5 4\n4 5\n3\n" + display,
       List({{0, 0}, {0, 3}, {4, 3}, {4, 0}}), ExplicitNoticeText},
      {"UPPER_DIAG_COL",
       head("UPPER_DIAG_COL") + display + "EDGE_WEIGHT_SECTION\n0 3 0 5 4 0 4 5 3 0\nEOF\n",
       List({{0, 0}, {0, 3}, {4, 3}, {4, 0}}), ExplicitNoticeText},
  };
  for (const Accepted& c : taken) ExpectAccepted(c);
}

// --- The program's report ------------------------------------------------------------------------

// A finished run of three cities whose report texts are not their doubles.
class ReportReading : public ::testing::Test {
 protected:
  // The state keeps its cities at 1 to CityCount, while the two arrays start at 0, hence the i -
  // 1.
  void SetUp() override {
    state->Alfa = 1;
    state->Beta = 2.5;
    state->C = 0.1;
    state->Q = 100;
    state->AntCount = 3;
    state->IterationCount = 4;
    state->BestLengthGlobal = 3.75;
    // 1/3 and 12345.678901234567 need more digits than the report shows, and the y values add a
    // very small and a very large number.
    const double xs[] = {1.0 / 3, 12345.678901234567, 0};
    const double ys[] = {1e-6, 2.5e15, 700.125};
    state->CityCount = 3;
    for (int i = 1; i <= 3; ++i) {
      state->CityX[i] = xs[i - 1];
      state->CityY[i] = ys[i - 1];
    }
  }

  // The coordinates as the report's texts show them.
  CityList Shown(char separator) const {
    CityList list;
    for (int i = 1; i <= state->CityCount; ++i) {
      // Takes each coordinate through the report's own text and back, so the expected list holds
      // the rounded values. That allows an exact comparison with no tolerance.
      list.Add({ParseReal(FloatText(state->CityX[i], separator), separator),
                ParseReal(FloatText(state->CityY[i], separator), separator)});
    }
    return list;
  }

  // gtest builds a new fixture object for each test, so each one starts from its own state.
  std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
};

TEST_F(ReportReading, WrittenReportsReadBackAsTheyShowTheCities) {
  // The reader is not told which decimal separator was used and has to work it out from the
  // report.
  for (const char separator : {'.', ','}) {
    MemorySink sink;
    WriteReport(sink, "r.txt", *state, {}, "Melhor rota global : 1-2-3-1", separator);
    const CityFile file = ReadCityFile(sink.Bytes());
    EXPECT_EQ(file.Cities, Shown(separator)) << separator;
    // Guards the comparison above: if the text carried the whole double, Shown would equal the
    // state and the test would say nothing about rounding.
    EXPECT_NE(file.Cities[1].X, state->CityX[1]) << "15 digits are not the double itself";
    EXPECT_EQ(file.Notice, "");

    // Saved again by an editor: UTF-8 with LF.
    std::string utf8;
    for (const std::string& line : ReportLines(*state, {}, "rota", separator)) utf8 += line + "\n";
    EXPECT_EQ(ReadCityFile(utf8).Cities, Shown(separator)) << separator;
  }
}

TEST_F(ReportReading, Refusals) {
  // Gives the report's lines as Windows-1252, to be damaged one at a time; joined then adds the CR
  // LF line ends.
  const auto report = [this](char separator) {
    std::vector<std::string> lines = ReportLines(*state, {}, "rota", separator);
    for (std::string& line : lines) line = ToWindows1252(line);
    return lines;
  };
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  };
  // Lines 15..17 are the cities; line 6 the city count.
  std::vector<std::string> badValue = report(',');
  badValue[15] = "2          :12,x           :3";
  std::vector<std::string> otherSeparator = report(',');
  // The rest of this report uses the comma, so a point in a single value has to be refused rather
  // than read as a change of separator.
  otherSeparator[16] = "3          :0           :700.125";
  std::vector<std::string> outOfOrder = report('.');
  outOfOrder[15] = "3          :1           :1";
  std::vector<std::string> cutShort = report('.');
  cutShort.erase(cutShort.begin() + 15, cutShort.end());
  std::vector<std::string> noTable = report('.');
  // Keeps 13 lines, so the line before the first city goes too. With no table at all the refusal
  // is the one for missing coordinates, not the one for a short table.
  noTable.erase(noTable.begin() + 13, noTable.end());
  std::vector<std::string> negative = report('.');
  negative[14] = "1          :-1           :2";
  std::vector<std::string> noY = report('.');
  noY[14] = "1          :1";

  // Each damaged report differs from a good one in a single place, so the expected message can
  // only come from that damage.
  const Refused cases[] = {
      {"a value that is no number", joined(badValue), "Linha 16: valor inválido \"12,x\""},
      {"a value with the other separator", joined(otherSeparator),
       "Linha 17: valor inválido \"700.125\""},
      {"cities out of order", joined(outOfOrder),
       "Linha 16: número de cidade inválido \"3\" (esperada a cidade 2)"},
      {"a table cut short", joined(cutShort), "O relatório declara 3 cidades, mas a tabela tem 1"},
      {"no table", joined(noTable), "O arquivo não tem coordenadas"},
      {"a negative coordinate", joined(negative),
       "Linha 15: coordenada negativa \"-1\"; o mapa começa em 0"},
      {"y missing", joined(noY), "Linha 15: falta a coordenada y"},
  };
  for (const Refused& c : cases) ExpectRefused(c);
}

// --- Plain lines ---------------------------------------------------------------------------------

TEST(PlainReading, AcceptedFiles) {
  // The line at the limit is "1", CityFileLineLimit - 2 blanks and "2", exactly CityFileLineLimit
  // bytes; the line end does not count. Byte 0x81 has no character in Windows-1252, so the case
  // with it passes only if the file is read as UTF-8.
  const Accepted cases[] = {
      {"blanks", "1 2\n3.5   4\n", List({{1, 2}, {3.5, 4}})},
      {"commas", "1,2\n3.5, 4\n", List({{1, 2}, {3.5, 4}})},
      {"semicolons", "1;2\r\n3.5 ; 4\r\n", List({{1, 2}, {3.5, 4}})},
      {"tabs, no final line end", "1\t2\n3.5\t4", List({{1, 2}, {3.5, 4}})},
      {"a header, comments and blank lines", "# my cities\n\nX,Y\n1,2\n  # more\n\n3.5,4\n",
       List({{1, 2}, {3.5, 4}})},
      {"header x;y", "x;y\n1;2\n", List({{1, 2}})},
      {"header x y", " x  Y \n1 2\n", List({{1, 2}})},
      {"exponents and signs", "1e3 2.5E-1\n+7 0\n", List({{1000, 0.25}, {7, 0}})},
      {"CR line ends", "1 2\r3 4\r", List({{1, 2}, {3, 4}})},
      {"a Windows-1252 comment", "# Jos\xE9\n1 2\n", List({{1, 2}})},
      {"a UTF-8 letter whose byte Windows-1252 leaves undefined", "# \xC3\x81gua\n1 2\n",
       List({{1, 2}})},
      {"a line just at the limit", "1" + std::string(CityFileLineLimit - 2, ' ') + "2\n",
       List({{1, 2}})},
  };
  for (const Accepted& c : cases) ExpectAccepted(c);
}

const std::string kCommaReason =
    "a vírgula é lida como separador das coordenadas; use o ponto como separador decimal";

TEST(PlainReading, Refusals) {
  std::string fortyThree;
  for (int i = 0; i < 43; ++i) fortyThree += "1 1\n";
  // The comma cases follow from splitting at commas. "1,5 2,5" gives "1", "5 2" and "5", and "5 2"
  // is no number; "1,5,2,5" gives four values, of which the third, "2", is one too many. Such
  // refusals quote the whole line and add kCommaReason. "1,-2" splits as intended, so its refusal
  // speaks of the sign alone. A header is skipped only before the first city, and a quoted value
  // is cut after 40 characters.
  const Refused cases[] = {
      {"a word", "1 2\n1 a\n", "Linha 2: valor inválido \"a\""},
      // The comma separates the values, so that a decimal comma splits a number in two.
      {"a comma decimal", "1,5 2,5\n",
       "Linha 1: valor inválido \"5 2\" em \"1,5 2,5\": " + kCommaReason},
      {"a comma decimal in x", "3\t4\n0,5 0\n",
       "Linha 2: valor inválido \"5 0\" em \"0,5 0\": " + kCommaReason},
      {"comma decimals with commas between", "1,5,2,5\n",
       "Linha 1: valor a mais \"2\" em \"1,5,2,5\": " + kCommaReason},
      {"a word between commas", "1,a\n",
       "Linha 1: valor inválido \"a\" em \"1,a\": " + kCommaReason},
      // Only the comma is taken for a separator wrongly: a semicolon line keeps the frame alone.
      {"a comma decimal between semicolons", "1,5;2\n", "Linha 1: valor inválido \"1,5\""},
      {"a negative value between commas", "1,-2\n",
       "Linha 1: coordenada negativa \"-2\"; o mapa começa em 0"},
      {"a lone point", ". 1\n", "Linha 1: valor inválido \".\""},
      {"NaN", "nan 1\n", "Linha 1: valor não finito \"nan\""},
      {"minus infinity", "1 -Infinity\n", "Linha 1: valor não finito \"-Infinity\""},
      {"beyond the double range", "1 1e400\n",
       "Linha 1: valor fora do intervalo dos números reais \"1e400\""},
      {"negative", "\n-1 2\n", "Linha 2: coordenada negativa \"-1\"; o mapa começa em 0"},
      {"y missing", "5\n", "Linha 1: falta a coordenada y"},
      {"a third value", "1 2 3\n", "Linha 1: valor a mais \"3\""},
      {"an empty field", "1;\n", "Linha 1: valor inválido \"\""},
      {"a header after the first city", "1 2\nx y\n", "Linha 2: valor inválido \"x\""},
      {"43 cities", fortyThree, "Linha 43: o arquivo tem mais de 42 cidades; o máximo é 42"},
      {"comments only", "# nothing\nx,y\n", "O arquivo não tem cidades"},
      {"a Windows-1252 value shown in UTF-8", "1 \xE9\n", "Linha 1: valor inválido \"?\""},
      {"a UTF-8 value shown as it is", "1 \xC3\xA9\n", "Linha 1: valor inválido \"\xC3\xA9\""},
      {"a long value shortened", "1 " + std::string(50, 'a') + "\n",
       "Linha 1: valor inválido \"" + std::string(40, 'a') + "...\""},
  };
  for (const Refused& c : cases) ExpectRefused(c);
}

// --- Any file ------------------------------------------------------------------------------------

TEST(CityFileReading, RefusalsBeforeTheFormat) {
  const Refused cases[] = {
      {"empty", "", "O arquivo está vazio"},
      {"blank", " \n\r\n\t\n", "O arquivo está vazio"},
      {"a byte order mark only", "\xEF\xBB\xBF", "O arquivo está vazio"},
      // Without these, the NUL of every other byte would call a UTF-16 file no text at all.
      {"UTF-16, little-endian",
       "\xFF\xFE"
       "1\0 \0"
       "2\0\n\0"s,
       "Linha 1: o arquivo está em UTF-16; salve-o como UTF-8 ou ASCII"},
      {"UTF-16, big-endian",
       "\xFE\xFF"
       "\0"
       "1\0 \0"
       "2\0\n"s,
       "Linha 1: o arquivo está em UTF-16; salve-o como UTF-8 ou ASCII"},
      {"UTF-32, little-endian",
       "\xFF\xFE\0\0"
       "1\0\0\0"s,
       "Linha 1: o arquivo está em UTF-32; salve-o como UTF-8 ou ASCII"},
      {"UTF-32, big-endian",
       "\0\0\xFE\xFF"
       "\0\0\0"
       "1"s,
       "Linha 1: o arquivo está em UTF-32; salve-o como UTF-8 ou ASCII"},
      {"a NUL byte", "1 2\n3\0 4\n"s, "Linha 2: o arquivo não é de texto (byte 0x00)"},
      {"a control byte", "1 2\r\n\r\n3 \x07", "Linha 3: o arquivo não é de texto (byte 0x07)"},
      {"DEL", "1 2\x7F", "Linha 1: o arquivo não é de texto (byte 0x7F)"},
      {"neither UTF-8 nor Windows-1252", "1 2\n# \xE9\n# \x81\n",
       "Linha 3: o arquivo não é de texto (byte 0x81)"},
      {"a line too long, before a NUL further on",
       "1 2\n" + std::string(CityFileLineLimit + 1, '1') + "\n\0"s,
       "Linha 2: a linha tem mais de 10000 bytes"},
      {"a NUL in a TSPLIB file", "NAME : x\n\0"s, "Linha 2: o arquivo não é de texto (byte 0x00)"},
  };
  for (const Refused& c : cases) ExpectRefused(c);
}

TEST(CityFileReading, TheByteLimitHoldsTheLimitItself) {
  // A file of line ends only is refused as empty, which shows that the size check let exactly
  // 10485760 bytes through. One more byte changes the message to the limit's.
  std::string bytes(CityFileByteLimit, '\n');
  EXPECT_EQ(Refusal(bytes), "O arquivo está vazio");
  bytes += '\n';
  EXPECT_EQ(Refusal(bytes), "O arquivo passa do limite de 10 MB (10485760 bytes)");
}

// As the window and vorel-cli open a file: through a file source, the limit applied while reading.
TEST(CityFileReading, FromASource) {
  MemorySource source;
  source.Put("cities.txt", "1 2\n3 4\n");
  source.Put("explicit.tsp",
             "NAME : f\nTYPE : TSP\nDIMENSION : 2\nEDGE_WEIGHT_TYPE : EXPLICIT\n"
             "EDGE_WEIGHT_FORMAT : FULL_MATRIX\nDISPLAY_DATA_SECTION\n1 1 1\n2 2 2\n"
             "EDGE_WEIGHT_SECTION\n0 1.4\n1.4 0\n");
  // The same boundary as above, now met while reading: a file of exactly the limit must still
  // reach the content checks.
  source.Put("at-the-limit.txt", std::string(CityFileByteLimit, '\n'));
  source.Put("over-the-limit.txt", std::string(CityFileByteLimit + 1, '1'));
  // locked.txt fails with EACCES when it is read, while missing.txt, used further down, is never
  // put into the source and must give ENOENT.
  source.FailOn("locked.txt", EACCES);

  const CityFile plain = ReadCityFileFrom(source, "cities.txt");
  EXPECT_EQ(plain.Cities, List({{1, 2}, {3, 4}}));
  EXPECT_EQ(plain.Notice, "");
  const CityFile shown = ReadCityFileFrom(source, "explicit.tsp");
  EXPECT_EQ(shown.Cities, List({{1, 1}, {2, 2}}));
  EXPECT_EQ(shown.Notice, ExplicitNoticeText);

  // Catches refusals of the content only, so an InOutError from the source would escape and fail
  // the test.
  const auto refusal = [&source](const std::string& path) -> std::string {
    try {
      static_cast<void>(ReadCityFileFrom(source, path));
    } catch (const CityFileError& error) {
      return error.what();
    }
    return "(accepted)";
  };
  EXPECT_EQ(refusal("at-the-limit.txt"), "O arquivo está vazio");
  EXPECT_EQ(refusal("over-the-limit.txt"), "O arquivo passa do limite de 10 MB (10485760 bytes)");
  // A failed read is the source's error, not a refusal of the content.
  for (const char* path : {"locked.txt", "missing.txt"}) {
    // Both ways of getting this wrong are reported: a read that succeeds, and a failed read
    // presented as a refusal of the content.
    try {
      static_cast<void>(ReadCityFileFrom(source, path));
      ADD_FAILURE() << path << ": read";
    } catch (const CityFileError& error) {
      ADD_FAILURE() << path << ": refused with " << error.what();
    } catch (const InOutError& error) {
      // The system's error number has to arrive unchanged, so that a caller can tell a file it may
      // not read from one that does not exist.
      EXPECT_EQ(error.Code(), std::string(path) == "locked.txt" ? EACCES : ENOENT) << path;
    }
  }
}

// A path the user gives that names no regular file. A pipe without a writer would read as
// nothing and be refused as empty, and a socket cannot even be opened; each reader says what it
// is instead, the window's, the one of any size and the tour's alike.
class NoRegularFile : public TempFolderTest {
 protected:
  NoRegularFile() : TempFolderTest("kinds") {}
};

TEST_F(NoRegularFile, IsRefusedByWhatItIs) {
  // Nothing ever opens this pipe for writing. An ordinary blocking open for reading would wait for
  // a writer and hang the test.
  ASSERT_EQ(mkfifo(In("pipe.tsp").c_str(), 0600), 0);
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(server, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = In("socket.tsp");
  // sun_path is a short fixed array and a temporary folder's path can be long. Strictly less
  // leaves room for the closing NUL, which copy does not write but the zeroed address already
  // holds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's file. No listen is needed, as nothing here connects to
  // it.
  ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct stat null {};
  // Some restricted environments have no /dev/null or put something else in its place, so its case
  // is added only when it really is a character device.
  const bool device = stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode);

  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {In("pipe.tsp"), "Este caminho não é um arquivo comum (é um pipe nomeado)"},
      {socketPath, "Este caminho não é um arquivo comum (é um socket)"},
  };
  if (device)
    cases.push_back({"/dev/null", "Este caminho não é um arquivo comum (é um dispositivo)"});
  // One call for each reader, each with a new DiskFileSource. The expected message names the kind
  // of path, so the city count 4 given to the tour reader plays no part in it.
  const std::function<void(const std::string&)> readers[] = {
      [](const std::string& path) {
        DiskFileSource source;
        static_cast<void>(ReadCityFileFrom(source, path));
      },
      [](const std::string& path) {
        DiskFileSource source;
        static_cast<void>(ReadInstanceFrom(source, path));
      },
      [](const std::string& path) {
        DiskFileSource source;
        static_cast<void>(ReadTourFrom(source, path, 4));
      },
  };
  for (const Case& c : cases) {
    for (const auto& read : readers) {
      // Stays "(accepted)" if the reader returns. The catch takes ProgramError, so a reader may
      // throw any type derived from it as long as the words are the same.
      std::string message = "(accepted)";
      try {
        read(c.path);
      } catch (const ProgramError& error) {
        message = error.what();
      }
      // read is a reference to the array's element, so its address minus the array's start is the
      // reader's index: 0 for the window's, 1 for the one of any size, 2 for the tour's.
      EXPECT_EQ(message, c.message) << c.path << ", reader " << &read - readers;
    }
  }
  close(server);
}

// --- Writing -------------------------------------------------------------------------------------

TEST(TsplibWriting, ListBytes) {
  // Numbers are written with as few digits as read back to the same double: 1/3 needs sixteen,
  // 5e-324 is the smallest positive double, and 250 gets no decimal point. Nodes are numbered from
  // 1 in list order.
  EXPECT_EQ(TsplibText(List({{0.1, 1.0 / 3}, {1e300, 5e-324}, {0, 250}}), "berlin"),
            "NAME : berlin\n"
            "COMMENT : Vorel\n"
            "TYPE : TSP\n"
            "DIMENSION : 3\n"
            "EDGE_WEIGHT_TYPE : EUC_2D\n"
            "NODE_COORD_SECTION\n"
            "1 0.1 0.3333333333333333\n"
            "2 1e+300 5e-324\n"
            "3 0 250\n"
            "EOF\n");
}

TEST(TsplibWriting, ListsReadBackBitForBit) {
  const CityList lists[] = {
      List({{0.1, 1.0 / 3}, {1e-300, 1e300}, {5e-324, 12345.678901234567}}),
      List({{0, 0}}),
      [] {
        CityList full;
        // Fills the list to its capacity, which the reader must still take. i starts at 1 because
        // it is also a divisor, and quotients such as 1/7 need all their digits.
        for (int i = 1; i <= CityCapacity; ++i) full.Add({i / 7.0, 1e15 / i});
        return full;
      }(),
  };
  for (const CityList& list : lists) {
    const CityFile file = ReadCityFile(TsplibText(list, "r"));
    // Exact equality on purpose: a single digit lost in writing or reading makes a different
    // double.
    EXPECT_EQ(file.Cities, list);
    EXPECT_EQ(file.Notice, "");
  }
}

TEST(TsplibWriting, NamesStayAsciiAndOnOneLine) {
  // One underscore stands for each character and not for each byte: the two accented letters take
  // four bytes in UTF-8 but become two underscores. A name that is empty or all blanks falls back
  // to "vorel".
  const struct {
    std::string name;
    std::string written;
  } cases[] = {
      {"capitais", "capitais"}, {"Rota\xC3\xA7\xC3\xA3o", "Rota__o"},
      {"a\nb", "a_b"},          {"", "vorel"},
      {"  ", "vorel"},
  };
  for (const auto& c : cases) {
    const std::string text = TsplibText(List({{1, 1}}), c.name);
    // Takes the text up to its first line end, so a line break left in the name would show as
    // "NAME : a" instead of "NAME : a_b".
    EXPECT_EQ(text.substr(0, text.find('\n')), "NAME : " + c.written) << c.name;
  }
}

TEST(TsplibWriting, TourBytes) {
  // Cities appear in visiting order by their numbers from 1. The start is not repeated at the end;
  // -1 closes the section.
  EXPECT_EQ(TourText({1, 3, 2, 4}, "quatro"),
            "NAME : quatro\n"
            "TYPE : TOUR\n"
            "DIMENSION : 4\n"
            "TOUR_SECTION\n"
            "1\n"
            "3\n"
            "2\n"
            "4\n"
            "-1\n"
            "EOF\n");
}

TEST(TsplibWriting, NameOfAPath) {
  // The folder goes first and then what follows the last point, so "rotas/a.b.tsp" gives "a.b",
  // and the point in "rotas.d" does not touch a file without an extension. A leading point starts
  // a name, not an extension. Accented letters stay here, since they are replaced only when
  // TsplibText writes the name. With no file name left, as after "rotas/" or for "..", the result
  // is "vorel".
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {"mapas/brasil/capitais.tsp", "capitais"},
      {"/dados/oliver30.txt", "oliver30"},
      {"capitais", "capitais"},
      {"rotas/a.b.tsp", "a.b"},
      {"rotas.d/semextensao", "semextensao"},
      {"rotas/.oculto", ".oculto"},
      {"Rota\xC3\xA7\xC3\xA3o.tsp", "Rota\xC3\xA7\xC3\xA3o"},
      {"", "vorel"},
      {"rotas/", "vorel"},
      {"rotas/..", "vorel"},
  };
  for (const auto& c : cases) EXPECT_EQ(TsplibName(c.path), c.name) << c.path;
}

// --- Map extent ----------------------------------------------------------------------------------

TEST(MapExtent, SmallestStepThatHoldsTheLargestCoordinate) {
  // The steps are 1, 2, 2.5 and 5 times a power of ten, and a value equal to a step stays on it:
  // 250 gives 250, while 250.0000001 gives 500. The current extent is a lower bound, so 0.7 in a
  // map of 100 keeps 100. For 1.5e308 the next step would be 2e308, beyond the largest double, so
  // the coordinate itself becomes the extent.
  const struct {
    double largest;
    double current;
    double extent;
  } cases[] = {
      {0.7, 0.5, 1},         {1, 0.5, 1},      {1.2, 1, 2},        {2.1, 2, 2.5},
      {2.6, 2.5, 5},         {7, 5, 10},       {100, 100, 100},    {101, 100, 200},
      {0, 100, 100},         {0.7, 100, 100},  {3e-5, 1e-5, 5e-5}, {0.03, 0.01, 0.05},
      {1000, 1, 1000},       {999.9, 1, 1000}, {250, 1, 250},      {250.0000001, 1, 500},
      {1.5e308, 1, 1.5e308},  // no step beyond it is a double
  };
  for (const auto& c : cases) {
    // Compared without tolerance: the extent for 3e-5 has to be the very double written as 5e-5,
    // so a step that picked up rounding error on the way would fail.
    EXPECT_EQ(ExtentFor(c.largest, c.current), c.extent) << c.largest << " in " << c.current;
  }
}

}  // namespace
