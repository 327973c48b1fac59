#include "film/FilmSetup.h"

#include <GL/gl.h>

#include "UMOgl.h"
#include "UMTextures.h"
#include "film/Precompute.h"
#include "platform/GlArrayCalls.h"

void SetFilmView(int32_t Width, int32_t Height) {
  Ogl->ViewWidth = static_cast<uint32_t>(Width);
  Ogl->ViewHeight = static_cast<uint32_t>(Height);
}

bool InitFilmContext(int32_t Width, int32_t Height) {
  Ogl->Resize(Width, Height);
  return Ogl->InitGL();
}

void StartFilmPicture() { glLineWidth(FilmLineWidth); }

bool SetUpFilm(TFilm &Film, int32_t Width, int32_t Height, TGlProcLookup Lookup,
               void (*Leader)(void *Context), void *LeaderContext) {
  if (!Ogl) Ogl = new TOgl;
  SetFilmView(Width, Height);
  if (!InitFilmContext(Width, Height)) return false;
  LoadGlArrayCalls(Lookup);
  if (!Precompute(Film)) return false;
  if (Leader) Leader(LeaderContext);
  StartFilmPicture();
  return true;
}

void TearDownFilm() {
  delete Ogl;
  Ogl = nullptr;
}
