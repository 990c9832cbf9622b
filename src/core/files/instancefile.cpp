// Reading an instance of any size. A TSPLIB file is read in two passes: the first takes the
// keywords and only counts the lines and numbers of each section, so that every count is checked
// against DIMENSION before anything of the instance's size is allocated; the second parses the
// sections into place.
#include "src/core/files/instancefile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/files/cityfiles.h"
#include "src/core/files/filetext.h"
#include "src/core/problem/citylist.h"
#include "src/core/problem/instance.h"
#include "src/core/support/support.h"
#include "toolkit/plain/errors.h"

namespace {

using Cells = filetext::MatrixCells;
using filetext::Count;
using filetext::CountText;
using filetext::IsDigit;
using filetext::IsLetter;
using filetext::Lines;
using filetext::Quoted;
using filetext::Refuse;
using filetext::RefuseAt;
using filetext::Section;
using filetext::Tokens;
using filetext::Trimmed;

constexpr const char* kThreeDimensions = "coordenadas em 3 dimensões";
constexpr const char* kFixedEdgesNotice =
    "O arquivo fixa arestas (FIXED_EDGES_SECTION); o programa não as impõe à rota.";

std::string Text(std::int64_t value) {
  return IntText(value);
}

std::string TooFewCities(std::int64_t count) {
  return "O arquivo tem " + filetext::Counted(count, "cidade", "cidades") + "; o mínimo é " +
         Text(InstanceCityMinimum);
}

// A text of the file kept in the instance: UTF-8 as it is, any other byte of a Windows-1252
// file as "?", so that what the program shows stays text.
std::string KeptText(std::string_view text, bool utf8) {
  std::string kept(text);
  if (!utf8) {
    for (char& c : kept) {
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
  }
  return kept;
}

// A number of a section. Whole numbers, most of what large files hold, are read here at once;
// they are exact in a double up to 15 digits, as the general reader would give them too.
double Number(std::string_view token, int line, bool utf8) {
  // Only this copy loses its sign; token stays whole for Real and for the messages.
  std::string_view digits = token;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  // Fifteen digits stay below 10^15, which is under 2^53, so the conversion to double is exact and
  // the integer cannot overflow. Longer tokens go to Real.
  if (!digits.empty() && digits.size() <= 15) {
    std::int64_t value = 0;
    bool whole = true;
    for (const char c : digits) {
      if (!IsDigit(c)) {
        // One other character discards the partial value and sends the whole token to Real, so
        // "12.5" is not taken for 12.
        whole = false;
        break;
      }
      value = value * 10 + (c - '0');
    }
    if (whole)
      return negative && value != 0 ? -static_cast<double>(value) : static_cast<double>(value);
  }
  const double value = filetext::Real(token, '.', line, utf8);
  // Turns a negative zero into plain zero, as the branch for whole numbers does by not negating 0.
  return value == 0 ? 0.0 : value;
}

// --- TSPLIB --------------------------------------------------------------------------------------

struct TypeName {
  std::string_view name;
  EdgeWeightType type;
};

// The names must match exactly. EdgeWeightType::Euclidean is absent because no TSPLIB name leads
// to it; FromCities and UseEuclideanDistances set it.
constexpr TypeName kTypes[] = {
    {"EUC_2D", EdgeWeightType::Euc2d},      {"CEIL_2D", EdgeWeightType::Ceil2d},
    {"ATT", EdgeWeightType::Att},           {"GEO", EdgeWeightType::Geo},
    {"MAN_2D", EdgeWeightType::Man2d},      {"MAX_2D", EdgeWeightType::Max2d},
    {"EXPLICIT", EdgeWeightType::Explicit},
};

// The cells of a format in the order the file lists them.
class CellWalk {
 public:
  // Row 0 may have no cells. For Lower it begins and ends at column 0, so Settle moves on to row
  // 1, column 0, the cell of the first number in the file.
  CellWalk(Cells cells, std::int64_t n) : cells_(cells), n_(n) {
    j_ = Begin(0);
    Settle();
  }
  std::int64_t Row() const { return i_; }
  std::int64_t Column() const { return j_; }
  // After the last cell Row is n, outside the matrix, so the position may be used only while cells
  // remain. ReadMatrix keeps to this by stopping at CellCount.
  void Advance() {
    ++j_;
    Settle();
  }

 private:
  std::int64_t Begin(std::int64_t i) const {
    switch (cells_) {
      case Cells::Upper:
        return i + 1;
      case Cells::UpperDiag:
        return i;
      case Cells::All:
      case Cells::Lower:
      case Cells::LowerDiag:
        break;
    }
    return 0;
  }
  std::int64_t End(std::int64_t i) const {
    switch (cells_) {
      case Cells::Lower:
        return i;
      case Cells::LowerDiag:
        return i + 1;
      case Cells::All:
      case Cells::Upper:
      case Cells::UpperDiag:
        break;
    }
    return n_;
  }
  // Past the end of a row, and past empty rows, to the next cell.
  void Settle() {
    // For Upper with n = 3 the walk gives (0,1), (0,2), (1,2). Row 2 then begins at column 3, its
    // end, so i_ goes on to 3, where the test against n_ stops the loop.
    while (i_ < n_ && j_ >= End(i_)) {
      ++i_;
      j_ = Begin(i_);
    }
  }

  Cells cells_;
  std::int64_t n_;
  std::int64_t i_ = 0;
  std::int64_t j_ = 0;
};

// Scan fills the private fields and the const methods then work from them, so nothing but Read may
// come first. Read is meant for one call: a second would find the sections already set and refuse
// them as repeated. The text is not owned and must outlive the reader.
class TsplibInstanceReader {
 public:
  TsplibInstanceReader(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}

  Instance Read() {
    Scan();
    // Asked only after the whole scan, since keywords may also follow the sections. type_ starts
    // as Euc2d, so only typeLine_ tells whether the file named a type.
    if (typeLine_ == 0) Refuse("O arquivo não diz EDGE_WEIGHT_TYPE");
    Instance instance;
    instance.Name = name_;
    instance.Type = type_;
    if (fixedEdges_) instance.Notice = kFixedEdgesNotice;
    if (type_ == EdgeWeightType::Explicit) {
      ReadExplicit(instance);
    } else {
      ReadCoordinates(instance);
    }
    return instance;
  }

 private:
  // --- The first pass ---

  void Scan() {
    // Section counts its data lines, Skipped passes over those of FIXED_EDGES_SECTION, and
    // Keywords takes each line that is not blank as a keyword.
    enum class Area { Keywords, Section, Skipped };
    Area area = Area::Keywords;
    Section* open = nullptr;
    Lines lines(text_);
    std::string_view raw;
    while (lines.Next(raw)) {
      const std::string_view line = Trimmed(raw);
      const int number = lines.Number();
      if (line.empty()) continue;
      lastLine_ = number;
      // A data line never starts with a letter; a keyword always does.
      if (area != Area::Keywords && !IsLetter(line.front())) {
        // A matrix may break its lines anywhere, so its numbers are counted one by one; a
        // coordinate section has one item a line.
        if (area == Area::Section) open->items += open->numbers ? filetext::TokenCount(line) : 1;
        continue;
      }
      // Done before the test for EOF, so that EOF closes a section like any other keyword. A
      // section still open when the text runs out keeps endLine 0, which CheckCount takes as the
      // file ending in it.
      if (open != nullptr) open->endLine = number;
      open = nullptr;
      area = Area::Keywords;
      const filetext::KeywordLine key = filetext::SplitKeyword(line);
      // Whatever follows EOF is neither counted nor refused.
      if (key.keyword == "EOF") break;
      Section* section = key.keyword == "NODE_COORD_SECTION"     ? &nodes_
                         : key.keyword == "DISPLAY_DATA_SECTION" ? &display_
                         : key.keyword == "EDGE_WEIGHT_SECTION"  ? &weights_
                                                                 : nullptr;
      if (section != nullptr) {
        // A Section has room for one offset and one count. A second header would move the offset
        // while items went on adding up, and the second pass would read from the wrong place.
        if (section->headerLine != 0) {
          RefuseAt(number, std::string(section->name) + " se repete (primeiro na linha " +
                               Text(section->headerLine) + ")");
        }
        section->headerLine = number;
        // Lines has already passed the header, so this is the start of the next line. Resuming
        // here with headerLine as the number makes the first data line headerLine + 1.
        section->offset = lines.Offset();
        open = section;
        area = Area::Section;
      } else if (key.keyword == "FIXED_EDGES_SECTION") {
        fixedEdges_ = true;
        area = Area::Skipped;
      } else {
        Keyword(key, number);
      }
    }
  }

  // Handles the keywords that open no section. One given twice keeps its last value and, where a
  // line is stored, the line of that value.
  void Keyword(const filetext::KeywordLine& key, int line) {
    const std::string_view value = key.value;
    if (key.keyword == "NAME") {
      name_ = KeptText(value, utf8_);
    } else if (key.keyword == "TYPE") {
      // "TSP (M.~Hofmeister)" in si175: the first word is the type.
      const std::string_view first = value.substr(0, value.find_first_of(" \t("));
      if (first != "TSP") {
        RefuseAt(line, "o arquivo não é do tipo TSP (TYPE: " + filetext::Shown(value, utf8_) + ")");
      }
    } else if (key.keyword == "DIMENSION") {
      const long long count = Count(value);
      // Comes before the limits, or a text such as "abc", counted as -1, would be reported as
      // below the minimum.
      if (count < 0) RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      if (count > InstanceCityLimit) {
        // Repeats the file's own digits, because count stops growing above 10^9 and could show a
        // different number.
        RefuseAt(line, "DIMENSION " + std::string(CountText(value)) + " passa do máximo de " +
                           Text(InstanceCityLimit) + " cidades");
      }
      if (count < InstanceCityMinimum) {
        RefuseAt(line, "DIMENSION " + std::string(CountText(value)) + " fica abaixo do mínimo de " +
                           Text(InstanceCityMinimum) + " cidades");
      }
      dimension_ = count;
      dimensionLine_ = line;
    } else if (key.keyword == "EDGE_WEIGHT_TYPE") {
      for (const TypeName& type : kTypes) {
        if (type.name == value) {
          type_ = type.type;
          typeLine_ = line;
          return;
        }
      }
      RefuseAt(line, "EDGE_WEIGHT_TYPE não suportado " + Quoted(value, utf8_));
    } else if (key.keyword == "EDGE_WEIGHT_FORMAT") {
      format_ = &filetext::MatrixFormatOf(value, line, utf8_);
      formatLine_ = line;
    } else if (key.keyword == "NODE_COORD_TYPE") {
      if (value == "THREED_COORDS") RefuseAt(line, kThreeDimensions);
      // Checked but not stored: which coordinates are read depends on the sections the file has.
      if (value != "TWOD_COORDS" && value != "NO_COORDS") {
        RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      }
    } else if (key.keyword == "DISPLAY_DATA_TYPE") {
      if (value != "TWOD_DISPLAY" && value != "COORD_DISPLAY" && value != "NO_DISPLAY") {
        RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      }
    } else if (!filetext::IsTsplibKeyword(key.keyword)) {
      // Also reached by data outside a section: a stray "12 3 4" has "12" quoted as its keyword.
      RefuseAt(line, "palavra-chave desconhecida " + Quoted(key.keyword, utf8_));
    }
    // COMMENT, CAPACITY and EDGE_DATA_FORMAT say nothing about the cities or their distances.
  }

  // --- Counts ---

  int LineOfItem(const Section& section, std::int64_t index) const {
    return filetext::LineOfItem(text_, section, index);
  }

  void CheckCount(const Section& section, std::int64_t expected, const std::string& demand) const {
    filetext::CheckCount(text_, section, expected, demand, lastLine_);
  }

  std::string DimensionDemand() const { return "DIMENSION pede " + Text(dimension_); }

  // The number of cities of a coordinate section: DIMENSION's, or the section's own when the file
  // has no DIMENSION.
  std::int64_t CitiesOf(const Section& section) const {
    // A stored DIMENSION has already passed both limits in Keyword, so it is enough that the
    // section agrees with it. Without one, the section's own count has to pass them below.
    if (dimensionLine_ != 0) {
      CheckCount(section, dimension_, DimensionDemand());
      return dimension_;
    }
    if (section.items > InstanceCityLimit) {
      // Items count from 0, so this index is the first city past the limit.
      RefuseAt(LineOfItem(section, InstanceCityLimit),
               "o arquivo tem mais de " + Text(InstanceCityLimit) + " cidades; o máximo é " +
                   Text(InstanceCityLimit));
    }
    if (section.items < InstanceCityMinimum) {
      if (section.items == 0) Refuse(filetext::kNoCities);
      Refuse(TooFewCities(section.items));
    }
    return section.items;
  }

  // --- The second pass ---

  // City i of the section at X[i], Y[i]; the first pass has counted exactly n lines. GEO's are
  // latitudes and longitudes: beyond them the conversion to radians would lose every digit, and
  // far beyond overflow.
  void ReadNodes(const Section& section, std::int64_t n, bool geo, std::vector<double>& x,
                 std::vector<double>& y) const {
    const auto size = static_cast<std::size_t>(n);
    x.assign(size, 0.0);
    y.assign(size, 0.0);
    // Exactly n lines, each with a number in 1..n and none repeated, leave no place unfilled, so
    // no city keeps the 0.0 it was assigned above.
    std::vector<bool> seen(size, false);
    Lines lines(text_, section.offset, section.headerLine);
    std::string_view raw;
    std::int64_t read = 0;
    // Counts lines that are not blank, as Scan did, and stops at n, so the loop does not run on
    // into the keywords after the section.
    while (read < n && lines.Next(raw)) {
      const std::string_view line = Trimmed(raw);
      if (line.empty()) continue;
      ++read;
      const int number = lines.Number();
      Tokens tokens(line);
      std::string_view city;
      std::string_view xText;
      std::string_view yText;
      std::string_view more;
      // The line is not blank, so it has a first token and the result needs no test.
      tokens.Next(city);
      const long long index = Count(city);
      // Count gives -1 for "1.5" or "-3", so this one test refuses both bad text and city 0.
      if (index < 1) RefuseAt(number, "número de cidade inválido " + Quoted(city, utf8_));
      if (index > n) {
        RefuseAt(number, "número de cidade fora de 1.." + Text(n) + " " + Quoted(city, utf8_));
      }
      // Cities count from 1 and places from 0. The number decides the place, so the lines may come
      // in any order.
      const auto place = static_cast<std::size_t>(index - 1);
      if (seen[place]) RefuseAt(number, "a cidade " + Text(index) + " se repete");
      if (!tokens.Next(xText)) RefuseAt(number, "falta a coordenada x");
      if (!tokens.Next(yText)) RefuseAt(number, "falta a coordenada y");
      if (tokens.Next(more)) {
        // Four tokens read as a city with x, y and z, hence the refusal for three dimensions. With
        // five or more the line is no such city, and the fifth is named as the extra value.
        std::string_view fifth;
        if (!tokens.Next(fifth)) RefuseAt(number, kThreeDimensions);
        RefuseAt(number, "valor a mais " + Quoted(fifth, utf8_));
      }
      x[place] = Number(xText, number, utf8_);
      y[place] = Number(yText, number, utf8_);
      // For GEO the first coordinate is the latitude and the second the longitude. The bounds
      // themselves, 90 and 180, pass.
      if (geo && std::fabs(x[place]) > 90) {
        RefuseAt(number, "latitude fora de -90..90 graus " + Quoted(xText, utf8_));
      }
      if (geo && std::fabs(y[place]) > 180) {
        RefuseAt(number, "longitude fora de -180..180 graus " + Quoted(yText, utf8_));
      }
      seen[place] = true;
    }
  }

  void ReadCoordinates(Instance& instance) const {
    // The distances of these types come from the coordinates, so a matrix would go unused; it is
    // refused rather than silently ignored.
    if (weights_.headerLine != 0) {
      RefuseAt(weights_.headerLine, "EDGE_WEIGHT_SECTION num arquivo de EDGE_WEIGHT_TYPE " +
                                        std::string(EdgeWeightTypeName(type_)));
    }
    if (nodes_.headerLine == 0) Refuse(filetext::kNoCoordinates);
    const std::int64_t n = CitiesOf(nodes_);
    ReadNodes(nodes_, n, type_ == EdgeWeightType::Geo, instance.X, instance.Y);
    // Display positions only draw a file whose distances come from the coordinates; they must
    // still be readable.
    if (display_.headerLine != 0) {
      std::vector<double> x;
      std::vector<double> y;
      // The vectors are dropped at the end of the block, so only the refusals matter. The degree
      // limits are off even in a GEO file, since these are positions for drawing.
      ReadNodes(display_, CitiesOf(display_), false, x, y);
    }
    instance.Cities = static_cast<std::int32_t>(n);
    if (type_ == EdgeWeightType::Geo) {
      // X and Y keep the degrees as the file gives them; the radians stand beside them, index for
      // index.
      instance.Latitude.reserve(instance.X.size());
      instance.Longitude.reserve(instance.Y.size());
      for (const double x : instance.X) instance.Latitude.push_back(GeoRadians(x));
      for (const double y : instance.Y) instance.Longitude.push_back(GeoRadians(y));
    }
  }

  void ReadExplicit(Instance& instance) const {
    // The number of cities is taken only from DIMENSION here; it is not worked out from how many
    // numbers the matrix section holds.
    if (dimensionLine_ == 0) Refuse("O arquivo EXPLICIT não diz DIMENSION");
    const std::int64_t n = dimension_;
    // Stands before anything of n * n size is allocated. At 8 bytes a cell, 1000 cities already
    // take 8000000 bytes, so a matrix has its own limit besides the one DIMENSION passed in
    // Keyword.
    if (n > ExplicitCityLimit) {
      RefuseAt(dimensionLine_,
               "DIMENSION " + Text(n) + " pede uma matriz de " + Text(8 * n * n) +
                   " bytes; o máximo para EXPLICIT é " + Text(ExplicitCityLimit) + " cidades (" +
                   Text(static_cast<std::int64_t>(InstanceMatrixByteLimit)) + " bytes)");
    }
    if (formatLine_ == 0) Refuse("O arquivo EXPLICIT não diz EDGE_WEIGHT_FORMAT");
    // Must precede the use of cells: the table gives FUNCTION the value All as a filler, which
    // would ask for n * n numbers.
    if (format_->function) {
      RefuseAt(formatLine_, "EDGE_WEIGHT_FORMAT FUNCTION não dá a matriz de EXPLICIT");
    }
    if (weights_.headerLine == 0) Refuse("O arquivo EXPLICIT não tem EDGE_WEIGHT_SECTION");
    const Cells cells = format_->cells;
    CheckCount(weights_, filetext::CellCount(cells, n), filetext::MatrixDemand(*format_, n));
    // Positions are optional here. With both sections the display one is used and the node one is
    // not read; with neither, X and Y stay empty, which is what UseEuclideanDistances tests.
    const Section* shown = display_.headerLine != 0 ? &display_
                           : nodes_.headerLine != 0 ? &nodes_
                                                    : nullptr;
    if (shown != nullptr) {
      CheckCount(*shown, n, DimensionDemand());
      ReadNodes(*shown, n, false, instance.X, instance.Y);
    }
    // Comes last, so that a bad city line is refused before the whole matrix is allocated and
    // parsed.
    ReadMatrix(cells, n, instance.Matrix);
    instance.Cities = static_cast<std::int32_t>(n);
  }

  void ReadMatrix(Cells cells, std::int64_t n, std::vector<double>& matrix) const {
    matrix.assign(static_cast<std::size_t>(n * n), 0.0);
    // Row by row: with n = 4 the distance from city index 1 to 2 is at 1 * 4 + 2 = 6.
    const auto at = [&matrix, n](std::int64_t i, std::int64_t j) -> double& {
      return matrix[static_cast<std::size_t>(i * n + j)];
    };
    CellWalk walk(cells, n);
    Lines lines(text_, weights_.offset, weights_.headerLine);
    std::string_view raw;
    const std::int64_t expected = filetext::CellCount(cells, n);
    std::int64_t read = 0;
    while (read < expected && lines.Next(raw)) {
      const int number = lines.Number();
      // Line breaks carry no meaning in a matrix. A number's cell follows from its place in the
      // sequence alone, which walk keeps across lines.
      Tokens tokens(raw);
      std::string_view token;
      while (read < expected && tokens.Next(token)) {
        ++read;
        const double value = Number(token, number, utf8_);
        if (value < 0) RefuseAt(number, "distância negativa " + Quoted(token, utf8_));
        // Taken before Advance, which moves on to the cell of the next number.
        const std::int64_t i = walk.Row();
        const std::int64_t j = walk.Column();
        walk.Advance();
        // A full matrix gives both halves; they must agree, for this is the symmetric problem.
        if (cells == Cells::All && j < i && at(j, i) != value) {
          // The cell (j, i) was stored when row j was read, before row i. Values are compared
          // exactly as doubles, so "5" and "5.0" agree while 5 and 5.1 do not.
          RefuseAt(number, "a matriz não é simétrica: da cidade " + Text(i + 1) + " à " +
                               Text(j + 1) + " o valor é " + Quoted(token, utf8_) + ", da cidade " +
                               Text(j + 1) + " à " + Text(i + 1) + " é " +
                               FloatText(at(j, i), '.'));
        }
        at(i, j) = value;
        // Mirroring lets a triangle fill the whole matrix. A format without the diagonal leaves
        // those cells at the 0.0 they were assigned.
        at(j, i) = value;
      }
    }
  }

  std::string_view text_;
  bool utf8_;
  std::string name_;
  long long dimension_ = 0;
  int dimensionLine_ = 0;  // 0 while the file has no DIMENSION
  EdgeWeightType type_ = EdgeWeightType::Euc2d;
  int typeLine_ = 0;
  const filetext::MatrixFormat* format_ = nullptr;  // null while the file has none
  int formatLine_ = 0;
  bool fixedEdges_ = false;
  int lastLine_ = 0;  // the last line that is not blank, EOF's if it has one
  Section nodes_{.name = "NODE_COORD_SECTION"};
  Section display_{.name = "DISPLAY_DATA_SECTION"};
  Section weights_{.name = "EDGE_WEIGHT_SECTION", .numbers = true};
};

// --- The report and plain lines ------------------------------------------------------------------

constexpr filetext::CityRules kInstanceRules{
    .capacity = static_cast<std::size_t>(InstanceCityLimit), .negatives = true};

// These formats name no distance type, so it is set here. Name stays empty for ReadInstanceFrom to
// fill. The readers have already held the count to the capacity in kInstanceRules, which leaves
// only the minimum to check.
Instance FromCities(const std::vector<City>& cities) {
  const auto count = static_cast<std::int64_t>(cities.size());
  if (count < InstanceCityMinimum) Refuse(TooFewCities(count));
  Instance instance;
  instance.Type = EdgeWeightType::Euclidean;
  instance.X.reserve(cities.size());
  instance.Y.reserve(cities.size());
  for (const City& city : cities) {
    instance.X.push_back(city.X);
    instance.Y.push_back(city.Y);
  }
  instance.Cities = static_cast<std::int32_t>(count);
  return instance;
}

}  // namespace

std::string InstanceFileTooLargeText() {
  // "512 MB" is fixed text while the bytes come from the constant, so a change of the limit has to
  // be made in both.
  return "O arquivo passa do limite de 512 MB (" + std::to_string(InstanceFileByteLimit) +
         " bytes)";
}

Instance ReadInstance(std::string_view bytes) {
  // Needed for callers that bring their own bytes; through ReadInstanceFrom the source has already
  // been given the same limit.
  if (bytes.size() > InstanceFileByteLimit) Refuse(InstanceFileTooLargeText());
  bytes = filetext::WithoutByteOrderMark(bytes);
  const bool utf8 = filetext::CheckedText(bytes, InstanceFileLineLimit);

  // This line alone picks the reader. Anything that is neither the title nor starts with a known
  // keyword goes to PlainCities, so a file opening with "FOO: 1" is refused there for an invalid
  // value.
  const std::string_view first = filetext::FirstContentLine(bytes);
  if (filetext::IsReportTitle(first)) {
    return FromCities(filetext::ReportCities(bytes, utf8, kInstanceRules));
  }
  if (filetext::IsTsplibKeyword(filetext::SplitKeyword(first).keyword)) {
    return TsplibInstanceReader(bytes, utf8).Read();
  }
  return FromCities(filetext::PlainCities(bytes, utf8, kInstanceRules));
}

Instance ReadInstanceFrom(FileSource& source, const std::string& path) {
  // The temporary string lasts until this statement ends, which covers the whole of ReadInstance.
  // The result must not keep views into it; the name, for one, is copied by KeptText.
  Instance instance = ReadInstance(
      filetext::DocumentBytes(source, path, InstanceFileByteLimit, InstanceFileTooLargeText()));
  // Applies to a TSPLIB file with no NAME or an empty one, and to reports and plain lines, which
  // carry no name.
  if (instance.Name.empty()) instance.Name = TsplibName(path);
  return instance;
}

void UseEuclideanDistances(Instance& instance) {
  // Also makes a second call harmless: the notice is not added twice.
  if (instance.Type == EdgeWeightType::Euclidean) return;
  // Tested before anything is changed, so a refused instance keeps its type and its matrix.
  if (instance.X.empty()) {
    Refuse("O arquivo não tem coordenadas para distâncias euclidianas, só a matriz EXPLICIT");
  }
  // Asks for the old type, so it must come before Type is overwritten. The notice is appended,
  // with a blank between, to keep one about fixed edges.
  if (instance.Type == EdgeWeightType::Explicit) {
    instance.Notice += (instance.Notice.empty() ? "" : " ") + std::string(ExplicitNoticeText);
  }
  instance.Type = EdgeWeightType::Euclidean;
  // Only their own types read these; the memory of a large matrix goes back at once.
  std::vector<double>().swap(instance.Matrix);
  // Swapping with an empty temporary releases the memory, where clear would keep the capacity.
  std::vector<double>().swap(instance.Latitude);
  std::vector<double>().swap(instance.Longitude);
}
