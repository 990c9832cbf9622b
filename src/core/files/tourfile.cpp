// Reading a TSPLIB tour file.
#include "src/core/files/tourfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/files/filetext.h"
#include "src/core/files/instancefile.h"
#include "src/core/support/support.h"
#include "toolkit/plain/errors.h"

namespace {

using filetext::Count;
using filetext::CountText;
using filetext::Quoted;
using filetext::Refuse;
using filetext::RefuseAt;

std::string Text(std::int64_t value) {
  return IntText(value);
}

}  // namespace

// Works in two passes over one line reader: the header loop checks keywords up to TOUR_SECTION,
// then the city loop fills the tour. Nothing is returned until the whole count is there, so a
// caller never gets a partial tour.
std::vector<std::int32_t> ReadTour(std::string_view bytes, std::int32_t cities) {
  // A count below 1 is the caller's mistake, not the file's, so it raises RangeError rather than a
  // refusal that names the file.
  if (cities < 1) throw RangeError();
  if (bytes.size() > InstanceFileByteLimit) Refuse(InstanceFileTooLargeText());
  bytes = filetext::WithoutByteOrderMark(bytes);
  const bool utf8 = filetext::CheckedText(bytes, InstanceFileLineLimit);
  const std::string instanceCities = "a instância tem " + Text(cities);

  filetext::Lines lines(bytes);
  std::string_view raw;
  bool section = false;
  // `section` is tested before Next, so the line after TOUR_SECTION is still unread when the city
  // loop starts.
  while (!section && lines.Next(raw)) {
    const std::string_view line = filetext::Trimmed(raw);
    const int number = lines.Number();
    if (line.empty()) continue;
    const filetext::KeywordLine key = filetext::SplitKeyword(line);
    const std::string_view value = key.value;
    if (key.keyword == "TOUR_SECTION") {
      section = true;
    } else if (key.keyword == "TYPE") {
      // Only the first word counts: "TOUR (optimal)" is cut at the space and passes, while "TOURS"
      // is refused. Without a separator, substr takes the whole value.
      if (value.substr(0, value.find_first_of(" \t(")) != "TOUR") {
        RefuseAt(number,
                 "o arquivo não é do tipo TOUR (TYPE: " + filetext::Shown(value, utf8) + ")");
      }
    } else if (key.keyword == "DIMENSION") {
      const long long count = Count(value);
      if (count < 0) RefuseAt(number, "valor inválido " + Quoted(value, utf8));
      if (count != cities) {
        RefuseAt(number, "DIMENSION " + std::string(CountText(value)) + ", mas " + instanceCities +
                             " cidades");
      }
    } else if (key.keyword == "EOF") {
      // Ends the header with `section` still false, so the file is refused just below.
      break;
    } else if (key.keyword != "NAME" && key.keyword != "COMMENT") {
      RefuseAt(number, "palavra-chave desconhecida " + Quoted(key.keyword, utf8));
    }
  }
  if (!section) Refuse("O arquivo não tem TOUR_SECTION");

  std::vector<std::int32_t> tour;
  tour.reserve(static_cast<std::size_t>(cities));
  std::vector<bool> seen(static_cast<std::size_t>(cities), false);
  int endLine = 0;  // the line of -1 or of EOF; 0 when the file ends first
  // Line breaks carry no meaning here: cities may stand one to a line or many to a line. Reading
  // stops at the first -1 or EOF, and what follows is not looked at.
  while (endLine == 0 && lines.Next(raw)) {
    const int number = lines.Number();
    filetext::Tokens tokens(raw);
    std::string_view token;
    while (endLine == 0 && tokens.Next(token)) {
      if (token == "-1" || token == "EOF") {
        endLine = number;
        break;
      }
      const long long city = Count(token);
      if (city < 1) RefuseAt(number, "número de cidade inválido " + Quoted(token, utf8));
      // Both bounds must be checked before the number becomes an index. With 5 cities, "5" gives
      // place 4, while "0" and "6" are refused.
      if (city > cities) {
        RefuseAt(number, "número de cidade fora de 1.." + Text(cities) + " " + Quoted(token, utf8));
      }
      const auto place = static_cast<std::size_t>(city - 1);
      if (seen[place]) RefuseAt(number, "a cidade " + Text(city) + " se repete na rota");
      seen[place] = true;
      tour.push_back(static_cast<std::int32_t>(city - 1));
    }
  }
  // Each city at most once, so a tour of the instance's count holds every city.
  if (tour.size() != static_cast<std::size_t>(cities)) {
    // Only too few cities can get here, since repeats were refused above. For 5 cities, "1 3 2 -1"
    // gives a count of 3, reported at the line of the -1.
    const std::string found =
        "a rota tem " +
        filetext::Counted(static_cast<std::int64_t>(tour.size()), "cidade", "cidades") + ", mas ";
    if (endLine == 0)
      Refuse("O arquivo termina na linha " + Text(lines.Number()) + ": " + found + instanceCities);
    RefuseAt(endLine, found + instanceCities);
  }
  return tour;
}

std::vector<std::int32_t> ReadTourFrom(FileSource& source, const std::string& path,
                                       std::int32_t cities) {
  // The limit applies to the read itself; ReadTour's own size check serves callers that already
  // hold the bytes.
  return ReadTour(
      filetext::DocumentBytes(source, path, InstanceFileByteLimit, InstanceFileTooLargeText()),
      cities);
}
