// What the readers of city, instance, tour and table files share: the check that a file is text,
// its lines and tokens, numbers read as the program reads them, the report's and the plain lines'
// tables, and refusals that name the line and the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/problem/citylist.h"
#include "toolkit/plain/filesource.h"

namespace filetext {

// --- Refusals, as CityFileError ------------------------------------------------------------------

[[noreturn]] void Refuse(const std::string& text);
// "Linha 7: " before the text.
[[noreturn]] void RefuseAt(int line, const std::string& text);
// A value as a message shows it: shortened, so that a long token does not fill the error box, and
// in UTF-8 whatever the file's code page, so that the message itself stays text.
std::string Shown(std::string_view value, bool utf8);
// Shown, in double quotes.
std::string Quoted(std::string_view value, bool utf8);

inline constexpr const char* kNoCoordinates = "O arquivo não tem coordenadas";
inline constexpr const char* kNoCities = "O arquivo não tem cidades";
inline constexpr const char* kEmpty = "O arquivo está vazio";

// "1 cidade", "2 cidades".
std::string Counted(std::int64_t count, const char* one, const char* many);

// --- Characters and tokens -----------------------------------------------------------------------

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string_view Trimmed(std::string_view text);
std::vector<std::string_view> BlankSeparated(std::string_view text);
// The pieces between separators, each trimmed; a text without one is one field.
std::vector<std::string_view> Fields(std::string_view text, char separator);
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// The blank-separated tokens of a line one at a time, for lines read by the hundred thousand.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line_(line) {}
  bool Next(std::string_view& token) {
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    if (at_ == line_.size()) return false;
    const std::size_t start = at_;
    while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
    token = line_.substr(start, at_ - start);
    return true;
  }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

// --- The file as the user names it --------------------------------------------------------------

// The bytes of the file at `path`, read from the source as a file the user opens (ReadRegular): a
// file over `limit` bytes is refused with `tooLarge`, a named pipe, a socket or a device with the
// words for its kind; any other failure is the source's InOutError.
std::string DocumentBytes(FileSource& source, const std::string& path, std::size_t limit,
                          const std::string& tooLarge);
// The text of a file without its UTF-8 byte order mark; a UTF-16 or UTF-32 file, told by its byte
// order mark, is refused with the encoding to save it in instead.
std::string_view WithoutByteOrderMark(std::string_view bytes);

// --- Text and lines ------------------------------------------------------------------------------

// A file is text when no byte is a control character other than tab, line feed and carriage
// return, no line is longer than lineLimit bytes, and it is either valid UTF-8 or, read as
// Windows-1252, holds no byte that code page leaves undefined. Refuses the first line that is
// not; true when the text is UTF-8.
bool CheckedText(std::string_view bytes, std::size_t lineLimit);

// The lines of a text already checked, without their line ends (LF, CR LF or CR).
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // Resumes where Offset() and Number() were taken.
  Lines(std::string_view text, std::size_t offset, int number)
      : text_(text), at_(offset), number_(number) {}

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
  // Where the line after it starts.
  std::size_t Offset() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// The first line with more than blanks, trimmed; refuses a file that has none as empty.
std::string_view FirstContentLine(std::string_view text);

// --- Numbers -------------------------------------------------------------------------------------

// The real a token stands for, read as the program reads its own texts so that a value it wrote
// reads back bit for bit; refuses a non-finite, invalid or out-of-range text at the line.
double Real(std::string_view token, char separator, int line, bool utf8);
// Decimal digits only, without a limit on their number: -1 when the text is something else, and
// a value above every limit (above 10^9) when it is larger than any count the program can hold.
long long Count(std::string_view text);
// The digits without leading zeros, for messages that repeat a count as the file gives it.
std::string_view CountText(std::string_view digits);

// --- TSPLIB keywords -----------------------------------------------------------------------------

// The keyword of a keyword line, and its value after "KEY : ", "KEY: " or "KEY ".
struct KeywordLine {
  std::string_view keyword;
  std::string_view value;
};
KeywordLine SplitKeyword(std::string_view line);
// The keywords of a TSPLIB problem file (not those of tours or of other problems).
bool IsTsplibKeyword(std::string_view word);

// --- TSPLIB matrices and the counts of sections ------------------------------------------------

// Which cells of a symmetric matrix an EDGE_WEIGHT_FORMAT lists, row by row. A column format lists
// the transposed cells of the row format of the other triangle, and a symmetric matrix is its own
// transpose, so each column format reads as that row format.
enum class MatrixCells { All, Upper, Lower, UpperDiag, LowerDiag };
struct MatrixFormat {
  std::string_view name;
  bool function;  // FUNCTION: no matrix, the distances come from a function
  MatrixCells cells;
};
// The format of that name; refuses one that TSPLIB does not define, at the keyword's line.
const MatrixFormat& MatrixFormatOf(std::string_view name, int line, bool utf8);
// The numbers a matrix of n cities has in those cells.
std::int64_t CellCount(MatrixCells cells, std::int64_t n);
// "EDGE_WEIGHT_FORMAT FULL_MATRIX de 4 cidades pede 16", for CheckCount.
std::string MatrixDemand(const MatrixFormat& format, std::int64_t n);

std::int64_t TokenCount(std::string_view line);

// A section of a TSPLIB file as a first pass over its lines finds it, before any of it is parsed.
struct Section {
  std::string_view name;
  bool numbers = false;    // its items are the numbers of a matrix, not the lines of cities
  int headerLine = 0;      // 0 while the file has none
  std::size_t offset = 0;  // where its first line starts
  std::int64_t items = 0;  // its data lines, or for a matrix its numbers
  int endLine = 0;         // the keyword line after it; 0 when the file ends in it
};
// The line of the section's item `index`, from 0, which the first pass counted.
int LineOfItem(std::string_view text, const Section& section, std::int64_t index);
// Refuses a section that holds more or fewer items than `expected`, naming both counts: at the
// item past the expected ones, or where the section ends (`lastLine`, the file's last line that
// is not blank, when the file ends in it). `demand` says who asks how many.
void CheckCount(std::string_view text, const Section& section, std::int64_t expected,
                const std::string& demand, int lastLine);

// --- The program's report and plain lines --------------------------------------------------------

// How many cities a reader takes, and whether a coordinate may be negative (the window's map
// starts at 0; distances alone do not care).
struct CityRules {
  std::size_t capacity;
  bool negatives;
};

// The first line as the program writes its report, in Windows-1252 or as a UTF-8 copy has it.
bool IsReportTitle(std::string_view line);
// The cities of the report's table, in order; refuses a file without one, a row out of order or
// a table shorter than the count the report declares.
std::vector<City> ReportCities(std::string_view text, bool utf8, const CityRules& rules);
// "x y" lines, separated by a semicolon, a comma or blanks; "#" starts a comment line, and an
// "x y" header may come first.
std::vector<City> PlainCities(std::string_view text, bool utf8, const CityRules& rules);

}  // namespace filetext
