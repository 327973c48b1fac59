// The two disc stamps: spring-up, snap-back and slow growth.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "RecordingGL.h"
#include "SceneTest.h"
#include "UMOgl.h"
#include "UMTextures.h"
#include "UMTypes.h"
#include "scenes/DiscStamps.h"

namespace {
// Gives the disc texture the id 7, so each drawn quad can be checked for that texture; TearDown
// sets it back to 0.
class DiscStampsTest : public TSceneTest {
protected:
  void SetUp() override {
    TSceneTest::SetUp();
    Film.Textures.Disc.TexId = 7;
  }
  void TearDown() override {
    Film.Textures.Disc.TexId = 0;
    TSceneTest::TearDown();
  }

  // Clears the recording, draws the stamps for time t and returns the recorded primitives. The
  // reference points into the recorder, so the next Draw replaces what it shows.
  const std::vector<TGLPrimitive> &Draw(int64_t t) {
    ResetRecording();
    DrawDiscStamps(Film, t);
    return RecordedGL().Primitives;
  }
};

// Half-size of a drawn disc quad, as a fraction of the view width.
double HalfSizeOverW(const TGLPrimitive &Quad, double W) {
  // Halves the x distance from the top-left corner to the top-right corner, then divides by W. For
  // example, a quad from 358.4 to 665.6 at W = 1024 gives 0.15.
  return (Quad.Vertices[1].X - Quad.Vertices[0].X) / 2 / W;
}
}  // namespace

TEST_F(DiscStampsTest, HalfSizesFollowTheSpringAndTheSlowGrowth) {
  struct Case {
    int64_t t;
    size_t Discs;
    double Disc1, Disc2;  // half-sizes over W; ignored when not drawn
  };
  // Cosine ease from 0 to 0.3 over 200 ms, one millisecond in. Disc 1 peaks at 0.3 at 59297, then
  // snaps to 0.1801 and grows by 0.0001 per ms: 0.1801 + 5701 × 0.0001 = 0.7502 at 64999. Disc 2
  // repeats this 235 ms later.
  const double FirstStep = 0.3 * (1 - std::cos(M_PI / 200)) / 2;
  const Case Cases[] = {
      {59097, 0, 0, 0},
      {59098, 1, FirstStep, 0},
      {59197, 1, 0.15, 0},
      {59297, 1, 0.3, 0},
      {59298, 1, 0.1801, 0},
      {59332, 1, 0.1835, 0},
      {59333, 2, 0.1836, FirstStep},
      {59532, 2, 0.2035, 0.3},
      {59533, 2, 0.2036, 0.2201},
      {64999, 2, 0.7502, 0.7667},
      {65000, 0, 0, 0},
  };
  for (const Case &c : Cases) {
    const auto &Quads = Draw(c.t);
    ASSERT_EQ(Quads.size(), c.Discs) << "t = " << c.t;
    if (c.Discs >= 1) {
      // The 2e-7 tolerance only absorbs float rounding in the quad's corners.
      EXPECT_NEAR(HalfSizeOverW(Quads[0], 1024), c.Disc1, 2e-7) << "t = " << c.t;
    }
    if (c.Discs >= 2) {
      EXPECT_NEAR(HalfSizeOverW(Quads[1], 1024), c.Disc2, 2e-7) << "t = " << c.t;
    }
  }
}

TEST_F(DiscStampsTest, EachDiscIsABlackStencilOfDiscTexAroundItsCentre) {
  // The centres expected below scale with this 640×480 view: 204.8 = 0.32 × 640, 278.4 = 0.58 ×
  // 480, 416 = 0.65 × 640 and 192 = 0.4 × 480.
  View.ViewWidth = 640;
  View.ViewHeight = 480;
  const auto &Quads = Draw(60000);
  ASSERT_EQ(Quads.size(), 2u);
  const double Centres[2][2] = {{204.8, 278.4}, {416, 192}};
  const float TexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int d = 0; d < 2; ++d) {
    const TGLPrimitive &q = Quads[static_cast<size_t>(d)];
    EXPECT_EQ(q.Mode, static_cast<GLenum>(GL_QUADS));
    EXPECT_TRUE(q.Textured);
    EXPECT_EQ(q.Texture, 7u);
    ASSERT_EQ(q.Vertices.size(), 4u);
    // The half-size is read from the quad itself, so this test checks centring, corner order,
    // texture coordinates and colour, not size.
    const double r = (q.Vertices[1].X - q.Vertices[0].X) / 2;
    const double Signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      const TGLVertex &v = q.Vertices[static_cast<size_t>(i)];
      EXPECT_NEAR(v.X, Centres[d][0] + Signs[i][0] * r, 1e-3);
      EXPECT_NEAR(v.Y, Centres[d][1] + Signs[i][1] * r, 1e-3);
      EXPECT_EQ(v.S, TexCoords[i][0]);
      EXPECT_EQ(v.T, TexCoords[i][1]);
      EXPECT_EQ(v.A, 1.0f);
      EXPECT_EQ(v.R + v.G + v.B, 0.0f);
    }
  }
  // Texturing is left off after the stamps.
  EXPECT_EQ(RecordedGL().Enabled.count(GL_TEXTURE_2D), 0u);
}
