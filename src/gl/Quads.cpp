/*
 * Draws axis-aligned quads in immediate mode, plain or textured, in view pixels under the
 * projection set by BeginOrtho.
 */
#include "gl/Quads.h"

#include <GL/gl.h>

#include "UMOgl.h"

TRect ViewRect(const TOgl &View) {
  return TRect{0, 0, static_cast<Single>(View.ViewWidth), static_cast<Single>(View.ViewHeight)};
}

void DrawQuad(const TRect &R) {
  glBegin(GL_QUADS);
  glVertex2f(R.Left, R.Top);
  glVertex2f(R.Right, R.Top);
  glVertex2f(R.Right, R.Bottom);
  glVertex2f(R.Left, R.Bottom);
  glEnd();
}

// With S0 = 0, T0 = 0, S1 = 1 and T1 = 1, the whole texture is drawn with its row 0 along the
// quad's top edge.
void DrawTexturedQuad(const TRect &R, Single S0, Single T0, Single S1, Single T1) {
  glBegin(GL_QUADS);
  glTexCoord2f(S0, T0);
  glVertex2f(R.Left, R.Top);
  glTexCoord2f(S1, T0);
  glVertex2f(R.Right, R.Top);
  glTexCoord2f(S1, T1);
  glVertex2f(R.Right, R.Bottom);
  glTexCoord2f(S0, T1);
  glVertex2f(R.Left, R.Bottom);
  glEnd();
}
