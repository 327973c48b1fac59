// The tree of curls (49688 < t <= 63096): every branch is a circular arc that
// starts heading straight up; two shorter branches sprout from its end, the
// second curling more tightly. The start-up list holds the tree with the curl
// radius 0.1 H; the timeline later draws it live while the radius grows.
#include "scenes/Branches.h"

#include <GL/gl.h>

#include "UMOgl.h"
#include "UMTypes.h"
#include "gl/BranchArrays.h"
#include "kernels/BranchTree.h"
#include "kernels/CurlArc.h"
#include "platform/GlArrayCalls.h"
#include "scenes/Film.h"

namespace {
// One arc as a line strip of its 21 vertices in the branch's colour.
void DrawArc(const TArcPoints &Points, Single Alpha) {
  glColor4f(0, 0, 0, Alpha);
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i < ArcPoints; ++i) glVertex2f(Points.X[i], Points.Y[i]);
  glEnd();
}

// The recursion visited as it goes, for trees too deep to compute ahead.
void VisitRecursively(Single StartX, Single StartY, Single Length, Single FullLength,
                      Single CurlRadius, const TArcVisitor &Visit) {
  if (Length < 5) return;
  const Single SubLength = static_cast<Single>(Length * 0.7L);
  for (int Arc = 0; Arc < 2; ++Arc) {
    TArcPoints Points;
    ArcVertices(StartX, StartY, Length, CurlRadius, Points);
    Visit(Points, static_cast<Single>(Extended(Length) / FullLength));
    VisitRecursively(Points.X[ArcSegments], Points.Y[ArcSegments], SubLength, FullLength,
                     CurlRadius, Visit);
    // The second arc curls more tightly; the draw after it is unused but
    // still advances the generator.
    CurlRadius = static_cast<Single>(CurlRadius * (Random(400) / 1000.0L + 0.1L));
  }
}

TBranchArguments StartUpTree(const TOgl &View) {
  const Extended H = View.ViewHeight;
  const TTreePlacement Place = TreePlacement(H);
  return {Place.StartX, Place.StartY, Place.Length, Place.Length, static_cast<Single>(H * 0.1L),
          TreeSeed};
}

void VisitArcs(TBranchTree &Computed, Single StartX, Single StartY, Single Length,
               Single FullLength, Single CurlRadius, const TArcVisitor &Visit) {
  if (Length < 5) return;
  if (!Computed.Begin({StartX, StartY, Length, FullLength, CurlRadius, RandSeed})) {
    VisitRecursively(StartX, StartY, Length, FullLength, CurlRadius, Visit);
    return;
  }
  TArcPoints Points;
  for (size_t a = 0; a < Computed.ArcCount(); ++a) {
    const Single *XY = Computed.Arc(a);
    for (int i = 0; i < ArcPoints; ++i) {
      Points.X[i] = XY[2 * i];
      Points.Y[i] = XY[2 * i + 1];
    }
    Visit(Points, Computed.Alpha(a));
  }
  RandSeed = Computed.FinalSeed();
  Computed.End();
}
}  // namespace

TTreePlacement TreePlacement(Extended ViewHeight) {
  const Single Length = static_cast<Single>(0.65L * ViewHeight);
  return {0, static_cast<Single>(0.8L * ViewHeight), Length};
}

void VisitBranchArcs(TBranchTree &Tree, Single StartX, Single StartY, Single Length,
                     Single FullLength, Single CurlRadius, const TArcVisitor &Visit) {
  VisitArcs(Tree, StartX, StartY, Length, FullLength, CurlRadius, Visit);
}

// Relies on the pixel projection, blending and the scenes' smoothed 2.1-pixel
// lines; changes only the colour. The tree is computed ahead (partly on a
// helper thread) while its arcs are handed to GL in the recursion's order.
// Where the context takes arrays, the whole tree goes to GL in one call.
void DrawBranches(TFilm &Film, Single StartX, Single StartY, Single Length, Single FullLength,
                  Single CurlRadius) {
  TBranchesState &Branches = Film.Branches;
  DrawBranches(Branches.Tree, Branches.LiveVertices, StartX, StartY, Length, FullLength,
               CurlRadius);
}

void DrawBranches(TBranchTree &Computed, TArrayBuffer &Vertices, Single StartX, Single StartY,
                  Single Length, Single FullLength, Single CurlRadius) {
  if (!GlArrayCalls() || Length < 5) {
    VisitArcs(Computed, StartX, StartY, Length, FullLength, CurlRadius, DrawArc);
    return;
  }
  if (!Computed.Prepare({StartX, StartY, Length, FullLength, CurlRadius, RandSeed})) {
    VisitRecursively(StartX, StartY, Length, FullLength, CurlRadius, DrawArc);
    return;
  }
  DrawTreeArrays(Computed, Vertices);
  RandSeed = Computed.FinalSeed();
}

void BuildBranchList(TFilm &Film) {
  TBranchesState &Branches = Film.Branches;
  const TBranchArguments a = StartUpTree(Film.View);
  RandSeed = a.Seed;
  Branches.ListInBuffer = false;
  TBranchTree &Computed = Branches.Tree;
  if (GlArrayCalls() && Computed.Prepare(a)) {
    StoreTree(Computed, Branches.ListVertices);
    GlArrayCalls()->BindBuffer(GL_ARRAY_BUFFER, 0);
    RandSeed = Computed.FinalSeed();
    Branches.ListArguments = a;
    Branches.ListInBuffer = true;
    return;
  }
  Film.Carried.Lists.Branches = glGenLists(1);
  glNewList(Film.Carried.Lists.Branches, GL_COMPILE);
  DrawBranches(Film, a.StartX, a.StartY, a.Length, a.FullLength, a.CurlRadius);
  glEndList();
}

void DrawBranchList(TFilm &Film) {
  TBranchesState &Branches = Film.Branches;
  if (!Branches.ListInBuffer || !GlArrayCalls()) {
    glCallList(Film.Carried.Lists.Branches);
    return;
  }
  // The live tree has the start-up tree's shape and colours, so they stay
  // stored; should they not be, the tree is computed again to store them.
  if (DrawStoredTree(Branches.ListArguments, Branches.ListVertices)) return;
  TBranchTree &Computed = Branches.Tree;
  const uint32_t Seed = RandSeed;
  if (Computed.Prepare(Branches.ListArguments)) DrawTreeArrays(Computed, Branches.ListVertices);
  RandSeed = Seed;
}
