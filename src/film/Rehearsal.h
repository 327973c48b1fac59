// The film drawn once, unseen, at a few instants before the leader: each
// kind of drawing the film does (its GL states, its vertex formats, the
// software path's canvases) meets the driver and the memory here, not in the
// middle of the film. A driver builds and compiles code for every new
// combination of state it draws with, and the first frame that meets one
// waited for that (on llvmpipe up to a tenth of a second, under a GPU
// driver's processor work some 15 ms at 1600x1200).
#pragma once

#include <cstdint>
#include <vector>

struct TFilm;

// The instants drawn, in film milliseconds: one in each stretch and at each
// point where a stretch starts drawing in a new way (the strands over the
// attractor, the blob field's fade and wipe, the branch list, the live tree,
// the fade and the discs, the organism's veil and its first fills, the
// worms, the mosaic, the last fade, the finale). The software path leaves
// out the instants that show the tree's pictures: those pictures are taken
// a slice at a time during the film, and taking one whole here would cost a
// second.
std::vector<int64_t> RehearsalInstants(const TFilm &Film);

// Draws Film at RehearsalInstants into the framebuffer now bound, after
// the set-up and before the leader, then gives the record back its carried
// state and its generator as they were, and GL its state (attributes and
// matrices), so the film's frames are byte for byte those of a film not
// rehearsed. What is drawn is never shown: the leader's first frame clears
// it. Ends early, between instants, when StopRequested (given) says so.
void RehearseFilm(TFilm &Film, bool (*StopRequested)() = nullptr);
