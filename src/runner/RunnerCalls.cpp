#include "runner/RunnerCalls.h"

#include "film/Precompute.h"
#include "platform/FrameHeap.h"
#include "scenes/Countdown.h"
#include "scenes/Timeline.h"
#include "sound/Music.h"

namespace {
// The set-up's own allocations done, the heap is readied for the frames, so
// that the film's first heavy frames do not wait on the kernel for memory.
bool PrecomputeAndPrepareHeap() {
  if (!Precompute()) return false;
  PrepareFrameHeap();
  return true;
}
}  // namespace

const TRunnerCalls &RealRunnerCalls() {
  static constexpr TRunnerCalls Real = {
      &MakeMusicPlayer,
      {&PrecomputeAndPrepareHeap, &::DrawCountdown, &::DrawScene},
  };
  return Real;
}
