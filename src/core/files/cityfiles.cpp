// Reading a city list from a file and writing a list and a tour as TSPLIB files.
#include "src/core/files/cityfiles.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "src/core/files/filetext.h"
#include "src/core/support/support.h"
#include "toolkit/plain/errors.h"

namespace {

using filetext::BlankSeparated;
using filetext::CheckedText;
using filetext::Count;
using filetext::CountText;
using filetext::IsLetter;
using filetext::IsTsplibKeyword;
using filetext::KeywordLine;
using filetext::kNoCities;
using filetext::kNoCoordinates;
using filetext::Lines;
using filetext::Quoted;
using filetext::Refuse;
using filetext::RefuseAt;
using filetext::Shown;
using filetext::SplitKeyword;
using filetext::Trimmed;

constexpr const char* kThreeDimensions = "O arquivo tem coordenadas em 3 dimensões";
// The report and plain-line readers get these limits as an argument. TsplibReader doesn't use
// them: NodeLine and Coordinate enforce the same capacity and sign rules, so both places have to
// change together.
constexpr filetext::CityRules kWindowRules{.capacity = CityCapacity, .negatives = false};

std::string TooManyCities() {
  return "o arquivo tem mais de " + IntText(CityCapacity) + " cidades; o máximo é " +
         IntText(CityCapacity);
}

// Callers use the result at once, so a refusal must leave by exception. Negative zero passes the
// sign test because -0.0 < 0 is false, and the last line turns it into plain 0.0.
double Coordinate(std::string_view token, char separator, int line, bool utf8) {
  const double value = filetext::Real(token, separator, line, utf8);
  if (value < 0) {
    RefuseAt(line, "coordenada negativa " + Quoted(token, utf8) + "; o mapa começa em 0");
  }
  // A "-0" is the map's origin like any other zero.
  return value == 0 ? 0.0 : value;
}

CityList ListOf(const std::vector<City>& cities) {
  CityList list;
  for (const City& city : cities) list.Add(city);
  return list;
}

// --- TSPLIB --------------------------------------------------------------------------------------

// One of the two coordinate sections, cities placed by their numbers as they come.
struct NodeSection {
  std::string_view name;
  int headerLine = 0;  // 0 while the file has none
  // Data lines taken so far, over all sections of this name.
  int count = 0;
  // Indexed by city number minus 1, like `cities`; a slot of `cities` holds a real position only
  // where this is true.
  std::array<bool, CityCapacity> seen{};
  std::array<City, CityCapacity> cities{};
};

// Result and CheckMatrix test only for Explicit, so a file that states no type is read like one
// with coordinates.
enum class EdgeWeights { Unstated, Coordinates, Explicit };

// Reads the text in one pass: Read sends each line to NodeLine, to the matrix count or to Keyword,
// and Result checks the whole only at the end, because DIMENSION may come after the sections it
// describes. The reader holds views, so the bytes must outlive it, and Read uses up the lines and
// can run only once.
class TsplibReader {
 public:
  TsplibReader(std::string_view text, bool utf8) : text_(text), lines_(text), utf8_(utf8) {}

  CityFile Read() {
    enum class Area { Keywords, Section, Matrix, Skipped };
    Area area = Area::Keywords;
    NodeSection* section = nullptr;
    std::string_view raw;
    while (lines_.Next(raw)) {
      const std::string_view line = Trimmed(raw);
      const int number = lines_.Number();
      if (line.empty()) continue;
      // Set before the EOF test below, so that the EOF line counts too.
      lastLine_ = number;
      // A data line never starts with a letter; a keyword always does.
      if (area != Area::Keywords && !IsLetter(line.front())) {
        // `section` is never null here: it is set in the same branch that sets Area::Section.
        if (area == Area::Section) NodeLine(*section, line, number);
        // The matrix is not the plane the window draws; it is only counted.
        if (area == Area::Matrix) matrix_.items += filetext::TokenCount(line);
        continue;
      }
      if (area == Area::Matrix) matrix_.endLine = number;
      area = Area::Keywords;
      const KeywordLine key = SplitKeyword(line);
      // Whatever follows EOF is not looked at.
      if (key.keyword == "EOF") break;
      if (key.keyword == "NODE_COORD_SECTION" || key.keyword == "DISPLAY_DATA_SECTION") {
        section = key.keyword == "NODE_COORD_SECTION" ? &nodes_ : &display_;
        // A second section of the same name continues the first: cities 1 to 3 in one and 4 to 5
        // in the next give a count of 5, while a number used in both is refused as repeated.
        // Messages keep pointing at the first header.
        if (section->headerLine == 0) section->headerLine = number;
        area = Area::Section;
      } else if (key.keyword == "EDGE_WEIGHT_SECTION" && matrix_.headerLine == 0) {
        // Only the first matrix is counted. A later one falls to the next branch and is skipped,
        // so its numbers can't inflate the count that CheckMatrix compares.
        matrix_.headerLine = number;
        matrix_.offset = lines_.Offset();
        area = Area::Matrix;
      } else if (key.keyword == "EDGE_WEIGHT_SECTION" || key.keyword == "FIXED_EDGES_SECTION") {
        area = Area::Skipped;
      } else if (key.keyword == "EDGE_WEIGHT_FORMAT") {
        format_ = &filetext::MatrixFormatOf(key.value, number, utf8_);
      } else {
        Keyword(key, number);
      }
    }
    return Result();
  }

 private:
  // Handles the keywords that open no section. A repeated DIMENSION or EDGE_WEIGHT_TYPE overrides
  // the earlier one, and a known keyword without a branch here is accepted silently.
  void Keyword(const KeywordLine& key, int line) {
    const std::string_view value = key.value;
    if (key.keyword == "TYPE") {
      if (value != "TSP") Refuse("O arquivo não é do tipo TSP (TYPE: " + Shown(value, utf8_) + ")");
    } else if (key.keyword == "DIMENSION") {
      const long long count = Count(value);
      if (count < 0) RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      // Tested while the value is still a long long, so the cast to int below can't cut it. A
      // DIMENSION of 0 passes here; with an empty section it ends in Result's refusal for having
      // no cities.
      if (count > CityCapacity) {
        Refuse("O arquivo tem " + std::string(CountText(value)) + " cidades; o máximo é " +
               IntText(CityCapacity));
      }
      dimension_ = static_cast<int>(count);
    } else if (key.keyword == "EDGE_WEIGHT_TYPE") {
      if (value == "EUC_2D" || value == "CEIL_2D" || value == "ATT" || value == "GEO" ||
          value == "MAN_2D" || value == "MAX_2D") {
        // Which of these distances the file names is not kept: the coordinates are taken as plane
        // x and y in each case, GEO included.
        weights_ = EdgeWeights::Coordinates;
      } else if (value == "EXPLICIT") {
        weights_ = EdgeWeights::Explicit;
      } else if (value == "EUC_3D" || value == "MAN_3D" || value == "MAX_3D") {
        Refuse(kThreeDimensions);
      } else {
        RefuseAt(line, "EDGE_WEIGHT_TYPE não suportado " + Quoted(value, utf8_));
      }
    } else if (key.keyword == "NODE_COORD_TYPE") {
      if (value == "THREED_COORDS") Refuse(kThreeDimensions);
      if (value != "TWOD_COORDS" && value != "NO_COORDS") {
        RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      }
    } else if (key.keyword == "DISPLAY_DATA_TYPE") {
      if (value != "TWOD_DISPLAY" && value != "COORD_DISPLAY" && value != "NO_DISPLAY") {
        RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      }
    } else if (!IsTsplibKeyword(key.keyword)) {
      RefuseAt(line, "palavra-chave desconhecida " + Quoted(key.keyword, utf8_));
    }
    // NAME, COMMENT, CAPACITY and EDGE_DATA_FORMAT say nothing about where the cities lie.
  }

  // The order of the checks decides which fault the user is told. In "3 abc" the bad x is reported
  // before the missing y, because x is read before the third token is asked for.
  void NodeLine(NodeSection& section, std::string_view line, int number) {
    const std::vector<std::string_view> tokens = BlankSeparated(line);
    if (++section.count > CityCapacity) RefuseAt(number, TooManyCities());
    const long long city = Count(tokens[0]);
    // This range test protects the index into the fixed arrays below; text that is no count comes
    // back negative and is refused here as well.
    if (city < 1 || city > CityCapacity) {
      RefuseAt(number, "número de cidade inválido " + Quoted(tokens[0], utf8_));
    }
    const auto place = static_cast<std::size_t>(city - 1);
    if (section.seen[place]) RefuseAt(number, "a cidade " + IntText(city) + " se repete");
    // Four tokens are a number with x, y and z, so the file is refused as three-dimensional
    // without reading the values.
    if (tokens.size() == 4) Refuse(kThreeDimensions);
    if (tokens.size() > 4) RefuseAt(number, "valor a mais " + Quoted(tokens[4], utf8_));
    if (tokens.size() < 2) RefuseAt(number, "falta a coordenada x");
    const double x = Coordinate(tokens[1], '.', number, utf8_);
    if (tokens.size() < 3) RefuseAt(number, "falta a coordenada y");
    const double y = Coordinate(tokens[2], '.', number, utf8_);
    section.seen[place] = true;
    section.cities[place] = {x, y};
  }

  void CheckSection(const NodeSection& section) const {
    if (section.headerLine == 0) return;
    if (dimension_ >= 0 && section.count != dimension_) {
      Refuse("DIMENSION é " + IntText(dimension_) + ", mas " + std::string(section.name) + " tem " +
             IntText(section.count) + " cidades");
    }
    // Numbers are distinct by now, so finding 1 to count all present proves that none lies above
    // count. Lines for cities 1, 2 and 4 give a count of 3, and city 3 is reported missing. Result
    // relies on this to read the first count slots.
    for (int city = 1; city <= section.count; ++city) {
      if (!section.seen[static_cast<std::size_t>(city - 1)]) {
        RefuseAt(section.headerLine,
                 std::string(section.name) + " não tem a cidade " + IntText(city));
      }
    }
  }

  // A matrix of the wrong size is a file cut short or mistyped, whatever the window makes of its
  // display positions; the reader of any size refuses it in the same words. Without DIMENSION the
  // display section tells the cities.
  void CheckMatrix() const {
    if (weights_ != EdgeWeights::Explicit || matrix_.headerLine == 0) return;
    // Without a format, or with one given by a function, there is no number of cells to compare
    // with.
    if (format_ == nullptr || format_->function) return;
    // A DIMENSION of 0 still wins over the display count, and the next line then skips the check.
    const std::int64_t n = dimension_ >= 0 ? dimension_ : display_.count;
    if (n < 1) return;
    filetext::CheckCount(text_, matrix_, filetext::CellCount(format_->cells, n),
                         filetext::MatrixDemand(*format_, n), lastLine_);
  }

  // Both coordinate sections are checked although only one is used, so a faulty display section
  // also refuses a file drawn from its node coordinates. An EXPLICIT file with node coordinates
  // but no display section is refused as having no coordinates.
  CityFile Result() const {
    CheckMatrix();
    CheckSection(nodes_);
    CheckSection(display_);
    // Display positions are all an EXPLICIT file can show; the matrix itself is not the plane.
    const bool onDisplay = weights_ == EdgeWeights::Explicit;
    const NodeSection& used = onDisplay ? display_ : nodes_;
    if (used.headerLine == 0) Refuse(kNoCoordinates);
    if (used.count < 1) Refuse(kNoCities);
    CityFile file;
    for (int city = 0; city < used.count; ++city) {
      file.Cities.Add(used.cities[static_cast<std::size_t>(city)]);
    }
    if (onDisplay) file.Notice = ExplicitNoticeText;
    return file;
  }

  // The text that the matrix offset taken from `lines_` refers to; CheckMatrix passes both on
  // together.
  std::string_view text_;
  Lines lines_;
  bool utf8_;
  int dimension_ = -1;  // -1 while not given
  int lastLine_ = 0;    // the last line that is not blank, EOF's if it has one
  EdgeWeights weights_ = EdgeWeights::Unstated;
  const filetext::MatrixFormat* format_ = nullptr;  // null while the file has none
  filetext::Section matrix_{.name = "EDGE_WEIGHT_SECTION", .numbers = true};
  NodeSection nodes_{.name = "NODE_COORD_SECTION"};
  NodeSection display_{.name = "DISPLAY_DATA_SECTION"};
};

// --- Writing -------------------------------------------------------------------------------------

// One "_" for each character outside printable ASCII (a UTF-8 sequence counts once), so that the
// file stays ASCII and one line.
std::string AsciiName(const std::string& name) {
  std::string ascii;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // UTF-8 continuation bytes add nothing, since the lead byte has already given the "_": "São"
    // becomes "S_o".
    if (byte >= 0x80 && byte < 0xC0) continue;
    ascii += byte >= 0x20 && byte < 0x7F ? c : '_';
  }
  const std::string_view trimmed = Trimmed(ascii);
  // The view points into the local string, so both branches return a copy. A name that is empty or
  // only blanks becomes "vorel".
  return trimmed.empty() ? std::string("vorel") : std::string(trimmed);
}

}  // namespace

std::string CityFileTooLargeText() {
  // The "10 MB" is fixed text while the byte count follows the constant, so changing the limit
  // means editing both.
  return "O arquivo passa do limite de 10 MB (" + std::to_string(CityFileByteLimit) + " bytes)";
}

CityFile ReadCityFileFrom(FileSource& source, const std::string& path) {
  return ReadCityFile(
      filetext::DocumentBytes(source, path, CityFileByteLimit, CityFileTooLargeText()));
}

CityFile ReadCityFile(std::string_view bytes) {
  // Repeated here for callers that pass bytes directly and not through ReadCityFileFrom.
  if (bytes.size() > CityFileByteLimit) Refuse(CityFileTooLargeText());
  bytes = filetext::WithoutByteOrderMark(bytes);
  // The flag only tells the readers how to decode the text they take or quote in messages; the
  // bytes stay as they are.
  const bool utf8 = CheckedText(bytes, CityFileLineLimit);

  const std::string_view first = filetext::FirstContentLine(bytes);
  if (filetext::IsReportTitle(first)) {
    return {ListOf(filetext::ReportCities(bytes, utf8, kWindowRules)), ""};
  }
  if (IsTsplibKeyword(SplitKeyword(first).keyword)) return TsplibReader(bytes, utf8).Read();
  // The fallback: a first line that is neither the title nor a known keyword is left to the plain
  // reader to accept or refuse.
  return {ListOf(filetext::PlainCities(bytes, utf8, kWindowRules)), ""};
}

// Cities are numbered from 1 in list order, as NodeLine expects them. An empty list still gives a
// complete file with DIMENSION 0, which ReadCityFile refuses for having no cities.
std::string TsplibText(const CityList& cities, const std::string& name) {
  std::string text = "NAME : " + AsciiName(name) +
                     "\n"
                     "COMMENT : Vorel\n"
                     "TYPE : TSP\n"
                     "DIMENSION : " +
                     IntText(cities.Count()) +
                     "\n"
                     "EDGE_WEIGHT_TYPE : EUC_2D\n"
                     "NODE_COORD_SECTION\n";
  for (int i = 1; i <= cities.Count(); ++i) {
    text += IntText(i) + " " + ShortestText(cities[i].X) + " " + ShortestText(cities[i].Y) + "\n";
  }
  text += "EOF\n";
  return text;
}

// The numbers are written as given, so they match a TsplibText file only if the tour counts cities
// from 1. ReadCityFile refuses this output, as its TYPE is not TSP.
std::string TourText(const std::vector<int>& tour, const std::string& name) {
  std::string text = "NAME : " + AsciiName(name) +
                     "\n"
                     "TYPE : TOUR\n"
                     "DIMENSION : " +
                     IntText(static_cast<std::int64_t>(tour.size())) +
                     "\n"
                     "TOUR_SECTION\n";
  for (const int city : tour) text += IntText(city) + "\n";
  text += "-1\nEOF\n";
  return text;
}

// "maps/old.city.tsp" gives "old.city", ".tsp" stays whole, and "maps/" gives "vorel". Only "/"
// separates folders. Characters outside ASCII stay; AsciiName replaces them when the name is
// written.
std::string TsplibName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Without this, ".." would lose its last dot below and come out as ".".
  if (file == "." || file == "..") file.clear();
  // A leading dot starts a hidden file's name, not an extension.
  const std::size_t dot = file.find_last_of('.');
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file.empty() ? std::string("vorel") : file;
}
