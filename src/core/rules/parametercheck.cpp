/*
 * Turns the parameter panel's texts into colony parameters and a map extent, then decides whether
 * the values are acceptable. ReadParameters works on copies of the state's values:
 * ReadParameterTexts parses into them, SetParameters writes them back, and CheckParameters runs
 * only if no text failed to parse. Both steps stop at the first field that fails, and the traits
 * of the chosen rule decide which optional fields count.
 */
#include "src/core/rules/parametercheck.h"

#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"

// Each range is written as what must hold, so a NaN fails the comparison and is out of range. A
// field outside the enumeration is out of range too.
bool InRange(ParameterField field, double value) {
  switch (field) {
    case ParameterField::Alfa:
    case ParameterField::Beta:
    case ParameterField::Q:
    case ParameterField::C:
    case ParameterField::Elitists:
      return value >= 0;
    case ParameterField::P:
    case ParameterField::Q0:
      return value >= 0 && value <= 1;
    case ParameterField::AntCount:
      return value >= 1 && value <= CityCapacity;
    case ParameterField::RankWeight:
      return value >= 1 && value <= RankWeightLimit;
    case ParameterField::XMax:
    case ParameterField::YMax:
      return value > 0;
  }
  return false;
}

// The order of the tests decides which field is named when several are wrong: with Beta = -1 and P
// = 2 the result names Beta.
ParameterCheck CheckParameters(const ColonyParameters& parameters, const MapExtent& extent) {
  const RuleTraits& rule = RuleOf(parameters.Algorithm);
  const auto refused = [](ParameterField field) {
    return ParameterCheck{ParameterVerdict::Incorrect, field};
  };
  if (!InRange(ParameterField::Alfa, parameters.Alfa)) return refused(ParameterField::Alfa);
  if (!InRange(ParameterField::Beta, parameters.Beta)) return refused(ParameterField::Beta);
  if (!InRange(ParameterField::Q, parameters.Q)) return refused(ParameterField::Q);
  // A persistence of 1 evaporates nothing, and 1 / (1 - P) bounds nothing.
  if (!InRange(ParameterField::P, parameters.P) ||
      (rule.PersistenceBelowOne && !(parameters.P < 1))) {
    return refused(ParameterField::P);
  }
  if (!InRange(ParameterField::AntCount, parameters.AntCount)) {
    return refused(ParameterField::AntCount);
  }
  if (!InRange(ParameterField::C, parameters.C)) return refused(ParameterField::C);
  if (!InRange(ParameterField::XMax, extent.XMax)) return refused(ParameterField::XMax);
  if (!InRange(ParameterField::YMax, extent.YMax)) return refused(ParameterField::YMax);
  if (rule.ReadsQ0 && !InRange(ParameterField::Q0, parameters.Q0)) {
    return refused(ParameterField::Q0);
  }
  // ElitistsAsCities is let through ahead of the range test, which takes nothing below 0; another
  // negative weight is still refused.
  if (rule.ReadsElitists && parameters.Elitists != ElitistsAsCities &&
      !InRange(ParameterField::Elitists, parameters.Elitists)) {
    return refused(ParameterField::Elitists);
  }
  if (rule.ReadsRankWeight && !InRange(ParameterField::RankWeight, parameters.RankWeight)) {
    return refused(ParameterField::RankWeight);
  }
  return {};
}

ParameterCheck ReadParameterTexts(const ParameterTexts& texts, char separator,
                                  ColonyParameters& parameters, MapExtent& extent) {
  // The rule comes from the parameters passed in, so the caller must have set Algorithm
  // beforehand.
  const RuleTraits& rule = RuleOf(parameters.Algorithm);
  // Moved on before each parse so that the handler can name the text that failed. If P does not
  // parse, Alfa and Beta are already stored and the result is Missing with field P.
  ParameterField field = ParameterField::Alfa;
  try {
    parameters.Alfa = ParseReal(texts.Alfa, separator);
    field = ParameterField::Beta;
    parameters.Beta = ParseReal(texts.Beta, separator);
    field = ParameterField::Q;
    if (rule.ReadsQ) parameters.Q = ParseReal(texts.Q, separator);
    field = ParameterField::P;
    parameters.P = ParseReal(texts.P, separator);
    field = ParameterField::AntCount;
    parameters.AntCount = ParseInteger(texts.AntCount);
    field = ParameterField::C;
    if (rule.ReadsC) parameters.C = ParseReal(texts.C, separator);
    field = ParameterField::XMax;
    extent.XMax = ParseReal(texts.XMax, separator);
    field = ParameterField::YMax;
    extent.YMax = ParseReal(texts.YMax, separator);
    field = ParameterField::Q0;
    if (rule.ReadsQ0) parameters.Q0 = ParseReal(texts.Q0, separator);
  } catch (const ProgramError&) {
    return {ParameterVerdict::Missing, field};
  }
  return {};
}

ParameterVerdict ReadParameters(ProblemState& state, const ParameterTexts& texts, char separator) {
  ColonyParameters parameters = ParametersOf(state);
  MapExtent extent{state.XMax, state.YMax};
  ParameterCheck check = ReadParameterTexts(texts, separator, parameters, extent);
  // Written back before the check, so values that parse but lie out of range stay in the state as
  // well.
  SetParameters(state, parameters);
  state.XMax = extent.XMax;
  state.YMax = extent.YMax;
  // A Missing verdict skips the check, since the copy may then mix new values with old ones.
  if (check.Verdict == ParameterVerdict::Accepted) check = CheckParameters(parameters, extent);
  return check.Verdict;
}
