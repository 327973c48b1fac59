// The tree of curls growing from the left edge.
#pragma once

#include <cstdint>
#include <functional>

#include "UMMath.h"
#include "gl/BranchArrays.h"
#include "gl/VertexBatch.h"
#include "kernels/BranchTree.h"
#include "kernels/CurlArc.h"

struct TFilm;

// The film's tree: it grows from the left edge at 0.8 of the view's height,
// its top branch 0.65 of the height long, and every drawing of it starts the
// generator from TreeSeed, so every frame draws the same layout.
constexpr uint32_t TreeSeed = 8181;
struct TTreePlacement {
  Single StartX, StartY, Length;
};
TTreePlacement TreePlacement(Extended ViewHeight);

// What the tree keeps between frames: the tree computed ahead (partly on a
// helper thread), the vertices of the live tree (stored again whenever it
// changes) and of the start-up tree (stored once), with the start-up tree's
// arguments while its vertices are stored.
struct TBranchesState {
  TBranchTree Tree;
  TArrayBuffer LiveVertices;
  TArrayBuffer ListVertices;
  TBranchArguments ListArguments{};
  bool ListInBuffer = false;
};

// Draws a branch (two arcs from the same start) and, recursively, its
// sub-branches down to lengths below 5 pixels. Makes 2 Random calls per call
// that draws, without reseeding: callers set RandSeed first.
void DrawBranches(TFilm &Film, Single StartX, Single StartY, Single Length, Single FullLength,
                  Single CurlRadius);
// The same, computed in Tree (which keeps it for the next call) and stored in
// Vertices where the context takes arrays.
void DrawBranches(TBranchTree &Tree, TArrayBuffer &Vertices, Single StartX, Single StartY,
                  Single Length, Single FullLength, Single CurlRadius);
// Called with each arc DrawBranches draws, in its order, and the arc's alpha.
using TArcVisitor = std::function<void(const TArcPoints &Points, Single Alpha)>;
// The arcs of DrawBranches without drawing them: the same points from the same
// tree, computed in Tree, the same RandSeed afterwards. Software renderers
// rasterise them in the film's own code.
void VisitBranchArcs(TBranchTree &Tree, Single StartX, Single StartY, Single Length,
                     Single FullLength, Single CurlRadius, const TArcVisitor &Visit);
// Makes the start-up tree with the view height of this moment (seed 8181):
// stored in a buffer object where the context takes arrays, else compiled
// as the film's carried display list.
void BuildBranchList(TFilm &Film);
// Draws the start-up tree BuildBranchList made.
void DrawBranchList(TFilm &Film);
