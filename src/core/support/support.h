// Number texts, parsing, rounding, the power function and the random source shared by every unit.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "toolkit/plain/errors.h"

// --- Decimal separator -------------------------------------------------------------------------

// Reals are read and written with the decimal separator of the user's regional setting, which the
// program's context holds and passes to every conversion below.

// The separator of the user's regional setting, resolved as the system does (LC_ALL, then
// LC_NUMERIC, then LANG).
char RegionalDecimalSeparator();

// --- Texts -------------------------------------------------------------------------------------

// Decimal digits, a minus sign before negatives.
std::string IntText(std::int64_t value);
// The general real text: 15 significant digits, ties away from zero, trailing zeros dropped,
// exponent form below 0.0001 and from 10^15 on ("1E-6", "2.5E15").
std::string FloatText(double value, char separator);
// The general text with `digits` significant digits (1 to 15) instead of 15: exponent form below
// 0.0001 and from 10^digits on ("0.05317", "1.235E4").
std::string SignificantText(double value, int digits, char separator);
// The two-decimal text "######.00": ".50", ".00", "-.50", "1234567.89"; from 10^18 on the
// general text.
std::string TwoDecimalText(double value, char separator);
// TwoDecimalText with a leading zero, as a time or a percentage reads: "0.21" and "-0.50", not
// ".21" and "-.50".
std::string HundredthsText(double value, char separator);
// The shortest text that reads back to the same double, "." as the decimal point whatever the
// locale, as the files the program writes hold their numbers: "0.1", "423.74", "1e-06", "inf".
std::string ShortestText(double value);
// ShortestText appended to `out`, for the long files that a text per number would slow.
void AppendShortestText(std::string& out, double value);

// --- Parsing -----------------------------------------------------------------------------------

// Optional spaces, sign, digits with the separator, optional exponent, optional spaces.
// Raises ConversionError for anything else and FloatError(Overflow) beyond the double range.
double ParseReal(std::string_view text, char separator);
// Optional leading spaces, sign and decimal digits (or hexadecimal after $ or 0x) within the
// signed 32-bit range; nothing may follow. Raises ConversionError.
std::int32_t ParseInteger(std::string_view text);

// --- Arithmetic --------------------------------------------------------------------------------

// Every stored result is first worked out in the x87 extended format: a long double with another
// mantissa would round elsewhere and change tours and lengths in their last bits.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must have a 64-bit mantissa (the x87 extended format)");

// Nearest integer, ties to even. Raises FloatError(Invalid) outside the 32-bit range.
std::int32_t RoundToEven(long double value);
// Exponent 0 gives 1; base 0 with a positive exponent gives 0; an integral exponent multiplies
// (squaring, the reciprocal for a negative one); anything else is exp(exponent * ln base).
long double Power(long double base, long double exponent);
// Stores an intermediate result as a double, raising FloatError for an infinity or a NaN.
double StoreReal(long double value);
// StoreReal with the common case inline, for the hot loops: only a value that does not fit a
// double goes the long way, which raises the matching FloatError.
[[gnu::always_inline]] inline double StoreRealInline(long double value) {
  const auto stored = static_cast<double>(value);
  if (!std::isfinite(stored)) return StoreReal(value);
  return stored;
}
// a / b, raising FloatError for a zero divisor (Invalid when a is zero too).
long double Divide(long double a, long double b);
// Divide with the common case inline, for the hot loops: a zero divisor or a quotient that is not
// finite goes the long way, which raises the matching FloatError.
[[gnu::always_inline]] inline long double DivideInline(long double a, long double b) {
  const long double quotient = a / b;
  if (b == 0 || !std::isfinite(quotient)) return Divide(a, b);
  return quotient;
}

// --- Lengths -----------------------------------------------------------------------------------

// How far two lengths of the same tour may lie apart from summing its edges in another order:
// within this, a length is the optimum.
inline double LengthTolerance(double length) {
  return std::abs(length) * 1e-12 + 1e-300;
}

// --- Random source -----------------------------------------------------------------------------

// The one deterministic generator of a context: state := state * 134775813 + 1 (mod 2^32).
class RandomSource {
 public:
  // A real in [0, 1): the new state / 2^32.
  double Next() {
    state_ = state_ * kMultiplier + 1U;
    return DrawOf(state_);
  }
  // Next() * n rounded to the nearest integer, ties to even, worked out in integers: the draw is
  // the new state / 2^32, so the product is the state times n over 2^32 exactly.
  std::int32_t NextScaledRounded(std::uint32_t n) {
    state_ = state_ * kMultiplier + 1U;
    const std::uint64_t product = std::uint64_t{state_} * n;
    const std::uint64_t whole = product >> 32;
    const std::uint64_t part = product & 0xFFFFFFFFU;
    const bool up = part > 0x80000000U || (part == 0x80000000U && (whole & 1U) != 0);
    return static_cast<std::int32_t>(whole + (up ? 1U : 0U));
  }
  // The next `count` draws, as `count` calls of Next() give them, into draws[0 .. count - 1]. Each
  // state is worked out from the first by its own multiply and add, so that the draws do not wait
  // on each other.
  void NextDraws(double* draws, int count) {
    for (; count > 0; count -= kJumpCount, draws += kJumpCount) {
      const int now = count < kJumpCount ? count : kJumpCount;
      const std::uint32_t first = state_;
      for (int i = 0; i < now; ++i) {
        const Jump& jump = kJumps[static_cast<std::size_t>(i)];
        draws[i] = DrawOf(first * jump.multiplier + jump.increment);
      }
      const Jump& last = kJumps[static_cast<std::size_t>(now - 1)];
      state_ = first * last.multiplier + last.increment;
    }
  }

  std::uint32_t State() const { return state_; }
  void SetState(std::uint32_t state) { state_ = state; }

 private:
  static constexpr std::uint32_t kMultiplier = 134775813U;
  // The draw of a state: the state / 2^32.
  static double DrawOf(std::uint32_t state) { return static_cast<double>(state) / 4294967296.0; }

  static constexpr int kJumpCount = 64;
  // Step i + 1 at once: state * multiplier + increment (mod 2^32).
  struct Jump {
    std::uint32_t multiplier;
    std::uint32_t increment;
  };
  static constexpr std::array<Jump, kJumpCount> kJumps = [] {
    std::array<Jump, kJumpCount> jumps{};
    Jump step{kMultiplier, 1U};
    for (Jump& jump : jumps) {
      jump = step;
      step = {step.multiplier * kMultiplier, step.increment * kMultiplier + 1U};
    }
    return jumps;
  }();

  std::uint32_t state_ = 0;
};
