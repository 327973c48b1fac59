#include "runner/RunnerCalls.h"

#include "film/Precompute.h"
#include "film/Rehearsal.h"
#include "platform/FrameHeap.h"
#include "platform/Platform.h"
#include "scenes/Film.h"
#include "sound/Music.h"

namespace {
// The set-up's own allocations done, the heap is readied for the frames, so
// that the film's first heavy frames do not wait on the kernel for memory
// (a few tenths of a second, skipped when a stop signal has come).
bool PrecomputeAndPrepareHeap(TFilm &Film) {
  if (!Precompute(Film, &PlatformStopRequested) || PlatformStopRequested()) return false;
  PrepareFrameHeap();
  return true;
}

void RehearseUnlessStopped(TFilm &Film) { RehearseFilm(Film, &PlatformStopRequested); }
}  // namespace

const TRunnerCalls &RealRunnerCalls() {
  static constexpr TRunnerCalls Real = {
      &MakeMusicPlayer,
      {&PrecomputeAndPrepareHeap, &RehearseUnlessStopped, &::DrawLeader, &::DrawFilm},
  };
  return Real;
}
