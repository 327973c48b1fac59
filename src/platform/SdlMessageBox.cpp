// Modal message boxes through FLTK: they need no SDL window, so they work
// before the render window exists and after it is gone. Every message also
// goes to standard error, so it is never lost: with no display to show a box
// on, in a log, or when nobody is looking at the screen.
#include <FL/Fl.H>

#include <cstdio>

#include "platform/SdlMessageDisplay.h"
#include "platform/SdlMessageWindow.h"
#include "platform/SdlPlatform.h"
#include "platform/SdlSignals.h"

namespace {
// How often a box on the screen looks for a stop signal.
constexpr double SignalCheckSeconds = 0.1;

// A stop signal closes the box as its close button would (for a question:
// No, the answer that ends the run). The box waits in its own loop, which
// a signal does not end, so the box looks for one as long as it is up.
void CloseOnStopSignal(void *) {
  if (StopSignal() != 0) DismissMessageWindow();
  Fl::repeat_timeout(SignalCheckSeconds, CloseOnStopSignal);
}
}  // namespace

TMessageResult TSdlPlatform::MessageBox(const char *Text, const char *Caption, TMessageIcon Icon,
                                        TMessageButtons Buttons) {
  std::fprintf(stderr, "%s: %s\n", Caption, Text);
  std::fflush(stderr);
  // Nobody can answer a box that cannot be shown: a question takes the
  // answer that ends the run.
  const TMessageResult Unanswered =
      Buttons == TMessageButtons::YesNo ? TMessageResult::No : TMessageResult::Ok;
  // After a stop signal the run ends: nobody is asked anything more.
  if (StopSignal() != 0 || !FltkDisplayReady()) return Unanswered;
  Fl::add_timeout(SignalCheckSeconds, CloseOnStopSignal);
  const TMessageResult Answer = ShowMessageWindow(Text, Caption, Icon, Buttons);
  Fl::remove_timeout(CloseOnStopSignal);
  // Take the closed box off the screen now, not at FLTK's next call.
  Fl::flush();
  return Answer;
}
