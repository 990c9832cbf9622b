// The report of a run, the route bitmap, and the clearing of a problem.
#pragma once

#include <string>
#include <vector>

#include "src/core/problem/setup.h"
#include "src/core/run/context.h"
#include "toolkit/plain/canvas.h"
#include "toolkit/plain/filesink.h"

inline constexpr const char* ReportQuestionText = "Deseja salvar relatorio da otimização?";
inline constexpr const char* RouteMapQuestionText = "Deseja salvar mapa com a rota?";

// Plain AS without 2-opt: the program's own rule, which no screen and no report names.
bool IsPlainAntSystem(const ProblemState& state);

// The 15 + N lines of the report, in UTF-8, and a last one naming the algorithm unless it is plain
// AS; globalRouteCaption is the run-best route line as the run panel shows it.
std::vector<std::string> ReportLines(const ProblemState& state,
                                     const std::string& globalRouteCaption, char separator);
// The lines in Windows-1252 with CR LF, through the sink.
void WriteReport(FileSink& sink, const std::string& path, const ProblemState& state,
                 const std::string& globalRouteCaption, char separator);
// The whole map as a Windows bitmap, through the sink. A failing step raises FileCreateError,
// whose text names the path before the cause.
void SaveRouteMap(FileSink& sink, const std::string& path, const Canvas& map);

// Zeroes the cities, matrices and tours of 1..N, then the city count.
void ClearProblemState(ProblemState& state);
// "Limpar": the problem state cleared as above, and nothing left of the rule's run state.
void ClearProblem(Context& context);

// UTF-8 to Windows-1252; a character the code page lacks becomes "?".
std::string ToWindows1252(const std::string& utf8);
