/*
 * Rasterises the branch tree on the CPU. CollectBranches appends one strip per arc, carrying that
 * arc's opacity. DrawSoftTree empties the film's strip list, collects the tree from its placement,
 * redraws a viewport-sized white canvas with smoothed lines, then passes the pixels to a grey
 * picture and shows it.
 */
#include "scenes/SoftTree.h"

#include "UMOgl.h"
#include "UMTypes.h"
#include "scenes/Branches.h"
#include "scenes/Film.h"
#include "softpath/ViewPicture.h"

namespace {
constexpr uint8_t White = 255;
}  // namespace

void CollectBranches(TBranchTree &Tree, TStrips &Strips, Single StartX, Single StartY,
                     Single Length, Single FullLength, Single CurlRadius) {
  VisitBranchArcs(Tree, StartX, StartY, Length, FullLength, CurlRadius,
                  [&Strips](const TArcPoints &Points, Single Alpha) {
                    Strips.Begin(Alpha);
                    for (int i = 0; i < ArcPoints; ++i) Strips.Add(Points.X[i], Points.Y[i]);
                  });
}

void DrawSoftTree(TFilm &Film, Single CurlRadius) {
  TSoftDrawing &Drawing = Film.SoftTree;
  const TTreePlacement Place = TreePlacement(Film.View.ViewHeight);
  // Emptied first, so strips from the previous frame are not drawn again.
  Drawing.Strips.Clear();
  CollectBranches(Film.Branches.Tree, Drawing.Strips, Place.StartX, Place.StartY, Place.Length,
                  Place.Length, CurlRadius);
  // The canvas is sized from the current viewport on every frame.
  int Width = 0, Height = 0;
  TViewPicture::ViewportSize(Width, Height);
  Drawing.Canvas.Reset(Width, Height, White);
  DrawSmoothStrips(Drawing.Canvas, Drawing.Strips, FilmLineWidth);
  Drawing.Picture.FillGrey(Drawing.Canvas.Pixels.data(), Width, Height);
  Drawing.Picture.Show();
}
