// The whole life of the demo after the dialog: sound, window, precompute,
// countdown, timed main loop, shutdown.
#pragma once

#include "runner/RunOptions.h"
#include "runner/RunnerCalls.h"

// Runs the film in the mode and the fullscreen of Options. Calls is the
// sound layer and the film the run uses (RealRunnerCalls() for the demo).
// Failed after a failure (sound, window, precompute, music) the viewer has
// been told of; Declined when the viewer declined a window in place of a
// refused fullscreen mode; Finished when the film ran its length;
// StoppedByViewer when Escape, a closed window or a stop signal ended it
// sooner.
TRunOutcome RunDemo(const TRunOptions &Options, const TRunnerCalls &Calls);
