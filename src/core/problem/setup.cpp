/*
 * Moves the colony's parameters between the problem state and a separate value, and empties the
 * state's city-sized arrays.
 */
#include "src/core/problem/setup.h"

ColonyParameters ParametersOf(const ProblemState& state) {
  // The values go in by position, so their order has to match that of ColonyParameters.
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

void ClearProblemState(ProblemState& state) {
  // The count is taken first because it bounds what is zeroed: with N = 5, slots 6..42 keep what
  // they hold.
  const int n = state.CityCount;
  for (int i = 1; i <= n; ++i) {
    state.CityX[i] = 0;
    state.CityY[i] = 0;
    state.TourLength[i] = 0;
    state.BestTourGlobal[i] = 0;
    state.BestTourIteration[i] = 0;
    for (int j = 1; j <= n; ++j) {
      state.Distance[i][j] = 0;
      state.Trail[i][j] = 0;
      state.TrailDeposit[i][j] = 0;
      state.ChoiceWeight[i][j] = 0;
      state.AntTour[i][j] = 0;
    }
  }
  state.CityCount = 0;
}
