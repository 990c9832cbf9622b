// A dialog host for tests: answers every box from a script of callbacks, in order, and records
// every text shown, so a test can check the state at the moment of asking.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/plain/dialogs.h"

class ScriptedDialogs final : public DialogHost {
 public:
  enum class Kind { Confirm, Message, Error, SaveFile, OpenFile };
  struct Shown {
    Kind kind;
    std::string text;  // the question, message or error; for a file dialog its file name
    SaveDialogOptions options;
  };

  // Answers for the next confirmation boxes and file dialogs, taken in order, each kind apart.
  void AnswerConfirm(std::function<bool(const std::string&)> answer) {
    confirms_.push_back(std::move(answer));
  }
  void AnswerConfirm(bool yes) {
    AnswerConfirm([yes](const std::string&) { return yes; });
  }
  void AnswerSave(std::function<std::optional<std::string>(const SaveDialogOptions&)> answer) {
    saves_.push_back(std::move(answer));
  }
  void AnswerSave(std::optional<std::string> path) {
    AnswerSave([path](const SaveDialogOptions&) { return path; });
  }

  void AnswerOpen(std::function<std::optional<std::string>(const OpenDialogOptions&)> answer) {
    opens_.push_back(std::move(answer));
  }
  void AnswerOpen(std::optional<std::string> path) {
    AnswerOpen([path](const OpenDialogOptions&) { return path; });
  }

  bool Confirm(const std::string& text) override {
    shown_.push_back({Kind::Confirm, text, {}});
    // An unscripted question is answered No, as closing the box would.
    if (confirms_.empty()) return false;
    auto answer = std::move(confirms_.front());
    confirms_.pop_front();
    return answer(text);
  }
  void Message(const std::string& text) override { shown_.push_back({Kind::Message, text, {}}); }
  void Error(const std::string& text) override { shown_.push_back({Kind::Error, text, {}}); }
  std::optional<std::string> ChooseSaveFile(const SaveDialogOptions& options) override {
    shown_.push_back({Kind::SaveFile, options.FileName, options});
    if (saves_.empty()) return std::nullopt;
    auto answer = std::move(saves_.front());
    saves_.pop_front();
    return answer(options);
  }

  std::optional<std::string> ChooseOpenFile(const OpenDialogOptions& options) override {
    shown_.push_back({Kind::OpenFile, options.FileName, options});
    if (opens_.empty()) return std::nullopt;
    auto answer = std::move(opens_.front());
    opens_.pop_front();
    return answer(options);
  }

  const std::vector<Shown>& Log() const { return shown_; }
  std::vector<std::string> Texts(Kind kind) const {
    std::vector<std::string> texts;
    for (const auto& entry : shown_) {
      if (entry.kind == kind) texts.push_back(entry.text);
    }
    return texts;
  }
  bool ScriptUsedUp() const { return confirms_.empty() && saves_.empty() && opens_.empty(); }
  void ClearLog() { shown_.clear(); }

 private:
  std::deque<std::function<bool(const std::string&)>> confirms_;
  std::deque<std::function<std::optional<std::string>(const SaveDialogOptions&)>> saves_;
  std::deque<std::function<std::optional<std::string>(const OpenDialogOptions&)>> opens_;
  std::vector<Shown> shown_;
};
