// Placeholder.
#include "src/results.h"
// Functions with empty or pass-through bodies: the report has no lines, sinks and state stay
// untouched, text returns unchanged.
std::vector<std::string> ReportLines(const ProblemState&, const std::string&) { return {}; }
void WriteReport(FileSink&, const std::string&, const ProblemState&, const std::string&) {}
void SaveRouteMap(FileSink&, const std::string&, const Canvas&) {}
void ClearProblemState(ProblemState&) {}
std::string ToWindows1252(const std::string& utf8) { return utf8; }
