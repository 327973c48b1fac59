// A scripted backend of the platform seam for tests: clocks the test sets, a
// message queue the test fills, message boxes that are recorded and answered
// from a script, and a window system that opens and closes the window unless
// the test makes it fail.
//
// Everything that reaches the machine is appended to Log in call order, so a
// test can check the order of a whole run; fakes of other layers may append
// their own entries with Note().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

// The events a test posts.
TWindowEvent KeyDownEvent(uint32_t Key, bool System = false);
TWindowEvent KeyUpEvent(uint32_t Key, bool System = false);
TWindowEvent ActivationEvent(bool Minimised);
TWindowEvent ResizedEvent(int Width, int Height);
TWindowEvent PointerEvent();
TWindowEvent CloseEvent();
TWindowEvent QuitEvent();

struct TRecordedMessageBox {
  std::string Text;
  std::string Caption;
  TMessageIcon Icon = TMessageIcon::Error;
  TMessageButtons Buttons = TMessageButtons::Ok;
};

class TScriptedPlatform : public TPlatform, public TWindowSystem, public TGlContext {
public:
  // Tick clock: GetTickCount returns TickCount (a test lets it wrap at 2^32
  // like the real count).
  uint32_t TickCount = 0;
  // Performance counter: QueryPerformanceCounter returns Counter.
  int64_t Frequency = 1000000;
  int64_t Counter = 0;

  // Pending events, taken one per PollEvent from the front.
  std::deque<TWindowEvent> Queue;
  void Post(const TWindowEvent &Event) { Queue.push_back(Event); }
  // Called at the start of every PollEvent, before the queue is looked at:
  // lets a test post events or move the clocks at a chosen pass.
  std::function<void()> OnPoll;

  // Message boxes shown, and the answers to give, in order. With no scripted
  // answer left an OK box answers Ok and a Yes/No question answers No.
  std::vector<TRecordedMessageBox> MessageBoxes;
  std::deque<TMessageResult> Answers;

  // The display counter ShowCursor moves (0 = shown).
  int CursorCounter = 0;

  // Buffer swaps; OnSwap runs on every swap.
  int SwapCount = 0;
  std::function<void()> OnSwap;

  // What OpenWindow answers (a failed opening leaves nothing open, as a real
  // window system's does), and whether it refuses every mode switch.
  TWindowFailure OpenFailure = TWindowFailure::NoFailure;
  bool RefuseModes = false;
  // The steps CloseWindow reports as failed.
  TWindowCloseFailures CloseFailures;
  // What exists on the scripted machine right now.
  bool WindowOpen = false;
  bool DisplayModeChanged = false;
  bool ContextCurrent = false;

  // Every call that reaches the machine, e.g.
  // "OpenWindow Quillmoor 640x480x32 windowed", "OpenWindow Quillmoor
  // 800x600x16 switched refused", "CloseWindow", "ShowCursor false",
  // "SwapBuffers", "MessageBox Good bye.".
  std::vector<std::string> Log;
  void Note(const std::string &Entry) { Log.push_back(Entry); }
  // Log entries that start with Prefix, in order.
  std::vector<std::string> LogStartingWith(const std::string &Prefix) const;

  uint32_t GetTickCount() override;
  bool QueryPerformanceFrequency(int64_t &Frequency) override;
  bool QueryPerformanceCounter(int64_t &Counter) override;

  bool PollEvent(TWindowEvent &Event) override;

  void SetCursorPos(int X, int Y) override;
  void ShowCursor(bool Show) override;

  TMessageResult MessageBox(const char *Text, const char *Caption, TMessageIcon Icon,
                            TMessageButtons Buttons) override;

  TWindowFailure OpenWindow(const TWindowRequest &Request) override;
  TWindowCloseFailures CloseWindow() override;
  TGlContext &Context() override { return *this; }
  TWindowSystem *Windows() override { return this; }

  void SwapBuffers() override;
  // The recording GL's own array and buffer calls.
  TGlProcLookup ProcLookup() const override;
};
