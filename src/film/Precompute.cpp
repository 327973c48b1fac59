#include "film/Precompute.h"

#include <GL/gl.h>

#include "UMOgl.h"
#include "UMTextures.h"
#include "platform/GlArrayCalls.h"
#include "platform/Platform.h"
#include "platform/RendererKind.h"
#include "scenes/BlobField.h"
#include "scenes/DisplayLists.h"
#include "scenes/Film.h"
#include "scenes/Profile.h"
#include "scenes/UAWorms.h"

bool Precompute(TFilm &Film) {
  // The steps reseed the generator as they go; the film goes on from where
  // they leave it.
  const TFilmGenerator Generator(Film);
  Film.Path = DecideRenderPath();
  LoadGlArrayCalls(&PlatformGlEntry);
  // A stop signal ends the set-up between its longer steps (each a tenth
  // of a second or two), not after the last.
  BuildProfile(Film.Profile);
  InitBlobs(Film);
  if (PlatformStopRequested()) return false;
  BuildDisplayLists(Film);
  if (PlatformStopRequested() || !SetUpTextures(Film.Textures)) return false;
  InitWormTracks(Film);
  Ogl->BeginOrtho();
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  return true;
}
