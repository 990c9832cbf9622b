// A drop-down list of fixed choices, not editable: the program reads which one is chosen and hears
// when the user chooses another.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/qt/widgets.h"

class ComboBox final : public Control {
 public:
  // The first item is chosen, if there is one.
  ComboBox(Container& parent, int x, int y, int width, const std::vector<std::string>& items);

  // From 0; -1 when none is chosen.
  int ItemIndex() const;
  // An index outside the list chooses none. The program's own choice does not fire OnChange.
  void SetItemIndex(int index);
  // The chosen item's text; empty when none is chosen.
  std::string Text() const;

  // The user chose another item, by keyboard or mouse; once per change, not when the user picks
  // the item already chosen.
  std::function<void()> OnChange;

 private:
  bool setting_ = false;
};
