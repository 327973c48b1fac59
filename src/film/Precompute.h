// The start-up precomputation shared by the demo and the capture tool.
#pragma once

// Steps in the film's order (several reseed the generator, so the order
// decides the pictures): landscape, blobs, display lists, textures, worm
// tracks, then the pixel projection and the resting GL state. Needs a current
// GL context whose entry points beyond GL 1.1 were looked up for it
// (LoadGlArrayCalls, which the caller does: it knows the context), and a new
// film record, which it fills, the generator's state included (the record's
// GL names belong to this context). Returns false when a texture could not be
// set up (the viewer has been told) or, asked between the longer steps,
// StopRequested (when given) answered true.
struct TFilm;

bool Precompute(TFilm &Film, bool (*StopRequested)() = nullptr);
