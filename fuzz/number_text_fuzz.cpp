// The two real texts of arbitrary finite doubles: only digits, the separator, minus and E, and
// they read back to the value they stand for.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "src/core/support/support.h"

namespace {

bool OnlyNumberCharacters(const std::string& text, char separator) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == separator || c == '-' || c == 'E')) return false;
  }
  return !text.empty();
}

void CheckGeneralText(double value, char separator) {
  const std::string text = FloatText(value, separator);
  Check(OnlyNumberCharacters(text, separator), "general text has a foreign character");
  double reread = 0;
  try {
    reread = ParseReal(text, separator);
  } catch (const FloatError& error) {
    Check(error.Fault() == FloatFault::Overflow && std::fabs(value) >= kLargestReadableText,
          "general text not readable");
    return;
  }
  Check(FloatText(reread, separator) == text, "general text round trip changed the text");
  // Fifteen significant digits: within half a unit of the fifteenth, relative to the value, plus
  // the rounding of the reread.
  const double tolerance = std::fabs(value) * (5e-15 + 0x1p-51) + 1e-323;
  Check(std::fabs(reread - value) <= tolerance, "general text too far from the value");
}

void CheckTwoDecimalText(double value, char separator) {
  const std::string text = TwoDecimalText(value, separator);
  Check(OnlyNumberCharacters(text, separator), "two-decimal text has a foreign character");
  if (std::fabs(value) >= 1e18) {
    Check(text == FloatText(value, separator), "large two-decimal text is not the general text");
    return;
  }
  Check(text.size() >= 3 && text[text.size() - 3] == separator, "not two decimals");
  const double reread = ParseReal(text, separator);
  // Half a hundredth, plus the rounding of the reread and of the subtraction.
  const double tolerance = 0.005 + std::fabs(value) * 0x1p-50;
  Check(std::fabs(reread - value) <= tolerance, "two-decimal text too far from the value");
  Check(!(text[0] == '-' && reread == 0), "minus sign on zero");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double value = 0;
  if (size < sizeof value) return 0;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;
  try {
    for (const char separator : {'.', ','}) {
      CheckGeneralText(value, separator);
      CheckTwoDecimalText(value, separator);
    }
  } catch (...) {
    Check(false, "unexpected exception");
  }
  return 0;
}
