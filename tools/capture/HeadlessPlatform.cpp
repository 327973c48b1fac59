/*
 * Implements the headless platform's calls: clocks read TickCount and Counter as set by the
 * caller, message boxes go to stderr and Messages, swaps wait on glFinish, and GL lookups use
 * eglGetProcAddress.
 */
#include "HeadlessPlatform.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <cstdio>

bool THeadlessPlatform::QueryPerformanceFrequency(int64_t &Frequency) {
  // Counter is thus in milliseconds: Counter 8000 reads as 8 seconds.
  Frequency = 1000;
  return true;
}

bool THeadlessPlatform::QueryPerformanceCounter(int64_t &Value) {
  Value = Counter;
  return true;
}

// Nobody can answer: a yes/no question gets "no", the safe refusal.
TMessageResult THeadlessPlatform::MessageBox(const char *Text, const char *Caption, TMessageIcon,
                                             TMessageButtons Buttons) {
  std::string Line = std::string(Caption) + ": " + Text;
  std::fprintf(stderr, "%s\n", Line.c_str());
  Messages.push_back(Line);
  return Buttons == TMessageButtons::YesNo ? TMessageResult::No : TMessageResult::Ok;
}

void THeadlessPlatform::SwapBuffers() { glFinish(); }

namespace {
void *EglEntry(const char *Name) { return reinterpret_cast<void *>(eglGetProcAddress(Name)); }
}  // namespace

TGlProcLookup THeadlessPlatform::ProcLookup() const { return &EglEntry; }
