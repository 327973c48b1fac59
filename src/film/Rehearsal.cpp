/*
 * Draws the film unseen at a fixed list of instants so that each drawing state is met once. It
 * saves the record's carried state, its seed, GL's attributes and both matrix stacks before
 * drawing, and restores them all afterwards.
 */
#include "film/Rehearsal.h"

#include <GL/gl.h>

#include "UMOgl.h"
#include "scenes/Film.h"
#include "softpath/ViewPicture.h"

namespace {
constexpr int64_t Instants[] = {1000,  12000, 22200, 25000, 29500, 31000, 47500, 50000, 52000,
                                60000, 60800, 64000, 68100, 75000, 88000, 89500, 95000};

// Where the software path shows a picture of the branch tree.
bool ShowsTreePicture(int64_t t) { return (t > 49688 && t <= 51688) || (t > 59096 && t <= 63096); }
}  // namespace

std::vector<int64_t> RehearsalInstants(const TFilm &Film) {
  const bool Software = DrawInSoftware(Film.Path, Film.View);
  std::vector<int64_t> Chosen;
  for (int64_t t : Instants)
    if (!Software || !ShowsTreePicture(t)) Chosen.push_back(t);
  return Chosen;
}

void RehearseFilm(TFilm &Film, bool (*StopRequested)()) {
  const TCarriedState Carried = Film.Carried;
  const uint32_t Seed = Film.Seed;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The film's frames draw with its line width, which the leader does not.
  glLineWidth(FilmLineWidth);
  for (int64_t t : RehearsalInstants(Film)) {
    if (StopRequested && StopRequested()) break;
    DrawFilm(Film, TFrameInputs{t, 0.5f, 0.5f});
  }
  // glFinish waits until GL has finished every draw, so that cost is paid here rather than in the
  // film's first frames.
  glFinish();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
  // Restored last, since DrawFilm changes both the carried state and the seed.
  Film.Carried = Carried;
  Film.Seed = Seed;
}
