/*
 * Runs each film and leader frame with the program's generator loaded from Film.Seed and saved
 * back afterwards.
 */
#include "scenes/Film.h"

#include "UMTypes.h"
#include "scenes/Countdown.h"
#include "scenes/Timeline.h"

TFilmGenerator::TFilmGenerator(TFilm &Film) : Owner(Film) { RandSeed = Film.Seed; }

TFilmGenerator::~TFilmGenerator() { Owner.Seed = RandSeed; }

bool DrawFilm(TFilm &Film, const TFrameInputs &Frame) {
  // Named so it stays alive until DrawScene returns.
  const TFilmGenerator Generator(Film);
  return DrawScene(Film, Frame);
}

void DrawLeader(TFilm &Film, uint32_t Ms) {
  const TFilmGenerator Generator(Film);
  DrawCountdown(Film, Ms);
}
