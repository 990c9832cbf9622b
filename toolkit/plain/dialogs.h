// The one way the program talks to the user in boxes: real boxes on screen, a scripted host in
// tests.
#pragma once

#include <optional>
#include <string>

struct FileDialogOptions {
  // "Description|pattern" entries joined by "|", as in "Texto (*.txt)|*.txt|Todos (*)|*".
  std::string Filter;
  int FilterIndex = 1;     // the entry shown first, from 1
  std::string InitialDir;  // empty: where the dialog opens by default
  std::string FileName;
  bool Picture = false;  // the picture variant of the dialog ("Salvar imagem")
};
using SaveDialogOptions = FileDialogOptions;
using OpenDialogOptions = FileDialogOptions;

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
  // An open dialog for an existing file; the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenFile(const OpenDialogOptions& options) = 0;
};

// Run a file dialog through the host. As with a classic file dialog that is not told to keep it,
// a confirmed choice makes the chosen file's folder the working directory.
std::optional<std::string> RunSaveDialog(DialogHost& dialogs, const SaveDialogOptions& options);
std::optional<std::string> RunOpenDialog(DialogHost& dialogs, const OpenDialogOptions& options);
// The process's working directory, or an empty text when it cannot be told.
std::string WorkingDirectory();

// The text of the error box for an error message: a full stop follows when the last character
// sorts after ".".
std::string ErrorBoxText(const std::string& message);
