// The picture of the start screen: three black ants on white, drawn by the program itself. Its
// shapes are public so that the application icon is made from the very same ants.
#pragma once

#include <vector>

#include "toolkit/plain/canvas.h"

inline constexpr int StartPictureWidth = 138;
inline constexpr int StartPictureHeight = 113;

// Filled: rows cy-ry..cy+ry, each as wide as the ellipse is at that row.
struct PictureEllipse {
  int cx;
  int cy;
  int rx;
  int ry;
};

// One pixel wide, the end point left out, as the canvas draws it.
struct PictureLine {
  int x1;
  int y1;
  int x2;
  int y2;
};

struct PictureShapes {
  std::vector<PictureEllipse> ellipses;
  std::vector<PictureLine> lines;
};

// In the picture's pixel coordinates; all of them black.
PictureShapes StartPictureShapes();

Canvas StartPicture();
