// The mosaic fade over the worms and the closing picture.
#pragma once

#include "UMMath.h"

struct TFilm;

void DrawMosaicFade(TFilm &Film, Single Progress);
void DrawFinale(TFilm &Film, Single Progress);
