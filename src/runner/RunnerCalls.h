// The calls the runner makes beyond the platform seam: the music and the
// film. RunDemo is handed them as a table; the demo passes the real ones,
// tests recording fakes that reach the music's failure paths and see which
// pass drew what.
#pragma once

#include <cstdint>
#include <memory>

#include "scenes/FilmTiming.h"
#include "sound/Music.h"

struct TFilmCalls {
  bool (*Precompute)(TFilm &Film);
  // After the set-up, into the film's drawing target, unseen: the film's
  // kinds of drawing met once before the leader (RehearseFilm).
  void (*Rehearse)(TFilm &Film);
  void (*DrawCountdown)(TFilm &Film, uint32_t Ms);
  bool (*DrawScene)(TFilm &Film, const TFrameInputs &Frame);
};

struct TRunnerCalls {
  // The music of one run: made at its start, gone at its end.
  std::unique_ptr<TMusic> (*MakeMusic)();
  TFilmCalls Film;
};

// The real music and film.
const TRunnerCalls &RealRunnerCalls();
