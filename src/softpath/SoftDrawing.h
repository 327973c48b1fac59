// What one of the software path's drawings keeps between frames: the lines
// of the frame, the grey canvas they are drawn on and the picture that shows
// it (their memory is kept so that no frame allocates it again).
#pragma once

#include "softpath/SoftLines.h"
#include "softpath/ViewPicture.h"

struct TSoftDrawing {
  TStrips Strips;
  TGreyCanvas Canvas;
  TViewPicture Picture;
};
