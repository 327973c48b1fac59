// Two film records in one context share nothing: drawn side by side, one a
// stretch behind the other, each gives at every instant the frame the other
// gave there. A state kept outside the records (the blobs' or the worms'
// phases, the tree's buffers, the software path's pictures) would let the
// leading film move the trailing one's, and so would a generator shared by
// the two.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HeadlessGL.h"
#include "HeadlessPlatform.h"
#include "film/FilmSetup.h"
#include "scenes/Film.h"

namespace {

constexpr int Width = 320, Height = 240;

class FilmRecord : public ::testing::Test {
protected:
  void SetUp() override {
    SetPlatform(&Headless);
    std::string Error;
    Gl = THeadlessGL::Create(Width, Height, Error);
    ASSERT_NE(Gl, nullptr) << Error;
    ASSERT_TRUE(SetUpFilm(Leading, Width, Height, Headless.ProcLookup()));
    ASSERT_TRUE(SetUpFilm(Trailing, Width, Height, Headless.ProcLookup()));
  }
  void TearDown() override {
    Gl.reset();
    SetPlatform(nullptr);
  }

  // The frame of Film at Time, its generator included.
  std::vector<uint8_t> Frame(TFilm &Film, int64_t Time) {
    DrawFilm(Film, TFrameInputs{Time, 0.6f, 0.4f});
    return Gl->ReadFrame();
  }

  THeadlessPlatform Headless;
  std::unique_ptr<THeadlessGL> Gl;
  TFilm Leading, Trailing;
};

}  // namespace

TEST_F(FilmRecord, TwoRecordsDrawnSideBySideGiveTheSameFrames) {
  // The stretches that carry state from frame to frame, from their start,
  // at ten frames a second; the trailing film runs two seconds (a blob and
  // worm period) behind.
  struct TStretch {
    int64_t From, To;
  };
  constexpr int64_t Step = 100, Lag = 20;
  for (const TStretch &S : {TStretch{28600, 36000}, TStretch{73000, 80000}}) {
    std::map<int64_t, std::vector<uint8_t>> Led;
    for (int64_t k = 0; S.From + (k - Lag) * Step <= S.To; ++k) {
      const int64_t Ahead = S.From + k * Step;
      if (Ahead <= S.To) Led[Ahead] = Frame(Leading, Ahead);
      if (k < Lag) continue;
      const int64_t Behind = S.From + (k - Lag) * Step;
      ASSERT_TRUE(Frame(Trailing, Behind) == Led[Behind]) << "t = " << Behind;
    }
  }
}
