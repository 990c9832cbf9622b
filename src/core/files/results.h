// The report of a run and the route bitmap.
#pragma once

#include <string>
#include <vector>

#include "src/core/exact/rulestate.h"
#include "src/core/problem/setup.h"
#include "toolkit/plain/canvas.h"
#include "toolkit/plain/filesink.h"

inline constexpr const char* ReportQuestionText = "Deseja salvar relatorio da otimização?";
inline constexpr const char* RouteMapQuestionText = "Deseja salvar mapa com a rota?";

// Plain AS without 2-opt: the program's own rule, which no screen and no report names.
bool IsPlainAntSystem(const ProblemState& state);

// The 15 + N lines of the report, in UTF-8, and a last one naming the algorithm unless it is plain
// AS; globalRouteCaption is the run-best route line as the run panel shows it. C and Q are the
// values the run used: for a rule that does not read their boxes, the start trail it set itself
// (from `rules`, the run's rule state) and the 1 it lays over a tour's length.
std::vector<std::string> ReportLines(const ProblemState& state, const RuleRunState& rules,
                                     const std::string& globalRouteCaption, char separator);
// The lines in Windows-1252 with CR LF, through the sink.
void WriteReport(FileSink& sink, const std::string& path, const ProblemState& state,
                 const RuleRunState& rules, const std::string& globalRouteCaption, char separator);
// The whole map as a Windows bitmap, through the sink. A failing step raises FileCreateError,
// whose text names the path before the cause.
void SaveRouteMap(FileSink& sink, const std::string& path, const Canvas& map);

// UTF-8 to Windows-1252; a character the code page lacks becomes "?".
std::string ToWindows1252(const std::string& utf8);
