#include "toolkit/plain/dialogs.h"

#include <unistd.h>

namespace {

std::optional<std::string> EnterFolderOf(std::optional<std::string> chosen) {
  if (chosen) {
    const auto slash = chosen->rfind('/');
    const std::string folder = slash == std::string::npos ? "." : chosen->substr(0, slash + 1);
    if (chdir(folder.c_str()) != 0) {
      // A folder that cannot be entered leaves the working directory where it was; the file
      // step that follows reports the real problem.
    }
  }
  return chosen;
}

}  // namespace

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

std::optional<std::string> RunSaveDialog(DialogHost& dialogs, const SaveDialogOptions& options) {
  return EnterFolderOf(dialogs.ChooseSaveFile(options));
}

std::optional<std::string> RunOpenDialog(DialogHost& dialogs, const OpenDialogOptions& options) {
  return EnterFolderOf(dialogs.ChooseOpenFile(options));
}

std::string WorkingDirectory() {
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  buffer.resize(buffer.find('\0'));
  return buffer;
}
