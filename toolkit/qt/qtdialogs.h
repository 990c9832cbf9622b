// The real boxes and file dialogs, on Qt.
#pragma once

#include "toolkit/plain/dialogs.h"

class QtDialogHost final : public DialogHost {
 public:
  bool Confirm(const std::string& text) override;
  void Message(const std::string& text) override;
  void Error(const std::string& text) override;
  std::optional<std::string> ChooseSaveFile(const SaveDialogOptions& options) override;
};

// "Description|pattern" as Qt writes a name filter; "*.*" means every file.
std::string QtNameFilter(const std::string& filter);
