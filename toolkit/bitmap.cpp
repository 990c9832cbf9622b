// Placeholder.
#include "toolkit/bitmap.h"
// Returns an empty string for every canvas, reading no pixels.
std::string EncodeBitmap(const Canvas&) { return {}; }
