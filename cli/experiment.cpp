/*
 * Turns an experiment into two comparable texts: a hash of the cities' measures, and a list of
 * name=value settings parted by spaces. Both InstanceKey functions feed doubles one after another
 * into the same running hash, so the order of the Add calls is part of the key. Both parameter
 * keys begin with ColonyKey and then append what the rule's traits say it reads. The merger of
 * trials files compares these texts for equality, so a changed name, order or number format makes
 * files already written differ from new ones.
 */
#include "cli/experiment.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

#include <limits>

#include "src/core/rules/ruletable.h"
#include "src/core/support/support.h"

namespace {

// FNV-1a over the values' bits.
class KeyHash {
 public:
  void Add(double value) {
    // -0 and +0 are the same coordinate.
    const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
    // The lowest byte goes first, taken by shifts rather than from memory, so the key does not
    // depend on the machine's byte order.
    for (unsigned shift = 0; shift < 64; shift += 8) {
      hash_ ^= (bits >> shift) & 0xFFU;
      hash_ *= 1099511628211ULL;
    }
  }
  std::string Text(int count) const {
    std::array<char, 16> hex{};
    for (std::size_t i = 0; i < hex.size(); ++i) {
      // The shift runs from 60 (the top four bits) down to 0, so leading zeros are kept and there
      // are always 16 digits.
      hex[i] = "0123456789abcdef"[(hash_ >> (60 - 4 * i)) & 0xFU];
    }
    return IntText(count) + ":" + std::string(hex.data(), hex.size());
  }

 private:
  std::uint64_t hash_ = 14695981039346656037ULL;
};

// "alfa=1 beta=5 q=100 p=0.5 formigas=30": what both engines' keys begin with.
std::string ColonyKey(const ColonyParameters& c, const RuleTraits& rule) {
  std::string key = "alfa=" + ShortestText(c.Alfa) + " beta=" + ShortestText(c.Beta);
  if (rule.ReadsQ) key += " q=" + ShortestText(c.Q);
  return key + " p=" + ShortestText(c.P) + " formigas=" + IntText(c.AntCount);
}

}  // namespace

std::string InstanceKey(const Instance& instance) {
  KeyHash hash;
  for (std::size_t c = 0; c < instance.X.size(); ++c) {
    hash.Add(instance.X[c]);
    hash.Add(instance.Y[c]);
  }
  // The metric and an EXPLICIT file's matrix measure the same cities differently.
  hash.Add(static_cast<double>(instance.Type));
  for (const double length : instance.Matrix) hash.Add(length);
  return hash.Text(instance.Count());
}

std::string EscalaParametersKey(const CliOptions& options, const EscalaSettings& settings) {
  const ColonyParameters& c = settings.Colony;
  const RuleTraits& rule = RuleOf(c.Algorithm);
  std::string key = ColonyKey(c, rule);
  if (rule.ReadsRankWeight) key += " w=" + IntText(c.RankWeight);
  // A negative value means unset and is left out here, while ParametersKey writes the number of
  // cities for it.
  if (rule.ReadsElitists && c.Elitists >= 0) key += " e=" + ShortestText(c.Elitists);
  if (rule.ReadsQ0) key += " q0=" + ShortestText(c.Q0);
  key += std::string(" busca=") +
         (c.Search == LocalSearch::None ? "nenhuma" : LocalSearchName(c.Search));
  key += std::string(" construcao=") +
         (settings.Build == Construction::Focused ? "focada" : "completa");
  key += " candidatos=" + IntText(options.Candidates) + " vizinhos=" + IntText(settings.Neighbours);
  // The largest value stands for no limit on iterations, which the key does not mention.
  if (settings.Iterations != std::numeric_limits<std::int64_t>::max()) {
    key += " iteracoes=" + IntText(settings.Iterations);
  }
  if (settings.Seconds > 0) key += " tempo=" + ShortestText(settings.Seconds);
  return key;
}

std::string InstanceKey(const CityList& cities) {
  KeyHash hash;
  // A CityList counts from 1, an Instance's X and Y from 0.
  for (int i = 1; i <= cities.Count(); ++i) {
    hash.Add(cities[i].X);
    hash.Add(cities[i].Y);
  }
  return hash.Text(cities.Count());
}

std::string ParametersKey(const CliOptions& options, const CityList& cities) {
  const ColonyParameters& c = options.Colony;
  const RuleTraits& rule = RuleOf(c.Algorithm);
  std::string key = ColonyKey(c, rule);
  if (rule.ReadsC) key += " c=" + ShortestText(c.C);
  if (rule.ReadsQ0) key += " q0=" + ShortestText(c.Q0);
  if (rule.ReadsElitists) {
    key += " e=" + ShortestText(c.Elitists < 0 ? cities.Count() : c.Elitists);
  }
  if (rule.ReadsRankWeight) key += " w=" + IntText(c.RankWeight);
  return key + " iteracoes=" + IntText(options.Iterations);
}
