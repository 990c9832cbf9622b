#include "src/core/problem/setup.h"

ColonyParameters ParametersOf(const ProblemState& state) {
  return {state.Alfa,      state.Beta,   state.Q,  state.P,        state.AntCount,  state.C,
          state.Algorithm, state.Search, state.Q0, state.Elitists, state.RankWeight};
}

void SetParameters(ProblemState& state, const ColonyParameters& parameters) {
  state.Alfa = parameters.Alfa;
  state.Beta = parameters.Beta;
  state.Q = parameters.Q;
  state.P = parameters.P;
  state.AntCount = parameters.AntCount;
  state.C = parameters.C;
  state.Algorithm = parameters.Algorithm;
  state.Search = parameters.Search;
  state.Q0 = parameters.Q0;
  state.Elitists = parameters.Elitists;
  state.RankWeight = parameters.RankWeight;
}
