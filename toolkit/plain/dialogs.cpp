#include "toolkit/plain/dialogs.h"

#include <unistd.h>

#include <stdexcept>

namespace {
DialogHost* current = nullptr;
}

DialogHost& Dialogs() {
  if (current == nullptr) throw std::logic_error("no dialog host installed");
  return *current;
}

void SetDialogs(DialogHost* host) {
  current = host;
}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::optional<std::string> RunSaveDialog(const SaveDialogOptions& options) {
  std::optional<std::string> chosen = Dialogs().ChooseSaveFile(options);
  if (chosen) {
    const auto slash = chosen->rfind('/');
    const std::string folder = slash == std::string::npos ? "." : chosen->substr(0, slash + 1);
    if (chdir(folder.c_str()) != 0) {
      // A folder that cannot be entered leaves the working directory where it was; the write
      // that follows reports the real problem.
    }
  }
  return chosen;
}

std::string WorkingDirectory() {
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  buffer.resize(buffer.find('\0'));
  return buffer;
}
