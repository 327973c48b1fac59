// The seam between the film and the machine it runs on, in two parts: what
// the runner and the scenes use while the film plays (clocks, the window's
// events, the cursor, message boxes), and the window system that opens and
// closes the render window and has its GL context (GlContext.h). The demo runs on the SDL backend,
// which has both, tests on a scripted one, and the capture tool on a headless
// one that never builds a window and so has only the first.
#pragma once

#include <cstdint>

#include "platform/GlContext.h"

// Virtual-key codes the film and the backends name.
enum : uint32_t { VK_ESCAPE = 0x1B, VK_F4 = 0x73, VK_F10 = 0x79 };

// What happened to the render window, as the backend reports it.
enum class TWindowEventKind {
  KeyDown,     // Key went down; System when Alt was held (or for F10)
  KeyUp,       // Key went up; System as for KeyDown
  Activation,  // the window was minimised (Minimised) or is visible again
  Resized,     // the client area is now Width x Height
  Pointer,     // the pointer moved or a button went up
  Close,       // the viewer or the desktop closes the window
  Quit,        // the program is asked to end (a stop signal)
};

struct TWindowEvent {
  TWindowEventKind Kind = TWindowEventKind::Pointer;
  uint32_t Key = 0;  // a virtual-key code
  bool System = false;
  bool Minimised = false;
  int Width = 0;
  int Height = 0;
};

class TWindowSystem;

enum class TMessageIcon { Error, Warning };
enum class TMessageButtons { Ok, YesNo };
enum class TMessageResult { Ok, Yes, No };

class TPlatform {
public:
  virtual ~TPlatform() = default;

  // Clocks.
  virtual uint32_t GetTickCount() = 0;  // milliseconds, wraps at 2^32
  virtual bool QueryPerformanceFrequency(int64_t &Frequency) = 0;
  virtual bool QueryPerformanceCounter(int64_t &Counter) = 0;

  // Takes one pending event of the render window, or none, without waiting.
  virtual bool PollEvent(TWindowEvent &Event) = 0;

  // Cursor.
  virtual void SetCursorPos(int X, int Y) = 0;
  virtual void ShowCursor(bool Show) = 0;

  // A modal message box with no owner; returns the viewer's answer.
  virtual TMessageResult MessageBox(const char *Text, const char *Caption, TMessageIcon Icon,
                                    TMessageButtons Buttons) = 0;

  // The point of the desktop (the dialog's centre) whose monitor the run's
  // window and message boxes go to; the first monitor until it is given.
  virtual void SetHomeScreen(int, int) {}
  // Whether a stop signal (or the like) has asked the run to end: the
  // set-up looks between its steps, which no event loop polls.
  virtual bool StopRequested() { return false; }

  // The backend's window system; null for a backend that builds no window
  // (the capture tool's).
  virtual TWindowSystem *Windows() { return nullptr; }
};

// The render window the runner asks for: a client area of the film's mode
// (Width x Height), in a window or covering the home monitor; fullscreen
// either at the monitor's own mode or, with SwitchMode, with the display
// switched to the film's mode, Bits included. A window on the desktop has
// the desktop's colours (the presenter draws a shallower mode's colours in
// a framebuffer of their own).
struct TWindowRequest {
  const char *Title = "";
  int Width = 0;
  int Height = 0;
  int Bits = 32;
  bool Fullscreen = false;
  bool SwitchMode = false;
};

// Why the render window is not there: NoFailure, or the first step of the
// opening that failed, in the order they are taken. ModeDeclined is the
// render window's answer after its question, never the window system's.
enum class TWindowFailure {
  NoFailure,
  ClassRegistration,  // no window system to open a window on
  ModeRefused,        // the display does not run the mode asked to switch to
  ModeDeclined,       // the viewer declined a window in place of a refused mode
  WindowCreation,     // no window
  DeviceContext,      // no native drawable for the window
  PixelFormatChoice,  // no double-buffered RGBA format with a 16-bit depth buffer
  Context,            // no GL context
  Activation,         // the context could not be made current
};

// The steps of a close that failed; the close goes on past each.
struct TWindowCloseFailures {
  bool ReleaseCurrent = false;  // the context could not be made not current
  bool WindowSystem = false;    // the window system could not be shut down
};

// The window system: one call opens the render window, one closes it.
class TWindowSystem {
public:
  virtual ~TWindowSystem() = default;

  // Brings up the window system, switches the display's mode when asked,
  // creates the window with a double-buffered RGBA GL context (a 16-bit
  // depth buffer, the colour of the display's mode) current on it and shows
  // it in front with keyboard focus; from then on PollEvent reports its
  // events.
  // Windowed, the client area is Width x Height at the home monitor's
  // top-left corner (shown smaller, with its shape kept, when it would not
  // fit there). A switch the display does not really run answers
  // ModeRefused. On any failure nothing is left open and the desktop's mode
  // is back.
  virtual TWindowFailure OpenWindow(const TWindowRequest &Request) = 0;
  // Puts the desktop's mode back, releases the context, destroys the window
  // and shuts the window system down; says which of those steps failed.
  virtual TWindowCloseFailures CloseWindow() = 0;
  // The GL context of the open window.
  virtual TGlContext &Context() = 0;
};

// The backend in use. Set once by the program's entry (or a test).
TPlatform &Platform();
// The backend's window system; a backend without one aborts the program
// with a message.
TWindowSystem &WindowSystem();
void SetPlatform(TPlatform *Backend);
// Whether a backend is set (the scene tests draw without one).
bool HasPlatform();
// Whether the backend in use has been asked to stop the run; false without
// a backend.
bool PlatformStopRequested();
