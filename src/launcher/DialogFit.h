// The settings dialog on a screen too low for it (320x240, say): the list
// of modes gives up rows so that the check box and the buttons below it stay
// on the screen, with room left for the title bar a window manager adds.
#pragma once

struct TDialogFit {
  int ListShrink = 0;  // pixels taken from the list's height (and so the dialog's)
  int Y = 0;           // the dialog's top on the screen
};

// A dialog Height pixels high whose list may give up to ListSlack of them,
// in a usable screen area from AreaY down AreaHeight pixels, under a frame
// FrameHeight high: centred in the area as long as it fits, else moved up
// and, when that is not enough, shortened; never above the area's top.
TDialogFit FitDialogToArea(int Height, int ListSlack, int AreaY, int AreaHeight, int FrameHeight);
