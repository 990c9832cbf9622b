// The look both windows share: captions in the program's font.
#pragma once

#include <string>

#include "toolkit/qt/widgets.h"

inline constexpr const char* UiFont = "Comic Sans MS";

inline Button* MakeButton(QWidget* parent, int x, int y, int width, int height,
                          const std::string& caption) {
  auto* button = new Button(parent, x, y, width, height, caption);
  button->setFont(ToolkitFont(UiFont, 11, true));
  return button;
}

inline Label* MakeLabel(QWidget* parent, int x, int y, const std::string& caption, int size = 10,
                        bool bold = false) {
  auto* label = new Label(parent, x, y, caption);
  label->setFont(ToolkitFont(UiFont, size, bold));
  // Set again so that the label takes the size of its caption in the new font.
  label->SetCaption(caption);
  return label;
}
