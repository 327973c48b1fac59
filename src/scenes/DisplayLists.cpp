/*
 * Compiles the attractor's display list, then stores or compiles the start-up tree.
 */
#include "scenes/DisplayLists.h"

#include "scenes/Attractor.h"
#include "scenes/Branches.h"

void BuildDisplayLists(TFilm &Film) {
  BuildAttractorList(Film);
  BuildBranchList(Film);
}
