// The window of a message box: an icon, the text, and the buttons along the
// bottom on the right. FLTK's own boxes are at least 420 pixels wide and put
// a long text on one line (768 pixels for the question that offers a
// window), so on a small screen their buttons were off it; this one is as
// wide as its text but never wider than the screen, wrapping the text to fit.
#pragma once

#include "platform/Platform.h"

// The width the text is laid out in: its own width with a little air, at
// least FLTK's boxes' 340, at most what a screen AreaWidth wide leaves
// beside the icon and the margins.
int MessageTextWidth(int NaturalWidth, int AreaWidth);

// Shows the box, modal, on the screen that holds the pointer (the rightmost
// button under it, as FLTK places its boxes) and waits for the answer. A
// question's rightmost button, No, answers Escape and the window's close;
// Enter presses the left one (Yes, or the single OK).
TMessageResult ShowMessageWindow(const char *Text, const char *Caption, TMessageIcon Icon,
                                 TMessageButtons Buttons);

// Closes the box that is up, as its close button would (for a question: No);
// nothing when none is. For a stop signal, from within the box's wait.
void DismissMessageWindow();
