/*
 * Implements the scripted machine for tests. The event helpers build a default event and fill only
 * the fields of its kind, and the clocks return whatever the test last set. PollEvent runs OnPoll
 * before taking the front of Queue. Every call that would reach the machine goes into Log through
 * Note, and OpenWindow and CloseWindow keep WindowOpen, ContextCurrent and DisplayModeChanged as a
 * real window system would leave them.
 */
#include "ScriptedPlatform.h"

#include "RecordingGL.h"

namespace {
// Every field but Kind keeps TWindowEvent's defaults, so each helper below sets only what its kind
// carries.
TWindowEvent OfKind(TWindowEventKind Kind) {
  TWindowEvent Event;
  Event.Kind = Kind;
  return Event;
}

TWindowEvent KeyEvent(TWindowEventKind Kind, uint32_t Key, bool System) {
  TWindowEvent Event = OfKind(Kind);
  Event.Key = Key;
  Event.System = System;
  return Event;
}
}  // namespace

TWindowEvent KeyDownEvent(uint32_t Key, bool System) {
  return KeyEvent(TWindowEventKind::KeyDown, Key, System);
}

TWindowEvent KeyUpEvent(uint32_t Key, bool System) {
  return KeyEvent(TWindowEventKind::KeyUp, Key, System);
}

TWindowEvent ActivationEvent(bool Minimised) {
  TWindowEvent Event = OfKind(TWindowEventKind::Activation);
  Event.Minimised = Minimised;
  return Event;
}

TWindowEvent ResizedEvent(int Width, int Height) {
  TWindowEvent Event = OfKind(TWindowEventKind::Resized);
  Event.Width = Width;
  Event.Height = Height;
  return Event;
}

TWindowEvent PointerEvent() { return OfKind(TWindowEventKind::Pointer); }
TWindowEvent CloseEvent() { return OfKind(TWindowEventKind::Close); }
TWindowEvent QuitEvent() { return OfKind(TWindowEventKind::Quit); }

// An entry shorter than Prefix never matches, and an empty Prefix matches every entry, so the
// whole Log comes back.
std::vector<std::string> TScriptedPlatform::LogStartingWith(const std::string &Prefix) const {
  std::vector<std::string> Found;
  for (const auto &Entry : Log)
    if (Entry.compare(0, Prefix.size(), Prefix) == 0) Found.push_back(Entry);
  return Found;
}

uint32_t TScriptedPlatform::GetTickCount() { return TickCount; }

bool TScriptedPlatform::QueryPerformanceFrequency(int64_t &Value) {
  Value = Frequency;
  return true;
}

bool TScriptedPlatform::QueryPerformanceCounter(int64_t &Value) {
  Value = Counter;
  return true;
}

// The hook runs even on an empty queue, so it can post the very event this call returns.
bool TScriptedPlatform::PollEvent(TWindowEvent &Event) {
  if (OnPoll) OnPoll();
  if (Queue.empty()) return false;
  Event = Queue.front();
  Queue.pop_front();
  return true;
}

void TScriptedPlatform::SetCursorPos(int X, int Y) {
  Note("SetCursorPos " + std::to_string(X) + "," + std::to_string(Y));
}

void TScriptedPlatform::ShowCursor(bool Show) {
  Note(Show ? "ShowCursor true" : "ShowCursor false");
  // Hides and shows count against each other: two hides and one show leave -1.
  CursorCounter += Show ? 1 : -1;
}

TMessageResult TScriptedPlatform::MessageBox(const char *Text, const char *Caption,
                                             TMessageIcon Icon, TMessageButtons Buttons) {
  // The box is logged and recorded before any answer is taken, so it counts even when the script
  // has run out.
  Note(std::string("MessageBox ") + Text);
  MessageBoxes.push_back(TRecordedMessageBox{Text, Caption, Icon, Buttons});
  if (!Answers.empty()) {
    const TMessageResult Answer = Answers.front();
    Answers.pop_front();
    return Answer;
  }
  return Buttons == TMessageButtons::YesNo ? TMessageResult::No : TMessageResult::Ok;
}

TWindowFailure TScriptedPlatform::OpenWindow(const TWindowRequest &Request) {
  const char *Kind = !Request.Fullscreen  ? "windowed"
                     : Request.SwitchMode ? "switched"
                                          : "fullscreen";
  std::string Entry = std::string("OpenWindow ") + Request.Title + " " +
                      std::to_string(Request.Width) + "x" + std::to_string(Request.Height) + "x" +
                      std::to_string(Request.Bits) + " " + Kind;
  TWindowFailure Failure = OpenFailure;
  // RefuseModes only turns a fullscreen mode switch into ModeRefused; a windowed or non-switching
  // request keeps OpenFailure.
  if (RefuseModes && Request.Fullscreen && Request.SwitchMode)
    Failure = TWindowFailure::ModeRefused;
  if (Failure == TWindowFailure::ModeRefused)
    Entry += " refused";
  else if (Failure != TWindowFailure::NoFailure)
    Entry += " failed";
  Note(Entry);
  // Any failure leaves neither a window nor a context; the display mode counts as changed only
  // after a switching open succeeds.
  WindowOpen = ContextCurrent = Failure == TWindowFailure::NoFailure;
  DisplayModeChanged = WindowOpen && Request.Fullscreen && Request.SwitchMode;
  return Failure;
}

TWindowCloseFailures TScriptedPlatform::CloseWindow() {
  Note("CloseWindow");
  // These are cleared even when CloseFailures reports failed steps, so the next open starts from
  // nothing.
  WindowOpen = ContextCurrent = DisplayModeChanged = false;
  return CloseFailures;
}

TGlProcLookup TScriptedPlatform::ProcLookup() const { return &RecordingGLProcAddress; }

void TScriptedPlatform::SwapBuffers() {
  // The swap is counted and logged before OnSwap runs, so the hook already sees it.
  ++SwapCount;
  Note("SwapBuffers");
  if (OnSwap) OnSwap();
}
