// Rounding, the power function and checked stores.
#include <cmath>
#include <cstdint>
#include <limits>

#include "src/core/support/support.h"

std::int32_t RoundToEven(long double value) {
  // NaN compares false with both bounds below, so it needs its own test.
  if (std::isnan(value)) throw FloatError(FloatFault::Invalid);
  // nearbyint rounds in the current mode, which this program never changes from to-nearest-even.
  const long double rounded = std::nearbyint(value);
  // Tested after rounding: 2147483647.4 passes, while 2147483647.5 ties to the even 2147483648 and
  // is refused before the cast, which is undefined out of range.
  if (rounded < static_cast<long double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<long double>(std::numeric_limits<std::int32_t>::max())) {
    throw FloatError(FloatFault::Invalid);
  }
  return static_cast<std::int32_t>(rounded);
}

namespace {

long double CheckedResult(long double value) {
  if (std::isnan(value)) throw FloatError(FloatFault::Invalid);
  if (std::isinf(value)) throw FloatError(FloatFault::Overflow);
  return value;
}

long double IntegralPower(long double base, long double exponent) {
  // Squaring keeps the number of roundings small; the reciprocal comes last.
  auto remaining = static_cast<std::uint64_t>(std::fabs(exponent));
  long double result = 1.0L;
  long double square = base;
  // For exponent 5, binary 101, result takes base, skips base^2 and takes base^4.
  while (remaining != 0) {
    if ((remaining & 1U) != 0) result = CheckedResult(result * square);
    remaining >>= 1U;
    // No squaring after the last bit: the unused square could overflow and raise although the
    // result fits.
    if (remaining != 0) square = CheckedResult(square * square);
  }
  // Base 0 with a negative exponent raises DivisionByZero here, through Divide.
  return exponent < 0 ? Divide(1.0L, result) : result;
}

}  // namespace

long double Power(long double base, long double exponent) {
  if (std::isnan(base) || std::isnan(exponent)) throw FloatError(FloatFault::Invalid);
  if (exponent == 0) return 1.0L;
  if (base == 0 && exponent > 0) return 0.0L;
  // The bound keeps the loop to 31 rounds; larger whole exponents go on to exp and log, where a
  // negative base raises Invalid.
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0L) {
    return IntegralPower(base, exponent);
  }
  if (base < 0) throw FloatError(FloatFault::Invalid);
  if (base == 0) throw FloatError(FloatFault::DivisionByZero);
  return CheckedResult(std::exp(exponent * std::log(base)));
}

double StoreReal(long double value) {
  CheckedResult(value);
  const auto stored = static_cast<double>(value);
  // 1e400 is finite as a long double and passes CheckedResult, but becomes infinite as a double.
  if (std::isinf(stored)) throw FloatError(FloatFault::Overflow);
  return stored;
}

long double Divide(long double a, long double b) {
  if (b == 0)
    throw FloatError(a == 0 || std::isnan(a) ? FloatFault::Invalid : FloatFault::DivisionByZero);
  return CheckedResult(a / b);
}
