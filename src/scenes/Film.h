// The film's record: everything a frame reads beyond its inputs and keeps for
// the next one. The set-up fills it (the carried state, the profile, the
// tree's buffers), every frame draws from it and hands it on (DrawScene), and
// the scenes keep their buffers, canvases and pictures in it rather than in
// variables of their own. Two records share nothing, so a run (or a test)
// that makes its own starts from nothing, and two records given the same
// inputs draw the same frames.
#pragma once

#include <memory>

#include "kernels/BlobGrid.h"
#include "scenes/Branches.h"
#include "scenes/CarriedState.h"
#include "scenes/Profile.h"
#include "scenes/TreePicture.h"
#include "softpath/SoftDrawing.h"

// The grid the blobs merge into, rebuilt from nothing on every frame.
struct TFieldGrid {
  TFieldValues Values;
};

struct TFilm {
  // What one frame hands to the next and a run that starts a stretch again
  // assigns back (the blobs, the worms, the display lists).
  TCarriedState Carried;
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
