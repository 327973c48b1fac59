#include "window/RenderWindow.h"

#include "UMTypes.h"
#include "platform/Platform.h"

namespace {

constexpr const char *Caption = "Quillmoor";

// What the viewer is told for each failure kind.
struct TFailureMessage {
  TWindowFailure Failure;
  TMessageIcon Icon;
  const char *Text;
};

constexpr TFailureMessage FailureMessages[] = {
    {TWindowFailure::ClassRegistration, TMessageIcon::Error,
     "Could not register the window class."},
    {TWindowFailure::ModeDeclined, TMessageIcon::Error, "Good bye."},
    {TWindowFailure::WindowCreation, TMessageIcon::Warning,
     "Window could not be created for some reason."},
    {TWindowFailure::DeviceContext, TMessageIcon::Warning, "Could not create a GL device context."},
    {TWindowFailure::PixelFormatChoice, TMessageIcon::Warning,
     "Could not find any suitable pixel format."},
    {TWindowFailure::Context, TMessageIcon::Warning, "Could not create a GL rendering context."},
    {TWindowFailure::Activation, TMessageIcon::Warning,
     "Could not activate the GL rendering context."},
};

const TFailureMessage *MessageFor(TWindowFailure Failure) {
  for (const TFailureMessage &Message : FailureMessages)
    if (Message.Failure == Failure) return &Message;
  return nullptr;
}

}  // namespace

const char *WindowFailureText(TWindowFailure Failure) {
  const TFailureMessage *Message = MessageFor(Failure);
  return Message ? Message->Text : nullptr;
}

TWindowFailure TRenderWindow::Report(TWindowFailure Failure) {
  if (const TFailureMessage *Message = MessageFor(Failure))
    Machine.MessageBox(Message->Text, Caption, Message->Icon, TMessageButtons::Ok);
  return Failure;
}

// Asks whether a refused fullscreen mode may be replaced by a window. True
// when the run goes on windowed.
bool TRenderWindow::AcceptWindowInsteadOfFullscreen() {
  const TMessageResult Answer = Machine.MessageBox(
      "Selected fullscreen mode is not supported. Click \"Yes\" to switch to window mode, or "
      "\"No\" to exit.",
      Caption, TMessageIcon::Warning, TMessageButtons::YesNo);
  return Answer == TMessageResult::Yes;
}

TWindowFailure TRenderWindow::Open(const char *Title, int32_t Width, int32_t Height, int32_t Bits,
                                   bool Fullscreen, TFullscreenWay Way) {
  if (Opened) Close();
  TWindowRequest Request;
  Request.Title = Title;
  Request.Width = Width;
  Request.Height = Height;
  Request.Bits = Bits;
  Request.Fullscreen = Fullscreen;
  Request.SwitchMode = Fullscreen && Way == TFullscreenWay::ModeSwitch;
  TWindowFailure Failure = Windows.OpenWindow(Request);
  if (Failure == TWindowFailure::ModeRefused) {
    // The refusal left nothing open; the question comes over the desktop.
    if (!AcceptWindowInsteadOfFullscreen()) return Report(TWindowFailure::ModeDeclined);
    Request.Fullscreen = Request.SwitchMode = false;
    Failure = Windows.OpenWindow(Request);
  }
  // The window system has closed what it made, so the desktop is back
  // before the viewer reads why.
  if (Failure != TWindowFailure::NoFailure) return Report(Failure);
  Opened = true;
  OpenedFullscreen = Request.Fullscreen;
  if (OpenedFullscreen) Machine.ShowCursor(false);
  return TWindowFailure::NoFailure;
}

void TRenderWindow::Close() {
  if (!Opened) return;
  Opened = false;
  if (OpenedFullscreen) Machine.ShowCursor(true);
  const TWindowCloseFailures Failed = Windows.CloseWindow();
  if (Failed.ReleaseCurrent)
    Machine.MessageBox("Release of DC and RC failed.", Caption, TMessageIcon::Error,
                       TMessageButtons::Ok);
  if (Failed.WindowSystem)
    Machine.MessageBox("Could not unregister class.", Caption, TMessageIcon::Error,
                       TMessageButtons::Ok);
}

void HandleWindowEvent(const TWindowEvent &Event) {
  TRunState &Run = RunState();
  switch (Event.Kind) {
    case TWindowEventKind::KeyDown:
    case TWindowEventKind::KeyUp: {
      // Keys with Alt held (and F10) belong to the desktop, not the film.
      if (Event.System) return;
      const bool Down = Event.Kind == TWindowEventKind::KeyDown;
      // Codes outside the table are never reported; ignore them rather than
      // write past it.
      if (Event.Key < 256) Run.Keys[Event.Key] = Down;
      if (Event.Key == VK_ESCAPE && Down) Run.EscapePressed = true;
      return;
    }
    case TWindowEventKind::Activation:
      Run.Active = !Event.Minimised;
      return;
    case TWindowEventKind::Resized:
      // The film's viewport and projections stay those of the chosen mode:
      // re-setting them here, in the middle of a frame sequence, would put
      // the perspective projection where the leader and the opening expect
      // the pixel projection, and they would draw nothing but white.
      return;
    case TWindowEventKind::Close:
    case TWindowEventKind::Quit:
      // The window itself stays until the runner's teardown.
      Run.Done = true;
      return;
    case TWindowEventKind::Pointer:
      return;
  }
}
