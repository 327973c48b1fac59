// The scene timeline: one complete frame of the film from its inputs alone.
#pragma once

#include <cstdint>

#include "UMMath.h"
#include "scenes/Attractor.h"
#include "scenes/BlobField.h"
#include "scenes/Branches.h"
#include "scenes/DiscStamps.h"
#include "scenes/FilmTiming.h"
#include "scenes/Finale.h"
#include "scenes/Opening.h"
#include "scenes/Organism.h"
#include "scenes/UAWorms.h"
#include "scenes/WaveStrands.h"

// The effects the timeline's stretches call: the real ones by default. A test
// passes its own to watch the calls and their arguments without depending on
// the drawings.
struct TTimelineEffects {
  void (*DrawOpening)(TFilm &, int64_t) = ::DrawOpening;
  void (*DrawWaveStrands)(TFilm &, int64_t) = ::DrawWaveStrands;
  void (*DrawAttractorWindow)(TFilm &, int64_t) = ::DrawAttractorWindow;
  void (*DrawBranches)(TFilm &, Single, Single, Single, Single, Single) = ::DrawBranches;
  void (*DrawBlobField)(TFilm &, int64_t, Single, Single) = ::DrawBlobField;
  void (*DrawDiscStamps)(TFilm &, int64_t) = ::DrawDiscStamps;
  void (*DrawOrganismWindow)(TFilm &, int64_t, Single, Single) = ::DrawOrganismWindow;
  void (*DrawWorms)(TFilm &, uint32_t, Single) = ::DrawWorms;
  void (*DrawMosaicFade)(TFilm &, Single) = ::DrawMosaicFade;
  void (*DrawFinale)(TFilm &, Single) = ::DrawFinale;
};

// Clears, draws the stretches that hold Frame.Time in their order from the
// film's record (which the frame's carried state changes), the vignette, and
// flushes. Always returns true. The caller presents the frame.
bool DrawScene(TFilm &Film, const TFrameInputs &Frame);
// The same through the given effects.
bool DrawScene(TFilm &Film, const TFrameInputs &Frame, const TTimelineEffects &Effects);
