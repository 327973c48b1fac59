#include "platform/GlArrayCalls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
TGlArrayCalls Calls;
bool Loaded = false;
uint32_t Lookups = 0;

template <typename TEntry>
bool Find(TGlProcLookup Lookup, const char *Name, TEntry &Entry) {
  Entry = reinterpret_cast<TEntry>(Lookup(Name));
  return Entry != nullptr;
}

// Any value but "immediate" (or none) is said on standard error and left
// out, so a typing slip is not taken silently as the automatic choice.
bool ImmediateForced() {
  const char *Forced = std::getenv(GlCallsVariable);
  if (!Forced || !*Forced) return false;
  if (std::strcmp(Forced, "immediate") == 0) return true;
  std::fprintf(stderr,
               "Quillmoor: %s=%s is not \"immediate\"; the calls are chosen from the driver\n",
               GlCallsVariable, Forced);
  return false;
}
}  // namespace

bool HasGlVersion(const char *Version, int LeastMajor, int LeastMinor) {
  // "major.minor" first, whatever follows ("4.5 (Compatibility Profile) Mesa").
  int Major = 0, Minor = 0;
  if (!Version || std::sscanf(Version, "%d.%d", &Major, &Minor) != 2) return false;
  return Major > LeastMajor || (Major == LeastMajor && Minor >= LeastMinor);
}

bool HasGl15(const char *Version) { return HasGlVersion(Version, 1, 5); }

void LoadGlArrayCalls(TGlProcLookup Lookup) {
  Calls = TGlArrayCalls();
  Calls.Generation = ++Lookups;
  Loaded = false;
  if (!Lookup || ImmediateForced()) return;
  const char *Version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  if (!HasGl15(Version)) return;
  Loaded = Find(Lookup, "glMultiDrawArrays", Calls.MultiDrawArrays) &&
           Find(Lookup, "glGenBuffers", Calls.GenBuffers) &&
           Find(Lookup, "glDeleteBuffers", Calls.DeleteBuffers) &&
           Find(Lookup, "glBindBuffer", Calls.BindBuffer) &&
           Find(Lookup, "glBufferData", Calls.BufferData) &&
           Find(Lookup, "glBufferSubData", Calls.BufferSubData);
  // Mapping a range is GL 3.0's (a look-up may find an entry point the
  // context does not take); both or neither.
  if (!Loaded || !HasGlVersion(Version, 3, 0)) return;
  if (!Find(Lookup, "glMapBufferRange", Calls.MapBufferRange) ||
      !Find(Lookup, "glUnmapBuffer", Calls.UnmapBuffer)) {
    Calls.MapBufferRange = nullptr;
    Calls.UnmapBuffer = nullptr;
  }
}

const TGlArrayCalls *GlArrayCalls() { return Loaded ? &Calls : nullptr; }
