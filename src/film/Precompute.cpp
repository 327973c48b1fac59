#include "film/Precompute.h"

#include <GL/gl.h>

#include "UMOgl.h"
#include "UMTextures.h"
#include "platform/RendererKind.h"
#include "scenes/BlobField.h"
#include "scenes/DisplayLists.h"
#include "scenes/Film.h"
#include "scenes/Profile.h"
#include "scenes/UAWorms.h"

bool Precompute(TFilm &Film, bool (*StopRequested)()) {
  // The steps reseed the generator as they go; the film goes on from where
  // they leave it.
  const TFilmGenerator Generator(Film);
  Film.Path = DecideRenderPath();
  // A stop signal ends the set-up between its longer steps (each a tenth
  // of a second or two), not after the last.
  const auto Stopped = [StopRequested] { return StopRequested && StopRequested(); };
  BuildProfile(Film.Profile);
  InitBlobs(Film);
  if (Stopped()) return false;
  BuildDisplayLists(Film);
  if (Stopped() || !SetUpTextures(Film.Textures)) return false;
  InitWormTracks(Film);
  Film.View.BeginOrtho();
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  return true;
}
