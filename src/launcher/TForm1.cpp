#include "launcher/TForm1.h"

#include <FL/Fl.H>

#include "launcher/DialogFit.h"
#include "launcher/DialogFrame.h"

namespace {
constexpr int ClientWidth = 201;
constexpr int ClientHeight = 257;
constexpr Fl_Fontsize FontPixels = 11;
constexpr int ListRowHeight = 13;
constexpr int ListHeight = 169;
// The list keeps at least this many rows on a low screen.
constexpr int FewestListRows = 4;
// Room for a window manager's title bar and borders.
constexpr int FrameHeight = 30;

// The control's font and colours: a sans face at 11 pixels in the window
// text colour, as the dialog's own font would be at 96 dpi.
void Style(Fl_Widget *Control, int Scale) {
  Control->labelfont(FL_HELVETICA);
  Control->labelsize(FontPixels * Scale);
  Control->labelcolor(FL_FOREGROUND_COLOR);
}

// How the dialog fits the usable area of the screen that holds the pointer.
TDialogFit FitToScreen(int Scale, int &ScreenX, int &ScreenWidth) {
  int ScreenY = 0, ScreenHeight = 0;
  Fl::screen_work_area(ScreenX, ScreenY, ScreenWidth, ScreenHeight);
  const int ListSlack = (ListHeight - FewestListRows * ListRowHeight) * Scale;
  return FitDialogToArea(ClientHeight * Scale, ListSlack, ScreenY, ScreenHeight,
                         FrameHeight * Scale);
}
}  // namespace

TForm1::TForm1(int Scale) : Fl_Double_Window(ClientWidth * Scale, ClientHeight * Scale) {
  const auto S = [Scale](int Pixels) { return Pixels * Scale; };
  color(FL_BACKGROUND_COLOR);
  int ScreenX = 0, ScreenWidth = 0;
  const TDialogFit Fit = FitToScreen(Scale, ScreenX, ScreenWidth);
  // What lies below the list moves up with it on a low screen.
  const auto Below = [&](int Pixels) { return S(Pixels) - Fit.ListShrink; };

  // Children in tab order; the label takes no focus.
  Label1 = new TAcceleratorLabel(S(8), S(8), S(53), S(13), "&Resolution:");
  ListBox1 = new TListBox(S(8), S(24), S(185), Below(ListHeight), S(ListRowHeight));
  ListBox1->textfont(FL_HELVETICA);
  ListBox1->textsize(FontPixels * Scale);
  ListBox1->color(FL_BACKGROUND2_COLOR);
  Label1->Target(ListBox1);
  CheckBox1 = new Fl_Check_Button(S(8), Below(200), S(89), S(17), "&Fullscreen");
  CheckBox1->value(1);
  Button1 = new Fl_Return_Button(S(24), Below(224), S(73), S(25), "&OK");
  Button2 = new TPushButton(S(104), Below(224), S(73), S(25), "&Close");
  end();
  for (int k = 0; k < children(); ++k) Style(child(k), Scale);

  // A dialog frame: fixed size, no minimise or maximise box, centred on
  // the monitor that holds the pointer (not across two monitors' seam).
  // Nothing is resizable, so a shorter dialog leaves its children in place.
  resizable(nullptr);
  size(w(), Below(ClientHeight));
  size_range(w(), h(), w(), h());
  position(ScreenX + (ScreenWidth - w()) / 2, Fit.Y);
  callback(CloseRequested);
}

void TForm1::show() {
  Fl_Double_Window::show();
  SetDialogFrameHints(*this);
}

int TForm1::handle(int Event) {
  // Escape presses the cancel button instead of closing the window.
  if (Event == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
    if (Button2->active()) Button2->do_callback();
    return 1;
  }
  return Fl_Double_Window::handle(Event);
}

void TForm1::Close() { CloseRequested(this, nullptr); }

void TForm1::CloseRequested(Fl_Widget *Window, void *) {
  auto *Form = static_cast<TForm1 *>(Window);
  TCloseAction Action = TCloseAction::Hide;
  if (Form->CloseHandler != nullptr) Form->CloseHandler(Form, Form->CloseData, Action);
  if (Action == TCloseAction::Hide) Form->hide();
}
