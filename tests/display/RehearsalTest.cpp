// A film rehearsed before its leader draws every leader and film frame byte
// for byte as a film that was not: the rehearsal leaves the record's carried
// state, its generator and GL's state as it found them, and whatever it
// builds on the way (the tree's buffers, the software path's canvases and
// pictures) gives the same pixels whenever it is built. The whole film at one
// frame a second, on both render paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "HeadlessGL.h"
#include "HeadlessPlatform.h"
#include "film/FilmSetup.h"
#include "film/Precompute.h"
#include "film/Rehearsal.h"
#include "platform/GlArrayCalls.h"
#include "scenes/Film.h"
#include "scenes/FilmTiming.h"

namespace {

constexpr int Width = 640, Height = 480;

class Rehearsal : public ::testing::TestWithParam<const char *> {
protected:
  void SetUp() override {
    setenv("QUILLMOOR_RENDER_PATH", GetParam(), 1);
    SetPlatform(&Headless);
    std::string Error;
    Gl = THeadlessGL::Create(Width, Height, Error);
    ASSERT_NE(Gl, nullptr) << Error;
    LoadGlArrayCalls(Headless.ProcLookup());
  }
  void TearDown() override {
    Gl.reset();
    SetPlatform(nullptr);
    unsetenv("QUILLMOOR_RENDER_PATH");
  }
  // The runner's set-up up to the leader.
  void SetUpBeforeLeader(TFilm &Film) {
    SetFilmView(Film, Width, Height);
    ASSERT_TRUE(InitFilmContext(Film, Width, Height));
    ASSERT_TRUE(Precompute(Film));
  }
  std::vector<uint8_t> Leader(TFilm &Film, uint32_t Ms) {
    DrawLeader(Film, Ms);
    return Gl->ReadFrame();
  }
  std::vector<uint8_t> Frame(TFilm &Film, int64_t Time) {
    DrawFilm(Film, TFrameInputs{Time, 0.6f, 0.4f});
    return Gl->ReadFrame();
  }

  THeadlessPlatform Headless;
  std::unique_ptr<THeadlessGL> Gl;
};

}  // namespace

TEST_P(Rehearsal, LeavesEveryFrameAsItWas) {
  TFilm Rehearsed, Plain;
  SetUpBeforeLeader(Rehearsed);
  SetUpBeforeLeader(Plain);
  const TFilm &Either = Plain;
  ASSERT_EQ(Rehearsed.Path, Either.Path);
  RehearseFilm(Rehearsed);
  for (uint32_t Ms = LeaderHeadStart; Ms <= LeaderLength; Ms += 1100)
    ASSERT_TRUE(Leader(Rehearsed, Ms) == Leader(Plain, Ms)) << "leader at " << Ms << " ms";
  StartFilmPicture();
  for (int64_t t = 0; t <= FilmLength; t += 1000)
    ASSERT_TRUE(Frame(Rehearsed, t) == Frame(Plain, t)) << "t = " << t;
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Rehearsal, ::testing::Values("software", "hardware"));
