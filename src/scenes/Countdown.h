// The film-leader countdown shown before the music starts.
#pragma once

#include <cstdint>

struct TFilm;

// Draws one leader frame for Ms milliseconds of tick time with the film's
// textures; the caller presents it.
void DrawCountdown(TFilm &Film, uint32_t Ms);
