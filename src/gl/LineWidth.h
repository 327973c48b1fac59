// The width of the film's lines, in pixels: the set-up gives it to GL after
// the leader, and the software path draws its own lines as wide.
#pragma once

constexpr float FilmLineWidth = 2.1f;
