// Windows bitmap (BMP) encoding of a canvas.
#pragma once

#include <string>

#include "toolkit/plain/canvas.h"

// A 24-bit BMP of exactly the canvas's size: file header, BITMAPINFOHEADER, bottom-up rows
// padded to four bytes.
std::string EncodeBitmap(const Canvas& canvas);
