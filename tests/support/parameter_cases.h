// One table of parameter cases for the one check: the core, the parameter panel and vorel-cli must
// each give every row its verdict, the panel and the CLI with their own message for it.
#pragma once

#include <string>
#include <vector>

#include "src/core/problem/parameters.h"
#include "src/core/rules/parametercheck.h"

// Pairs a rule, a field and a typed text with the verdict the parameter check must give, so that
// separate test suites can walk the same rows. Each row changes a single field. A panel test asks
// OnThePanel whether the field has a box and then takes a full set of texts from TextsFor; a
// command-line test takes the option's name from CliOptionOf and passes the text after it. The
// helpers keep no state and can be called in any order.
struct ParameterCase {
  const char* name;
  // Part of the case, since the same text can pass under one rule and fail under another: P of "1"
  // is accepted for AS and ACS but Incorrect for MMAS.
  AlgorithmKind rule;
  ParameterField field;
  const char* text;  // typed into the field's box, or given to its option
  ParameterVerdict verdict;
};

// Missing stands for text that does not read as the kind of number the field needs, so "4.5" ants
// is Missing, while Incorrect is a readable number out of range, such as "43" ants where "42"
// still passes.
inline const std::vector<ParameterCase> kParameterCases = {
    {"AlfaNegative", AlgorithmKind::AS, ParameterField::Alfa, "-1", ParameterVerdict::Incorrect},
    {"AlfaNotANumber", AlgorithmKind::AS, ParameterField::Alfa, "1,5x", ParameterVerdict::Missing},
    {"AlfaZero", AlgorithmKind::AS, ParameterField::Alfa, "0", ParameterVerdict::Accepted},
    {"BetaNegative", AlgorithmKind::EAS, ParameterField::Beta, "-0.5", ParameterVerdict::Incorrect},
    {"QNegative", AlgorithmKind::AS, ParameterField::Q, "-1", ParameterVerdict::Incorrect},
    {"PAboveOne", AlgorithmKind::AS, ParameterField::P, "1.5", ParameterVerdict::Incorrect},
    {"POneForAs", AlgorithmKind::AS, ParameterField::P, "1", ParameterVerdict::Accepted},
    {"POneForMmas", AlgorithmKind::MMAS, ParameterField::P, "1", ParameterVerdict::Incorrect},
    {"POneForAcs", AlgorithmKind::ACS, ParameterField::P, "1", ParameterVerdict::Accepted},
    {"PEmpty", AlgorithmKind::MMAS, ParameterField::P, "", ParameterVerdict::Missing},
    {"NoAnts", AlgorithmKind::AS, ParameterField::AntCount, "0", ParameterVerdict::Incorrect},
    {"TooManyAnts", AlgorithmKind::ACS, ParameterField::AntCount, "43",
     ParameterVerdict::Incorrect},
    {"AllAnts", AlgorithmKind::ACS, ParameterField::AntCount, "42", ParameterVerdict::Accepted},
    {"AntsNotWhole", AlgorithmKind::AS, ParameterField::AntCount, "4.5", ParameterVerdict::Missing},
    {"CNegative", AlgorithmKind::EAS, ParameterField::C, "-1e-6", ParameterVerdict::Incorrect},
    {"XMaxZero", AlgorithmKind::AS, ParameterField::XMax, "0", ParameterVerdict::Incorrect},
    {"YMaxNegative", AlgorithmKind::MMAS, ParameterField::YMax, "-3", ParameterVerdict::Incorrect},
    {"Q0AboveOne", AlgorithmKind::ACS, ParameterField::Q0, "1.5", ParameterVerdict::Incorrect},
    {"Q0NotANumber", AlgorithmKind::ACS, ParameterField::Q0, "q", ParameterVerdict::Missing},
    {"Q0One", AlgorithmKind::ACS, ParameterField::Q0, "1", ParameterVerdict::Accepted},
    {"ElitistsNegative", AlgorithmKind::EAS, ParameterField::Elitists, "-2",
     ParameterVerdict::Incorrect},
    {"ElitistsZero", AlgorithmKind::EAS, ParameterField::Elitists, "0", ParameterVerdict::Accepted},
};

// The panel has a box for every field but e and w; vorel-cli an option for every field but the
// extents.
inline bool OnThePanel(ParameterField field) {
  return field != ParameterField::Elitists && field != ParameterField::RankWeight;
}
// Null means the field has no option, so test the result before making a std::string of it or
// putting it among a program's arguments.
inline const char* CliOptionOf(ParameterField field) {
  switch (field) {
    case ParameterField::Alfa:
      return "--alfa";
    case ParameterField::Beta:
      return "--beta";
    case ParameterField::Q:
      return "--q";
    case ParameterField::P:
      return "--p";
    case ParameterField::AntCount:
      return "--formigas";
    case ParameterField::C:
      return "--c";
    case ParameterField::Q0:
      return "--q0";
    case ParameterField::Elitists:
      return "--e";
    case ParameterField::RankWeight:
      return "--w";
    case ParameterField::XMax:
    case ParameterField::YMax:
      return nullptr;
  }
  return nullptr;
}

// The panel's default texts with the case's text in its box.
inline ParameterTexts TextsFor(const ParameterCase& row) {
  // Filled by position, so the order here must follow the members of ParameterTexts. For PAboveOne
  // only P changes, from "0.5" to "1.5". The rule is not carried in the texts: POneForAs and
  // POneForMmas give identical ones, and the caller has to set row.rule itself.
  ParameterTexts texts{"1.0", "1.0", "100.0", "0.5", "10", "1.0e-6", "100.0", "100.0", "0.9"};
  switch (row.field) {
    case ParameterField::Alfa:
      texts.Alfa = row.text;
      break;
    case ParameterField::Beta:
      texts.Beta = row.text;
      break;
    case ParameterField::Q:
      texts.Q = row.text;
      break;
    case ParameterField::P:
      texts.P = row.text;
      break;
    case ParameterField::AntCount:
      texts.AntCount = row.text;
      break;
    case ParameterField::C:
      texts.C = row.text;
      break;
    case ParameterField::XMax:
      texts.XMax = row.text;
      break;
    case ParameterField::YMax:
      texts.YMax = row.text;
      break;
    case ParameterField::Q0:
      texts.Q0 = row.text;
      break;
    // Without a box the case's text is dropped and plain defaults come back, so leave out such
    // rows with OnThePanel first.
    case ParameterField::Elitists:
    case ParameterField::RankWeight:
      break;
  }
  return texts;
}
