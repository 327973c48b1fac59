/*
 * Holds the one backend pointer given by SetPlatform; the accessors print to standard error and
 * abort when it, or its window system, is missing.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace {
TPlatform *CurrentBackend = nullptr;

[[noreturn]] void Missing(const char *What) {
  std::fprintf(stderr, "quillmoor: no %s was set\n", What);
  std::abort();
}
}  // namespace

TPlatform &Platform() {
  if (!CurrentBackend) Missing("platform backend");
  return *CurrentBackend;
}

TWindowSystem &WindowSystem() {
  TWindowSystem *Windows = Platform().Windows();
  if (!Windows) Missing("window system");
  return *Windows;
}

bool HasPlatform() { return CurrentBackend != nullptr; }

// Short-circuits, so having no backend reads as not stopped.
bool PlatformStopRequested() { return CurrentBackend && CurrentBackend->StopRequested(); }

void SetPlatform(TPlatform *Backend) { CurrentBackend = Backend; }
