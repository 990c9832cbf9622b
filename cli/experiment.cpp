#include "cli/experiment.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"

std::string RoundTripText(double value) {
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return {buffer.data(), end};
}

std::string InstanceKey(const CityList& cities) {
  std::uint64_t hash = 14695981039346656037ULL;
  const auto add = [&hash](double value) {
    // -0 and +0 are the same coordinate.
    const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    for (unsigned shift = 0; shift < 64; shift += 8) {
      hash ^= (bits >> shift) & 0xFFU;
      hash *= 1099511628211ULL;
    }
  };
  for (int i = 1; i <= cities.Count(); ++i) {
    add(cities[i].X);
    add(cities[i].Y);
  }
  std::array<char, 16> hex{};
  for (std::size_t i = 0; i < hex.size(); ++i) {
    hex[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xFU];
  }
  return IntText(cities.Count()) + ":" + std::string(hex.data(), hex.size());
}

std::string ParametersKey(const CliOptions& options, const CityList& cities) {
  const ColonyParameters& c = options.Colony;
  const RuleTraits& rule = RuleOf(c.Algorithm);
  std::string key = "alfa=" + RoundTripText(c.Alfa) + " beta=" + RoundTripText(c.Beta);
  if (rule.ReadsQ) key += " q=" + RoundTripText(c.Q);
  key += " p=" + RoundTripText(c.P) + " formigas=" + IntText(c.AntCount);
  if (rule.ReadsC) key += " c=" + RoundTripText(c.C);
  if (rule.ReadsQ0) key += " q0=" + RoundTripText(c.Q0);
  if (rule.ReadsElitists) {
    key += " e=" + RoundTripText(c.Elitists < 0 ? cities.Count() : c.Elitists);
  }
  return key + " iteracoes=" + IntText(options.Iterations);
}
