/*
 * Reads the frame so far into the grey canvas at the viewport's size, blends the gathered strips
 * in with the driver's short-segment rule, clears them and shows the result.
 */
#include "softpath/SoftOrganism.h"

#include "UMOgl.h"
#include "softpath/GreyFrame.h"
#include "softpath/ViewPicture.h"

void DrawSoftOrganismLines(TSoftDrawing &Drawing) {
  TStrips &Strips = Drawing.Strips;
  TGreyCanvas &Canvas = Drawing.Canvas;
  int Width = 0, Height = 0;
  TViewPicture::ViewportSize(Width, Height);
  ReadGreyFrame(Canvas, Width, Height);
  Strips.ShortAsDriver = true;
  DrawSmoothStrips(Canvas, Strips, FilmLineWidth);
  Strips.Clear();
  Drawing.Picture.FillGrey(Canvas.Pixels.data(), Width, Height);
  Drawing.Picture.Show();
}
