/*
 * Keeps each set-up step as a small function, so the demo's runner can call them one by one and
 * SetUpFilm can call them all in order.
 */
#include "film/FilmSetup.h"

#include <GL/gl.h>

#include "UMOgl.h"
#include "UMTextures.h"
#include "film/Precompute.h"
#include "platform/GlArrayCalls.h"
#include "scenes/Film.h"

void SetFilmView(TFilm &Film, int32_t Width, int32_t Height) {
  Film.View.ViewWidth = static_cast<uint32_t>(Width);
  Film.View.ViewHeight = static_cast<uint32_t>(Height);
}

bool InitFilmContext(TFilm &Film, int32_t Width, int32_t Height) {
  Film.View.Resize(Width, Height);
  return Film.View.InitGL();
}

void StartFilmPicture() { glLineWidth(FilmLineWidth); }

bool SetUpFilm(TFilm &Film, int32_t Width, int32_t Height, TGlProcLookup Lookup,
               void (*Leader)(void *Context), void *LeaderContext) {
  SetFilmView(Film, Width, Height);
  if (!InitFilmContext(Film, Width, Height)) return false;
  LoadGlArrayCalls(Lookup);
  if (!Precompute(Film)) return false;
  // The leader runs before StartFilmPicture, the same order the demo's runner uses.
  if (Leader) Leader(LeaderContext);
  StartFilmPicture();
  return true;
}
