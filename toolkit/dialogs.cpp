/*
 * Holds one host pointer, not owned, that SetDialogs must set before Dialogs is called.
 */
#include "toolkit/dialogs.h"

#include <stdexcept>

namespace {
DialogHost* current = nullptr;
}

DialogHost& Dialogs() {
  if (current == nullptr) throw std::logic_error("no dialog host installed");
  return *current;
}

void SetDialogs(DialogHost* host) { current = host; }

std::string ErrorBoxText(const std::string& message) {
  // The cast makes accented bytes sort after '.'.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}
