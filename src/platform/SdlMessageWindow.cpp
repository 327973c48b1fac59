#include "platform/SdlMessageWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {
constexpr int Margin = 10;
constexpr int IconSize = 50;
constexpr int ButtonHeight = 25;
constexpr int NarrowestText = 340;
// A window manager's borders on both sides.
constexpr int FrameSides = 4;

// What the box holds while it is up; the answer is what its buttons and
// its close leave here.
struct TBox {
  Fl_Window *Window = nullptr;
  TMessageResult Answer = TMessageResult::Ok;
};

// The box ShowMessageWindow is waiting on, or null.
TBox *OpenBox = nullptr;

void Answer(TBox &Box, TMessageResult Result) {
  Box.Answer = Result;
  Box.Window->hide();
}

void PressedYes(Fl_Widget *, void *Box) { Answer(*static_cast<TBox *>(Box), TMessageResult::Yes); }
void PressedOk(Fl_Widget *, void *Box) { Answer(*static_cast<TBox *>(Box), TMessageResult::Ok); }
// No, Escape and the window's close keep the answer the box started with:
// for a question No, the answer that ends the run.
void Dismissed(Fl_Widget *, void *Box) { static_cast<TBox *>(Box)->Window->hide(); }

// The size of Text in the boxes' font: on one line when Width is 0, else
// wrapped at Width.
void Measure(const char *Text, int &Width, int &Height) {
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  Height = 0;
  fl_measure(Text, Width, Height);
}

int LabelWidth(const char *Label) {
  int Width = 0, Height = 0;
  Measure(Label, Width, Height);
  return Width;
}

// The icon FLTK's boxes show: "!" for an error or warning, "?" for a
// question; the colour tells an error from a warning.
Fl_Box *MakeIcon(TMessageIcon Icon, TMessageButtons Buttons) {
  auto *Box =
      new Fl_Box(Margin, Margin, IconSize, IconSize, Buttons == TMessageButtons::YesNo ? "?" : "!");
  Box->box(FL_THIN_UP_BOX);
  Box->color(FL_WHITE);
  Box->labelfont(FL_TIMES_BOLD);
  Box->labelsize(IconSize - 16);
  Box->labelcolor(Icon == TMessageIcon::Error ? FL_RED : FL_DARK_YELLOW);
  return Box;
}

// The buttons from the right: No then Yes for a question, else OK. Returns
// the rightmost.
Fl_Button *MakeButtons(TBox &Box, TMessageButtons Buttons, int Width, int Top) {
  int Right = Width - Margin;
  const auto Place = [&](Fl_Button *Button, int Extra) {
    const int ButtonWidth = LabelWidth(Button->label()) + 30 + Extra;
    Right -= ButtonWidth;
    Button->resize(Right, Top, ButtonWidth, ButtonHeight);
    Right -= Margin;
    return Button;
  };
  if (Buttons == TMessageButtons::YesNo) {
    Fl_Button *No = Place(new Fl_Button(0, 0, 0, 0, fl_no), 0);
    No->shortcut(FL_Escape);
    No->callback(Dismissed, &Box);
    Fl_Button *Yes = Place(new Fl_Return_Button(0, 0, 0, 0, fl_yes), 20);
    Yes->callback(PressedYes, &Box);
    Yes->take_focus();
    return No;
  }
  Fl_Button *Ok = Place(new Fl_Return_Button(0, 0, 0, 0, "OK"), 20);
  Ok->callback(PressedOk, &Box);
  Ok->take_focus();
  return Ok;
}
}  // namespace

int MessageTextWidth(int NaturalWidth, int AreaWidth) {
  const int Widest = AreaWidth - FrameSides - 3 * Margin - IconSize;
  return std::max(1, std::min(std::max(NaturalWidth + 10, NarrowestText), Widest));
}

TMessageResult ShowMessageWindow(const char *Text, const char *Caption, TMessageIcon Icon,
                                 TMessageButtons Buttons) {
  int AreaX = 0, AreaY = 0, AreaWidth = 0, AreaHeight = 0;
  Fl::screen_work_area(AreaX, AreaY, AreaWidth, AreaHeight);
  const int TextWidth = MessageTextWidth(LabelWidth(Text), AreaWidth);
  // The label is drawn 3 pixels in from either side, and wrapped there.
  int WrapWidth = TextWidth - 6, TextHeight = 0;
  Measure(Text, WrapWidth, TextHeight);
  const int Upper = std::max(TextHeight + 10, IconSize);
  const int Width = 3 * Margin + IconSize + TextWidth;
  const int Height = Margin + Upper + Margin + ButtonHeight + Margin;

  TBox Box;
  Box.Answer = Buttons == TMessageButtons::YesNo ? TMessageResult::No : TMessageResult::Ok;
  Fl_Window Shown(Width, Height, Caption);
  Box.Window = &Shown;
  MakeIcon(Icon, Buttons);
  auto *Message = new Fl_Box(2 * Margin + IconSize, Margin, TextWidth, Upper, Text);
  Message->labelfont(FL_HELVETICA);
  Message->labelsize(FL_NORMAL_SIZE);
  Message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  Fl_Button *Rightmost = MakeButtons(Box, Buttons, Width, Height - Margin - ButtonHeight);
  Shown.end();
  Shown.callback(Dismissed, &Box);
  Shown.set_modal();
  // The rightmost button under the pointer, the box kept on the screen.
  Shown.hotspot(Rightmost);
  fl_beep(Buttons == TMessageButtons::YesNo ? FL_BEEP_QUESTION : FL_BEEP_ERROR);
  Shown.show();
  OpenBox = &Box;
  while (Shown.shown()) Fl::wait();
  OpenBox = nullptr;
  return Box.Answer;
}

void DismissMessageWindow() {
  if (OpenBox) OpenBox->Window->hide();
}
