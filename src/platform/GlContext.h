// The seam to the GL context the film draws in: presenting what was drawn,
// the size of what it draws into, and how its entry points beyond GL 1.1 are
// found. The SDL backend's render window has one, the capture tool's
// headless surface another, the tests' recording GL a third.
#pragma once

// Finds an entry point of the current context by name (SDL_GL_GetProcAddress,
// eglGetProcAddress); null when there is none.
using TGlProcLookup = void *(*)(const char *Name);

class TGlContext {
public:
  virtual ~TGlContext() = default;

  // Presents the back buffer.
  virtual void SwapBuffers() = 0;
  // The size in pixels of what GL draws into for the window (on a scaled
  // desktop more than its size in window units); false when there is no
  // window, or the drawable is the film's own size.
  virtual bool GetDrawableSize(int &, int &) { return false; }
  // How the context's entry points are found by name; null when the
  // context has none to offer.
  virtual TGlProcLookup ProcLookup() const = 0;
};
