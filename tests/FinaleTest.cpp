// The closing picture and the mosaic fade over the worms.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RecordingGL.h"
#include "SceneTest.h"
#include "UMMath.h"
#include "UMOgl.h"
#include "UMTextures.h"
#include "UMTypes.h"
#include "scenes/Finale.h"
#include "scenes/Profile.h"

namespace {
// Three distinct ids, so a textured primitive's texture shows which of the three it used.
constexpr GLuint Glow = 3, Disc = 4, Credits = 5;

// Where each part of the closing picture lies in its list of primitives.
constexpr size_t Stars = 251, MoonGlow = 251, MoonDisc = 252, Skyline = 253, Ground = 254,
                 CreditsQuad = 255, FirstMirrorStrip = 256, FadeQuad = 276, FinalePrimitives = 277;

// Binds the three finale textures and fills Film.Profile so that element j reads j / 1280.
class FinaleTest : public TSceneTest {
protected:
  void SetUp() override {
    TSceneTest::SetUp();
    Film.Textures.Glow.TexId = Glow;
    Film.Textures.Disc.TexId = Disc;
    Film.Textures.Credits.TexId = Credits;
    // A profile whose values show which element was read: j / 1280.
    for (size_t j = 0; j <= 1280; ++j) Film.Profile[j] = static_cast<Single>(j / 1280.0L);
  }
  void TearDown() override {
    Film.Textures.Glow.TexId = Film.Textures.Disc.TexId = Film.Textures.Credits.TexId = 0;
    TSceneTest::TearDown();
  }

  // Reseeds the generator before each frame, so a frame never depends on draws made by earlier
  // frames or tests.
  const std::vector<TGLPrimitive> &Finale(Single p) {
    ResetRecording();
    RandSeed = 12345;
    DrawFinale(Film, p);
    return RecordedGL().Primitives;
  }
  // Returns only the first primitive. at() throws if the mosaic recorded nothing.
  const TGLPrimitive &Mosaic(Single p) {
    ResetRecording();
    DrawMosaicFade(Film, p);
    return RecordedGL().Primitives.at(0);
  }
};

// Checks a quad's corners against the square of half-size r around (cx, cy),
// listed top-left, top-right, bottom-right, bottom-left, with the texture's
// corners in the same order.
void ExpectSquare(const TGLVertex *Corners, double cx, double cy, double r, double Tolerance,
                  const std::string &What) {
  // Corners in screen order with y growing downward: top-left, top-right, bottom-right,
  // bottom-left.
  const double Signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const float Tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(Corners[c].X, cx + Signs[c][0] * r, Tolerance) << What << " corner " << c;
    EXPECT_NEAR(Corners[c].Y, cy + Signs[c][1] * r, Tolerance) << What << " corner " << c;
    EXPECT_EQ(Corners[c].S, Tex[c][0]) << What << " corner " << c;
    EXPECT_EQ(Corners[c].T, Tex[c][1]) << What << " corner " << c;
  }
}
}  // namespace

// The Expected table spot-checks the first and last primitive of each run. Primitives 0–250 are
// stars, 256–275 are the 20 mirror strips, and the skyline has 641 points, which the ground strip
// doubles to 1282.
TEST_F(FinaleTest, PicturesPartsComeInOrderAndLeaveTheFilmsState) {
  const auto &Parts = Finale(0.1f);
  ASSERT_EQ(Parts.size(), FinalePrimitives);
  const struct {
    size_t Index;
    GLenum Mode;
    size_t Vertices;
    bool Textured;
    GLuint Texture;
  } Expected[] = {
      {0, GL_QUADS, 4, true, Glow},
      {Stars - 1, GL_QUADS, 4, true, Glow},
      {MoonGlow, GL_QUADS, 4, true, Glow},
      {MoonDisc, GL_QUADS, 4, true, Disc},
      {Skyline, GL_LINE_STRIP, 641, false, 0},
      {Ground, GL_TRIANGLE_STRIP, 1282, false, 0},
      {CreditsQuad, GL_QUADS, 4, true, Credits},
      {FirstMirrorStrip, GL_TRIANGLE_STRIP, 42, true, Credits},
      {FadeQuad - 1, GL_TRIANGLE_STRIP, 42, true, Credits},
      {FadeQuad, GL_QUADS, 4, false, 0},
  };
  for (const auto &e : Expected) {
    const TGLPrimitive &Part = Parts[e.Index];
    EXPECT_EQ(Part.Mode, e.Mode) << "primitive " << e.Index;
    EXPECT_EQ(Part.Vertices.size(), e.Vertices) << "primitive " << e.Index;
    EXPECT_EQ(Part.Textured, e.Textured) << "primitive " << e.Index;
    if (e.Textured) {
      EXPECT_EQ(Part.Texture, e.Texture) << "primitive " << e.Index;
    }
  }
  // The frame starts from a black clear; it ends with texturing off, the clear colour
  // still black and the generator at the horizon's seed.
  const auto Clears = RecordedGL().CallsNamed("glClearColor");
  // Only the red, green and blue arguments are checked; alpha is not.
  ASSERT_EQ(Clears.size(), 1u);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Clears[0].Arg(c), 0);
  EXPECT_EQ(RecordedGL().CountCalls("glClear"), 1u);
  EXPECT_EQ(RecordedGL().Enabled.count(GL_TEXTURE_2D), 0u);
  // 8181 is the generator's value once the frame's last random draw is done.
  EXPECT_EQ(RandSeed, 8181u);
}

TEST_F(FinaleTest, StarsAreOneFieldFromSeed9191WhateverTheViewHeightOrMoment) {
  // Copied, because every later Finale call overwrites the recorder's primitives.
  const std::vector<TGLPrimitive> Frame = Finale(0.3f);
  const std::vector<TGLPrimitive> Reference(Frame.begin(), Frame.begin() + Stars);
  // The field drawn by hand: x, y from half the width, alpha, radius, in that order.
  RandSeed = 9191;
  for (size_t s = 0; s < Stars; ++s) {
    // The draws must happen in the film's order, x, y, alpha, radius, for the same seed to give
    // the same field. That makes alpha range from 0.1 to 0.799 and the radius from 2 to 3.9.
    const double x = Random(1024), y = Random(512);
    const float a = static_cast<float>(Random(700) / 1000.0L + 0.1L);
    const double r = Random(20) / 10.0 + 2;
    const TGLPrimitive &Star = Reference[s];
    ExpectSquare(Star.Vertices.data(), x, y, r, 1e-4, "star " + std::to_string(s));
    EXPECT_EQ(Star.Vertices[0].A, a) << "star " << s;
    // Every star is white.
    EXPECT_EQ(Star.Vertices[0].R + Star.Vertices[0].G + Star.Vertices[0].B, 3.0f);
  }
  // Three view heights and three moments. Identical stars show the field is scaled by neither.
  for (auto [Height, p] : {std::pair{768u, 0.9f}, {480u, 0.3f}, {1200u, 0.01f}}) {
    View.ViewHeight = Height;
    const auto &Parts = Finale(p);
    for (size_t s = 0; s < Stars; ++s)
      for (size_t c = 0; c < 4; ++c) {
        // ASSERT stops at the first mismatch, so a broken field reports once rather than for each
        // of 251 stars.
        ASSERT_EQ(Parts[s].Vertices[c].X, Reference[s].Vertices[c].X) << Height << " star " << s;
        ASSERT_EQ(Parts[s].Vertices[c].Y, Reference[s].Vertices[c].Y) << Height << " star " << s;
        ASSERT_EQ(Parts[s].Vertices[c].A, Reference[s].Vertices[c].A) << Height << " star " << s;
      }
  }
}

TEST_F(FinaleTest, MoonRisesFromTheRightEdgeToTheUpperMiddle) {
  const double W = 1024, H = 768;
  const struct {
    float p;
    double cx, cy;
  } Cases[] = {{0, W, H / 2}, {0.5f, 0.775 * W, 0.3 * H}, {1, 0.55 * W, 0.1 * H}};
  for (const auto &c : Cases) {
    const auto &Parts = Finale(c.p);
    const std::string At = "p = " + std::to_string(c.p);
    ExpectSquare(Parts[MoonGlow].Vertices.data(), c.cx, c.cy, H / 3 * 2, 1e-3, At + " glow");
    ExpectSquare(Parts[MoonDisc].Vertices.data(), c.cx, c.cy, H / 3, 1e-3, At + " disc");
    EXPECT_EQ(Parts[MoonDisc].Vertices[0].A, 1.0f) << At;
    EXPECT_EQ(Parts[MoonDisc].Vertices[0].R, 1.0f) << At;
  }
}

TEST_F(FinaleTest, HorizonAndGroundFollowEverySecondProfileElement) {
  View.ViewWidth = 800;
  View.ViewHeight = 600;
  const auto &Parts = Finale(0.5f);
  const TGLPrimitive &Line = Parts[Skyline];
  const TGLPrimitive &Fill = Parts[Ground];
  for (size_t i = 0; i <= 640; ++i) {
    // Profile[2i] = i / 640 here, so the horizon runs from 2H/3 down to H/3.
    const double x = i / 640.0 * 800, y = 300 - (i / 640.0 - 0.5) * 200;
    EXPECT_NEAR(Line.Vertices[i].X, x, 1e-3) << "i = " << i;
    EXPECT_NEAR(Line.Vertices[i].Y, y, 1e-3) << "i = " << i;
    // The ground strip pairs each horizon point, at even slots, with a point straight below it on
    // the bottom edge, at odd slots.
    EXPECT_EQ(Fill.Vertices[2 * i].X, Line.Vertices[i].X) << "i = " << i;
    EXPECT_EQ(Fill.Vertices[2 * i].Y, Line.Vertices[i].Y) << "i = " << i;
    EXPECT_EQ(Fill.Vertices[2 * i + 1].X, Line.Vertices[i].X) << "i = " << i;
    EXPECT_EQ(Fill.Vertices[2 * i + 1].Y, 600) << "i = " << i;
  }
  for (const TGLPrimitive *Part : {&Line, &Fill}) {
    const TGLVertex &v = Part->Vertices[0];
    // Both the horizon and the ground are opaque grey at 0.3.
    EXPECT_FLOAT_EQ(v.R, 0.3f);
    EXPECT_FLOAT_EQ(v.G, 0.3f);
    EXPECT_FLOAT_EQ(v.B, 0.3f);
    EXPECT_EQ(v.A, 1.0f);
  }
}

TEST_F(FinaleTest, CreditsPrintBlackAndTheirMirrorHangsBelowAsATrapezoid) {
  const double W = 1024, H = 768;
  for (float p : {0.0f, 0.5f, 1.0f}) {
    const auto &Parts = Finale(p);
    const std::string At = "p = " + std::to_string(p);
    const TGLVertex *Card = Parts[CreditsQuad].Vertices.data();
    // The card is 0.4W wide and 0.2W tall, with its bottom at 0.8H. The same corners are expected
    // at every p, so the card does not move.
    const double Corners[4][2] = {{0.4 * W, 0.8 * H - 0.2 * W},
                                  {0.8 * W, 0.8 * H - 0.2 * W},
                                  {0.8 * W, 0.8 * H},
                                  {0.4 * W, 0.8 * H}};
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(Card[c].X, Corners[c][0], 1e-3) << At;
      EXPECT_NEAR(Card[c].Y, Corners[c][1], 1e-3) << At;
    }
    EXPECT_EQ(Card[0].A, 1.0f);
    EXPECT_EQ(Card[0].R + Card[0].G + Card[0].B, 0.0f);

    // Strip i sends (i, j) then (i + 1, j): row k's end points, its y and its texture row.
    const double Bottom = 0.8 * H + 0.14 * W - 0.06 * H * p;
    const struct {
      size_t Strip, Vertex;  // where row k's vertex j = 0 is sent
      int k;
      double Left, Right, y;
    } Rows[] = {{0, 0, 0, 0.4 * W, 0.8 * W, 0.8 * H},
                {9, 1, 10, 0.2 * W + 0.12 * W * p, 0.8 * W + 0.12 * W * p, (0.8 * H + Bottom) / 2},
                {19, 1, 20, 0.24 * W * p, 0.8 * W + 0.24 * W * p, Bottom}};
    for (const auto &r : Rows) {
      const TGLPrimitive &Strip = Parts[FirstMirrorStrip + r.Strip];
      for (size_t j = 0; j <= 20; ++j) {
        // Slot 2j + Vertex: even slots carry row i and odd slots carry row i + 1, so rows 10 and
        // 20 are read from strips 9 and 19.
        const TGLVertex &v = Strip.Vertices[2 * j + r.Vertex];
        const std::string Where = At + " row " + std::to_string(r.k) + " j " + std::to_string(j);
        EXPECT_NEAR(v.X, r.Left + (r.Right - r.Left) * j / 20, 1e-3) << Where;
        EXPECT_NEAR(v.Y, r.y, 1e-3) << Where;
        EXPECT_FLOAT_EQ(v.S, j / 20.0f) << Where;
        // T falls from 1 to 0 going down the mirror, so the texture is shown flipped vertically.
        EXPECT_FLOAT_EQ(v.T, 1 - r.k / 20.0f) << Where;
        EXPECT_FLOAT_EQ(v.A, 0.3f) << Where;
        EXPECT_EQ(v.R + v.G + v.B, 0.0f) << Where;
      }
    }
  }
}

TEST_F(FinaleTest, FadeIsOpaqueAtBothEndsAndClearInTheMiddle) {
  const struct {
    float p;
    float Alpha;
  } Cases[] = {{0, 1},     {0.125f, 0.70710677f}, {0.25f, 0}, {0.5f, 0}, {0.6f, 0},
               {0.75f, 0}, {0.875f, 0.70710677f}, {1, 1}};
  for (const auto &c : Cases) {
    const auto &Parts = Finale(c.p);
    // The colour is set either way; a fade of alpha exactly 0 (p strictly
    // inside the middle half) draws no quad, since blending black at alpha 0
    // would leave every pixel as it is.
    const float *Colour = RecordedGL().Color;
    // Halfway through the first quarter the alpha is about 0.7071, not 0.5, so the fade is not
    // linear in p.
    EXPECT_NEAR(Colour[3], c.Alpha, 1e-6) << "p = " << c.p;
    EXPECT_EQ(Colour[0] + Colour[1] + Colour[2], 0.0f);
    if (c.p > 0.25f && c.p < 0.75f) {
      EXPECT_EQ(Colour[3], 0.0f) << "p = " << c.p;
    }
    if (Colour[3] == 0) {
      // With no fade quad, the frame ends one primitive short, at 276.
      EXPECT_EQ(Parts.size(), FadeQuad) << "p = " << c.p;
      continue;
    }
    ASSERT_EQ(Parts.size(), FinalePrimitives) << "p = " << c.p;
    const TGLPrimitive &Fade = Parts[FadeQuad];
    EXPECT_NEAR(Fade.Vertices[0].A, c.Alpha, 1e-6) << "p = " << c.p;
    EXPECT_EQ(Fade.Vertices[0].R + Fade.Vertices[0].G + Fade.Vertices[0].B, 0.0f);
    // Corners 0 and 2 span the whole 1024×768 screen.
    EXPECT_EQ(Fade.Vertices[0].X, 0);
    EXPECT_EQ(Fade.Vertices[0].Y, 0);
    EXPECT_EQ(Fade.Vertices[2].X, 1024);
    EXPECT_EQ(Fade.Vertices[2].Y, 768);
  }
}

TEST_F(FinaleTest, MosaicIsOneBatchOfGlowSpritesOnAGridReachingEveryEdge) {
  const TGLPrimitive &Batch = Mosaic(0.5f);
  EXPECT_EQ(RecordedGL().Primitives.size(), 1u);
  EXPECT_EQ(Batch.Mode, static_cast<GLenum>(GL_QUADS));
  EXPECT_TRUE(Batch.Textured);
  EXPECT_EQ(Batch.Texture, Glow);
  // A 41×31 grid: column i runs 0–40 and row j runs 0–30, so centres lie on every edge of the
  // screen.
  ASSERT_EQ(Batch.Vertices.size(), 41u * 31u * 4u);
  // Sprite (i, j) is the (31 i + j)-th: centred on (i / 40 W, j / 30 H).
  for (auto [i, j] : {std::pair{0, 0}, {0, 30}, {40, 0}, {40, 30}, {17, 11}}) {
    const TGLVertex *q = &Batch.Vertices[static_cast<size_t>(31 * i + j) * 4];
    // The half-size comes from the sprite, so only its centre and corner order are checked here.
    const double r = (q[1].X - q[0].X) / 2;
    ExpectSquare(q, i / 40.0 * 1024, j / 30.0 * 768, r, 1e-3,
                 std::to_string(i) + "," + std::to_string(j));
  }
  EXPECT_EQ(RecordedGL().Enabled.count(GL_TEXTURE_2D), 0u);
  // Texturing is turned off afterwards, but the glow texture stays bound.
  EXPECT_EQ(RecordedGL().BoundTexture, Glow);
}

TEST_F(FinaleTest, MosaicSpritesGrowFromTheBottomRightAndDarkenTheScreen) {
  // 768 / 30 = 1024 / 40 = 25.6, the grid spacing in both directions, so full-size sprites overlap
  // their neighbours.
  const double Full = 768.0 / 30;  // every sprite's half-size at p = 1
  // Cosine interpolation from a to b: m = 0 gives a, m = 0.5 gives the midpoint and m = 1 gives b.
  const auto Ease = [](double a, double b, double m) {
    return a + (b - a) * (1 - std::cos(m * M_PI)) / 2;
  };
  const auto HalfSize = [](const TGLPrimitive &Batch, int i, int j) {
    const TGLVertex *q = &Batch.Vertices[static_cast<size_t>(31 * i + j) * 4];
    return (q[1].X - q[0].X) / 2;
  };
  for (float p : {1 / 3000.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    const TGLPrimitive &Batch = Mosaic(p);
    const std::string At = "p = " + std::to_string(p);
    // The sprites are black and their shared alpha eases from 0 to 1 with p.
    EXPECT_NEAR(Batch.Vertices[0].A, Ease(0, 1, p), 1e-6) << At;
    EXPECT_EQ(Batch.Vertices[0].R + Batch.Vertices[0].G + Batch.Vertices[0].B, 0.0f) << At;
    // The top-left sprite's growth is v = p (1 - cos pi p) / 2, the bottom-right's v = p.
    EXPECT_NEAR(HalfSize(Batch, 0, 0), Ease(0, Full, p * (1 - std::cos(M_PI * p)) / 2), 1e-4) << At;
    EXPECT_NEAR(HalfSize(Batch, 40, 30), Ease(0, Full, p), 1e-4) << At;
    // The centre sprite starts at 20/40 × 15/30 × p = p / 4.
    EXPECT_NEAR(HalfSize(Batch, 20, 15), Ease(0, Full, Ease(p / 4, p, p)), 1e-4) << At;
    EXPECT_LE(HalfSize(Batch, 0, 0), HalfSize(Batch, 20, 15) + 1e-4) << At;
    EXPECT_LE(HalfSize(Batch, 20, 15), HalfSize(Batch, 40, 30) + 1e-4) << At;
  }
  // Every corner as the film computes it: v eased from i p / 40 j / 30 to p by p.
  for (float p : {0.3f, 0.77f}) {
    const TGLPrimitive &Batch = Mosaic(p);
    for (int i = 0; i <= 40; ++i)
      for (int j = 0; j <= 30; ++j) {
        // Computed in long double and then rounded to float, so the exact ASSERT_EQ below matches
        // the film's own rounding. For example, i = 40, j = 30, p = 0.3 gives a Start of 0.3.
        const float Start = static_cast<float>(i * static_cast<long double>(p) / 40 * j / 30);
        const float v = std::min(CosineInterpolate(Start, p, p), 1.0f);
        const long double s = CosineInterpolate(0, static_cast<float>(768.0L / 30), v);
        const TGLVertex &TopLeft = Batch.Vertices[static_cast<size_t>(31 * i + j) * 4];
        // The top-left corner is the sprite's centre minus its half-size s, on both axes.
        ASSERT_EQ(TopLeft.X, static_cast<float>(i / 40.0L * 1024 - s))
            << p << ": " << i << ", " << j;
        ASSERT_EQ(TopLeft.Y, static_cast<float>(j / 30.0L * 768 - s))
            << p << ": " << i << ", " << j;
      }
  }
  // First frame: nothing to see yet. Last: every sprite at full size.
  const TGLPrimitive &First = Mosaic(1 / 3000.0f);
  // 1271 = 41 × 31. s / 31 gives the column i and s % 31 gives the row j.
  for (size_t s = 0; s < 1271; ++s)
    ASSERT_LT(HalfSize(First, static_cast<int>(s / 31), static_cast<int>(s % 31)), 1e-4);
  const TGLPrimitive &Last = Mosaic(1);
  for (size_t s = 0; s < 1271; ++s)
    ASSERT_NEAR(HalfSize(Last, static_cast<int>(s / 31), static_cast<int>(s % 31)), Full, 1e-4)
        << s;
}
