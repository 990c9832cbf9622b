/*
 * Turns the entered parameter texts into numbers in the problem state and tells whether they could
 * be read and lie in range.
 */
#include "src/core/setup.h"

#include "src/core/support.h"

// Fields are stored as they are read and never rolled back: after Missing, those before the
// failing text hold new values; after Incorrect, all of them do.
ParameterVerdict ReadParameters(ProblemState& state, const ParameterTexts& texts, char separator) {
  try {
    state.Alfa = ParseReal(texts.Alfa, separator);
    state.Beta = ParseReal(texts.Beta, separator);
    state.Q = ParseReal(texts.Q, separator);
    state.P = ParseReal(texts.P, separator);
    state.AntCount = ParseInteger(texts.AntCount);
    state.C = ParseReal(texts.C, separator);
    state.XMax = ParseReal(texts.XMax, separator);
    state.YMax = ParseReal(texts.YMax, separator);
  } catch (const ProgramError&) {
    return ParameterVerdict::Missing;
  }
  // The colony needs at least one ant and has room for CityCapacity.
  const bool valid = state.XMax > 0 && state.YMax > 0 && state.Alfa >= 0 && state.Beta >= 0 &&
                     state.Q >= 0 && state.C >= 0 && state.P >= 0 && state.P <= 1 &&
                     state.AntCount >= 1 && state.AntCount <= CityCapacity;
  return valid ? ParameterVerdict::Accepted : ParameterVerdict::Incorrect;
}
