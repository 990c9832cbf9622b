// What the readers of city, instance, tour and table files share.
#include "src/core/files/filetext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/files/cityfiles.h"
#include "src/core/support/support.h"
#include "src/core/support/utf8.h"
#include "toolkit/plain/errors.h"

namespace filetext {

// --- Refusals ------------------------------------------------------------------------------------

void Refuse(const std::string& text) {
  // Ends each refusal by throwing, so functions such as MatrixFormatOf and FirstContentLine can
  // close on a call to it without returning a value.
  throw CityFileError(text);
}

void RefuseAt(int line, const std::string& text) {
  Refuse("Linha " + IntText(line) + ": " + text);
}

// Cuts by characters, not bytes: in UTF-8 a continuation byte is appended without being counted,
// so the cut cannot fall inside a character. With utf8 false every byte counts as one character,
// and those from 0x80 up become question marks.
std::string Shown(std::string_view value, bool utf8) {
  constexpr std::size_t kShownCharacters = 40;
  std::string shown;
  std::size_t characters = 0;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = utf8 && IsUtf8Continuation(byte);
    if (!continuation) {
      // Tested as the next character starts, so a value of exactly 40 characters is shown whole;
      // the dots appear only when a 41st exists.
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

// Only a count of exactly 1 takes the singular, so 0 gives "0 cidades".
std::string Counted(std::int64_t count, const char* one, const char* many) {
  return IntText(count) + " " + (count == 1 ? one : many);
}

namespace {

std::string HexByte(unsigned char byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "0x";
  // The high four bits come first, then the low four: 0x1B gives the digits 1 and B, hence "0x1B".
  text += kDigits[byte >> 4U];
  text += kDigits[byte & 0x0FU];
  return text;
}

// Bytes the Windows-1252 code page leaves undefined; elsewhere they are UTF-8 continuations.
bool UndefinedIn1252(unsigned char byte) {
  // A match alone does not make the text wrong: in UTF-8 the letter "Á" is the bytes C3 81, and 81
  // is on this list. CheckedText therefore only notes such a byte and decides once it knows
  // whether the whole text is UTF-8.
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Drops one sign and then compares all that is left, so "-INF" and "+nan" match but "info" does
// not. Real asks this before HasDigit, because these words hold no digit and would otherwise be
// refused as merely invalid.
bool NonFiniteText(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return EqualIgnoringCase(text, "nan") || EqualIgnoringCase(text, "inf") ||
         EqualIgnoringCase(text, "infinity");
}

// A necessary condition, not a full check: "abc1" passes here and is left for ParseReal to judge.
bool HasDigit(std::string_view text) {
  for (const char c : text) {
    if (IsDigit(c)) return true;
  }
  return false;
}

}  // namespace

// --- Characters and tokens -----------------------------------------------------------------------

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The tokens are views into the caller's text, which must outlive them. Text made only of blanks
// gives an empty list.
std::vector<std::string_view> BlankSeparated(std::string_view text) {
  std::vector<std::string_view> tokens;
  Tokens cursor(text);
  std::string_view token;
  while (cursor.Next(token)) tokens.push_back(token);
  return tokens;
}

// Unlike BlankSeparated this keeps empty pieces: "1;;2" gives three fields, the middle one empty,
// and an empty text gives one empty field. Callers can therefore read fields[0] without a test.
std::vector<std::string_view> Fields(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    fields.push_back(
        Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return fields;
    // The separator was found inside the text, so start is at most text.size(), where find and
    // substr are still valid. A separator at the end thus adds a last empty field: "1;" gives "1"
    // and "".
    start = end + 1;
  }
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds A to Z only, by their ASCII distance of 32, so the result does not depend on the
    // locale. Accented letters must match byte for byte.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// --- The file as the user names it --------------------------------------------------------------

std::string DocumentBytes(FileSource& source, const std::string& path, std::size_t limit,
                          const std::string& tooLarge) {
  try {
    return source.ReadRegular(path, limit);
  } catch (const FileTooLargeError&) {
    // Refused as the readers refuse bytes over the limit, naming it, not as an input error.
    Refuse(tooLarge);
  } catch (const NotRegularFileError& error) {
    // A pipe would read as whatever it holds at that moment, most often nothing, and then be
    // refused as an empty file; the user needs to hear what the path names.
    const char* kind = error.Kind() == FileKind::Pipe     ? "um pipe nomeado"
                       : error.Kind() == FileKind::Socket ? "um socket"
                                                          : "um dispositivo";
    // Both handlers end in Refuse, which does not return, so no value is needed after the try.
    // Other exceptions from the source pass through to the caller unchanged.
    Refuse(std::string("Este caminho não é um arquivo comum (é ") + kind + ")");
  }
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  // UTF-32's little-endian mark begins with UTF-16's, so it is looked for first.
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    // ASCII characters saved in UTF-32 or UTF-16 carry zero bytes. CheckedText would refuse those
    // as a file that is not text, without telling the user how to save it.
    Refuse("Linha 1: o arquivo está em UTF-32; salve-o como UTF-8 ou ASCII");
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    Refuse("Linha 1: o arquivo está em UTF-16; salve-o como UTF-8 ou ASCII");
  }
  // Left in place, the mark would stick to the first line, and neither the report's title nor a
  // TSPLIB keyword would match there.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

// --- Text ----------------------------------------------------------------------------------------

// Checked before any parsing, so that no reader meets a byte it cannot show.
bool CheckedText(std::string_view bytes, std::size_t lineLimit) {
  int line = 1;
  std::size_t length = 0;
  int undefinedLine = 0;
  unsigned char undefinedByte = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\n' || byte == '\r') {
      // CR LF is one line end. Without this skip each line of a Windows file would count twice,
      // and the numbers would no longer agree with those of Lines.
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      ++line;
      length = 0;
      continue;
    }
    // Line ends are not counted, so a line of exactly lineLimit bytes passes and one more byte
    // refuses it.
    if (++length > lineLimit) {
      RefuseAt(line, "a linha tem mais de " + std::to_string(lineLimit) + " bytes");
    }
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      RefuseAt(line, "o arquivo não é de texto (byte " + HexByte(byte) + ")");
    }
    // Keeps the first such byte only. Lines count from 1, so 0 can stand for none found.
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

// --- Numbers -------------------------------------------------------------------------------------

double Real(std::string_view token, char separator, int line, bool utf8) {
  if (NonFiniteText(token)) RefuseAt(line, "valor não finito " + Quoted(token, utf8));
  // ParseReal takes a lone separator for zero; in a file it is no number.
  if (!HasDigit(token)) RefuseAt(line, "valor inválido " + Quoted(token, utf8));
  // The two handlers tell a text that is no number from a number that does not fit a double, so
  // that the user knows which of the two to mend.
  try {
    return ParseReal(token, separator);
  } catch (const ConversionError&) {
    RefuseAt(line, "valor inválido " + Quoted(token, utf8));
  } catch (const FloatError&) {
    RefuseAt(line, "valor fora do intervalo dos números reais " + Quoted(token, utf8));
  }
}

long long Count(std::string_view text) {
  // Empty is -1 rather than 0, so a keyword without a value or a missing city number is refused as
  // invalid instead of being read as zero.
  if (text.empty()) return -1;
  long long value = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return -1;
    // Growth stops once the value is above 10^9, so the largest result is 10 * 10^9 + 9 and no
    // length of text can overflow. The loop still goes on to check the rest: twelve nines followed
    // by an "x" give -1.
    if (value <= 1'000'000'000) value = value * 10 + (c - '0');
  }
  return value;
}

// The last digit stays even when it is a zero, so "000" becomes "0" and not an empty text.
std::string_view CountText(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// --- TSPLIB keywords -----------------------------------------------------------------------------

namespace {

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

}  // namespace

KeywordLine SplitKeyword(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ':' && !IsBlank(line[end])) ++end;
  // When the keyword stands alone, end equals line.size() and substr gives an empty view, so the
  // value is empty.
  std::string_view value = Trimmed(line.substr(end));
  // Removes one colon only: "NAME : a:b" gives the value "a:b".
  if (!value.empty() && value.front() == ':') value = Trimmed(value.substr(1));
  return {line.substr(0, end), value};
}

// Compares exactly, case included. ReadInstance asks it to tell a TSPLIB file from plain lines,
// and Keyword to tell a known keyword it ignores from an unknown one.
bool IsTsplibKeyword(std::string_view word) {
  for (const std::string_view keyword : kTsplibKeywords) {
    if (keyword == word) return true;
  }
  return false;
}

// --- TSPLIB matrices and the counts of sections ------------------------------------------------

namespace {

// The order of the cells matters as much as their set, because numbers are placed by position
// alone. UPPER_COL of three cities lists (0,1), (0,2), (1,2); swapped these are (1,0), (2,0),
// (2,1), which is the order of LOWER_ROW. The cells of FUNCTION are only a filler, as it lists no
// matrix.
constexpr MatrixFormat kMatrixFormats[] = {
    {"FUNCTION", true, MatrixCells::All},
    {"FULL_MATRIX", false, MatrixCells::All},
    {"UPPER_ROW", false, MatrixCells::Upper},
    {"LOWER_ROW", false, MatrixCells::Lower},
    {"UPPER_DIAG_ROW", false, MatrixCells::UpperDiag},
    {"LOWER_DIAG_ROW", false, MatrixCells::LowerDiag},
    {"UPPER_COL", false, MatrixCells::Lower},
    {"LOWER_COL", false, MatrixCells::Upper},
    {"UPPER_DIAG_COL", false, MatrixCells::LowerDiag},
    {"LOWER_DIAG_COL", false, MatrixCells::UpperDiag},
};

}  // namespace

// The reference is to an entry of the constant table, so a caller may keep its address, as
// TsplibInstanceReader does.
const MatrixFormat& MatrixFormatOf(std::string_view name, int line, bool utf8) {
  for (const MatrixFormat& format : kMatrixFormats) {
    if (format.name == name) return format;
  }
  RefuseAt(line, "EDGE_WEIGHT_FORMAT não suportado " + Quoted(name, utf8));
}

// For 4 cities this gives 16 cells for All, 6 for a triangle without the diagonal and 10 with it.
// One of two neighbouring integers is even, so the halving loses nothing.
std::int64_t CellCount(MatrixCells cells, std::int64_t n) {
  switch (cells) {
    case MatrixCells::All:
      return n * n;
    case MatrixCells::Upper:
    case MatrixCells::Lower:
      return n * (n - 1) / 2;
    case MatrixCells::UpperDiag:
    case MatrixCells::LowerDiag:
      break;
  }
  return n * (n + 1) / 2;
}

std::string MatrixDemand(const MatrixFormat& format, std::int64_t n) {
  return "EDGE_WEIGHT_FORMAT " + std::string(format.name) + " de " + IntText(n) + " cidades pede " +
         IntText(CellCount(format.cells, n));
}

std::int64_t TokenCount(std::string_view line) {
  Tokens tokens(line);
  std::string_view token;
  std::int64_t count = 0;
  while (tokens.Next(token)) ++count;
  return count;
}

// Walks the section again from its start, counting as the first pass did. Finding the line this
// way when a refusal needs it spares the first pass from storing a line for each item.
int LineOfItem(std::string_view text, const Section& section, std::int64_t index) {
  Lines lines(text, section.offset, section.headerLine);
  std::string_view raw;
  std::int64_t seen = 0;
  while (lines.Next(raw)) {
    const std::string_view line = Trimmed(raw);
    seen += section.numbers ? TokenCount(line) : (line.empty() ? 0 : 1);
    // The item's line is the one that takes seen past index. With three numbers a line and index
    // 5, seen is 3 after the first line and 6 after the second, so the second is returned.
    if (seen > index) return lines.Number();
  }
  return lines.Number();
}

void CheckCount(std::string_view text, const Section& section, std::int64_t expected,
                const std::string& demand, int lastLine) {
  if (section.items == expected) return;
  const std::string name(section.name);
  const std::string found = section.numbers ? Counted(section.items, "número", "números")
                                            : Counted(section.items, "cidade", "cidades");
  // Items count from 0, so index expected is the first one too many: with 5 expected, the sixth.
  if (section.items > expected) {
    RefuseAt(LineOfItem(text, section, expected), name + " tem " + found + ", mas " + demand);
  }
  // No keyword closed this section, so there is no line to blame and the message says where the
  // file stops instead.
  if (section.endLine == 0) {
    Refuse("O arquivo termina na linha " + IntText(lastLine) + ": " + name + " tem " + found +
           ", mas " + demand);
  }
  RefuseAt(section.endLine, name + " termina com " + found + ", mas " + demand);
}

// --- The program's report and plain lines --------------------------------------------------------

namespace {

constexpr std::string_view kReportTitle1252 = "-------- RELATORIO DA OTIMIZA\xC7\xC3O --------";
constexpr std::string_view kReportTitleUtf8 = "-------- RELATORIO DA OTIMIZAÇÃO --------";
constexpr std::string_view kReportCityCount = "Quantidade de Cidades";

std::string TooManyCities(std::size_t capacity) {
  const auto count = static_cast<std::int64_t>(capacity);
  return "o arquivo tem mais de " + IntText(count) + " cidades; o máximo é " + IntText(count);
}

double Coordinate(std::string_view token, char separator, int line, bool utf8,
                  const CityRules& rules) {
  const double value = Real(token, separator, line, utf8);
  // A negative zero is not less than 0, so "-0" passes even where negative coordinates are
  // refused.
  if (value < 0 && !rules.negatives) {
    RefuseAt(line, "coordenada negativa " + Quoted(token, utf8) + "; o mapa começa em 0");
  }
  // A "-0" is the origin like any other zero.
  return value == 0 ? 0.0 : value;
}

// Whether Real would take the token, a value out of range included (Real names that itself).
bool ReadsAsReal(std::string_view token) {
  if (NonFiniteText(token) || !HasDigit(token)) return false;
  try {
    // The value is dropped; only whether ParseReal accepts the token counts. The point is fixed
    // because PlainCities, which asks, reads its coordinates with it.
    ParseReal(token, '.');
  } catch (const ConversionError&) {
    return false;
  } catch (const FloatError&) {
  }
  return true;
}

// Compares words rather than the line, so the width of the gaps between the columns does not
// matter.
bool IsCityTableHeader(std::string_view line) {
  const std::vector<std::string_view> words = BlankSeparated(line);
  return words.size() == 3 && words[0] == "CIDADE" && words[1] == "COORDENADA_X" &&
         words[2] == "COORDENADA_Y";
}

// A row split but not yet parsed: the decimal separator is known only once the rows have been
// collected. The line number is kept for refusals, and the fields are views into the report's
// text.
struct TableRow {
  int line;
  std::vector<std::string_view> fields;
};

// The separator the report was written with: the first one its coordinates show. A table of
// whole numbers and exponents only reads the same with either.
char ReportSeparator(const std::vector<TableRow>& rows) {
  // Field 0 is the city number, so only fields 1 and 2 are searched. If the rows are "1: 10: 20"
  // and "2: 3,5: 4", the first shows nothing and the second settles on the comma.
  for (const TableRow& row : rows) {
    for (std::size_t i = 1; i < row.fields.size() && i < 3; ++i) {
      for (const char c : row.fields[i]) {
        if (c == ',' || c == '.') return c;
      }
    }
  }
  return '.';
}

// A semicolon or a comma, if the line has one, separates the two values; otherwise blanks do.
std::vector<std::string_view> PlainFields(std::string_view line) {
  // Looked for first, so a line with both marks is split at the semicolons and its commas stay
  // inside the fields.
  if (line.find(';') != std::string_view::npos) return Fields(line, ';');
  if (line.find(',') != std::string_view::npos) return Fields(line, ',');
  return BlankSeparated(line);
}

}  // namespace

bool IsReportTitle(std::string_view line) {
  return line == kReportTitle1252 || line == kReportTitleUtf8;
}

std::vector<City> ReportCities(std::string_view text, bool utf8, const CityRules& rules) {
  // One cursor serves two loops: the first stops just after the table's header, and the second
  // goes on from there to the first blank line. Parsing waits until all rows are in.
  Lines lines(text);
  std::string_view raw;
  long long declared = -1;
  bool table = false;
  while (!table && lines.Next(raw)) {
    const std::string_view line = Trimmed(raw);
    if (line.starts_with(kReportCityCount)) {
      const std::string_view rest = Trimmed(line.substr(kReportCityCount.size()));
      // Count gives -1 for a text that is no number, the same as when nothing is declared, so an
      // unreadable count only drops the comparison at the end.
      if (rest.starts_with(':')) declared = Count(Trimmed(rest.substr(1)));
    }
    table = IsCityTableHeader(line);
  }
  if (!table) Refuse(kNoCoordinates);

  std::vector<TableRow> rows;
  while (lines.Next(raw)) {
    const std::string_view line = Trimmed(raw);
    if (line.empty()) break;
    if (rows.size() == rules.capacity) RefuseAt(lines.Number(), TooManyCities(rules.capacity));
    rows.push_back({lines.Number(), Fields(line, ':')});
  }
  const char separator = ReportSeparator(rows);
  std::vector<City> cities;
  cities.reserve(rows.size());
  for (const TableRow& row : rows) {
    const auto expected = static_cast<std::int64_t>(cities.size()) + 1;
    // Cities must run 1, 2, 3 without a gap. A field that is no number counts as -1, which equals
    // no expected number, so one test covers both cases.
    if (Count(row.fields[0]) != expected) {
      RefuseAt(row.line, "número de cidade inválido " + Quoted(row.fields[0], utf8) +
                             " (esperada a cidade " + IntText(expected) + ")");
    }
    if (row.fields.size() < 2) RefuseAt(row.line, "falta a coordenada x");
    const double x = Coordinate(row.fields[1], separator, row.line, utf8, rules);
    if (row.fields.size() < 3) RefuseAt(row.line, "falta a coordenada y");
    const double y = Coordinate(row.fields[2], separator, row.line, utf8, rules);
    if (row.fields.size() > 3) RefuseAt(row.line, "valor a mais " + Quoted(row.fields[3], utf8));
    cities.push_back({x, y});
  }
  // A report cut short still has a table; its own count tells.
  if (declared >= 0 && declared != static_cast<long long>(cities.size())) {
    Refuse("O relatório declara " + IntText(declared) + " cidades, mas a tabela tem " +
           IntText(static_cast<std::int64_t>(cities.size())));
  }
  // Reached with an empty table only when the report declares 0 or no readable count; otherwise
  // the mismatch above has been refused.
  if (cities.empty()) Refuse(kNoCities);
  return cities;
}

std::vector<City> PlainCities(std::string_view text, bool utf8, const CityRules& rules) {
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
    // Cleared by the first line that is neither blank nor a comment, header or not. A later "x y"
    // is therefore taken as a city and refused as an invalid value.
    first = false;
    if (header) continue;
    if (cities.size() == rules.capacity) RefuseAt(number, TooManyCities(rules.capacity));
    // Where the comma is the decimal mark, "0,5 0" reads as the values "0" and "5 0": a refusal
    // that named the second alone would not show why. Looked into only once a value fails, so
    // that the lines that read cost nothing more.
    const bool commas =
        line.find(';') == std::string_view::npos && line.find(',') != std::string_view::npos;
    const auto withReason = [&](const std::string& reason) {
      RefuseAt(number, reason + " em " + Quoted(line, utf8) +
                           ": a vírgula é lida como separador das coordenadas; use o ponto como "
                           "separador decimal");
    };
    const auto coordinate = [&](std::string_view field) {
      try {
        return Coordinate(field, '.', number, utf8, rules);
      } catch (const CityFileError&) {
        // Only a field that is no number is blamed on the comma. A number refused for its sign or
        // its range keeps its own message through the rethrow.
        if (commas && !ReadsAsReal(field)) withReason("valor inválido " + Quoted(field, utf8));
        throw;
      }
    };
    const double x = coordinate(fields[0]);
    if (fields.size() < 2) RefuseAt(number, "falta a coordenada y");
    const double y = coordinate(fields[1]);
    // Decimal commas can also show up as too many fields: "1,5,2,5" splits into four, so the
    // third, "2", is named together with the explanation.
    if (fields.size() > 2) {
      const std::string extra = "valor a mais " + Quoted(fields[2], utf8);
      if (commas) withReason(extra);
      RefuseAt(number, extra);
    }
    cities.push_back({x, y});
  }
  if (cities.empty()) Refuse(kNoCities);
  return cities;
}

std::string_view FirstContentLine(std::string_view text) {
  Lines lines(text);
  std::string_view first;
  while (lines.Next(first)) {
    first = Trimmed(first);
    // Returns a view and moves no cursor of the caller, so the reader chosen from this line starts
    // again at the top of the text.
    if (!first.empty()) return first;
  }
  Refuse(kEmpty);
}

}  // namespace filetext
