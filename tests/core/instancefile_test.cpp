// Reading instances of any size: TSPLIB files of each type, one matrix in all nine EXPLICIT
// formats, the report and plain lines, every refusal with its message, files cut short and sizes
// refused before anything of theirs is allocated, and the switch to plain Euclidean distances.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/files/instancefile.h"
#include "src/core/problem/instance.h"
#include "tests/support/allocation_count.h"
#include "tests/support/memory_source.h"

namespace {

using namespace std::string_literals;

// Turns the outcome of a read into text, so that a table of cases can compare it with one EXPECT.
// Another exception than CityFileError passes through and fails the test.
std::string Refusal(const std::string& bytes) {
  try {
    static_cast<void>(ReadInstance(bytes));
  } catch (const CityFileError& error) {
    return error.what();
  }
  // No message of the reader is expected to read like this, so a file wrongly accepted shows up as
  // a mismatch against the message the case wants.
  return "(accepted)";
}

// For files that must be accepted. A refusal is recorded as a failure with its message, and an
// empty instance is returned so that the remaining cases of a loop still run.
Instance Read(const std::string& bytes, const std::string& name) {
  try {
    return ReadInstance(bytes);
  } catch (const CityFileError& error) {
    ADD_FAILURE() << name << ": refused with " << error.what();
  }
  return {};
}

// Compares field by field with EXPECT, so one run reports each field that differs. The doubles
// must match exactly, except that -0 equals 0: the first coordinate case reads "-0" and wants 0.
void ExpectSame(const Instance& got, const Instance& want, const std::string& name) {
  EXPECT_EQ(got.Name, want.Name) << name;
  EXPECT_EQ(got.Type, want.Type) << name;
  EXPECT_EQ(got.Cities, want.Cities) << name;
  EXPECT_EQ(got.X, want.X) << name;
  EXPECT_EQ(got.Y, want.Y) << name;
  EXPECT_EQ(got.Latitude, want.Latitude) << name;
  EXPECT_EQ(got.Longitude, want.Longitude) << name;
  EXPECT_EQ(got.Matrix, want.Matrix) << name;
  EXPECT_EQ(got.Notice, want.Notice) << name;
}

// Builds the expected instance for a coordinate file. Latitude, Longitude, Matrix and Notice stay
// empty, so ExpectSame also demands that the reader left them empty. City n of the file belongs at
// index n - 1 of x and y.
Instance Coordinates(EdgeWeightType type, const std::string& name, std::vector<double> x,
                     std::vector<double> y) {
  Instance instance;
  instance.Name = name;
  instance.Type = type;
  // Counted before x is moved from; afterwards its size could no longer be relied on.
  instance.Cities = static_cast<std::int32_t>(x.size());
  instance.X = std::move(x);
  instance.Y = std::move(y);
  return instance;
}

// --- Accepted TSPLIB files -----------------------------------------------------------------------

TEST(InstanceReading, CoordinateFiles) {
  // The first case lists cities 2, 1, 4, 3 and wants X = {0, -1.5, 7, 150}: the number on the line
  // places the city, not the order of the lines. Files without NAME want an empty name, since
  // ReadInstance is given bytes and no path.
  const struct {
    const char* name;
    std::string bytes;
    Instance instance;
  } cases[] = {
      {"the usual layout, cities out of order, negative and exponent coordinates",
       "NAME : four\nCOMMENT : a square\nTYPE : TSP\nDIMENSION : 4\nEDGE_WEIGHT_TYPE : EUC_2D\n"
       "NODE_COORD_SECTION\n2 -1.5 2\n1 0 0\n4 1.5e+02 -0\n3 7 8\nEOF\n",
       Coordinates(EdgeWeightType::Euc2d, "four", {0, -1.5, 7, 150}, {0, 2, 8, 0})},
      {"colons in every form, CR LF, tabs, blank lines, no EOF",
       "NAME:c\r\nTYPE TSP\r\n\r\nDIMENSION:4\r\nEDGE_WEIGHT_TYPE:  CEIL_2D  \r\n"
       "NODE_COORD_SECTION\r\n  1\t10\t20\r\n\r\n2 30   40\r\n3 1 1\r\n4 2 2\r\n\r\n",
       Coordinates(EdgeWeightType::Ceil2d, "c", {10, 30, 1, 2}, {20, 40, 1, 2})},
      {"a remark after TSP, as si175 has, and no DIMENSION: the section counts",
       "NAME: r\nTYPE: TSP (M.~Hofmeister)\nEDGE_WEIGHT_TYPE: ATT\nEDGE_WEIGHT_FORMAT: FUNCTION\n"
       "NODE_COORD_SECTION\n1 1 1\n2 2 2\n3 3 3\n4 4 4\n5 5 5\nEOF\n",
       Coordinates(EdgeWeightType::Att, "r", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5})},
      {"MAN_2D, and display data beside the coordinates",
       "DIMENSION: 4\nEDGE_WEIGHT_TYPE: MAN_2D\nDISPLAY_DATA_TYPE: TWOD_DISPLAY\n"
       "NODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\n4 1 0\nDISPLAY_DATA_SECTION\n"
       "1 9 9\n2 9 8\n3 8 8\n4 8 9\nEOF\n",
       Coordinates(EdgeWeightType::Man2d, "", {0, 0, 1, 1}, {0, 1, 1, 0})},
      {"MAX_2D; what follows EOF is not read",
       "DIMENSION: 4\nEDGE_WEIGHT_TYPE: MAX_2D\nNODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\n4 1 0\n"
       "EOF\nnothing of a TSPLIB file",
       Coordinates(EdgeWeightType::Max2d, "", {0, 0, 1, 1}, {0, 1, 1, 0})},
  };
  for (const auto& c : cases) ExpectSame(Read(c.bytes, c.name), c.instance, c.name);
}

TEST(InstanceReading, GeoKeepsTheCoordinatesAndConvertsThemToRadians) {
  const Instance instance = Read(
      "NAME: g\nTYPE: TSP\nDIMENSION: 4\nEDGE_WEIGHT_TYPE: GEO\nDISPLAY_DATA_TYPE: COORD_DISPLAY\n"
      "NODE_COORD_SECTION\n 1 16.47 96.10\n 2 16.47 94.44\n 3 -20.10 57.30\n 4 0 -0.5\n",
      "GEO");
  Instance want =
      Coordinates(EdgeWeightType::Geo, "g", {16.47, 16.47, -20.10, 0}, {96.10, 94.44, 57.30, -0.5});
  // The wanted radians come from the same function the metric tests check against hand-worked
  // values, so exact equality can be asked for. X and Y must keep the degrees as the file wrote
  // them.
  for (const double x : want.X) want.Latitude.push_back(GeoRadians(x));
  for (const double y : want.Y) want.Longitude.push_back(GeoRadians(y));
  ExpectSame(instance, want, "GEO");
  // The same pair as burma14's cities 1 and 2 in the metric table, here taken the whole way from
  // the text of a file to a length.
  EXPECT_EQ(EdgeLength(instance, 0, 1), 153);
}

TEST(InstanceReading, FixedEdgesAreLeftAsideWithANotice) {
  // The section's "1 2" and its closing -1 must be consumed as edges, neither counted as cities
  // nor taken for an error. The file is accepted, and the user learns of the ignored edges through
  // Notice.
  const Instance instance = Read(
      "DIMENSION: 4\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\n"
      "4 1 0\nFIXED_EDGES_SECTION\n1 2\n-1\nEOF\n",
      "fixed edges");
  EXPECT_EQ(instance.Count(), 4);
  EXPECT_EQ(instance.Notice,
            "O arquivo fixa arestas (FIXED_EDGES_SECTION); o programa não as impõe à rota.");
}

// --- The EXPLICIT formats ------------------------------------------------------------------------

// One symmetric matrix of five cities whose ten distances all differ, so that a cell read into
// the wrong place shows.
const std::vector<double> kMatrix = {
    0, 3, 5,  7, 9,   //
    3, 0, 4,  6, 8,   //
    5, 4, 0,  2, 10,  //
    7, 6, 2,  0, 1,   //
    9, 8, 10, 1, 0,   //
};

// Frames a section body as a file of five cities. The body must end in a newline, because EOF
// follows directly. It may carry further sections after the matrix numbers, as the display tests
// do.
std::string ExplicitFile(const std::string& format, const std::string& section) {
  return "NAME: five\nTYPE: TSP\nDIMENSION: 5\nEDGE_WEIGHT_TYPE: EXPLICIT\nEDGE_WEIGHT_FORMAT: " +
         format + "\nEDGE_WEIGHT_SECTION\n" + section + "EOF\n";
}

TEST(InstanceReading, EveryExplicitFormatGivesTheSameMatrix) {
  // Each written as the format lists the cells; the lines break anywhere, as in TSPLIB's files.
  const struct {
    // For five cities a format lists 25 numbers when full, 5 * 6 / 2 = 15 with the diagonal and 5
    // * 4 / 2 = 10 without it.
    const char* format;
    std::string section;
  } cases[] = {
      {"FULL_MATRIX", "0 3 5 7 9\n3 0 4 6 8\n5 4 0 2 10\n7 6 2 0 1\n9 8 10 1 0\n"},
      {"UPPER_ROW", "3 5 7 9\n4 6 8\n2 10\n1\n"},
      {"LOWER_ROW", "3\n5 4\n7 6 2\n9 8 10 1\n"},
      {"UPPER_DIAG_ROW", "0 3 5 7 9 0 4 6\n8 0 2 10 0 1 0\n"},
      {"LOWER_DIAG_ROW", "   0\n   3   0\n   5   4   0\n   7   6   2   0\n   9   8  10   1   0\n"},
      // Column j of the upper triangle: d(0,j) .. d(j-1,j).
      {"UPPER_COL", "3\n5 4\n7 6 2\n9 8 10 1\n"},
      // Column j of the lower triangle: d(j+1,j) .. d(4,j).
      {"LOWER_COL", "3 5 7 9 4 6 8 2 10 1\n"},
      {"UPPER_DIAG_COL", "0\n3 0\n5 4 0\n7 6 2 0\n9 8 10 1 0\n"},
      {"LOWER_DIAG_COL", "0 3 5 7 9\n0 4 6 8\n0 2 10\n0 1\n0\n"},
  };
  // Symmetry makes UPPER_ROW and LOWER_COL list the same sequence, and likewise LOWER_ROW and
  // UPPER_COL. Taking one order for the other shows: UPPER_ROW's third number, 7, belongs at
  // d(0,3), but read as LOWER_ROW it would land at d(2,1), where the matrix has 4.
  for (const auto& c : cases) {
    Instance want;
    want.Name = "five";
    want.Type = EdgeWeightType::Explicit;
    want.Cities = 5;
    want.Matrix = kMatrix;
    ExpectSame(Read(ExplicitFile(c.format, c.section), c.format), want, c.format);
  }
}

TEST(InstanceReading, ExplicitKeepsDisplayCoordinates) {
  const std::string upper = "3 5 7 9\n4 6 8\n2 10\n1\n";
  const std::string display = "1 0 0\n2 1 0\n3 2 0\n4 3 0\n5 4 0\n";
  // With an EXPLICIT matrix either section may supply the coordinates. They fill X and Y, while
  // the distances must still be those of the matrix.
  for (const std::string section : {"DISPLAY_DATA_SECTION", "NODE_COORD_SECTION"}) {
    // The coordinate section travels inside the matrix section's text, so its keyword also has to
    // end the list of matrix numbers.
    const Instance instance =
        Read(ExplicitFile("UPPER_ROW", upper + section + "\n" + display), section);
    EXPECT_EQ(instance.X, (std::vector<double>{0, 1, 2, 3, 4})) << section;
    EXPECT_EQ(instance.Y, (std::vector<double>(5, 0.0))) << section;
    EXPECT_EQ(instance.Matrix, kMatrix) << section;
  }
}

// --- The report and plain lines ------------------------------------------------------------------

TEST(InstanceReading, ReportAndPlainLinesOfAnySizeGiveRealDistances) {
  // The first line is a heading without numbers, which must not be counted as a city.
  std::string plain = "x;y\n";
  std::vector<double> x;
  std::vector<double> y;
  for (int i = 0; i < 1000; ++i) {
    x.push_back(i - 500);
    y.push_back(i * 0.5);
    // Writes i * 0.5 from whole numbers, so the text is exact and does not depend on how doubles
    // are printed: i = 6 gives "3", i = 7 gives "3.5". The wanted y values are exact in binary
    // too.
    plain += std::to_string(i - 500) + ";" + std::to_string(i / 2) + (i % 2 == 0 ? "\n" : ".5\n");
  }
  ExpectSame(Read(plain, "plain"), Coordinates(EdgeWeightType::Euclidean, "", x, y), "plain");

  // As the program writes it: Windows-1252, CR LF, comma decimals.
  const std::string report =
      "-------- RELATORIO DA OTIMIZA\xC7\xC3O --------\r\n\r\nMenor Viagem : 10,00\r\n"
      "Melhor rota\r\nQuantidade de Itera\xE7\xF5"
      "es : 5\r\nQuantidade de Cidades  : 4\r\n"
      "\r\nLOCALIZA\xC7\xC3O DAS CIDADES\r\nCIDADE     COORDENADA_X    COORDENADA_Y\r\n"
      "1          :0           :0\r\n2          :2,5           :0\r\n"
      "3          :2,5           :2,5\r\n4          :0           :2,5\r\n\r\n";
  // The report's decimal commas must come back as points: "2,5" is 2.5. In the literal above, the
  // word after \xF5 starts a new string because its e is a hex digit and would be drawn into the
  // escape.
  ExpectSame(Read(report, "report"),
             Coordinates(EdgeWeightType::Euclidean, "", {0, 2.5, 2.5, 0}, {0, 0, 2.5, 2.5}),
             "report");
}

// --- Refusals ------------------------------------------------------------------------------------

const std::string kHead = "NAME : t\nTYPE : TSP\nDIMENSION : 4\nEDGE_WEIGHT_TYPE : EUC_2D\n";
const std::string kSquare = "1 0 0\n2 0 1\n3 1 1\n4 1 0\n";

std::string Explicit(const std::string& dimension, const std::string& format,
                     const std::string& rest) {
  return "NAME : e\nTYPE : TSP\nDIMENSION : " + dimension +
         "\nEDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : " + format + "\n" + rest;
}

TEST(InstanceReading, Refusals) {
  // The matrix limit is reckoned on the full square of 8-byte doubles, even for UPPER_ROW, which
  // lists less than half of it: 11585 * 11585 * 8 = 1073697800 bytes fits into 1073741824, while
  // 11586 cities need 1073883168.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      // Sizes.
      {"a DIMENSION beyond the city limit", "NAME : x\nTYPE : TSP\nDIMENSION : 1000000000000\n",
       "Linha 3: DIMENSION 1000000000000 passa do máximo de 10000000 cidades"},
      {"a DIMENSION beyond every count", "DIMENSION : 00999999999999999999999\n",
       "Linha 1: DIMENSION 999999999999999999999 passa do máximo de 10000000 cidades"},
      {"one city beyond the limit", "DIMENSION : 10000001\n",
       "Linha 1: DIMENSION 10000001 passa do máximo de 10000000 cidades"},
      {"a matrix beyond 1 GB", Explicit("11586", "UPPER_ROW", "EDGE_WEIGHT_SECTION\n1\n"),
       "Linha 3: DIMENSION 11586 pede uma matriz de 1073883168 bytes; o máximo para EXPLICIT é "
       "11585 cidades (1073741824 bytes)"},
      {"too few cities", "DIMENSION : 3\n",
       "Linha 1: DIMENSION 3 fica abaixo do mínimo de 4 cidades"},
      {"too few cities without DIMENSION",
       "EDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\n",
       "O arquivo tem 3 cidades; o mínimo é 4"},
      {"no city", "EDGE_WEIGHT_TYPE : EUC_2D\nNODE_COORD_SECTION\nEOF\n",
       "O arquivo não tem cidades"},
      {"too few plain lines", "0 0\n1 1\n2 2\n", "O arquivo tem 3 cidades; o mínimo é 4"},
      {"DIMENSION not a number", "DIMENSION : quatro\n", "Linha 1: valor inválido \"quatro\""},
      // Counts against DIMENSION.
      {"fewer coordinate lines, then EOF", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\nEOF\n",
       "Linha 9: NODE_COORD_SECTION termina com 3 cidades, mas DIMENSION pede 4"},
      {"fewer coordinate lines, then the file ends",
       kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\n\n\n",
       "O arquivo termina na linha 8: NODE_COORD_SECTION tem 3 cidades, mas DIMENSION pede 4"},
      {"more coordinate lines", kHead + "NODE_COORD_SECTION\n" + kSquare + "\n5 2 2\n6 3 3\nEOF\n",
       "Linha 11: NODE_COORD_SECTION tem 6 cidades, mas DIMENSION pede 4"},
      {"fewer matrix numbers", Explicit("4", "UPPER_ROW", "EDGE_WEIGHT_SECTION\n1 2 3\n4 5\nEOF\n"),
       "Linha 9: EDGE_WEIGHT_SECTION termina com 5 números, mas EDGE_WEIGHT_FORMAT UPPER_ROW de 4 "
       "cidades pede 6"},
      {"more matrix numbers",
       Explicit("4", "LOWER_DIAG_ROW", "EDGE_WEIGHT_SECTION\n0 1 0 2 3 0\n4 5 6 0\n7 8\nEOF\n"),
       "Linha 9: EDGE_WEIGHT_SECTION tem 12 números, mas EDGE_WEIGHT_FORMAT LOWER_DIAG_ROW de 4 "
       "cidades pede 10"},
      {"a full matrix cut short", Explicit("4", "FULL_MATRIX", "EDGE_WEIGHT_SECTION\n0 1 2 3\n1 0"),
       "O arquivo termina na linha 8: EDGE_WEIGHT_SECTION tem 6 números, mas EDGE_WEIGHT_FORMAT "
       "FULL_MATRIX de 4 cidades pede 16"},
      {"display data of another count",
       Explicit("4", "UPPER_ROW",
                "EDGE_WEIGHT_SECTION\n1 2 3 4 5 6\nDISPLAY_DATA_SECTION\n1 0 0\n"),
       "O arquivo termina na linha 9: DISPLAY_DATA_SECTION tem 1 cidade, mas DIMENSION pede 4"},
      // Types and formats.
      {"3-D distances", "NAME : x\nTYPE : TSP\nDIMENSION : 4\nEDGE_WEIGHT_TYPE : EUC_3D\n",
       "Linha 4: EDGE_WEIGHT_TYPE não suportado \"EUC_3D\""},
      {"crystallography", "EDGE_WEIGHT_TYPE : XRAY1\n",
       "Linha 1: EDGE_WEIGHT_TYPE não suportado \"XRAY1\""},
      {"a format of no TSPLIB", Explicit("4", "DIAGONAL", ""),
       "Linha 5: EDGE_WEIGHT_FORMAT não suportado \"DIAGONAL\""},
      {"EXPLICIT by FUNCTION", Explicit("4", "FUNCTION", "EDGE_WEIGHT_SECTION\n1 2 3 4 5 6\n"),
       "Linha 5: EDGE_WEIGHT_FORMAT FUNCTION não dá a matriz de EXPLICIT"},
      {"EXPLICIT without a format",
       "DIMENSION : 4\nEDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_SECTION\n1 2 3 4 5 6\n",
       "O arquivo EXPLICIT não diz EDGE_WEIGHT_FORMAT"},
      {"EXPLICIT without DIMENSION",
       "EDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : UPPER_ROW\nEDGE_WEIGHT_SECTION\n1 2 3\n",
       "O arquivo EXPLICIT não diz DIMENSION"},
      {"EXPLICIT without its matrix", Explicit("4", "UPPER_ROW", "EOF\n"),
       "O arquivo EXPLICIT não tem EDGE_WEIGHT_SECTION"},
      {"no type", "NAME : x\nDIMENSION : 4\nNODE_COORD_SECTION\n" + kSquare,
       "O arquivo não diz EDGE_WEIGHT_TYPE"},
      {"a matrix in a coordinate file",
       kHead + "NODE_COORD_SECTION\n" + kSquare + "EDGE_WEIGHT_SECTION\n1 2 3 4 5 6\n",
       "Linha 10: EDGE_WEIGHT_SECTION num arquivo de EDGE_WEIGHT_TYPE EUC_2D"},
      {"no coordinates", kHead + "EOF\n", "O arquivo não tem coordenadas"},
      {"another problem", "NAME : x\nTYPE : ATSP\n",
       "Linha 2: o arquivo não é do tipo TSP (TYPE: ATSP)"},
      {"3-D coordinate type", "NODE_COORD_TYPE : THREED_COORDS\n",
       "Linha 1: coordenadas em 3 dimensões"},
      {"an unknown keyword", "NAME : x\nTYPO : TSP\n",
       "Linha 2: palavra-chave desconhecida \"TYPO\""},
      {"a section twice", kHead + "NODE_COORD_SECTION\n" + kSquare + "NODE_COORD_SECTION\n",
       "Linha 10: NODE_COORD_SECTION se repete (primeiro na linha 5)"},
      // Cities and values.
      {"a city twice", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 1\n1 1 1\n4 1 0\n",
       "Linha 8: a cidade 1 se repete"},
      {"a city beyond DIMENSION", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 1\n5 1 1\n4 1 0\n",
       "Linha 8: número de cidade fora de 1..4 \"5\""},
      {"city zero", kHead + "NODE_COORD_SECTION\n0 0 0\n2 0 1\n3 1 1\n4 1 0\n",
       "Linha 6: número de cidade inválido \"0\""},
      {"a city number that is no whole number",
       kHead + "NODE_COORD_SECTION\n1.0 0 0\n2 0 1\n3 1 1\n4 1 0\n",
       "Linha 6: número de cidade inválido \"1.0\""},
      {"a coordinate not a number", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1,5 1\n4 1 0\n",
       "Linha 8: valor inválido \"1,5\""},
      {"not a number", kHead + "NODE_COORD_SECTION\n1 0 0\n2 nan 1\n3 1 1\n4 1 0\n",
       "Linha 7: valor não finito \"nan\""},
      {"infinity", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 -inf\n3 1 1\n4 1 0\n",
       "Linha 7: valor não finito \"-inf\""},
      {"beyond the double range", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 1\n4 1e309 0\n",
       "Linha 9: valor fora do intervalo dos números reais \"1e309\""},
      {"y missing", kHead + "NODE_COORD_SECTION\n1 0 0\n2 0\n3 1 1\n4 1 0\n",
       "Linha 7: falta a coordenada y"},
      {"x missing", kHead + "NODE_COORD_SECTION\n1 0 0\n2\n3 1 1\n4 1 0\n",
       "Linha 7: falta a coordenada x"},
      {"three coordinates", kHead + "NODE_COORD_SECTION\n1 0 0 0\n2 0 1\n3 1 1\n4 1 0\n",
       "Linha 6: coordenadas em 3 dimensões"},
      {"a fifth value", kHead + "NODE_COORD_SECTION\n1 0 0 0 9\n2 0 1\n3 1 1\n4 1 0\n",
       "Linha 6: valor a mais \"9\""},
      {"an asymmetric full matrix",
       Explicit("4", "FULL_MATRIX", "EDGE_WEIGHT_SECTION\n0 1 2 3\n1 0 4 5\n2 4 0 6\n3 7 6 0\n"),
       "Linha 10: a matriz não é simétrica: da cidade 4 à 2 o valor é \"7\", da cidade 2 à 4 é 5"},
      {"a negative distance", Explicit("4", "UPPER_ROW", "EDGE_WEIGHT_SECTION\n1 2 3\n4 -5 6\n"),
       "Linha 8: distância negativa \"-5\""},
      {"a distance not a number",
       Explicit("4", "UPPER_ROW", "EDGE_WEIGHT_SECTION\n1 2 3\n4 5 x6\n"),
       "Linha 8: valor inválido \"x6\""},
      {"a latitude beyond the pole",
       "DIMENSION: 4\nEDGE_WEIGHT_TYPE: GEO\nNODE_COORD_SECTION\n1 0 0\n2 90.30 1\n3 1 1\n4 1 0\n",
       "Linha 5: latitude fora de -90..90 graus \"90.30\""},
      {"a longitude beyond the date line",
       "DIMENSION: 4\nEDGE_WEIGHT_TYPE: GEO\nNODE_COORD_SECTION\n1 0 0\n2 0 1\n3 1 -1e300\n4 1 0\n",
       "Linha 6: longitude fora de -180..180 graus \"-1e300\""},
      {"a plain value not finite", "0 0\n1 1\n2 inf\n3 3\n", "Linha 3: valor não finito \"inf\""},
      // Text.
      {"empty", "\n  \n", "O arquivo está vazio"},
      {"not text", kHead + "NODE_COORD_SECTION\n1 0 0\x01\n",
       "Linha 6: o arquivo não é de texto (byte 0x01)"},
  };
  // The message is checked even when the file has several faults, so these cases also fix which
  // fault is reported first. Reordering the reader's checks can change a message here without any
  // file becoming acceptable.
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.bytes), c.message) << c.name;
}

// --- Files cut short and sizes refused -----------------------------------------------------------

// A TSPLIB file of `cities` cities on a grid, each line as long as the next.
std::string GridFile(int cities) {
  // Five header lines, so city k stands on line k + 5.
  std::string text = "NAME: grid\nTYPE: TSP\nDIMENSION: " + std::to_string(cities) +
                     "\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n";
  for (int i = 1; i <= cities; ++i) {
    text +=
        std::to_string(i) + " " + std::to_string(i % 1000) + " " + std::to_string(i / 1000) + "\n";
  }
  return text + "EOF\n";
}

TEST(InstanceReading, AFileOfAHundredThousandCitiesCutHalfway) {
  const std::string whole = GridFile(100000);
  // The whole file has to read first, so that the refusal further down can be put down to the cut.
  // An ASSERT, since the rest means nothing without it.
  ASSERT_EQ(ReadInstance(whole).Count(), 100000);
  // Cut inside the line of city 50001, line 50006 of the file.
  const std::size_t cut = whole.find("\n50001 ") + 8;
  const std::string half = whole.substr(0, cut);
  // Counting starts after both strings exist, since they are far larger than the bound. What
  // ReadInstance allocates, and the refusal text, falls between Start and Stop.
  allocation_count::Start();
  EXPECT_EQ(Refusal(half),
            "O arquivo termina na linha 50006: NODE_COORD_SECTION tem 50001 cidades, mas "
            "DIMENSION pede 100000");
  allocation_count::Stop();
  // Not a coordinate array of the cities the file does not have.
  EXPECT_LT(allocation_count::Largest(), std::size_t{4096});
}

TEST(InstanceReading, SizesAreRefusedBeforeAnythingOfThatSizeIsAllocated) {
  // The first DIMENSION is over the limit outright. The other three sizes are allowed, so trusting
  // them would reserve 80000000 bytes for each coordinate array of 10000000 cities, or 1073697800
  // for the matrix, before noticing that the contents are too short.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a DIMENSION of 10^12",
       "DIMENSION: 1000000000000\nEDGE_WEIGHT_TYPE: EUC_2D\n"
       "NODE_COORD_SECTION\n" +
           kSquare},
      {"the most cities, four given",
       "DIMENSION: 10000000\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n" + kSquare},
      {"the largest matrix, six numbers given",
       Explicit("11585", "FULL_MATRIX", "EDGE_WEIGHT_SECTION\n0 1 2\n3 4 5\n")},
      {"the largest matrix, its display data short",
       Explicit("11585", "UPPER_ROW",
                "DISPLAY_DATA_SECTION\n" + kSquare + "EDGE_WEIGHT_SECTION\n1\n")},
  };
  for (const auto& c : cases) {
    allocation_count::Start();
    // Which message comes does not matter here, just that the file is refused; the texts are
    // covered by the table of refusals.
    EXPECT_NE(Refusal(c.bytes), "(accepted)") << c.name;
    allocation_count::Stop();
    // Looked up after Stop, so that building the failure text is not part of what was measured.
    EXPECT_LT(allocation_count::Largest(), std::size_t{4096}) << c.name;
  }
}

// --- Through a file source -----------------------------------------------------------------------

// Refuses every file as larger than its reader's limit, and keeps the limit it was given.
class HugeSource final : public FileSource {
 public:
  // Throws in place of returning, so the test needs no file of that size. The limit is stored
  // before the throw, or the test could not see it.
  std::string ReadAll(const std::string& /*path*/, std::size_t limit) override {
    limit_ = limit;
    throw FileTooLargeError(limit);
  }
  // Stays 0 until ReadAll is called, so the closing check also shows that the reader asked the
  // source at all.
  std::size_t limit_ = 0;
};

TEST(InstanceReading, FromAFileSource) {
  MemorySource source;
  // No NAME in the file, so the name is taken from the path, without folder and extension. A NAME
  // in the file wins over the path, as the second source shows, and plain lines always need the
  // path.
  source.Put("folder/square.tsp", "EDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n" + kSquare);
  source.Put("named.tsp", "NAME: kroA4\nEDGE_WEIGHT_TYPE: EUC_2D\nNODE_COORD_SECTION\n" + kSquare);
  source.Put("plain.txt", "0 0\n0 1\n1 1\n1 0\n");
  EXPECT_EQ(ReadInstanceFrom(source, "folder/square.tsp").Name, "square");
  EXPECT_EQ(ReadInstanceFrom(source, "named.tsp").Name, "kroA4");
  EXPECT_EQ(ReadInstanceFrom(source, "plain.txt").Name, "plain");
  // A file that cannot be opened is a different failure from a file with bad contents: it must
  // arrive as InOutError, not dressed up as a CityFileError.
  source.FailOn("denied.tsp", EACCES);
  EXPECT_THROW(ReadInstanceFrom(source, "denied.tsp"), InOutError);

  HugeSource huge;
  try {
    // The source throws FileTooLargeError, but the caller is to receive a CityFileError with a
    // message in the program's language. The 512 MB are 512 * 1024 * 1024 = 536870912 bytes.
    static_cast<void>(ReadInstanceFrom(huge, "mona-lisa.tsp"));
    ADD_FAILURE() << "a file over the limit was read";
  } catch (const CityFileError& error) {
    EXPECT_STREQ(error.what(), "O arquivo passa do limite de 512 MB (536870912 bytes)");
  }
  // The limit has to reach the source, so that an oversized file can be turned away before its
  // bytes are held in memory.
  EXPECT_EQ(huge.limit_, InstanceFileByteLimit);
}

// --- Plain Euclidean distances -------------------------------------------------------------------

TEST(InstanceReading, PlainEuclideanDistancesFromTheSameCoordinates) {
  // Under GEO these coordinates would be degrees; after the switch the same numbers are taken as
  // points of a plane.
  Instance geo = Read("DIMENSION: 4\nEDGE_WEIGHT_TYPE: GEO\nNODE_COORD_SECTION\n" + kSquare, "geo");
  UseEuclideanDistances(geo);
  EXPECT_EQ(geo.Type, EdgeWeightType::Euclidean);
  // The radians belong to the GEO metric. Left behind, they would be data that no longer fits the
  // instance's type.
  EXPECT_TRUE(geo.Latitude.empty() && geo.Longitude.empty());
  // From (0, 0) to (1, 1), unrounded: the Euclidean type keeps the real distance, where EUC_2D
  // would give 1.
  EXPECT_EQ(EdgeLength(geo, 0, 2), std::sqrt(2.0));
  EXPECT_EQ(geo.Notice, "");

  // A matrix file that also brings display coordinates can be switched. Its distances are then no
  // longer those the file states, so the notice has to say so.
  Instance shown = Read(ExplicitFile("UPPER_ROW",
                                     "3 5 7 9\n4 6 8\n2 10\n1\nDISPLAY_DATA_SECTION\n"
                                     "1 0 0\n2 3 0\n3 3 4\n4 0 4\n5 1 1\n"),
                        "display");
  UseEuclideanDistances(shown);
  EXPECT_EQ(shown.Type, EdgeWeightType::Euclidean);
  EXPECT_TRUE(shown.Matrix.empty());
  EXPECT_EQ(EdgeLength(shown, 0, 2), 5);
  EXPECT_EQ(shown.Notice, ExplicitNoticeText);

  // With the matrix alone there is nothing to measure by, so the switch must refuse.
  Instance matrix = Read(ExplicitFile("UPPER_ROW", "3 5 7 9\n4 6 8\n2 10\n1\n"), "matrix");
  try {
    UseEuclideanDistances(matrix);
    ADD_FAILURE() << "a matrix without coordinates measured by coordinates";
  } catch (const CityFileError& error) {
    EXPECT_STREQ(error.what(),
                 "O arquivo não tem coordenadas para distâncias euclidianas, só a matriz EXPLICIT");
  }
  // The refusal must come before anything is changed: the instance keeps its type and its matrix,
  // and a caller that catches the error can go on using it.
  EXPECT_EQ(matrix.Type, EdgeWeightType::Explicit);
  EXPECT_EQ(matrix.Matrix, kMatrix);
}

}  // namespace
