// The one way the program talks to the user in boxes: real boxes on screen, a scripted host in
// tests.
#pragma once

#include <optional>
#include <string>

struct SaveDialogOptions {
  std::string Filter;  // "Description|pattern", as one entry
  int FilterIndex = 1;
  std::string InitialDir;  // empty: where the dialog opens by default
  std::string FileName;
  bool Picture = false;  // the save-picture dialog
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // A confirmation box with Yes and No; true only for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // A plain message box captioned with the application title.
  virtual void Message(const std::string& text) = 0;
  // The error box, with the text as it is to be shown.
  virtual void Error(const std::string& text) = 0;
  // A save dialog; the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const SaveDialogOptions& options) = 0;
};

// The host in use; the program installs the real one at start, tests a scripted one.
DialogHost& Dialogs();
void SetDialogs(DialogHost* host);

// Runs a save dialog through the installed host. As with a classic file dialog that is not told
// to keep it, a confirmed choice makes the chosen file's folder the working directory.
std::optional<std::string> RunSaveDialog(const SaveDialogOptions& options);
// The process's working directory, or an empty text when it cannot be told.
std::string WorkingDirectory();

// The text of the error box for an error message: a full stop follows when the last character
// sorts after ".".
std::string ErrorBoxText(const std::string& message);
