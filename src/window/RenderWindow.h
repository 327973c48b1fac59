// The render window: one top-level window with a double-buffered RGBA GL
// context, opened for the film's mode and closed again through the window
// system, with the viewer told of every failure; and the handler that turns
// its events into the run's flags.
#pragma once

#include <cstdint>

#include "platform/Platform.h"
#include "window/FullscreenWay.h"

class TRenderWindow {
public:
  TRenderWindow(TPlatform &Backend, TWindowSystem &WindowSystem)
      : Machine(Backend), Windows(WindowSystem) {}
  ~TRenderWindow() { Close(); }
  TRenderWindow(const TRenderWindow &) = delete;
  TRenderWindow &operator=(const TRenderWindow &) = delete;

  // Opens the window with its current GL context and shows it. With
  // Fullscreen the window covers the home monitor: at the monitor's own
  // mode (Scaled), or with the display switched to Width x Height x Bits
  // (ModeSwitch); a switch the display refuses is offered as a window
  // instead, and the pointer hides over a fullscreen window. Returns
  // NoFailure when the window is up; otherwise the viewer has been told
  // (each failure kind with its own text), nothing is left open, and the
  // kind is returned: ModeDeclined when the viewer chose to end the run,
  // anything else is a failure.
  TWindowFailure Open(const char *Title, int32_t Width, int32_t Height, int32_t Bits,
                      bool Fullscreen, TFullscreenWay Way = TFullscreenWay::ModeSwitch);

  // Shows the pointer again (when fullscreen), then closes the window: the
  // desktop's mode back, the context, the window and the window system
  // released. A step that fails is reported and the close goes on. Nothing
  // to do when the window is not open.
  void Close();

  bool IsOpen() const { return Opened; }
  // The open window's GL context: its swaps, its drawable's size, its entry
  // points.
  TGlContext &Context() { return Windows.Context(); }
  // Whether the open window is fullscreen: false after a refused mode was
  // answered with a window.
  bool Fullscreen() const { return Opened && OpenedFullscreen; }

private:
  TWindowFailure Report(TWindowFailure Failure);
  bool AcceptWindowInsteadOfFullscreen();

  TPlatform &Machine;
  TWindowSystem &Windows;
  bool Opened = false;
  bool OpenedFullscreen = false;
};

// The text the viewer is shown for a failure kind; null for NoFailure and
// ModeRefused (which is answered with a question).
const char *WindowFailureText(TWindowFailure Failure);

// The window's event handler: keys, activation, close and quit become the
// run's flags. A size change changes nothing of the film (it keeps drawing
// at the chosen mode's size; the presenter shows it at the new size). The
// runner hands it every event it takes.
void HandleWindowEvent(const TWindowEvent &Event);
