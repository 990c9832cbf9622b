// Number texts and their parsing, independent of the C library's locale: the caller gives the
// decimal separator, and conversions go through <charconv>, which always uses the full stop.
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "src/core/support/support.h"

namespace {

// --- Regional setting --------------------------------------------------------------------------

const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Languages whose usual decimal separator is the comma, for locales that are named but not
// installed on this machine (the system then cannot tell us).
constexpr auto kCommaLanguages = std::to_array<std::string_view>(
    {"af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo",
     "fr", "gl", "hr", "hu", "id", "is", "it", "ka", "kk", "lt", "lv", "mk", "nb", "nl", "nn",
     "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk", "vi"});

char SeparatorByLanguage(std::string_view localeName) {
  std::string language;
  for (const char c : localeName) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const std::string_view comma : kCommaLanguages) {
    if (language == comma) return ',';
  }
  return '.';
}

// --- Exact decimal digits ----------------------------------------------------------------------

// A rounded magnitude as value = 0.d[0]d[1]...d[count-1] x 10^pointPosition; no leading zero.
struct DecimalDigits {
  static constexpr int kCapacity = 24;
  std::array<char, kCapacity> digits{};
  int count = 0;
  int pointPosition = 0;

  // The digit of the place 10^place.
  char At(int place) const {
    const int index = pointPosition - 1 - place;
    return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
  }
  void DropTrailingZeros() {
    while (count > 0 && digits[static_cast<std::size_t>(count - 1)] == '0') --count;
  }
};

// The exact decimal expansion of a finite, non-zero magnitude. Rounding this, not an already
// rounded text, is what makes ties go away from zero on the double's own value (2.675 is below).
class ExactDecimal {
 public:
  explicit ExactDecimal(double magnitude) {
    // A double has at most 767 significant decimal digits, so this precision never rounds.
    const auto result = std::to_chars(text_.data(), text_.data() + text_.size(), magnitude,
                                      std::chars_format::scientific, kPrecision);
    // The text is "d.ddd...e+xx": the exponent follows the fixed number of digits.
    const char* exponentText = text_.data() + 2 + kPrecision + 1;
    if (*exponentText == '+') ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, result.ptr, exponent);
    pointPosition_ = exponent + 1;
  }

  int PointPosition() const { return pointPosition_; }

  // Rounded to the place 10^lowestPlace, ties away from zero.
  DecimalDigits RoundedAt(int lowestPlace) const {
    DecimalDigits rounded;
    rounded.pointPosition = pointPosition_;
    const int keep = pointPosition_ - lowestPlace;
    // Below half a unit of the lowest place: nothing is kept.
    if (keep < 0) return rounded;
    rounded.count = keep < DecimalDigits::kCapacity ? keep : DecimalDigits::kCapacity - 1;
    for (int i = 0; i < rounded.count; ++i) rounded.digits[static_cast<std::size_t>(i)] = Digit(i);
    if (Digit(rounded.count) < '5') return rounded;
    int i = rounded.count - 1;
    while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
      rounded.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++rounded.digits[static_cast<std::size_t>(i)];
    } else {
      // All nines carried over: the value became the next power of ten.
      rounded.digits[0] = '1';
      if (rounded.count == 0) rounded.count = 1;
      ++rounded.pointPosition;
    }
    return rounded;
  }

 private:
  static constexpr int kPrecision = 770;

  char Digit(int index) const {
    if (index == 0) return text_[0];
    return index <= kPrecision ? text_[static_cast<std::size_t>(index + 1)] : '0';
  }

  std::array<char, kPrecision + 16> text_{};
  int pointPosition_ = 0;
};

std::string_view NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// --- Parsing -----------------------------------------------------------------------------------

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void RefuseReal(std::string_view text) {
  throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void RefuseInteger(std::string_view text) {
  throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

// Exponent digits are counted up to here and no further, so that no digit string can overflow;
// a real exponent anywhere near this is far outside the double range anyway.
constexpr std::int64_t kExponentLimit = 1'000'000'000'000'000;

// Decimal exponents of 0.ddd beyond which the value is certainly outside the double range.
constexpr std::int64_t kOverflowExponent = 400;
constexpr std::int64_t kUnderflowExponent = -400;

// More significant digits than this cannot change the rounding to a double, provided a non-zero
// tail is still marked by one further digit.
constexpr std::size_t kSignificantLimit = 800;

}  // namespace

char RegionalDecimalSeparator() {
  const char* name = NonEmptyVariable("LC_ALL");
  if (name == nullptr) name = NonEmptyVariable("LC_NUMERIC");
  if (name == nullptr) name = NonEmptyVariable("LANG");
  if (name == nullptr) return '.';
  const std::string_view localeName(name);
  if (localeName == "C" || localeName == "POSIX") return '.';
  if (const locale_t locale = newlocale(LC_NUMERIC_MASK, name, nullptr); locale != nullptr) {
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // Separators of more than one byte (some UTF-8 locales have them) cannot be one char.
    const char separator =
        radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(locale);
    return separator;
  }
  return SeparatorByLanguage(localeName);
}

std::string IntText(std::int64_t value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string HundredthsText(double value, char separator) {
  std::string text = TwoDecimalText(value, separator);
  if (!text.empty() && text.front() == separator) return "0" + text;
  if (text.size() > 1 && text.front() == '-' && text[1] == separator) return "-0" + text.substr(1);
  return text;
}

void AppendShortestText(std::string& out, double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

std::string ShortestText(double value) {
  std::string text;
  AppendShortestText(text, value);
  return text;
}

std::string FloatText(double value, char separator) {
  return SignificantText(value, 15, separator);
}

std::string SignificantText(double value, int digits, char separator) {
  if (!std::isfinite(value)) return std::string(NonFiniteText(value));
  if (value == 0) return "0";
  const int significant = digits < 1 ? 1 : (digits > 15 ? 15 : digits);
  const ExactDecimal exact(std::fabs(value));
  DecimalDigits rounded = exact.RoundedAt(exact.PointPosition() - significant);
  rounded.DropTrailingZeros();
  const int exponent = rounded.pointPosition - 1;
  const int lowestPlace = rounded.pointPosition - rounded.count;

  std::string text;
  if (value < 0) text += '-';
  if (exponent < -4 || exponent >= significant) {
    text += rounded.digits[0];
    if (rounded.count > 1) {
      text += separator;
      text.append(rounded.digits.data() + 1, static_cast<std::size_t>(rounded.count - 1));
    }
    text += 'E';
    text += IntText(exponent);
    return text;
  }
  for (int place = exponent > 0 ? exponent : 0; place >= 0; --place) text += rounded.At(place);
  if (lowestPlace < 0) {
    text += separator;
    for (int place = -1; place >= lowestPlace; --place) text += rounded.At(place);
  }
  return text;
}

std::string TwoDecimalText(double value, char separator) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e18) return FloatText(value, separator);
  std::string text;
  if (value == 0) {
    text += separator;
    text += "00";
    return text;
  }
  const ExactDecimal exact(std::fabs(value));
  const DecimalDigits rounded = exact.RoundedAt(-2);
  // The leading digit is never zero, so nothing kept means the value rounded to zero.
  if (value < 0 && rounded.count > 0) text += '-';
  for (int place = rounded.pointPosition - 1; place >= 0; --place) text += rounded.At(place);
  text += separator;
  text += rounded.At(-1);
  text += rounded.At(-2);
  return text;
}

namespace {

// Both kinds of number may start with blanks and a sign; returns whether the sign is a minus and
// leaves i on the first character after them.
bool SkipBlanksAndSign(std::string_view text, std::size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
  return false;
}

}  // namespace

double ParseReal(std::string_view text, char separator) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  const bool negative = SkipBlanksAndSign(text, i);

  // The significant digits, without leading zeros, and where the point stands among them.
  std::string significant;
  std::int64_t pointPosition = 0;
  bool truncated = false;
  const auto takeDigit = [&](char digit, bool beforePoint) {
    if (significant.empty() && digit == '0') {
      if (!beforePoint) --pointPosition;
      return;
    }
    if (beforePoint) ++pointPosition;
    if (significant.size() < kSignificantLimit) {
      significant += digit;
    } else if (digit != '0') {
      truncated = true;
    }
  };

  const std::size_t integerStart = i;
  while (i < size && IsDigit(text[i])) takeDigit(text[i++], true);
  bool anyDigit = i > integerStart;
  bool point = false;
  if (i < size && text[i] == separator) {
    point = true;
    ++i;
    const std::size_t fractionStart = i;
    while (i < size && IsDigit(text[i])) takeDigit(text[i++], false);
    anyDigit = anyDigit || i > fractionStart;
  }
  if (!anyDigit && !point) RefuseReal(text);

  std::int64_t exponent = 0;
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    while (i < size && IsDigit(text[i])) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == exponentStart) RefuseReal(text);
    if (negativeExponent) exponent = -exponent;
  }
  while (i < size && text[i] == ' ') ++i;
  if (i != size) RefuseReal(text);

  if (significant.empty()) return 0.0;
  // The point position is bounded by the text's length, so this sum cannot overflow.
  const std::int64_t decimalExponent = pointPosition + exponent;
  if (decimalExponent > kOverflowExponent) throw FloatError(FloatFault::Overflow);
  if (decimalExponent < kUnderflowExponent) return 0.0;
  // A tail cut off above is marked by one more digit, so that rounding still sees it.
  if (truncated) significant += '1';
  std::string normalised = "0.";
  normalised += significant;
  normalised += 'e';
  normalised += IntText(decimalExponent);
  double value = 0;
  const auto result =
      std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow only where the exponent is large; below the subnormals it reads as zero.
    if (decimalExponent > 0) throw FloatError(FloatFault::Overflow);
    return 0.0;
  }
  if (result.ec != std::errc{} || std::isinf(value)) throw FloatError(FloatFault::Overflow);
  return negative ? -value : value;
}

std::int32_t ParseInteger(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  const bool negative = SkipBlanksAndSign(text, i);
  int base = 10;
  if (i < size && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == size) RefuseInteger(text);

  // The magnitude may reach 2^31 only for a negative value.
  const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
  std::uint64_t magnitude = 0;
  for (; i < size; ++i) {
    const int digit = base == 16 ? HexDigitValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) RefuseInteger(text);
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (magnitude > limit) RefuseInteger(text);
  }
  const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
}
