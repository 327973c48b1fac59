// How the viewer finished with the dialog, and the handlers that record it.
// Each handler is given the dialog's record as its user data. None of the
// handlers hides the dialog: the entry does that once it has read the
// controls.
#pragma once

struct TDialogFinish {
  // True once OK has been pressed.
  bool OkPressed = false;
  // True once the dialog has been finished in any way: OK, Close, or
  // closing the window.
  bool Closed = false;
};

// What the close event may do with the window.
enum class TCloseAction { None, Hide };

class Fl_Widget;

// Click of Button1 (OK); Finish is the dialog's TDialogFinish.
void Button1Click(Fl_Widget *Sender, void *Finish);
// Click of Button2 (Close).
void Button2Click(Fl_Widget *Sender, void *Finish);
// The dialog is about to close. While the dialog has not been finished the
// close is refused (the window stays), so the entry still reads the
// controls before it hides the window itself; either way the dialog counts
// as finished afterwards.
void FormClose(Fl_Widget *Sender, void *Finish, TCloseAction &Action);
