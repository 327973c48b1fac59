// A picture of the whole viewport kept in a texture, for the software-renderer
// paths: taken from the frame buffer or filled from the film's own pixels,
// then shown as one quad that lands every texel on exactly one pixel.
#pragma once

#include <cstdint>

#include "UMOgl.h"
#include "platform/RendererKind.h"

// True when the software-renderer paths apply: the film takes the software
// path (the driver rasterises on the processor) and View's pixels are the
// viewport's, one for one.
bool DrawInSoftware(TRenderPath Path, const TOgl &View);

// Its texture's name belongs to the GL context it was taken in: a picture
// lives in the film's record, which each context's set-up makes anew.
class TViewPicture {
public:
  // The viewport's size, as the picture covers it.
  static void ViewportSize(int &Width, int &Height);

  // Copies the viewport's pixels (RGBA) into the picture.
  void CopyFromFrame();
  // Copies the rectangle of Width x Height pixels whose lower left pixel is
  // (X, Y), counted from the viewport's lower left, into the same place of
  // the picture, which must hold a copied frame of the viewport's size.
  void CopyRegionFromFrame(int X, int Y, int Width, int Height);
  // Fills the picture from grey levels, one byte a pixel, top row first.
  void FillGrey(const uint8_t *Grey, int Width, int Height);
  // Draws the picture over the whole viewport, replacing what is there
  // (no blending, no fog). Leaves the GL state as it found it: blending on,
  // texturing off, modulate, with both matrices unchanged.
  void Show() const;
  // The same over that rectangle only (a copied frame's picture).
  void ShowRegion(int X, int Y, int Width, int Height) const;

  bool Holds(int Width, int Height) const { return Texture != 0 && Width == W && Height == H; }

private:
  void Allocate(int Width, int Height);
  // Draws the picture's pixels Left..Right x Bottom..Top (edges in pixels
  // from the lower left) where they belong.
  void ShowPart(int Left, int Bottom, int Right, int Top) const;

  uint32_t Texture = 0;
  int W = 0, H = 0;                // the picture
  int TextureW = 0, TextureH = 0;  // its power-of-two texture
  bool TopRowFirst = false;        // grey pictures are stored upside down
};
