#include "launcher/DialogFit.h"

#include <algorithm>

TDialogFit FitDialogToArea(int Height, int ListSlack, int AreaY, int AreaHeight, int FrameHeight) {
  TDialogFit Fit;
  Fit.ListShrink = std::clamp(Height + FrameHeight - AreaHeight, 0, ListSlack);
  const int Shown = Height - Fit.ListShrink;
  const int Bottom = AreaY + AreaHeight;
  Fit.Y = AreaY + (AreaHeight - Shown) / 2;
  // A window manager puts its frame where the window was asked to go and
  // the window below it, so the frame's height counts at the bottom.
  Fit.Y = std::max(AreaY, std::min(Fit.Y, Bottom - Shown - FrameHeight));
  return Fit;
}
