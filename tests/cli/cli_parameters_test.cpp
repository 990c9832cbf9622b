// vorel-cli's options against the shared table of parameter cases: the same verdicts as the
// parameter panel, each refusal one line that names the option and the value.
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "cli/options.h"
#include "src/core/rules/ruletable.h"
#include "tests/support/parameter_cases.h"

namespace {

TEST(CliParameters, EveryCaseGetsThePanelsVerdictInOneLine) {
  for (const ParameterCase& row : kParameterCases) {
    const char* option = CliOptionOf(row.field);
    if (option == nullptr) continue;
    SCOPED_TRACE(row.name);
    // The window's own engine, whose limits the panel's check keeps.
    const std::vector<std::string> arguments = {
        "a.tsp", option, row.text, "--algoritmo", AlgorithmKindName(row.rule), "--motor", "exato"};
    const auto parsed = ParseCliOptions(arguments, 4);
    switch (row.verdict) {
      case ParameterVerdict::Accepted:
        EXPECT_TRUE(std::holds_alternative<CliOptions>(parsed));
        break;
      case ParameterVerdict::Incorrect:
      case ParameterVerdict::Missing: {
        ASSERT_TRUE(std::holds_alternative<CliUsageError>(parsed));
        const std::string message =
            row.verdict == ParameterVerdict::Incorrect ? IncorrectValueText : MissingValueText;
        EXPECT_EQ(std::get<CliUsageError>(parsed).Message,
                  "vorel-cli: " + std::string(option) + " " + row.text + ": " + message);
        break;
      }
    }
  }
}

}  // namespace
