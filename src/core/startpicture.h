// The picture of the start screen: three black ants on white, drawn by the program itself.
#pragma once

#include "toolkit/plain/canvas.h"

inline constexpr int StartPictureWidth = 138;
inline constexpr int StartPictureHeight = 113;

Canvas StartPicture();
