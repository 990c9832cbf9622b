// The report's lines and bytes, the route bitmap, and the clearing of a problem.
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/files/results.h"
#include "src/core/problem/citymap.h"
#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"
#include "tests/support/builders.h"
#include "tests/support/memory_sink.h"
#include "toolkit/plain/bitmap.h"
#include "toolkit/plain/canvas.h"
#include "toolkit/plain/errors.h"

namespace {

// The caption goes into the report as finished text, so the same string is both the argument of
// the tests below and the line they expect back; no tour has to be set in the state for it.
const std::string kRoute = "Melhor rota global : 1-2-1";

// A finished run of two cities.
class ResultsTest : public ::testing::Test {
 protected:
  // City slots count from 1. The values are picked so that formatting shows: 123.456 has to be
  // rounded to 123.46, 2.5 and 12.5 carry a decimal separator, and the iteration's 130 differs
  // from the global length, so printing the wrong one of the two would fail.
  void SetUp() override {
    state->Alfa = 1;
    state->Beta = 2.5;
    state->C = 0.1;
    state->Q = 100;
    state->P = 0.5;
    state->AntCount = 5;
    state->XMax = 100;
    state->YMax = 100;
    state->CityCount = 2;
    state->CityX[1] = 12.5;
    state->CityY[1] = 30;
    state->CityX[2] = 0.25;
    state->CityY[2] = 7;
    state->IterationCount = 17;
    state->BestLengthGlobal = 123.456;
    state->BestLengthIteration = 130;
  }

  // gtest builds a new fixture for each test, so a test may overwrite these values without
  // touching the next one.
  std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
};

// --- Report --------------------------------------------------------------------------------------

TEST_F(ResultsTest, ReportBytesAreWindows1252WithCrLf) {
  // The lines hold the bytes expected in the file, already in the code page, while ReportLines
  // gives its text in UTF-8 as the later tests compare it.
  struct Case {
    char separator;
    std::vector<std::string> lines;
  };
  // Hex escapes are closed before a following letter that is a hex digit.
  const Case cases[] = {
      {'.',
       {"-------- RELATORIO DA OTIMIZA\xC7\xC3O --------", "", "Menor Viagem : 123.46", kRoute,
        "Quantidade de Itera\xE7\xF5"
        "es : 17",
        "Quantidade de Cidades  : 2", "Quantidade de Formigas : 5", "ALFA : 1", "BETA : 2.5",
        "C    : 0.1", "Q    : 100", "", "LOCALIZA\xC7\xC3O DAS CIDADES",
        "CIDADE     COORDENADA_X    COORDENADA_Y", "1          :12.5           :30",
        "2          :0.25           :7", ""}},
      {',',
       {"-------- RELATORIO DA OTIMIZA\xC7\xC3O --------", "", "Menor Viagem : 123,46", kRoute,
        "Quantidade de Itera\xE7\xF5"
        "es : 17",
        "Quantidade de Cidades  : 2", "Quantidade de Formigas : 5", "ALFA : 1", "BETA : 2,5",
        "C    : 0,1", "Q    : 100", "", "LOCALIZA\xC7\xC3O DAS CIDADES",
        "CIDADE     COORDENADA_X    COORDENADA_Y", "1          :12,5           :30",
        "2          :0,25           :7", ""}},
  };
  for (const Case& c : cases) {
    // Fourteen lines stand before the cities and one empty line after them, which makes the 15;
    // each of the two cities adds one. This catches a wrong case table before its bytes are
    // compared.
    ASSERT_EQ(c.lines.size(), 15U + 2U);
    std::string expected;
    // The empty last line gets its line end too, so the file closes with two CR LF pairs in a row.
    for (const std::string& line : c.lines) expected += line + "\r\n";
    MemorySink sink;
    WriteReport(sink, "out/Relatorio.txt", *state, {}, kRoute, c.separator);
    EXPECT_EQ(sink.Path(), "out/Relatorio.txt");
    EXPECT_TRUE(sink.Closed());
    EXPECT_EQ(sink.Bytes(), expected) << "separator " << c.separator;
  }
}

// The iteration count decides, not the stored length: with a count of 0 the line shows "--"
// although 987.6 is still in the state.
TEST_F(ResultsTest, ReportBeforeTheFirstIterationShowsNoLength) {
  state->IterationCount = 0;
  state->BestLengthGlobal = 987.6;  // the previous run's
  state->CityCount = 0;
  const std::vector<std::string> lines = ReportLines(*state, {}, "Melhor rota global : --", '.');
  // Without cities the column heading at index 13 is followed directly by the closing empty line
  // at index 14.
  ASSERT_EQ(lines.size(), 15U);
  EXPECT_EQ(lines[2], "Menor Viagem : --");
  EXPECT_EQ(lines[3], "Melhor rota global : --");
  EXPECT_EQ(lines[4], "Quantidade de Iterações : 0");
  EXPECT_EQ(lines[5], "Quantidade de Cidades  : 0");
  EXPECT_EQ(lines[13], "CIDADE     COORDENADA_X    COORDENADA_Y");
  EXPECT_EQ(lines[14], "");
}

// Two number formats meet here. A tour length has two decimals and loses the zero before the
// separator, so 0.5 gives ".50"; a coordinate keeps its shortest form, with an exponent for very
// small or large values, so 1e-6 gives "1E-6".
TEST_F(ResultsTest, ReportKeepsTheRouteCaptionAndTheGeneralTexts) {
  state->IterationCount = 1;
  state->BestLengthGlobal = 0.5;
  state->CityX[2] = 1e-6;
  state->CityY[2] = 2.5e15;
  const std::vector<std::string> lines = ReportLines(*state, {}, "Rota : 3-1-4-2-3 ção", '.');
  EXPECT_EQ(lines[2], "Menor Viagem : .50");
  EXPECT_EQ(lines[3], "Rota : 3-1-4-2-3 ção");
  // City 1 stands at index 14, right after the fourteen heading lines, so city 2 is at 15.
  EXPECT_EQ(lines[15], "2          :1E-6           :2.5E15");
}

// C and Q as the run used them. The rules that read the boxes report the boxes' values, whatever
// a rule state holds; MMAS and ACS report the start trail they set (MMAS's upper bound 1 / ((1 - P)
// L_nn), ACS's tau0 1 / (N L_nn)) and the 1 they lay over a tour's length, never the values left
// in their disabled boxes.
TEST(ReportOfTheRule, GivesTheStartTrailAndTheDepositTheRunUsed) {
  // With the tour of 40, MMAS gives 1 / ((1 - 0.98) * 40) = 1 / 0.8 = 1.25 and ACS gives 1 / (4 *
  // 40) = 0.00625; P has no part in the second.
  const struct {
    AlgorithmKind kind;
    double p;
    const char* c;  // with '.', then with ','
    const char* q;
  } cases[] = {
      {AlgorithmKind::AS, 0.5, "0.1", "100"},
      {AlgorithmKind::EAS, 0.5, "0.1", "100"},
      {AlgorithmKind::MMAS, 0.98, "1.25", "1"},
      {AlgorithmKind::ACS, 0.9, "0.00625", "1"},
  };
  // A square of side 10: the nearest-neighbour tour is 40 long.
  const std::vector<Point> square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(AlgorithmKindName(c.kind));
    auto state = std::make_unique<ProblemState>();
    // Every rule gets the same boxes, C 0.1 and Q 100, so another value in the report can only
    // come from the run's start.
    Configure(*state, square, {.Q = 100, .P = c.p, .AntCount = 4, .C = 0.1});
    state->Algorithm = c.kind;
    auto rules = std::make_unique<RuleRunState>();
    rules->TrailStart = 7;  // what a rule that reads C must not report
    // The start trail of MMAS and ACS depends on the cities, the ants and P, so the state has to
    // be complete and its rule chosen before this call.
    StartAlgorithmRun(*state, *rules);
    for (const char separator : {'.', ','}) {
      std::string trail = c.c;
      for (char& ch : trail) {
        if (ch == '.') ch = separator;
      }
      const std::vector<std::string> lines = ReportLines(*state, *rules, kRoute, separator);
      ASSERT_GE(lines.size(), 11U);
      EXPECT_EQ(lines[9], "C    : " + trail) << separator;
      EXPECT_EQ(lines[10], std::string("Q    : ") + c.q) << separator;
    }
  }
}

TEST_F(ResultsTest, FailingFileStepEndsTheReport) {
  // The write number counts only for a failing write. The case with 3 also needs the report to
  // reach the sink in at least three writes; with fewer, nothing would fail and the test would
  // report a missing error.
  struct Case {
    MemorySink::Step step;
    int writeNumber;
    int code;
  };
  const Case cases[] = {
      {MemorySink::Step::Create, 1, EACCES},
      {MemorySink::Step::Write, 1, ENOSPC},
      {MemorySink::Step::Write, 3, EIO},
      {MemorySink::Step::Close, 1, ENOSPC},
  };
  // An undisturbed report gives the full bytes that the broken ones are measured against.
  MemorySink whole;
  WriteReport(whole, "Relatorio.txt", *state, {}, kRoute, '.');
  for (const Case& c : cases) {
    MemorySink sink;
    sink.FailAt(c.step, c.code, c.writeNumber);
    try {
      WriteReport(sink, "Relatorio.txt", *state, {}, kRoute, '.');
      ADD_FAILURE() << "no InOutError for step " << static_cast<int>(c.step);
    } catch (const InOutError& error) {
      EXPECT_EQ(error.Code(), c.code);
      EXPECT_EQ(error.what(), InOutErrorText(c.code)) << "the report's texts name no path";
    }
    // Nothing is written after the failing step.
    if (c.step == MemorySink::Step::Close) {
      // Closing comes after the last write, so a failure there still leaves every byte in the
      // sink, yet the caller must get the error.
      EXPECT_EQ(sink.Bytes(), whole.Bytes());
    } else {
      EXPECT_LT(sink.Bytes().size(), whole.Bytes().size());
    }
  }
}

// --- Code page -----------------------------------------------------------------------------------

TEST(Windows1252Test, MapsLatinOneAndTheCodePageSpecials) {
  struct Case {
    const char* utf8;
    const char* bytes;
  };
  // The last two rows cover the code page's range 0x80 to 0x9F. Bytes 81, 8D, 8F, 90 and 9D are
  // left out because no character is assigned to them.
  const Case cases[] = {
      {"plain ASCII ~", "plain ASCII ~"},
      {"ÇÃçõÉéíóúâêô", "\xC7\xC3\xE7\xF5\xC9\xE9\xED\xF3\xFA\xE2\xEA\xF4"},
      {"\u00A0\u00FF", "\xA0\xFF"},
      {"€‚ƒ„…†‡ˆ‰Š‹Œ", "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C"},
      {"Ž‘’“”•–—˜™š›œžŸ", "\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToWindows1252(c.utf8), c.bytes) << c.utf8;
}

TEST(Windows1252Test, AnythingElseBecomesOneQuestionMarkEach) {
  // Both fields are std::string because one row contains a zero byte, where a plain C string would
  // end after the "a".
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  // A well-formed character without a place in the code page costs one mark whatever its length:
  // the three before the x take 2, 3 and 4 bytes. A sequence cut short also costs one, so E2 82
  // gives a single mark. Where the second byte can never follow the first, as in E0 9F BF, each
  // byte is counted alone and gives three.
  const Case cases[] = {
      {"\u0081\u009D", "??"},  // C1 controls, not the code page's specials
      {"Ā中🙂x", "???x"},
      {"\x80", "?"},                 // a lone continuation byte
      {"a\xC3", "a?"},               // cut off at the end
      {"\xE2\x82!", "?!"},           // cut off before another character
      {"\xC0\xAF", "??"},            // overlong
      {"\xE0\x9F\xBF", "???"},       // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(ToWindows1252(c.utf8), c.bytes);
}

// --- Route bitmap --------------------------------------------------------------------------------

TEST_F(ResultsTest, RouteMapIsTheWholeImageAsABitmap) {
  Canvas map{MapWidth, MapHeight};
  ClearMap(map);
  // The marker makes the image differ from a freshly cleared map, so saving an empty canvas would
  // fail the comparison of bytes.
  DrawCityMarker(map, 384, 192, 1);
  MemorySink sink;
  SaveRouteMap(sink, "Rota.bmp", map);
  EXPECT_EQ(sink.Path(), "Rota.bmp");
  EXPECT_TRUE(sink.Closed());
  EXPECT_EQ(sink.Bytes(), EncodeBitmap(map));

  MemorySink failing;
  failing.FailAt(MemorySink::Step::Create, EACCES);
  // EXPECT_THROW accepts derived types as well: the next test catches this same failure as a
  // FileCreateError.
  EXPECT_THROW(SaveRouteMap(failing, "Rota.bmp", map), InOutError);
}

TEST_F(ResultsTest, AFailedRouteMapNamesThePathBeforeTheCause) {
  // The text speaks of creating the file whichever step failed. Denied access has words of its
  // own; the other two show the bare errno value, 28 for ENOSPC and 5 for EIO as on Linux.
  struct Case {
    MemorySink::Step step;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {MemorySink::Step::Create, EACCES, "Cannot create file \"/x/Rota.bmp\". File access denied"},
      {MemorySink::Step::Write, ENOSPC, "Cannot create file \"/x/Rota.bmp\". I/O error 28"},
      {MemorySink::Step::Close, EIO, "Cannot create file \"/x/Rota.bmp\". I/O error 5"},
  };
  Canvas map{MapWidth, MapHeight};
  ClearMap(map);
  for (const Case& c : cases) {
    MemorySink sink;
    sink.FailAt(c.step, c.code);
    try {
      SaveRouteMap(sink, "/x/Rota.bmp", map);
      ADD_FAILURE() << "no error for step " << static_cast<int>(c.step);
    } catch (const FileCreateError& error) {
      EXPECT_STREQ(error.what(), c.text);
      EXPECT_EQ(error.Code(), c.code) << c.text;
      EXPECT_EQ(error.Path(), "/x/Rota.bmp");
    }
  }
}

// --- Clear ---------------------------------------------------------------------------------------

TEST_F(ResultsTest, ClearZeroesExactlyTheCornerOfTheOldProblem) {
  constexpr int kOld = 5;
  // Gives a nonzero value for each slot, such as 2003.5 for (2, 3), so a zero found later can only
  // come from the clearing.
  auto mark = [](int i, int j) { return 1000.0 * i + j + 0.5; };
  // Fills the tables to their full capacity, far past the five cities, so that clearing too much
  // shows as well as clearing too little.
  for (int i = 1; i <= CityCapacity; ++i) {
    state->CityX[i] = mark(i, 1);
    state->CityY[i] = mark(i, 2);
    state->TourLength[i] = mark(i, 3);
    state->BestTourGlobal[i] = i + 100;
    state->BestTourIteration[i] = i + 200;
    for (int j = 1; j <= CityCapacity; ++j) {
      state->Distance[i][j] = mark(i, j);
      state->Trail[i][j] = mark(i, j) + 1;
      state->TrailDeposit[i][j] = mark(i, j) + 2;
      state->ChoiceWeight[i][j] = mark(i, j) + 3;
      state->AntTour[i][j] = 1000 * i + j;
    }
  }
  // The count alone tells the clearing how large the old problem was.
  state->CityCount = kOld;
  // These fields get values other than zero, as a field wrongly reset could not be told from one
  // that was zero all along.
  state->MousePixelX = 17;
  state->MousePixelY = 18;
  state->MouseWorldX = 4.25;
  state->MouseWorldY = 4.5;
  state->CurrentCity = 3;
  state->BestAnt = 4;
  // The copy has to be taken before the clearing: it supplies the expected value of everything
  // that must stay.
  const auto before = std::make_unique<ProblemState>(*state);

  ClearProblemState(*state);

  EXPECT_EQ(state->CityCount, 0);
  for (int i = 1; i <= CityCapacity; ++i) {
    const bool inside = i <= kOld;
    EXPECT_EQ(state->CityX[i], inside ? 0 : before->CityX[i]) << i;
    EXPECT_EQ(state->CityY[i], inside ? 0 : before->CityY[i]) << i;
    EXPECT_EQ(state->TourLength[i], inside ? 0 : before->TourLength[i]) << i;
    EXPECT_EQ(state->BestTourGlobal[i], inside ? 0 : before->BestTourGlobal[i]) << i;
    EXPECT_EQ(state->BestTourIteration[i], inside ? 0 : before->BestTourIteration[i]) << i;
    for (int j = 1; j <= CityCapacity; ++j) {
      // A table slot is cleared only if both indices are within the old count: Distance[5][5]
      // becomes 0, while [5][6] keeps 5006.5 and [6][5] keeps 6005.5.
      const bool corner = inside && j <= kOld;
      EXPECT_EQ(state->Distance[i][j], corner ? 0 : before->Distance[i][j]) << i << "," << j;
      EXPECT_EQ(state->Trail[i][j], corner ? 0 : before->Trail[i][j]) << i << "," << j;
      EXPECT_EQ(state->TrailDeposit[i][j], corner ? 0 : before->TrailDeposit[i][j])
          << i << "," << j;
      EXPECT_EQ(state->ChoiceWeight[i][j], corner ? 0 : before->ChoiceWeight[i][j])
          << i << "," << j;
      EXPECT_EQ(state->AntTour[i][j], corner ? 0 : before->AntTour[i][j]) << i << "," << j;
    }
  }
  // The parameters, the map's extent, the last run's figures and the mouse position are not part
  // of the cleared corner and keep their values.
  EXPECT_EQ(state->Alfa, before->Alfa);
  EXPECT_EQ(state->Beta, before->Beta);
  EXPECT_EQ(state->Q, before->Q);
  EXPECT_EQ(state->P, before->P);
  EXPECT_EQ(state->C, before->C);
  EXPECT_EQ(state->AntCount, before->AntCount);
  EXPECT_EQ(state->XMax, before->XMax);
  EXPECT_EQ(state->YMax, before->YMax);
  EXPECT_EQ(state->IterationCount, before->IterationCount);
  EXPECT_EQ(state->BestLengthGlobal, before->BestLengthGlobal);
  EXPECT_EQ(state->BestLengthIteration, before->BestLengthIteration);
  EXPECT_EQ(state->MousePixelX, before->MousePixelX);
  EXPECT_EQ(state->MousePixelY, before->MousePixelY);
  EXPECT_EQ(state->MouseWorldX, before->MouseWorldX);
  EXPECT_EQ(state->MouseWorldY, before->MouseWorldY);
  EXPECT_EQ(state->CurrentCity, before->CurrentCity);
  EXPECT_EQ(state->BestAnt, before->BestAnt);
}

// Slots run from 1 up to and including CityCapacity, so a loop that ended one short would pass the
// test above with its five cities and fail only here.
TEST_F(ResultsTest, ClearOfAFullListReachesTheLastSlot) {
  for (int i = 1; i <= CityCapacity; ++i) {
    state->CityX[i] = i;
    state->Trail[i][CityCapacity] = 1;
  }
  state->CityCount = CityCapacity;
  ClearProblemState(*state);
  EXPECT_EQ(state->CityX[CityCapacity], 0);
  EXPECT_EQ(state->Trail[CityCapacity][CityCapacity], 0);
  EXPECT_EQ(state->CityCount, 0);
}

}  // namespace
