// The program's steps from start to end: seed the generator, ask for the
// display settings, run the demo if the viewer confirmed (with the view
// object it draws through), then give back what the run took. Returns the
// run's outcome, or nothing when the viewer closed the dialog.
#pragma once

#include <optional>

#include "runner/RunOptions.h"

std::optional<TRunOutcome> RunLauncher();
