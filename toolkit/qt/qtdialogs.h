// The real boxes and file dialogs, on Qt.
#pragma once

#include <string>
#include <vector>

#include "toolkit/plain/dialogs.h"

class QtDialogHost final : public DialogHost {
 public:
  bool Confirm(const std::string& text) override;
  void Message(const std::string& text) override;
  void Error(const std::string& text) override;
  std::optional<std::string> ChooseSaveFile(const SaveDialogOptions& options) override;
  std::optional<std::string> ChooseOpenFile(const OpenDialogOptions& options) override;
};

// One "Description|pattern" entry as Qt writes a name filter; "*.*" means every file.
std::string QtNameFilter(const std::string& filter);
// Every entry of a "Description|pattern|Description|pattern" list.
std::vector<std::string> QtNameFilters(const std::string& filters);
