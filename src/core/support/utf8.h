// UTF-8 decoding, one character at a time, as the readers and the report's code page need it.
#pragma once

#include <cstddef>
#include <string_view>

inline bool IsUtf8Continuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

// Decodes one character at `at`, advancing past it. A malformed sequence yields no code point
// and is skipped as far as its valid prefix reaches, so each malformed piece becomes one "?".
inline bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  ++at;
  if (lead < 0x80) {
    codePoint = lead;
    return true;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t secondLow = 0x80;
  char32_t secondHigh = 0xBF;
  // Leads C0 and C1 could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0FU;
    if (lead == 0xE0) secondLow = 0xA0;   // not overlong
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07U;
    if (lead == 0xF0) secondLow = 0x90;   // not overlong
    if (lead == 0xF4) secondHigh = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (at >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool inRange =
        i == 1 ? byte >= secondLow && byte <= secondHigh : IsUtf8Continuation(byte);
    if (!inRange) return false;
    value = (value << 6U) | (byte & 0x3FU);
    ++at;
  }
  codePoint = value;
  return true;
}

// Whether the whole text is well-formed UTF-8: no overlong forms, no surrogates, nothing beyond
// U+10FFFF.
inline bool ValidUtf8(std::string_view text) {
  std::size_t at = 0;
  char32_t codePoint = 0;
  while (at < text.size()) {
    if (!NextCodePoint(text, at, codePoint)) return false;
  }
  return true;
}
