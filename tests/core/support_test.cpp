// Number texts, parsing, rounding, the power function, checked arithmetic and the random source.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/support/support.h"

namespace {

// Checks the support functions mostly with tables that pair an input with the exact result it must
// give. Formatting and real parsing take the decimal separator as an argument, so many cases run
// with both the point and the comma. Refused text must raise ConversionError, while arithmetic
// that leaves its range must raise FloatError with the right fault. The random source is checked
// against known states first, and its faster ways of drawing are then held to what Next gives. The
// last fixture changes environment variables, and so saves and restores them around each test.
class SupportTest : public ::testing::Test {};

// EXPECT_THROW checks the type of an exception alone; this also checks which fault it carries. An
// exception of another type is not caught here and fails the test by itself.
template <typename Operation>
void ExpectFault(Operation operation, FloatFault fault, const std::string& label) {
  try {
    operation();
    // Reached only if the operation returned normally.
    ADD_FAILURE() << label << ": no FloatError";
  } catch (const FloatError& error) {
    EXPECT_EQ(error.Fault(), fault) << label;
  }
}

// --- Texts -------------------------------------------------------------------------------------

TEST_F(SupportTest, IntTextCoversTheWholeRange) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(42), "42");
  EXPECT_EQ(IntText(-7), "-7");
  EXPECT_EQ(IntText(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
  // The magnitude of the smallest value is one more than the largest, so it cannot be made by
  // negating the number first.
  EXPECT_EQ(IntText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// One value with its expected text for each separator, shared by the tests of FloatText,
// TwoDecimalText and HundredthsText.
struct TextCase {
  double value;
  const char* point;
  const char* comma;
};

TEST_F(SupportTest, FloatTextRoundsToFifteenDigitsTiesAwayFromZero) {
  // The exponent form is chosen after rounding: 999999999999999.5 rounds up to 10^15 and becomes
  // "1E15", and 9.999999999999999e-5 rounds up to "0.0001" and leaves that form. For the tie
  // 1234567890123445, rounding to even would end in 344 instead of 345.
  const TextCase cases[] = {
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {100.0, "100", "100"},
      {-0.25, "-0.25", "-0,25"},
      {0.1, "0.1", "0,1"},
      {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
      {-2.0 / 3.0, "-0.666666666666667", "-0,666666666666667"},
      {2.675, "2.675", "2,675"},
      {0.0001, "0.0001", "0,0001"},
      {0.00001, "1E-5", "1E-5"},
      {1e-6, "1E-6", "1E-6"},
      {-1.5e-5, "-1.5E-5", "-1,5E-5"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {123456789012345.6, "123456789012346", "123456789012346"},
      {1e15, "1E15", "1E15"},
      {2.5e15, "2.5E15", "2,5E15"},
      {1e200, "1E200", "1E200"},
      {-1e-200, "-1E-200", "-1E-200"},
      // Exact ties in the sixteenth digit go away from zero, not to even.
      {1234567890123445.0, "1.23456789012345E15", "1,23456789012345E15"},
      {-1234567890123445.0, "-1.23456789012345E15", "-1,23456789012345E15"},
      // Carries through all nines, also across the switch between the two forms.
      {9.999999999999999, "10", "10"},
      {999999999999999.5, "1E15", "1E15"},
      {9.999999999999999e-5, "0.0001", "0,0001"},
      {std::numeric_limits<double>::max(), "1.79769313486232E308", "1,79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324", "4,94065645841247E-324"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(FloatText(c.value, '.'), c.point) << c.point;
    EXPECT_EQ(FloatText(c.value, ','), c.comma) << c.comma;
  }
}

// Fewer digits, by the same rules: ties away from zero, trailing zeros dropped, the exponent form
// below 0.0001 and from 10^digits on.
TEST_F(SupportTest, SignificantTextKeepsAsManyDigitsAsAsked) {
  // With four digits, 12345 is an exact tie and becomes 1.235E4, where rounding to even would give
  // 1.234E4. 9999.6 rounds up to 10^4 and so takes the exponent form, while 9.9996 becomes 10.00
  // and loses its zeros.
  const struct {
    double value;
    int digits;
    const char* point;
    const char* comma;
  } cases[] = {
      {0.0531731, 4, "0.05317", "0,05317"},
      {0.05317, 4, "0.05317", "0,05317"},
      {0.2223326, 4, "0.2223", "0,2223"},
      {0.5, 4, "0.5", "0,5"},
      {2.0 / 3.0, 4, "0.6667", "0,6667"},
      {-2.0 / 3.0, 4, "-0.6667", "-0,6667"},
      {1.2345, 4, "1.234", "1,234"},  // stored a little below the tie
      {0.125, 2, "0.13", "0,13"},     // an exact tie
      {9.9996, 4, "10", "10"},
      {1234.4, 4, "1234", "1234"},
      {12345, 4, "1.235E4", "1,235E4"},
      {9999.6, 4, "1E4", "1E4"},
      {0.00012344, 4, "0.0001234", "0,0001234"},
      {0.000012344, 4, "1.234E-5", "1,234E-5"},
      {1.0 / 3.0, 15, "0.333333333333333", "0,333333333333333"},
      {0, 4, "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SignificantText(c.value, c.digits, '.'), c.point) << c.point;
    EXPECT_EQ(SignificantText(c.value, c.digits, ','), c.comma) << c.comma;
  }
  // An infinity gives the same word as FloatText, whatever number of digits is asked for.
  EXPECT_EQ(SignificantText(std::numeric_limits<double>::infinity(), 4, '.'), "INF");
}

TEST_F(SupportTest, FloatTextOfNonFiniteValuesIsHarmless) {
  EXPECT_EQ(FloatText(std::numeric_limits<double>::infinity(), '.'), "INF");
  EXPECT_EQ(FloatText(-std::numeric_limits<double>::infinity(), '.'), "-INF");
  EXPECT_EQ(FloatText(std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
  // The two-decimal form has to recognise NaN too, since no rounding to hundredths applies to it.
  EXPECT_EQ(TwoDecimalText(std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
}

// The files' numbers: the fewest digits that read back to the same bits, "." whatever the locale.
TEST_F(SupportTest, ShortestTextReadsBackToTheSameDouble) {
  struct Case {
    double value;
    const char* text;
  };
  // Unlike FloatText, this form keeps the sign of minus zero and writes the exponent with a sign
  // and at least two digits, so 1e-6 becomes "1e-06".
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {100.0, "100"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {423.74, "423.74"},
      {0.30000000000000004, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e-6, "1e-06"},
      {1e22, "1e+22"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortestText(c.value), c.text) << c.text;
    double back = 0;
    // Kept in a variable because from_chars reads through pointers into it, which a temporary
    // would not outlive.
    const std::string text = ShortestText(c.value);
    std::from_chars(text.data(), text.data() + text.size(), back);
    // Minus zero equals zero in a comparison, so a lost sign would pass the next check; the sign
    // bit is therefore compared separately.
    EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << c.text;
    EXPECT_EQ(back, c.value) << c.text;
    // Appending leaves what came before.
    std::string line = "x,";
    AppendShortestText(line, c.value);
    EXPECT_EQ(line, std::string("x,") + c.text);
  }
  // Kept out of the table because NaN is not equal to itself, so the check of the value read back
  // would fail.
  EXPECT_EQ(ShortestText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST_F(SupportTest, TwoDecimalTextRoundsTheExactValue) {
  // The stored binary value decides, not the decimal one in the source: 2.675 is stored slightly
  // below itself and gives 2.67, while -0.005 is stored slightly further from zero and gives -.01.
  // There is no zero before the separator, and from 1e18 on the exponent form takes over;
  // 999999999999999872 is the last double before that.
  const TextCase cases[] = {
      {0.0, ".00", ",00"},
      {-0.0, ".00", ",00"},
      {0.5, ".50", ",50"},
      {-0.5, "-.50", "-,50"},
      {1234567.891, "1234567.89", "1234567,89"},
      {12345678.9, "12345678.90", "12345678,90"},
      // Exact ties go away from zero; 2.675 and 0.995 lie below their ties, 99.995 above.
      {0.125, ".13", ",13"},
      {1.125, "1.13", "1,13"},
      {2.675, "2.67", "2,67"},
      {0.995, ".99", ",99"},
      {99.995, "100.00", "100,00"},
      {0.999, "1.00", "1,00"},
      {-0.005, "-.01", "-,01"},
      {-1.005, "-1.00", "-1,00"},
      // No minus sign on a value that rounds to zero.
      {-0.001, ".00", ",00"},
      {-0.004999, ".00", ",00"},
      {1e-300, ".00", ",00"},
      {999999999999999872.0, "999999999999999872.00", "999999999999999872,00"},
      {1e18, "1E18", "1E18"},
      {-1e200, "-1E200", "-1E200"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(TwoDecimalText(c.value, '.'), c.point) << c.point;
    EXPECT_EQ(TwoDecimalText(c.value, ','), c.comma) << c.comma;
  }
}

TEST_F(SupportTest, HundredthsTextPutsTheLeadingZeroBack) {
  // The zero goes between the sign and the separator, so "-.50" becomes "-0.50". A value such as
  // 12.35, which has a digit there already, stays as it is, and so does the exponent form.
  const TextCase cases[] = {
      {0.0, "0.00", "0,00"},    {0.213, "0.21", "0,21"},    {-0.5, "-0.50", "-0,50"},
      {-0.004, "0.00", "0,00"}, {12.345, "12.35", "12,35"}, {-7.0, "-7.00", "-7,00"},
      {1e18, "1E18", "1E18"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(HundredthsText(c.value, '.'), c.point) << c.point;
    EXPECT_EQ(HundredthsText(c.value, ','), c.comma) << c.comma;
  }
}

// --- Real parsing ------------------------------------------------------------------------------

struct RealCase {
  const char* text;
  double value;
};

TEST_F(SupportTest, ParseRealAcceptsTheNumberForms) {
  // Spaces around the number are allowed, and digits may be missing on either side of the
  // separator, or on both: "." is 0. A zero stays 0 under any exponent, so "0e999999" must not
  // overflow. The long case is the exact decimal expansion of the double nearest to 0.1.
  const RealCase cases[] = {
      {"1.0e-6", 1e-6},
      {" 12.5 ", 12.5},
      {"100.0", 100.0},
      {"+3", 3.0},
      {"-3", -3.0},
      {"  -0.25  ", -0.25},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-.", 0.0},
      {"1E5", 1e5},
      {"1e+5", 1e5},
      {"2.5E-3", 2.5e-3},
      {"0.001e3", 1.0},
      {"000123.4500", 123.45},
      {"0e999999", 0.0},
      {"0.1", 0.1},
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      // Underflow is silent: subnormal, or zero below them.
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-400", 0.0},
      {"-1e-400", 0.0},
  };
  for (const RealCase& c : cases) {
    // No tolerance: the parser must find the nearest double. Equality takes minus zero for zero,
    // so the sign of "-1e-400" is left open.
    EXPECT_EQ(ParseReal(c.text, '.'), c.value) << c.text;
  }
}

TEST_F(SupportTest, ParseRealRoundsLongDigitStringsCorrectly) {
  // Exactly halfway between 1 and the next double: ties to even give 1, while any non-zero
  // digit far beyond the first 800 tips it up.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  // A thousand zeros put the digit that decides the tie far out of reach of a buffer of 800
  // digits, so it has to be remembered even if it is not stored.
  const std::string zeros(1000, '0');
  EXPECT_EQ(ParseReal(half + zeros, '.'), 1.0);
  EXPECT_EQ(ParseReal(half + zeros + "1", '.'), std::nextafter(1.0, 2.0));
  // Point position and exponent offset each other across a long string.
  EXPECT_EQ(ParseReal("0." + zeros + "25e1001", '.'), 2.5);
  // 25 with a thousand zeros is 2.5e1001, far beyond a double, yet the exponent brings it back to
  // 2.5. Overflow may be judged only once both are combined.
  EXPECT_EQ(ParseReal("25" + zeros + "e-1001", '.'), 2.5);
}

TEST_F(SupportTest, ParseRealFollowsTheSeparator) {
  EXPECT_EQ(ParseReal("1,5", ','), 1.5);
  EXPECT_EQ(ParseReal(" -2,5e1 ", ','), -25.0);
  EXPECT_EQ(ParseReal(",", ','), 0.0);
  // The separator given is the only one accepted: with a comma asked for, a point is refused
  // rather than taken as a second choice.
  EXPECT_THROW(ParseReal("1.5", ','), ConversionError);
  EXPECT_THROW(ParseReal("1.0e-6", ','), ConversionError);
  EXPECT_THROW(ParseReal("1,0", '.'), ConversionError);
}

TEST_F(SupportTest, ParseRealRefusesEverythingElse) {
  // Only spaces may surround the number, so a tab is refused on either side, and a space inside it
  // is refused too. "inf" is no number here, although ShortestText can write it.
  const char* const refused[] = {
      "",    "   ",  "abc",   "1e",    "1e+", "e5",  "+",    "-",   "--1", "+-1",   "- 1",
      "1 2", "1 e5", "1.2.3", "1e5.0", "\t1", "1\t", "0x10", "1,0", "12a", "1e5 x", "inf",
  };
  for (const char* text : refused) {
    EXPECT_THROW(ParseReal(text, '.'), ConversionError) << "'" << text << "'";
  }
  try {
    ParseReal(" 1x", '.');
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& error) {
    // The message quotes the text as it was given, with its leading space, not as trimmed for
    // parsing.
    EXPECT_STREQ(error.what(), "' 1x' is not a valid floating point value");
  }
}

TEST_F(SupportTest, ParseRealBeyondTheDoubleRangeOverflows) {
  // The exponent 99999999999 does not fit 32 bits, and sixty nines do not fit 64 either. The
  // parser must limit such an exponent while reading it, since one that wrapped round could look
  // small or negative.
  const std::string cases[] = {
      "1e400",
      "-1e400",
      "1e99999999999",
      "1e" + std::string(60, '9'),
      "1" + std::string(400, '0'),
      // Above the largest double by more than half a unit in its last place.
      "1.79769313486232E308",
  };
  for (const std::string& text : cases) {
    ExpectFault([&] { ParseReal(text, '.'); }, FloatFault::Overflow, text);
  }
  // The same enormous exponent with a minus sign is an underflow, and so gives zero without an
  // error.
  EXPECT_EQ(ParseReal("1e-" + std::string(60, '9'), '.'), 0.0);
}

TEST_F(SupportTest, FloatTextParsesBackToTheSameText) {
  const double values[] = {0.1,
                           1.0 / 3.0,
                           -2.0 / 3.0,
                           123.456,
                           1e-5,
                           -1e-5,
                           3.14159265358979,
                           12345.678901234567,
                           9.999999999999999,
                           0.0001,
                           99999999999999.99,
                           1e15,
                           -2.5e15,
                           1e300,
                           1e-300,
                           1e-320,
                           std::numeric_limits<double>::denorm_min(),
                           1.7976931348623e308};
  for (const char separator : {'.', ','}) {
    for (const double value : values) {
      const std::string text = FloatText(value, separator);
      // The text has to survive, not the value: 12345.678901234567 loses its last digits in the
      // first text, but parsing that text and writing it again must change nothing more.
      EXPECT_EQ(FloatText(ParseReal(text, separator), separator), text) << text;
    }
  }
  // The largest doubles round up to a text beyond the double range, which cannot be read back.
  ExpectFault([] { ParseReal(FloatText(std::numeric_limits<double>::max(), '.'), '.'); },
              FloatFault::Overflow, "largest double");
}

// --- Integer parsing ---------------------------------------------------------------------------

struct IntegerCase {
  const char* text;
  std::int32_t value;
};

TEST_F(SupportTest, ParseIntegerAcceptsDecimalAndHexadecimal) {
  // A dollar sign or 0x starts a hexadecimal number, after the sign if there is one. Digits give a
  // magnitude that is checked together with the sign, so $80000000 is accepted with a minus only.
  // Spaces are allowed in front.
  const IntegerCase cases[] = {
      {"10", 10},
      {"  10", 10},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"$A", 10},
      {"-$A", -10},
      {"0x1F", 31},
      {"0X1f", 31},
      {" +$00ff", 255},
      {"$7FFFFFFF", 2147483647},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
  }
}

TEST_F(SupportTest, ParseIntegerRefusesEverythingElse) {
  // Spaces may lead but not follow, so "12 " is refused although ParseReal would take it.
  // 2147483648 and $80000000 are one above the largest value, and must be refused rather than wrap
  // to a negative number.
  const char* const refused[] = {
      "",
      "  ",
      "12 ",
      "1.5",
      "1,5",
      "2147483648",
      "-2147483649",
      "$",
      "0x",
      "$G",
      "$ A",
      "$80000000",
      "1e3",
      "- 5",
      "+-5",
      "x10",
      "\t5",
      "5\t",
      "99999999999999999999999999",
  };
  for (const char* text : refused) {
    EXPECT_THROW(ParseInteger(text), ConversionError) << "'" << text << "'";
  }
  try {
    ParseInteger("1.5");
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& error) {
    // Integers have a message of their own, again with the given text in quotes.
    EXPECT_STREQ(error.what(), "'1.5' is not a valid integer value");
  }
  // The separator does not make a fraction acceptable either.
  EXPECT_THROW(ParseInteger("1,5"), ConversionError);
}

// --- Arithmetic --------------------------------------------------------------------------------

TEST_F(SupportTest, RoundToEvenBreaksTiesToEven) {
  // 2.5 goes down to 2 and 3.5 up to 4, each to its even neighbour, and 37.5 goes to 38. Away from
  // ties the nearest integer wins, so -2.51 gives -3.
  const struct {
    long double value;
    std::int32_t rounded;
  } cases[] = {
      {2.5L, 2},
      {3.5L, 4},
      {-0.5L, 0},
      {-1.5L, -2},
      {12.5L, 12},
      {37.5L, 38},
      {0.49L, 0},
      {-2.51L, -3},
      {2147483647.4L, 2147483647},
      {-2147483648.0L, std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToEven(c.value), c.rounded) << static_cast<double>(c.value);
  }
  // 2147483647.5 goes to the even 2^31, which no longer fits.
  for (const long double outside : {2147483647.5L, -2147483648.6L, 1e10L}) {
    // The range is judged on the rounded value: 2147483647.4 is above the largest integer but
    // rounds into range, while -2147483648.6 rounds to -2147483649 and is refused.
    ExpectFault([&] { RoundToEven(outside); }, FloatFault::Invalid, "out of range");
  }
  ExpectFault([] { RoundToEven(std::numeric_limits<long double>::quiet_NaN()); },
              FloatFault::Invalid, "NaN");
}

TEST_F(SupportTest, PowerFollowsItsCases) {
  // These results are exact, so they are compared without tolerance. Zero to the power zero is 1,
  // a negative base is allowed with an integral exponent, and the odd exponent 2147483647 must
  // keep the minus sign of -1.
  const struct {
    long double base;
    long double exponent;
    long double result;
  } exact[] = {
      {0.0L, 0.0L, 1.0L},   {5.0L, 0.0L, 1.0L},     {0.0L, 2.0L, 0.0L},
      {0.0L, 0.5L, 0.0L},   {2.0L, 10.0L, 1024.0L}, {2.0L, -2.0L, 0.25L},
      {-2.0L, 3.0L, -8.0L}, {-2.0L, 2.0L, 4.0L},    {-1.0L, 2147483647.0L, -1.0L},
  };
  for (const auto& c : exact) {
    EXPECT_EQ(Power(c.base, c.exponent), c.result)
        << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
  }
  // Roots are rounded, so they get a tolerance. The last of the three has an integral exponent,
  // but 0.001 has no exact binary form.
  EXPECT_NEAR(static_cast<double>(Power(4.0L, 0.5L)), 2.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(Power(2.0L, 1.5L)), 2.8284271247461903, 1e-15);
  EXPECT_NEAR(static_cast<double>(Power(10.0L, -3.0L)), 0.001, 1e-18);

  // One third as stored is not an integer, and a negative base then has no real power, even though
  // -8 has a real cube root.
  ExpectFault([] { Power(-8.0L, 1.0L / 3.0L); }, FloatFault::Invalid, "negative base");
  // Integral and fractional exponents each get a case, so that neither can return an infinity in
  // place of the fault.
  ExpectFault([] { Power(10.0L, 5000.0L); }, FloatFault::Overflow, "integral overflow");
  ExpectFault([] { Power(10.0L, 5000.5L); }, FloatFault::Overflow, "fractional overflow");
  ExpectFault([] { Power(0.0L, -1.0L); }, FloatFault::DivisionByZero, "reciprocal of zero");
}

TEST_F(SupportTest, StoreRealAndDivideRaiseInsteadOfInfinities) {
  EXPECT_EQ(StoreReal(1.5L), 1.5);
  // Only overflow is an error: a value too small for a double is stored as zero, without a fault.
  EXPECT_EQ(StoreReal(1e-400L), 0.0);
  // Fits the 64-bit mantissa format but not a double.
  ExpectFault([] { StoreReal(1e400L); }, FloatFault::Overflow, "beyond double");
  ExpectFault([] { StoreReal(std::numeric_limits<long double>::infinity()); }, FloatFault::Overflow,
              "infinity");
  ExpectFault([] { StoreReal(std::numeric_limits<long double>::quiet_NaN()); }, FloatFault::Invalid,
              "NaN");

  // The inline division raises as the other one does.
  for (long double (*divide)(long double, long double) :
       {&Divide, +[](long double a, long double b) { return DivideInline(a, b); }}) {
    // Both divisions go through the same checks. The unary plus above turns the lambda into a
    // function pointer, so that it fits into one list with the address of Divide.
    EXPECT_EQ(divide(1.0L, 4.0L), 0.25L);
    ExpectFault([divide] { divide(1.0L, 0.0L); }, FloatFault::DivisionByZero, "1/0");
    ExpectFault([divide] { divide(-1.0L, 0.0L); }, FloatFault::DivisionByZero, "-1/0");
    // Zero over zero is a different fault from one over zero, so a check of the divisor alone is
    // not enough.
    ExpectFault([divide] { divide(0.0L, 0.0L); }, FloatFault::Invalid, "0/0");
    ExpectFault([divide] { divide(std::numeric_limits<long double>::quiet_NaN(), 2.0L); },
                FloatFault::Invalid, "NaN/2");
    // The divisor is in order here; it is the quotient, twice the largest long double, that does
    // not fit.
    ExpectFault([divide] { divide(std::numeric_limits<long double>::max(), 0.5L); },
                FloatFault::Overflow, "max/0.5");
  }
}

TEST_F(SupportTest, ErrorTexts) {
  EXPECT_STREQ(FloatError(FloatFault::DivisionByZero).what(), "Floating point division by zero");
  EXPECT_STREQ(FloatError(FloatFault::Overflow).what(), "Floating point overflow");
  EXPECT_STREQ(FloatError(FloatFault::Invalid).what(), "Invalid floating point operation");

  // A code without a text of its own is given by its number, as ENOSPC is with 28. EACCES and
  // EROFS share one text.
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {ENOENT, "File not found"},      {ENAMETOOLONG, "Invalid filename"},
      {EMFILE, "Too many open files"}, {EACCES, "File access denied"},
      {EROFS, "File access denied"},   {ENOSPC, "I/O error 28"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InOutErrorText(c.code), c.text) << c.code;
    // The exception must carry the same text as the function gives, so that both ways of reporting
    // an error agree.
    EXPECT_STREQ(InOutError(c.code).what(), c.text) << c.code;
  }
}

// --- Random source -----------------------------------------------------------------------------

TEST_F(SupportTest, RandomDrawsTheCongruentialSequence) {
  // A new source starts from state 0. Each step multiplies the state by 134775813 and adds 1,
  // modulo 2^32, and the draw is the new state divided by 2^32. The first two states are therefore
  // 1 and 134775814.
  RandomSource random;
  EXPECT_EQ(random.Next(), 1.0 / 4294967296.0);
  EXPECT_EQ(random.State(), 1U);
  EXPECT_EQ(random.Next(), 134775814.0 / 4294967296.0);
  EXPECT_EQ(random.State(), 134775814U);
  EXPECT_NEAR(134775814.0 / 4294967296.0, 0.0313799, 1e-7);

  // The state wraps modulo 2^32 and the result stays below 1.
  random.SetState(0xFFFFFFFFU);
  const double wrapped = random.Next();
  // The state 2^32 - 1 acts as -1: -134775813 + 1 is -134775812, which modulo 2^32 is 4160191484.
  EXPECT_EQ(random.State(), 4160191484U);
  EXPECT_EQ(wrapped, 4160191484.0 / 4294967296.0);
  random.SetState(1298181734U);  // whose successor is 2^32 - 1
  const double highest = random.Next();
  EXPECT_EQ(random.State(), 0xFFFFFFFFU);
  // The largest state gives (2^32 - 1) / 2^32, which a double holds exactly, so it does not round
  // up to 1.
  EXPECT_LT(highest, 1.0);
}

// The integer rounding of a draw times n is the rounding, to even, of the double product, for
// every count of cities, including the halves that decide between two cities.
TEST_F(SupportTest, ScaledDrawRoundsAsTheProductDoes) {
  std::vector<std::uint32_t> states = {0, 1, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFFU};
  for (std::uint32_t n = 1; n <= 42; ++n) {
    // The state just before each draw that lands on a half, k + 1/2, and its neighbours.
    for (std::uint64_t k = 0; k < n; ++k) {
      // A drawn state s gives s * n / 2^32, which is k + 1/2 when s * n is (2k + 1) * 2^31. That
      // product needs more than 32 bits, hence the 64-bit k.
      const std::uint64_t twice = (2 * k + 1) << 31;
      // Without an exact division no state lands on the half. For n = 3 and k = 1 it divides: the
      // state is 2^31, the draw 0.5 and the product 1.5, which rounds to 2.
      if (twice % n != 0) continue;
      const auto half = static_cast<std::uint32_t>(twice / n);
      states.insert(states.end(), {half - 1, half, half + 1});
    }
  }
  RandomSource sequence;
  // Ordinary states as well, taken from the sequence itself, since the ones above are all chosen
  // for their edges.
  for (int i = 0; i < 20000; ++i) {
    sequence.Next();
    states.push_back(sequence.State());
  }
  for (const std::uint32_t drawn : states) {
    for (std::uint32_t n = 0; n <= 42; ++n) {
      // Set the state whose successor is `drawn`: the multiplier's inverse modulo 2^32.
      RandomSource a;
      RandomSource b;
      // Undoes one step: first the added 1, then the multiplication, in unsigned arithmetic that
      // wraps modulo 2^32. The assertion below checks the inverse before anything rests on it.
      a.SetState((drawn - 1U) * 0xD94FA8CDU);
      ASSERT_EQ((a.State() * 134775813U + 1U), drawn);
      b.SetState(a.State());
      // The product is exact, as a 32-bit state times a number up to 42 fits the 53 bits of a
      // double. A half is therefore a true half, and nearbyint in the default rounding mode takes
      // it to even.
      const auto expected = static_cast<std::int32_t>(std::nearbyint(b.Next() * n));
      EXPECT_EQ(a.NextScaledRounded(n), expected) << drawn << " " << n;
      // Both ways must use up exactly one draw, also for n = 0, or the sequences would part from
      // there on.
      EXPECT_EQ(a.State(), b.State());
    }
  }
}

// Draws taken many at once are the draws taken one by one, and leave the same state, across the
// jump table's length and beyond it.
TEST(RandomSourceTest, DrawsAtOnceAreTheDrawsOneByOne) {
  for (const std::uint32_t start : {0U, 1U, 0x80000000U, 0xFFFFFFFFU, 0x12345678U}) {
    // No draw at all, then lengths just below, at and just above 64, and one past twice that,
    // where a block or its remainder would go wrong first.
    for (const int count : {0, 1, 2, 30, 63, 64, 65, 129}) {
      RandomSource many;
      RandomSource single;
      many.SetState(start);
      single.SetState(start);
      // One element more than is drawn, filled with -1, which no draw can be because draws lie
      // from 0 up to but not including 1. It also keeps the vector from being empty when the count
      // is 0.
      std::vector<double> draws(static_cast<std::size_t>(count) + 1, -1.0);
      many.NextDraws(draws.data(), count);
      for (int i = 0; i < count; ++i) {
        ASSERT_EQ(draws[static_cast<std::size_t>(i)], single.Next())
            << start << " " << count << " " << i;
      }
      EXPECT_EQ(draws.back(), -1.0) << "nothing past the last draw is written";
      EXPECT_EQ(many.State(), single.State()) << start << " " << count;
    }
  }
}

// --- Regional separator ------------------------------------------------------------------------

class RegionalSeparatorTest : public ::testing::Test {
 protected:
  // Set, saved and restored by index, so this order must match that of saved_.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

  void SetUp() override {
    for (std::size_t i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      // Copied into a string, because the pointer from getenv may not stay valid once setenv
      // changes the variable.
      if (value != nullptr) saved_[i] = value;
    }
  }
  void TearDown() override {
    // A variable that was not set before is removed again, not left empty.
    for (std::size_t i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void Set(const char* name, const char* value) {
    if (value == nullptr) {
      // Unset and empty are different states of a variable, and the cases below use both, so a
      // null pointer stands for unset.
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }

 private:
  // Without a value where the variable was not set at the start of the test.
  std::optional<std::string> saved_[3];
};

TEST_F(RegionalSeparatorTest, ResolvesTheLocaleAsTheSystemDoes) {
  // The first variable that is neither unset nor empty decides, in the order LC_ALL, LC_NUMERIC,
  // LANG. So "C" in LC_ALL gives a point in spite of a German LC_NUMERIC, and an empty LC_ALL lets
  // that one through. An unknown locale such as xx_YY gives a point.
  const struct {
    const char* all;
    const char* numeric;
    const char* lang;
    char separator;
  } cases[] = {
      // Whether or not these locales are installed here.
      {"pt_BR.UTF-8", nullptr, nullptr, ','},
      {"pt_PT@euro", nullptr, nullptr, ','},
      {nullptr, "de_DE.UTF-8", "en_US.UTF-8", ','},
      {"", "de_DE.UTF-8", nullptr, ','},
      {nullptr, nullptr, "fr_FR", ','},
      {nullptr, "", "ru_RU.UTF-8", ','},
      {"C", "de_DE.UTF-8", "pt_BR", '.'},
      {"POSIX", nullptr, "pt_BR", '.'},
      {"C.UTF-8", nullptr, nullptr, '.'},
      {nullptr, nullptr, "en_US.UTF-8", '.'},
      {nullptr, nullptr, "ja_JP.UTF-8", '.'},
      {"en_GB", "de_DE", nullptr, '.'},
      {"xx_YY", nullptr, nullptr, '.'},
      {nullptr, nullptr, nullptr, '.'},
      {"", "", "", '.'},
  };
  for (const auto& c : cases) {
    // All three are set or removed in every case, so nothing from the case before or from the
    // machine's own environment can decide the result.
    Set("LC_ALL", c.all);
    Set("LC_NUMERIC", c.numeric);
    Set("LANG", c.lang);
    EXPECT_EQ(RegionalDecimalSeparator(), c.separator)
        << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
