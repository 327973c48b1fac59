// The film's carried state in one value: what the set-up builds for the
// frames and what one frame hands to the next (the blobs, the worms, the
// display lists). It is part of the film's record (Film.h); a run that must
// start a stretch of the film again keeps a copy of the value the set-up
// left and assigns it back, which leaves the generator alone.
#pragma once

#include <cstdint>

#include "scenes/BlobField.h"
#include "scenes/UAWorms.h"

// The GL names of the display lists compiled at start-up (0: none).
struct TDisplayLists {
  uint32_t Attractor = 0;
  uint32_t Branches = 0;
};

struct TCarriedState {
  TBlobFieldState Field;
  TWormState Worms{};
  TDisplayLists Lists;
};
