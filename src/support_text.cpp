// Placeholder, to be replaced by the real number texts.
#include "src/support.h"

namespace {
// Number texts and parsing go straight to the standard library. The separator is only stored and
// handed back: no conversion here reads it, and parsing throws on text without a number.
char separator = '.';
}
char DecimalSeparator() { return separator; }
void SetDecimalSeparator(char s) { separator = s; }
char RegionalDecimalSeparator() { return '.'; }
std::string IntText(std::int64_t value) { return std::to_string(value); }
std::string FloatText(double value) { return std::to_string(value); }
std::string TwoDecimalText(double value) { return std::to_string(value); }
double ParseReal(std::string_view text) { return std::stod(std::string(text)); }
std::int32_t ParseInteger(std::string_view text) { return std::stoi(std::string(text)); }
