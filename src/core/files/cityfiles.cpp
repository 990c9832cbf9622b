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

#include "src/core/support/support.h"
#include "src/core/support/utf8.h"
#include "toolkit/plain/errors.h"

namespace {

// --- Messages ------------------------------------------------------------------------------------

[[noreturn]] void Refuse(const std::string& text) {
  throw CityFileError(text);
}

[[noreturn]] void RefuseAt(int line, const std::string& text) {
  Refuse("Linha " + IntText(line) + ": " + text);
}

// A value as the message shows it: shortened, so that a 10,000-byte token does not fill the error
// box, and in UTF-8 whatever the file's code page, so that the message itself stays text.
std::string Shown(std::string_view value, bool utf8) {
  constexpr std::size_t kShownCharacters = 40;
  std::string shown;
  std::size_t characters = 0;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = utf8 && (byte & 0xC0U) == 0x80U;
    if (!continuation) {
      if (characters == kShownCharacters) return shown + "...";
      ++characters;
    }
    shown += utf8 || byte < 0x80 ? c : '?';
  }
  return shown;
}

std::string Quoted(std::string_view value, bool utf8) {
  // Appended rather than "\"" + Shown(...): once inlined at -O2 and -O3, GCC 12 takes a literal
  // put before a temporary string for an overlapping copy (a known false positive of its
  // -Wrestrict), which stops a Release build with -Werror.
  std::string quoted = "\"";
  quoted += Shown(value, utf8);
  quoted += '"';
  return quoted;
}

std::string HexByte(unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "0x";
  text += kDigits[byte >> 4U];
  text += kDigits[byte & 0x0FU];
  return text;
}

constexpr const char* kThreeDimensions = "O arquivo tem coordenadas em 3 dimensões";
constexpr const char* kNoCoordinates = "O arquivo não tem coordenadas";
constexpr const char* kNoCities = "O arquivo não tem cidades";

std::string TooManyCities() {
  return "o arquivo tem mais de " + IntText(CityCapacity) + " cidades; o máximo é " +
         IntText(CityCapacity);
}

// --- Text ----------------------------------------------------------------------------------------

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> BlankSeparated(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at > start) tokens.push_back(text.substr(start, at - start));
  }
  return tokens;
}

std::vector<std::string_view> Fields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    fields.push_back(
        Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Bytes the Windows-1252 code page leaves undefined; elsewhere they are UTF-8 continuations.
bool UndefinedIn1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// A file is text when no byte is a control character other than tab, line feed and carriage
// return, and it is either valid UTF-8 or, read as Windows-1252, holds no byte that code page
// leaves undefined. Checked before any parsing, stopping at the first line too long or byte
// that is not text. True when the text is UTF-8.
bool CheckedText(std::string_view bytes) {
  int line = 1;
  std::size_t length = 0;
  int undefinedLine = 0;
  unsigned char undefinedByte = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n' || byte == '\r') {
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++line;
      length = 0;
      continue;
    }
    if (++length > CityFileLineLimit) {
      RefuseAt(line, "a linha tem mais de " + std::to_string(CityFileLineLimit) + " bytes");
    }
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      RefuseAt(line, "o arquivo não é de texto (byte " + HexByte(byte) + ")");
    }
    if (undefinedLine == 0 && UndefinedIn1252(byte)) {
      undefinedLine = line;
      undefinedByte = byte;
    }
  }
  const bool utf8 = ValidUtf8(bytes);
  if (undefinedLine != 0 && !utf8) {
    RefuseAt(undefinedLine, "o arquivo não é de texto (byte " + HexByte(undefinedByte) + ")");
  }
  return utf8;
}

// The lines of a text already checked, without their line ends (LF, CR LF or CR).
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool Next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t end = text_.find_first_of("\r\n", at_);
    ++number_;
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
      return true;
    }
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    return true;
  }
  // Of the line Next gave last, from 1.
  int Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// --- Numbers -------------------------------------------------------------------------------------

bool NonFiniteText(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return EqualIgnoringCase(text, "nan") || EqualIgnoringCase(text, "inf") ||
         EqualIgnoringCase(text, "infinity");
}

bool HasDigit(std::string_view text) {
  for (const char c : text) {
    if (IsDigit(c)) return true;
  }
  return false;
}

// The coordinate a token stands for, read as the program reads its own texts so that a value it
// wrote reads back bit for bit.
double Coordinate(std::string_view token, char separator, int line, bool utf8) {
  if (NonFiniteText(token)) RefuseAt(line, "valor não finito " + Quoted(token, utf8));
  // ParseReal takes a lone separator for zero; in a file it is no coordinate.
  if (!HasDigit(token)) RefuseAt(line, "valor inválido " + Quoted(token, utf8));
  double value = 0;
  try {
    value = ParseReal(token, separator);
  } catch (const ConversionError&) {
    RefuseAt(line, "valor inválido " + Quoted(token, utf8));
  } catch (const FloatError&) {
    RefuseAt(line, "valor fora do intervalo dos números reais " + Quoted(token, utf8));
  }
  if (value < 0) {
    RefuseAt(line, "coordenada negativa " + Quoted(token, utf8) + "; o mapa começa em 0");
  }
  // A "-0" is the map's origin like any other zero.
  return value == 0 ? 0.0 : value;
}

// Decimal digits only, without a limit on their number: -1 when the text is something else, and
// a value above every limit when it is larger than any count the program can hold.
long long Count(std::string_view text) {
  if (text.empty()) return -1;
  long long value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return -1;
    if (value <= 1'000'000'000) value = value * 10 + (c - '0');
  }
  return value;
}

// The digits without leading zeros, for messages that repeat a count as the file gives it.
std::string_view CountText(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

CityList ListOf(const std::vector<City>& cities) {
  CityList list;
  for (const City& city : cities) list.Add(city);
  return list;
}

// --- TSPLIB --------------------------------------------------------------------------------------

constexpr std::array<std::string_view, 15> kTsplibKeywords = {
    "NAME",
    "TYPE",
    "COMMENT",
    "DIMENSION",
    "CAPACITY",
    "EDGE_WEIGHT_TYPE",
    "EDGE_WEIGHT_FORMAT",
    "EDGE_DATA_FORMAT",
    "NODE_COORD_TYPE",
    "DISPLAY_DATA_TYPE",
    "NODE_COORD_SECTION",
    "DISPLAY_DATA_SECTION",
    "EDGE_WEIGHT_SECTION",
    "FIXED_EDGES_SECTION",
    "EOF",
};

// The keyword of a keyword line, and its value after "KEY : ", "KEY: " or "KEY ".
struct KeywordLine {
  std::string_view keyword;
  std::string_view value;
};

KeywordLine SplitKeyword(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ':' && !IsBlank(line[end])) ++end;
  std::string_view value = Trimmed(line.substr(end));
  if (!value.empty() && value.front() == ':') value = Trimmed(value.substr(1));
  return {line.substr(0, end), value};
}

bool IsTsplibKeyword(std::string_view word) {
  for (const std::string_view keyword : kTsplibKeywords) {
    if (keyword == word) return true;
  }
  return false;
}

// One of the two coordinate sections, cities placed by their numbers as they come.
struct NodeSection {
  std::string_view name;
  int headerLine = 0;  // 0 while the file has none
  int count = 0;
  std::array<bool, CityCapacity> seen{};
  std::array<City, CityCapacity> cities{};
};

enum class EdgeWeights { Unstated, Coordinates, Explicit };

class TsplibReader {
 public:
  TsplibReader(std::string_view text, bool utf8) : lines_(text), utf8_(utf8) {}

  CityFile Read() {
    enum class Area { Keywords, Section, Skipped };
    Area area = Area::Keywords;
    NodeSection* section = nullptr;
    std::string_view raw;
    while (lines_.Next(raw)) {
      const std::string_view line = Trimmed(raw);
      const int number = lines_.Number();
      if (line.empty()) continue;
      // A data line never starts with a letter; a keyword always does.
      if (area != Area::Keywords && !IsLetter(line.front())) {
        if (area == Area::Section) NodeLine(*section, line, number);
        continue;
      }
      area = Area::Keywords;
      const KeywordLine key = SplitKeyword(line);
      if (key.keyword == "EOF") break;
      if (key.keyword == "NODE_COORD_SECTION" || key.keyword == "DISPLAY_DATA_SECTION") {
        section = key.keyword == "NODE_COORD_SECTION" ? &nodes_ : &display_;
        if (section->headerLine == 0) section->headerLine = number;
        area = Area::Section;
      } else if (key.keyword == "EDGE_WEIGHT_SECTION" || key.keyword == "FIXED_EDGES_SECTION") {
        area = Area::Skipped;
      } else {
        Keyword(key, number);
      }
    }
    return Result();
  }

 private:
  void Keyword(const KeywordLine& key, int line) {
    const std::string_view value = key.value;
    if (key.keyword == "TYPE") {
      if (value != "TSP") Refuse("O arquivo não é do tipo TSP (TYPE: " + Shown(value, utf8_) + ")");
    } else if (key.keyword == "DIMENSION") {
      const long long count = Count(value);
      if (count < 0) RefuseAt(line, "valor inválido " + Quoted(value, utf8_));
      if (count > CityCapacity) {
        Refuse("O arquivo tem " + std::string(CountText(value)) + " cidades; o máximo é " +
               IntText(CityCapacity));
      }
      dimension_ = static_cast<int>(count);
    } else if (key.keyword == "EDGE_WEIGHT_TYPE") {
      if (value == "EUC_2D" || value == "CEIL_2D" || value == "ATT" || value == "GEO" ||
          value == "MAN_2D" || value == "MAX_2D") {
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
    // NAME, COMMENT, CAPACITY and the formats say nothing about where the cities lie.
  }

  void NodeLine(NodeSection& section, std::string_view line, int number) {
    const std::vector<std::string_view> tokens = BlankSeparated(line);
    if (++section.count > CityCapacity) RefuseAt(number, TooManyCities());
    const long long city = Count(tokens[0]);
    if (city < 1 || city > CityCapacity) {
      RefuseAt(number, "número de cidade inválido " + Quoted(tokens[0], utf8_));
    }
    const auto place = static_cast<std::size_t>(city - 1);
    if (section.seen[place]) RefuseAt(number, "a cidade " + IntText(city) + " se repete");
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
    for (int city = 1; city <= section.count; ++city) {
      if (!section.seen[static_cast<std::size_t>(city - 1)]) {
        RefuseAt(section.headerLine,
                 std::string(section.name) + " não tem a cidade " + IntText(city));
      }
    }
  }

  CityFile Result() const {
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

  Lines lines_;
  bool utf8_;
  int dimension_ = -1;  // -1 while not given
  EdgeWeights weights_ = EdgeWeights::Unstated;
  NodeSection nodes_{.name = "NODE_COORD_SECTION"};
  NodeSection display_{.name = "DISPLAY_DATA_SECTION"};
};

// --- The program's report ------------------------------------------------------------------------

// The first line as the program writes it, in Windows-1252 and as a UTF-8 copy would have it.
constexpr std::string_view kReportTitle1252 = "-------- RELATORIO DA OTIMIZA\xC7\xC3O --------";
constexpr std::string_view kReportTitleUtf8 = "-------- RELATORIO DA OTIMIZAÇÃO --------";
constexpr std::string_view kReportCityCount = "Quantidade de Cidades";

bool IsReportTitle(std::string_view line) {
  return line == kReportTitle1252 || line == kReportTitleUtf8;
}

bool IsCityTableHeader(std::string_view line) {
  const std::vector<std::string_view> words = BlankSeparated(line);
  return words.size() == 3 && words[0] == "CIDADE" && words[1] == "COORDENADA_X" &&
         words[2] == "COORDENADA_Y";
}

struct TableRow {
  int line;
  std::vector<std::string_view> fields;
};

// The separator the report was written with: the first one its coordinates show. A table of
// whole numbers and exponents only reads the same with either.
char ReportSeparator(const std::vector<TableRow>& rows) {
  for (const TableRow& row : rows) {
    for (std::size_t i = 1; i < row.fields.size() && i < 3; ++i) {
      for (const char c : row.fields[i]) {
        if (c == ',' || c == '.') return c;
      }
    }
  }
  return '.';
}

CityFile ReadReport(std::string_view text, bool utf8) {
  Lines lines(text);
  std::string_view raw;
  long long declared = -1;
  bool table = false;
  while (!table && lines.Next(raw)) {
    const std::string_view line = Trimmed(raw);
    if (line.starts_with(kReportCityCount)) {
      const std::string_view rest = Trimmed(line.substr(kReportCityCount.size()));
      if (rest.starts_with(':')) declared = Count(Trimmed(rest.substr(1)));
    }
    table = IsCityTableHeader(line);
  }
  if (!table) Refuse(kNoCoordinates);

  std::vector<TableRow> rows;
  while (lines.Next(raw)) {
    const std::string_view line = Trimmed(raw);
    if (line.empty()) break;
    if (rows.size() == static_cast<std::size_t>(CityCapacity)) {
      RefuseAt(lines.Number(), TooManyCities());
    }
    rows.push_back({lines.Number(), Fields(line, ':')});
  }
  const char separator = ReportSeparator(rows);
  std::vector<City> cities;
  for (const TableRow& row : rows) {
    const int expected = static_cast<int>(cities.size()) + 1;
    if (Count(row.fields[0]) != expected) {
      RefuseAt(row.line, "número de cidade inválido " + Quoted(row.fields[0], utf8) +
                             " (esperada a cidade " + IntText(expected) + ")");
    }
    if (row.fields.size() < 2) RefuseAt(row.line, "falta a coordenada x");
    const double x = Coordinate(row.fields[1], separator, row.line, utf8);
    if (row.fields.size() < 3) RefuseAt(row.line, "falta a coordenada y");
    const double y = Coordinate(row.fields[2], separator, row.line, utf8);
    if (row.fields.size() > 3) RefuseAt(row.line, "valor a mais " + Quoted(row.fields[3], utf8));
    cities.push_back({x, y});
  }
  // A report cut short still has a table; its own count tells.
  if (declared >= 0 && declared != static_cast<long long>(cities.size())) {
    Refuse("O relatório declara " + IntText(declared) + " cidades, mas a tabela tem " +
           IntText(static_cast<std::int64_t>(cities.size())));
  }
  if (cities.empty()) Refuse(kNoCities);
  return {ListOf(cities), ""};
}

// --- Plain lines ---------------------------------------------------------------------------------

// A semicolon or a comma, if the line has one, separates the two values; otherwise blanks do.
std::vector<std::string_view> PlainFields(std::string_view line) {
  if (line.find(';') != std::string_view::npos) return Fields(line, ';');
  if (line.find(',') != std::string_view::npos) return Fields(line, ',');
  return BlankSeparated(line);
}

CityFile ReadPlain(std::string_view text, bool utf8) {
  Lines lines(text);
  std::string_view raw;
  std::vector<City> cities;
  bool first = true;
  while (lines.Next(raw)) {
    const std::string_view line = Trimmed(raw);
    const int number = lines.Number();
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = PlainFields(line);
    const bool header = first && fields.size() == 2 && EqualIgnoringCase(fields[0], "x") &&
                        EqualIgnoringCase(fields[1], "y");
    first = false;
    if (header) continue;
    if (cities.size() == static_cast<std::size_t>(CityCapacity)) RefuseAt(number, TooManyCities());
    const double x = Coordinate(fields[0], '.', number, utf8);
    if (fields.size() < 2) RefuseAt(number, "falta a coordenada y");
    const double y = Coordinate(fields[1], '.', number, utf8);
    if (fields.size() > 2) RefuseAt(number, "valor a mais " + Quoted(fields[2], utf8));
    cities.push_back({x, y});
  }
  if (cities.empty()) Refuse(kNoCities);
  return {ListOf(cities), ""};
}

// --- Writing -------------------------------------------------------------------------------------

// One "_" for each character outside printable ASCII (a UTF-8 sequence counts once), so that the
// file stays ASCII and one line.
std::string AsciiName(const std::string& name) {
  std::string ascii;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xC0) continue;
    ascii += byte >= 0x20 && byte < 0x7F ? c : '_';
  }
  const std::string_view trimmed = Trimmed(ascii);
  return trimmed.empty() ? std::string("vorel") : std::string(trimmed);
}

}  // namespace

std::string CityFileTooLargeText() {
  return "O arquivo passa do limite de 10 MB (" + std::to_string(CityFileByteLimit) + " bytes)";
}

CityFile ReadCityFileFrom(FileSource& source, const std::string& path) {
  std::string bytes;
  try {
    bytes = source.ReadAll(path, CityFileByteLimit);
  } catch (const FileTooLargeError&) {
    // Refused as ReadCityFile refuses bytes over the limit, naming it, not as an input error.
    throw CityFileError(CityFileTooLargeText());
  }
  return ReadCityFile(bytes);
}

CityFile ReadCityFile(std::string_view bytes) {
  if (bytes.size() > CityFileByteLimit) Refuse(CityFileTooLargeText());
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const bool utf8 = CheckedText(bytes);

  Lines lines(bytes);
  std::string_view first;
  bool any = false;
  while (!any && lines.Next(first)) {
    first = Trimmed(first);
    any = !first.empty();
  }
  if (!any) Refuse("O arquivo está vazio");
  if (IsReportTitle(first)) return ReadReport(bytes, utf8);
  if (IsTsplibKeyword(SplitKeyword(first).keyword)) return TsplibReader(bytes, utf8).Read();
  return ReadPlain(bytes, utf8);
}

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

std::string TsplibName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file == "." || file == "..") file.clear();
  // A leading dot starts a hidden file's name, not an extension.
  const std::size_t dot = file.find_last_of('.');
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file.empty() ? std::string("vorel") : file;
}
