// ParseInteger on arbitrary bytes: it refuses with a conversion error only, agrees with
// <charconv> on decimal texts, and what it accepts reads back from its own text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "src/core/support/support.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// For a plain decimal text (after leading blanks and a plus before a digit), what <charconv>
// makes of it; nothing for any other text.
void CompareWithCharconv(std::string_view text, bool accepted, std::int32_t value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.size() >= 2 && text[0] == '+' && IsDigit(text[1])) text.remove_prefix(1);
  const std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (digits.empty()) return;
  for (const char c : digits) {
    if (!IsDigit(c)) return;
  }
  std::int32_t expected = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
  const bool valid = result.ec == std::errc{} && result.ptr == text.data() + text.size();
  Check(valid == accepted, "acceptance differs from charconv");
  if (valid) Check(value == expected, "value differs from charconv");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    bool accepted = true;
    std::int32_t value = 0;
    try {
      value = ParseInteger(text);
    } catch (const ConversionError&) {
      accepted = false;
    }
    CompareWithCharconv(text, accepted, value);
    if (accepted) Check(ParseInteger(IntText(value)) == value, "own text reads differently");
  } catch (...) {
    Check(false, "unexpected exception");
  }
  return 0;
}
