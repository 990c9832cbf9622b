// ParseReal on arbitrary bytes with both separators: it refuses with a conversion error or an
// overflow only, agrees with <charconv> on what it accepts, and its value survives a text round
// trip.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "src/core/support/support.h"

namespace {

// The accepted text in the form <charconv> reads: no blanks, no plus, the full stop.
std::string Normalised(std::string_view text, char separator) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::string normalised(text);
  for (char& c : normalised) {
    if (c == separator) c = '.';
  }
  return normalised;
}

void CompareWithCharconv(std::string_view text, char separator, double value) {
  const std::string normalised = Normalised(text, separator);
  double expected = 0;
  const auto result =
      std::from_chars(normalised.data(), normalised.data() + normalised.size(), expected);
  // A lone separator, with or without an exponent, is ours alone.
  if (result.ptr != normalised.data() + normalised.size()) return;
  if (result.ec == std::errc::result_out_of_range) {
    Check(value == 0, "out of range for charconv, but accepted as non-zero");
    return;
  }
  Check(result.ec == std::errc{}, "charconv refused an accepted text");
  Check(value == expected, "value differs from charconv");
}

void RoundTrip(double value, char separator) {
  const std::string text = FloatText(value, separator);
  double reread = 0;
  try {
    reread = ParseReal(text, separator);
  } catch (const FloatError& error) {
    Check(error.Fault() == FloatFault::Overflow && std::fabs(value) >= kLargestReadableText,
          "own text not readable");
    return;
  }
  Check(FloatText(reread, separator) == text, "text round trip changed the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char separator : {'.', ','}) {
    try {
      double value = 0;
      try {
        value = ParseReal(text, separator);
      } catch (const ConversionError&) {
        continue;
      } catch (const FloatError& error) {
        Check(error.Fault() == FloatFault::Overflow, "refusal other than overflow");
        continue;
      }
      Check(std::isfinite(value), "accepted a non-finite value");
      CompareWithCharconv(text, separator, value);
      RoundTrip(value, separator);
    } catch (...) {
      Check(false, "unexpected exception");
    }
  }
  return 0;
}
