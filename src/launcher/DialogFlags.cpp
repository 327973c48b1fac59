/*
 * Handlers record in the shared TDialogFinish how the dialog ended; the poll loop reads it.
 */
#include "launcher/DialogFlags.h"

void Button1Click(Fl_Widget *, void *Finish) {
  auto &Record = *static_cast<TDialogFinish *>(Finish);
  Record.OkPressed = true;
  Record.Closed = true;
}

void Button2Click(Fl_Widget *, void *Finish) {
  static_cast<TDialogFinish *>(Finish)->Closed = true;
}

void FormClose(Fl_Widget *, void *Finish, TCloseAction &Action) {
  auto &Record = *static_cast<TDialogFinish *>(Finish);
  // A first close is refused but marks the record, so the next Close hides.
  if (!Record.Closed) Action = TCloseAction::None;
  Record.Closed = true;
}
