// The view object: the size of the film's 2-D drawing space, the two
// projections and the initial GL state. The film's record holds the film's
// view.
#pragma once

#include <cstdint>

// The width of the film's lines, in pixels: the GL set-up and the start of
// the film give it to GL, and the software path draws its own lines as wide.
constexpr float FilmLineWidth = 2.1f;

class TOgl {
public:
  uint32_t ViewWidth = 0;
  uint32_t ViewHeight = 0;

  // Pushes a pixel projection: origin top-left, y downward, 0..ViewWidth by
  // 0..ViewHeight, z in [-1, 1]. Leaves the model-view stack selected.
  void BeginOrtho();
  // Undoes exactly one BeginOrtho.
  void EndOrtho();
  // Viewport and 45-degree perspective for a client area; a height of 0 is
  // taken as 1. Replaces the top matrices of both stacks, pushes nothing.
  void Resize(int32_t Width, int32_t Height);
  // Sets the initial GL state; always returns true.
  bool InitGL();
};
