// The look both windows share: captions in the program's font.
#pragma once

#include <string>

#include "toolkit/qt/widgets.h"

inline constexpr const char* UiFont = "Comic Sans MS";

inline Button* MakeButton(Container& parent, int x, int y, int width, int height,
                          const std::string& caption) {
  auto* button = parent.Add<Button>(x, y, width, height, caption);
  button->SetFont(UiFont, 11, true);
  return button;
}

// The label takes the size of its caption in the new font.
inline Label* MakeLabel(Container& parent, int x, int y, const std::string& caption, int size = 10,
                        bool bold = false) {
  auto* label = parent.Add<Label>(x, y, caption);
  label->SetFont(UiFont, size, bold);
  return label;
}
