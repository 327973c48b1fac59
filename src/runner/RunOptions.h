// What a run is asked for and how it ended, as values: the settings dialog
// hands RunDemo its options, RunDemo hands the entry its outcome, and the
// program's exit status follows from that outcome.
#pragma once

#include <cstdint>
#include <optional>

// The display mode the film is drawn in: its size in pixels and its colour
// depth.
struct TFilmMode {
  int32_t Width = 1024;
  int32_t Height = 768;
  int32_t Bits = 32;
};

struct TRunOptions {
  TFilmMode Mode;
  bool Fullscreen = true;
};

enum class TRunOutcome {
  Finished,         // the film ran its length
  StoppedByViewer,  // Escape, a closed window, or a stop signal
  Declined,         // the viewer declined a window in place of a refused fullscreen mode
  Failed,           // sound, window, precompute or music failed; the viewer was told why
};

// The program's exit status: 128 + the signal when a stop signal (not 0)
// ended it, 1 after a failed run, else 0 (also when the viewer closed the
// dialog, which leaves no outcome).
int ExitStatus(const std::optional<TRunOutcome> &Outcome, int StopSignal);
