#include "src/core/problem/setup.h"

#include "src/core/support/support.h"

bool UsesDepositConstant(AlgorithmKind kind) {
  return kind == AlgorithmKind::AS || kind == AlgorithmKind::EAS;
}

bool UsesStartTrail(AlgorithmKind kind) {
  return UsesDepositConstant(kind);
}

bool AlgorithmParametersValid(const ProblemState& state) {
  switch (state.Algorithm) {
    case AlgorithmKind::AS:
      return true;
    case AlgorithmKind::EAS:
      // Below 0 stands for "as many as the cities"; only vorel-cli sets another value, checked
      // there.
      return true;
    case AlgorithmKind::MMAS:
      // A persistence of 1 evaporates nothing, and 1 / (1 - P) bounds nothing.
      return state.P < 1;
    case AlgorithmKind::ACS:
      return state.Q0 >= 0 && state.Q0 <= 1;
  }
  return false;
}

ParameterVerdict ReadParameters(ProblemState& state, const ParameterTexts& texts, char separator) {
  try {
    state.Alfa = ParseReal(texts.Alfa, separator);
    state.Beta = ParseReal(texts.Beta, separator);
    if (UsesDepositConstant(state.Algorithm)) state.Q = ParseReal(texts.Q, separator);
    state.P = ParseReal(texts.P, separator);
    state.AntCount = ParseInteger(texts.AntCount);
    if (UsesStartTrail(state.Algorithm)) state.C = ParseReal(texts.C, separator);
    state.XMax = ParseReal(texts.XMax, separator);
    state.YMax = ParseReal(texts.YMax, separator);
    if (state.Algorithm == AlgorithmKind::ACS) state.Q0 = ParseReal(texts.Q0, separator);
  } catch (const ProgramError&) {
    return ParameterVerdict::Missing;
  }
  // The colony needs at least one ant and has room for CityCapacity.
  const bool valid = state.XMax > 0 && state.YMax > 0 && state.Alfa >= 0 && state.Beta >= 0 &&
                     state.Q >= 0 && state.C >= 0 && state.P >= 0 && state.P <= 1 &&
                     state.AntCount >= 1 && state.AntCount <= CityCapacity &&
                     AlgorithmParametersValid(state);
  return valid ? ParameterVerdict::Accepted : ParameterVerdict::Incorrect;
}
