/*
 * Turns a run's outcome and any stop signal into the exit status.
 */
#include "runner/RunOptions.h"

int ExitStatus(const std::optional<TRunOutcome> &Outcome, int StopSignal) {
  // A signal outranks any outcome: signal 15 gives 143.
  if (StopSignal != 0) return 128 + StopSignal;
  return Outcome == TRunOutcome::Failed ? 1 : 0;
}
