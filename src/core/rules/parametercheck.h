// The one check of the colony's parameters, shared by the parameter panel and vorel-cli, and the
// panel's reading of its boxes into them.
#pragma once

#include <string>

#include "src/core/problem/parameters.h"
#include "src/core/problem/setup.h"

// The map's extent, read beside the parameters; vorel-cli's trials run on a 100 by 100 map.
struct MapExtent {
  double XMax = 100;
  double YMax = 100;
};

// The verdict, and the first field in the panel's order that earned it.
struct ParameterCheck {
  ParameterVerdict Verdict = ParameterVerdict::Accepted;
  ParameterField Field = ParameterField::Alfa;
  bool operator==(const ParameterCheck&) const = default;
};

// RAS's w at the most: far more ranks than any colony has ants.
inline constexpr int RankWeightLimit = 100000;

// Whether a value typed for a field lies in its range, whatever the rule: ALFA, BETA, Q, C and e
// from 0 up, P and q0 from 0 to 1, the ants from 1 to CityCapacity, w from 1 to RankWeightLimit,
// the extents above 0.
bool InRange(ParameterField field, double value);

// Every field's range in the panel's order, then the rule's own conditions: P below 1 for MMAS.
// q0 and e count only for the rules that read them (e may stay at ElitistsAsCities). Q and C are
// checked even where the rule keeps them unread, as the values the state holds.
ParameterCheck CheckParameters(const ColonyParameters& parameters, const MapExtent& extent = {});

// The texts of the parameter panel, as typed.
struct ParameterTexts {
  std::string Alfa, Beta, Q, P, AntCount, C, XMax, YMax;
  std::string Q0;  // read for ACS only
};

// The boxes in the panel's order into `parameters` and `extent`, each value stored as soon as it
// parses; the boxes the rule does not read (Q and C for MMAS and ACS, which lay 1 / L and set their
// own start trail; q0 for all but ACS) are not read. Missing, and the field, at the first text
// that does not parse; else Accepted, with no check made.
ParameterCheck ReadParameterTexts(const ParameterTexts& texts, char separator,
                                  ColonyParameters& parameters, MapExtent& extent);

// The panel's "Avançar" on the state: the texts read as above into the state's parameters and
// extent (those read before a text that does not parse are kept), then checked.
ParameterVerdict ReadParameters(ProblemState& state, const ParameterTexts& texts, char separator);
