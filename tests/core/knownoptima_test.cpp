// The known optima: TSPLIB's optimal tours measure exactly the published optimum under each
// metric, small instances solve exactly to it, the table of best known lengths reads and refuses
// what is malformed, and tours read and refuse what is not a tour.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/files/instancefile.h"
#include "src/core/files/knownlengths.h"
#include "src/core/files/tourfile.h"
#include "src/core/optimum/optimum.h"
#include "src/core/problem/instance.h"
#include "toolkit/plain/filesource.h"

namespace {

// The build has to define the macro as a string literal naming the folder. The tests expect
// best-known.csv and the .tsp files in it, and the optimal tours in its subfolder tours.
const std::string kShipped = VOREL_INSTANCES_DIR;

// Returns the file's bytes unparsed, under the same size limit as instance files. A failed read
// throws and fails the calling test.
std::string Bytes(const std::string& path) {
  DiskFileSource source;
  return source.ReadAll(path, InstanceFileByteLimit);
}

// TSPLIB's length: the rounded edges summed as whole numbers, the closing edge included.
double TourLength(const Instance& instance, const std::vector<std::int32_t>& tour) {
  // A double holds these sums exactly, because whole numbers stay exact up to 2^53, so tests may
  // compare the result with EXPECT_EQ.
  double length = 0;
  for (std::size_t i = 0; i < tour.size(); ++i) {
    // The tour holds city numbers from 0. The remainder closes it: with 4 cities the last step, i
    // = 3, goes from tour[3] to tour[0].
    length += EdgeLength(instance, tour[i], tour[(i + 1) % tour.size()]);
  }
  return length;
}

// Read on first use and kept for the rest of the run, so the reference stays valid. It is the raw
// text, which KnownOptimum and ReadKnownLengths each parse for themselves.
const std::string& Table() {
  static const std::string table = Bytes(kShipped + "/best-known.csv");
  return table;
}

TEST(KnownOptima, OptimalToursMeasureThePublishedOptimum) {
  const struct {
    const char* instance;
    EdgeWeightType type;
    double optimum;
  } cases[] = {
      {"kroA100", EdgeWeightType::Euc2d, 21282}, {"eil51", EdgeWeightType::Euc2d, 426},
      {"pr1002", EdgeWeightType::Euc2d, 259045}, {"att48", EdgeWeightType::Att, 10628},
      {"gr96", EdgeWeightType::Geo, 55209},      {"bayg29", EdgeWeightType::Explicit, 1610},
      {"fri26", EdgeWeightType::Explicit, 937},  {"gr24", EdgeWeightType::Explicit, 1272},
  };
  DiskFileSource source;
  for (const auto& c : cases) {
    const std::string name = c.instance;
    const Instance instance = ReadInstanceFrom(source, kShipped + "/" + name + ".tsp");
    // Checked first, because a length measured under another metric could not be compared with the
    // optimum.
    ASSERT_EQ(instance.Type, c.type) << name;
    // The count lets the tour reader refuse a city outside the instance, a repeated one or a tour
    // that is too short, so the length below is that of a full round trip.
    const std::vector<std::int32_t> tour =
        ReadTourFrom(source, kShipped + "/tours/" + name + ".opt.tour", instance.Count());
    EXPECT_EQ(TourLength(instance, tour), c.optimum) << name;
    // Ties the table to the same literal as the measured tour, so an error in either shows by
    // itself. The lookup uses the NAME from the file, not the file's own name.
    EXPECT_EQ(KnownOptimum(Table(), instance.Name), c.optimum) << name;
  }
}

TEST(KnownOptima, DantzigsFileListsItsCitiesInTheOrderOfAnOptimalTour) {
  DiskFileSource source;
  const Instance instance = ReadInstanceFrom(source, kShipped + "/dantzig42.tsp");
  std::vector<std::int32_t> order;
  // The identity order 0, 1, 2 and so on, which needs no tour file.
  for (std::int32_t city = 0; city < instance.Count(); ++city) order.push_back(city);
  EXPECT_EQ(TourLength(instance, order), 699);
  EXPECT_EQ(KnownOptimum(Table(), "dantzig42"), 699);
}

// The exact solver proves the optimum of instances of at most 42 cities from their lengths.
TEST(KnownOptima, SmallInstancesSolveToThePublishedOptimum) {
  DiskFileSource source;
  for (const char* name : {"swiss42", "burma14", "ulysses22"}) {
    const Instance instance = ReadInstanceFrom(source, kShipped + "/" + name + ".tsp");
    // Must hold before the table is filled, since the solver takes no more than CityCapacity
    // cities.
    ASSERT_LE(instance.Count(), CityCapacity) << name;
    DistanceTable table;
    table.Count = instance.Count();
    for (int a = 0; a < instance.Count(); ++a) {
      for (int b = 0; b < instance.Count(); ++b) {
        // The diagonal is set to 0 by hand because EdgeLength is not 0 there for each type: under
        // GEO, burma14's among them, a city measures 1 to itself.
        table.D[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
            a == b ? 0 : EdgeLength(instance, a, b);
      }
    }
    const OptimumResult result = SolveOptimum(table, std::chrono::minutes(2), {});
    // If the two minutes run out there is no proof, and the length would say nothing about the
    // optimum. The test then fails here and does not compare it.
    ASSERT_EQ(result.status, OptimumResult::Status::Proved) << name;
    EXPECT_EQ(result.Length, KnownOptimum(Table(), instance.Name)) << name;
  }
}

TEST(KnownOptima, TheTableHoldsEveryShippedInstanceAsItsFileIs) {
  const std::vector<KnownLength> rows = ReadKnownLengths(Table());
  // The table covers far more instances than are shipped, so the loop below runs from the files to
  // the rows and not the other way round.
  EXPECT_EQ(rows.size(), 111U);
  DiskFileSource source;
  std::size_t instances = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kShipped)) {
    if (entry.path().extension() != ".tsp") continue;
    const Instance instance = ReadInstanceFrom(source, entry.path().string());
    // Matched by the file's stem, not by NAME, since a NAME may carry the extension, as that of
    // ulysses22 does.
    const std::string name = entry.path().stem().string();
    if (name == "oliver30") continue;  // the early ant-colony experiments', no TSPLIB instance
    ++instances;
    // The loop need not stop at a match, because ReadKnownLengths refuses a table that names an
    // instance twice.
    bool found = false;
    for (const KnownLength& row : rows) {
      if (row.Instance != name) continue;
      found = true;
      EXPECT_EQ(row.Cities, instance.Count()) << name;
      EXPECT_EQ(row.Type, instance.Type) << name;
      EXPECT_TRUE(row.Proved) << name;
    }
    EXPECT_TRUE(found) << name;
  }
  // Keeps the loop from passing on an empty or incomplete folder. oliver30 is skipped before it is
  // counted; a newly shipped instance needs a row in the table and a higher number here.
  EXPECT_EQ(instances, 15U);
}

TEST(KnownOptima, LookUp) {
  EXPECT_EQ(KnownOptimum(Table(), "kroA100"), 21282);
  // ulysses22's NAME is "ulysses22.tsp".
  EXPECT_EQ(KnownOptimum(Table(), "ulysses22.tsp"), 7013);
  EXPECT_EQ(KnownOptimum(Table(), "pla85900"), 142382641);
  // Not proved optimal: the best known length all the same.
  EXPECT_EQ(KnownOptimum(Table(), "mona-lisa100K"), 5757084);
  // An instance the table does not list gives no value, which is not an error. The next lookup
  // shows that upper and lower case are told apart.
  EXPECT_EQ(KnownOptimum(Table(), "oliver30"), std::nullopt);
  EXPECT_EQ(KnownOptimum(Table(), "KROA100"), std::nullopt);
  EXPECT_EQ(KnownOptimum(Table(), ""), std::nullopt);
}

TEST(KnownOptima, MalformedTablesAreRefused) {
  const std::string header = "instance,cities,edge_weight_type,length,status\n";
  const struct {
    const char* name;
    std::string csv;
    std::string message;
  } cases[] = {
      {"empty", "\n", "O arquivo está vazio"},
      {"another header", "name,n,type,length\nkroA100,100,EUC_2D,21282,optimal\n",
       "Linha 1: cabeçalho inválido \"name,n,type,length\"; esperado "
       "\"instance,cities,edge_weight_type,length,status\""},
      {"a field missing", header + "kroA100,100,EUC_2D,21282\n",
       "Linha 2: 4 campos; esperados 5 (instance,cities,edge_weight_type,length,status)"},
      {"a field too many", header + "kroA100,100,EUC_2D,21282,optimal,x\n",
       "Linha 2: 6 campos; esperados 5 (instance,cities,edge_weight_type,length,status)"},
      {"no name", header + ",100,EUC_2D,21282,optimal\n", "Linha 2: falta o nome da instância"},
      {"a name twice", header + "eil51,51,EUC_2D,426,optimal\neil51,51,EUC_2D,426,optimal\n",
       "Linha 3: a instância \"eil51\" se repete"},
      {"cities not a count", header + "eil51,fifty,EUC_2D,426,optimal\n",
       "Linha 2: número de cidades inválido \"fifty\""},
      {"no cities", header + "eil51,0,EUC_2D,426,optimal\n",
       "Linha 2: número de cidades inválido \"0\""},
      {"an unknown type", header + "eil51,51,EUC_3D,426,optimal\n",
       "Linha 2: EDGE_WEIGHT_TYPE não suportado \"EUC_3D\""},
      {"the window's own distances", header + "eil51,51,euclidiana,426,optimal\n",
       "Linha 2: EDGE_WEIGHT_TYPE não suportado \"euclidiana\""},
      {"a length not whole", header + "eil51,51,EUC_2D,426.5,optimal\n",
       "Linha 2: comprimento inválido \"426.5\""},
      {"a negative length", header + "eil51,51,EUC_2D,-426,optimal\n",
       "Linha 2: comprimento inválido \"-426\""},
      {"a length beyond exact doubles", header + "eil51,51,EUC_2D,1234567890123456,optimal\n",
       "Linha 2: comprimento inválido \"1234567890123456\""},
      {"an unknown status", header + "eil51,51,EUC_2D,426,maybe\n",
       "Linha 2: situação inválida \"maybe\"; esperada \"optimal\" ou \"best known\""},
      {"not text", header + "eil51,51,EUC_2D,426,optimal\x01\n",
       "Linha 2: o arquivo não é de texto (byte 0x01)"},
  };
  for (const auto& c : cases) {
    try {
      static_cast<void>(ReadKnownLengths(c.csv));
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CityFileError& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
    // A lookup refuses the table as a whole, even when the broken row is not the one asked for:
    // several of these cases spoil the row of kroA100 while eil51 is looked up.
    EXPECT_THROW(static_cast<void>(KnownOptimum(c.csv, "eil51")), CityFileError) << c.name;
  }
  // What has to be tolerated: a UTF-8 byte order mark, CR LF, a blank line and spaces around the
  // fields. A length of 0 is valid, and "best known" turns Proved off.
  const std::vector<KnownLength> rows = ReadKnownLengths(
      "\xEF\xBB\xBFinstance,cities,edge_weight_type,length,status\r\n\r\n"
      " a , 4 , GEO , 0 , best known \r\n");
  // An ASSERT, because rows[0] below would reach past the end of an empty vector.
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].Instance, "a");
  EXPECT_EQ(rows[0].Cities, 4);
  EXPECT_EQ(rows[0].Type, EdgeWeightType::Geo);
  EXPECT_EQ(rows[0].Length, 0);
  EXPECT_FALSE(rows[0].Proved);
}

// --- Tours ---------------------------------------------------------------------------------------

TEST(TourReading, AcceptedTours) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::int32_t> tour;
  } cases[] = {
      {"TSPLIB's layout",
       "NAME : t.opt.tour\nCOMMENT : Optimum (10)\nTYPE : TOUR\nDIMENSION : 4\nTOUR_SECTION\n"
       "1\n3\n2\n4\n-1\nEOF\n",
       {0, 2, 1, 3}},
      {"several a line, CR LF, no EOF",
       "TYPE: TOUR\r\nTOUR_SECTION\r\n  4  3\r\n 2 1 -1\r\n",
       {3, 2, 1, 0}},
      {"ended by EOF alone", "TOUR_SECTION\n2 1 4 3\nEOF\n", {1, 0, 3, 2}},
      {"ended by the file", "TOUR_SECTION\n1 2 3 4", {0, 1, 2, 3}},
      {"a second tour after -1 not read", "TOUR_SECTION\n1 2 3 4 -1\n4 3 2 1 -1\n", {0, 1, 2, 3}},
  };
  // The tour may end in three ways: at -1, at EOF or with the file. In each case it must then hold
  // the 4 cities passed to ReadTour.
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(ReadTour(c.bytes, 4), c.tour) << c.name;
    } catch (const CityFileError& error) {
      ADD_FAILURE() << c.name << ": refused with " << error.what();
    }
  }
}

TEST(TourReading, Refusals) {
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"no section", "NAME : t\nTYPE : TOUR\nEOF\n", "O arquivo não tem TOUR_SECTION"},
      {"a problem file", "NAME : t\nTYPE : TSP\n",
       "Linha 2: o arquivo não é do tipo TOUR (TYPE: TSP)"},
      {"another DIMENSION", "DIMENSION : 5\nTOUR_SECTION\n1 2 3 4 5 -1\n",
       "Linha 1: DIMENSION 5, mas a instância tem 4 cidades"},
      {"DIMENSION not a number", "DIMENSION : four\n", "Linha 1: valor inválido \"four\""},
      {"an unknown keyword", "NAME : t\nLENGTH : 10\n",
       "Linha 2: palavra-chave desconhecida \"LENGTH\""},
      {"a city twice", "TOUR_SECTION\n1 2\n2 4\n-1\n", "Linha 3: a cidade 2 se repete na rota"},
      {"a city beyond the instance", "TOUR_SECTION\n1 2 3 5\n-1\n",
       "Linha 2: número de cidade fora de 1..4 \"5\""},
      {"city zero", "TOUR_SECTION\n0 1 2 3\n-1\n", "Linha 2: número de cidade inválido \"0\""},
      {"not a city", "TOUR_SECTION\n1 2 3 x\n-1\n", "Linha 2: número de cidade inválido \"x\""},
      {"short, ended by -1", "TOUR_SECTION\n1 2\n3\n-1\nEOF\n",
       "Linha 4: a rota tem 3 cidades, mas a instância tem 4"},
      {"short, ended by the file", "TOUR_SECTION\n1\n\n",
       "O arquivo termina na linha 3: a rota tem 1 cidade, mas a instância tem 4"},
      {"not text", "TOUR_SECTION\n1 2 3 4\x7F\n", "Linha 2: o arquivo não é de texto (byte 0x7F)"},
  };
  for (const auto& c : cases) {
    try {
      static_cast<void>(ReadTour(c.bytes, 4));
      // Reached just when ReadTour did not throw; the failure is recorded and the other cases
      // still run.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CityFileError& error) {
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

// --- Beside the checkout -------------------------------------------------------------------------

// The collection of TSPLIB instances kept beside the checkout, from 14 to 100,000 cities, where
// it is there: every one reads as the table says, and every optimal tour measures its optimum.
TEST(KnownOptima, EveryInstanceOfTheCollection) {
  const std::filesystem::path folder = VOREL_SHARED_INSTANCES_DIR;
  // The collection is optional, so its absence skips the test and does not fail it. Its table
  // serves as the sign that the folder is there.
  if (!std::filesystem::exists(folder / "best-known.csv")) GTEST_SKIP() << "no collection";
  const std::vector<KnownLength> rows = ReadKnownLengths(Table());
  DiskFileSource source;
  std::size_t read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".tsp") continue;
    const std::string name = entry.path().stem().string();
    const Instance instance = ReadInstanceFrom(source, entry.path().string());
    ++read;
    const KnownLength* row = nullptr;
    for (const KnownLength& candidate : rows) {
      // Points into rows, which must not be changed while row is in use.
      if (candidate.Instance == name) row = &candidate;
    }
    // Has to stop the test, since the next lines dereference row.
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(instance.Count(), row->Cities) << name;
    EXPECT_EQ(instance.Type, row->Type) << name;
    const std::filesystem::path tour = folder / "tours" / (name + ".opt.tour");
    // Not every instance needs a tour. Where one exists, its length must equal the table's
    // exactly.
    if (std::filesystem::exists(tour)) {
      EXPECT_EQ(TourLength(instance, ReadTourFrom(source, tour.string(), instance.Count())),
                row->Length)
          << name;
    }
  }
  // A folder with a table but no .tsp file would otherwise pass without having checked a single
  // instance.
  EXPECT_GT(read, 0U);
  // The collection's own table holds nothing the shipped one does not.
  for (const KnownLength& theirs : ReadKnownLengths(Bytes((folder / "best-known.csv").string()))) {
    // An instance missing from the shipped table gives an empty optional, which equals no length,
    // so the comparison catches a missing row as well as a different length.
    const std::optional<double> ours = KnownOptimum(Table(), theirs.Instance);
    EXPECT_EQ(ours, theirs.Length) << theirs.Instance;
  }
}

}  // namespace
