// Placeholder.
#include "toolkit/font.h"
// Every character shares one zeroed glyph; static storage outlives the call.
const std::uint8_t* Glyph(unsigned char) { static const std::uint8_t empty[FontCellHeight] = {}; return empty; }
