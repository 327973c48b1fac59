// The fixture headless pixel tests share: a surfaceless Mesa context of
// Width x Height with the film set up in it as the runner does, once per
// test suite, into a film record of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "HeadlessGL.h"
#include "HeadlessPlatform.h"
#include "UMTypes.h"
#include "film/FilmSetup.h"
#include "scenes/Film.h"

template <int Width, int Height>
class THeadlessFilmTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    SetPlatform(&Headless);
    std::string Error;
    Gl = THeadlessGL::Create(Width, Height, Error).release();
    ASSERT_NE(Gl, nullptr) << Error;
    Film = new TFilm;
    ASSERT_TRUE(SetUpFilm(*Film, Width, Height, Headless.ProcLookup()));
  }
  static void TearDownTestSuite() {
    delete Film;
    Film = nullptr;
    delete Gl;
    Gl = nullptr;
    SetPlatform(nullptr);
  }

  static int Red(int X, int Y) { return Gl->ReadPixel(X, Y).R; }

  static inline THeadlessPlatform Headless;
  static inline THeadlessGL *Gl = nullptr;
  // The film the suite draws, set up in its context.
  static inline TFilm *Film = nullptr;
};
