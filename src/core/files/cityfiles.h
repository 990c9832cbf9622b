// Reading a city list from a file (TSPLIB, the program's own report, or plain "x y" lines) and
// writing a list and a tour as TSPLIB files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/problem/citylist.h"
#include "toolkit/plain/errors.h"
#include "toolkit/plain/filesource.h"

// A city list read from a file, and what the user must be told before it replaces theirs.
struct CityFile {
  CityList Cities;
  std::string Notice;  // non-empty for an EXPLICIT TSPLIB file opened on its display coordinates
};

// A file refused: its text is the message for the user (Portuguese, UTF-8), naming the line
// (counted from 1) and the value where there is one, e.g. "Linha 7: valor inválido \"12,x\"".
class CityFileError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

inline constexpr std::size_t CityFileByteLimit = 10 * 1024 * 1024;
// Bytes of one line, its line end not counted.
inline constexpr std::size_t CityFileLineLimit = 10000;
// The refusal of a file over CityFileByteLimit, also where the file source stops reading it.
std::string CityFileTooLargeText();

inline constexpr const char* ExplicitNoticeText =
    "O programa mede distâncias euclidianas entre as posições de exibição, não a matriz do "
    "arquivo.";

// The whole file's bytes; the content decides the format, not the name: the report's title line
// first, a TSPLIB keyword first, or else plain lines. Text is UTF-8 (with or without a byte order
// mark) or Windows-1252, with LF, CR LF or CR line ends; a control byte other than tab, CR and
// LF, or a byte Windows-1252 leaves undefined in a file that is not UTF-8, makes it no text.
// Every coordinate is finite and not negative; raises CityFileError for anything else.
CityFile ReadCityFile(std::string_view bytes);
// The file at `path` read from `source` as the window and vorel-cli open it: no more than
// CityFileByteLimit + 1 bytes are read, a larger file is refused with CityFileTooLargeText, and
// the bytes then go through ReadCityFile. A failed read raises the source's InOutError.
CityFile ReadCityFileFrom(FileSource& source, const std::string& path);

// The list as a TSPLIB EUC_2D file in ASCII with LF; each number is the shortest text that reads
// back to the same double. A character of the name outside printable ASCII becomes "_".
std::string TsplibText(const CityList& cities, const std::string& name);
// A TSPLIB tour file: the cities in the given order, -1, EOF; the name as for TsplibText.
std::string TourText(const std::vector<int>& tour, const std::string& name);
// The NAME for a file path: its file name without folder and last extension, "vorel" when empty.
std::string TsplibName(const std::string& path);
