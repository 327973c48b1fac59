// Shows the display-settings dialog, waits for the viewer, and returns the
// choice.
#pragma once

#include <optional>

#include "launcher/DialogFlags.h"
#include "launcher/DisplayModes.h"
#include "runner/RunOptions.h"

class TForm1;

// The row the list starts with: 1024x768, 32bit.
constexpr int DefaultModeRow = 2;

// Creates the dialog, fills and shows it, polls it until the viewer has
// finished with it, then closes and destroys it. Returns the chosen mode and
// the fullscreen box when the viewer pressed OK (the run's windows and boxes
// then go to the monitor the dialog stood on); nothing when the viewer
// closed it.
std::optional<TRunOptions> ShowDisplaySettings();

// The mode of the list's selected row; the default row's when no row is
// selected, so the table is never read outside its rows.
TDisplayMode SelectedMode(const TForm1 &Form);

// One pass of the wait: handles every waiting window message, then sleeps.
// A stop signal closes the dialog unless Finish says it is finished.
void PollDialog(TForm1 &Form, const TDialogFinish &Finish);
