// The film's record: everything a frame reads beyond its inputs and keeps for
// the next one. The set-up fills it (the carried state, the profile, the
// tree's buffers), every frame draws from it and hands it on (DrawScene), and
// the scenes keep their buffers, canvases and pictures in it rather than in
// variables of their own. Two records share nothing, so a run (or a test)
// that makes its own starts from nothing, and two records given the same
// inputs draw the same frames.
#pragma once

#include <cstdint>
#include <memory>

#include "UMOgl.h"
#include "UMTextures.h"
#include "kernels/BlobGrid.h"
#include "scenes/Branches.h"
#include "scenes/CarriedState.h"
#include "scenes/FilmTiming.h"
#include "scenes/Profile.h"
#include "scenes/TreePicture.h"
#include "softpath/SoftDrawing.h"

// The grid the blobs merge into, rebuilt from nothing on every frame.
struct TFieldGrid {
  TFieldValues Values;
};

struct TFilm {
  // The generator's state between the film's frames: the leader's frames
  // and the film's draw from it and hand it on.
  uint32_t Seed = 0;
  // How the film draws: the plain GL calls, or with the software path's own
  // drawing, as the set-up decided for the driver.
  TRenderPath Path = TRenderPath::Hardware;
  // The film's 2-D drawing space (the chosen mode's size) and its
  // projections.
  TOgl View;
  // What one frame hands to the next and a run that starts a stretch again
  // assigns back (the blobs, the worms, the display lists).
  TCarriedState Carried;
  // The textures, made by the set-up in the film's context.
  TFilmTextures Textures;
  // The finale's horizon.
  TProfile Profile{};
  // The blob field's grid (a megabyte: kept off the stack).
  std::unique_ptr<TFieldGrid> FieldGrid = std::make_unique<TFieldGrid>();
  // The branch tree computed ahead and its stored vertices.
  TBranchesState Branches;
  // The software path's drawings and the tree's pictures.
  TSoftDrawing SoftAttractor;
  TSoftDrawing SoftOrganism;
  TSoftDrawing SoftTree;
  TTreePictures TreePictures;
};

// The film's next frame at Frame from the record, the generator included:
// DrawScene with the program's generator set from Film.Seed, which then
// takes the generator's state back. Always returns true.
bool DrawFilm(TFilm &Film, const TFrameInputs &Frame);
// The leader's frame Ms milliseconds in (DrawCountdown), drawing from the
// film's generator in the same way.
void DrawLeader(TFilm &Film, uint32_t Ms);

// While alive, the program's generator is the film's: set from Film.Seed on
// making, given back to it on leaving.
class TFilmGenerator {
public:
  explicit TFilmGenerator(TFilm &Film);
  ~TFilmGenerator();
  TFilmGenerator(const TFilmGenerator &) = delete;
  TFilmGenerator &operator=(const TFilmGenerator &) = delete;

private:
  TFilm &Owner;
};
