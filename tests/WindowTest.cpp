// The render window over the scripted platform: the request it makes of the
// window system, every failure with its message, the refused fullscreen
// question, the pointer, the close, and the window procedure's flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingGL.h"
#include "ScriptedPlatform.h"
#include "UMTypes.h"
#include "window/RenderWindow.h"

namespace {

using Steps = std::vector<std::string>;

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override { ResetDemoState(); }

  // Nothing of the window is left on the machine, and the pointer's hides
  // and shows balance.
  void ExpectNothingLeft() {
    EXPECT_FALSE(P.WindowOpen);
    EXPECT_FALSE(P.DisplayModeChanged);
    EXPECT_FALSE(P.ContextCurrent);
    EXPECT_EQ(P.CursorCounter, 0);
  }

  TScriptedPlatform P;
  TRenderWindow Window{P, P};
};

// The film's mode and the fullscreen way become one request; the pointer
// hides over a fullscreen window and shows again when it closes.
TEST_F(WindowTest, EachWayOfShowingTheFilmIsOneOpeningAndOneClose) {
  const struct {
    bool Fullscreen;
    TFullscreenWay Way;
    const char *Opened;
    Steps Cursor;
  } Cases[] = {
      {false, TFullscreenWay::ModeSwitch, "OpenWindow Quillmoor 640x480x16 windowed", {}},
      {false, TFullscreenWay::Scaled, "OpenWindow Quillmoor 640x480x16 windowed", {}},
      {true,
       TFullscreenWay::ModeSwitch,
       "OpenWindow Quillmoor 640x480x16 switched",
       {"ShowCursor false", "ShowCursor true"}},
      {true,
       TFullscreenWay::Scaled,
       "OpenWindow Quillmoor 640x480x16 fullscreen",
       {"ShowCursor false", "ShowCursor true"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Opened);
    P = TScriptedPlatform();
    ASSERT_EQ(Window.Open("Quillmoor", 640, 480, 16, Case.Fullscreen, Case.Way),
              TWindowFailure::NoFailure);
    EXPECT_TRUE(Window.IsOpen());
    EXPECT_EQ(Window.Fullscreen(), Case.Fullscreen);
    EXPECT_TRUE(P.WindowOpen && P.ContextCurrent);
    EXPECT_EQ(P.CursorCounter, Case.Fullscreen ? -1 : 0);
    Window.Close();
    EXPECT_FALSE(Window.IsOpen());
    Steps Expected = {Case.Opened, "CloseWindow"};
    if (Case.Fullscreen)
      Expected = {Case.Opened, "ShowCursor false", "ShowCursor true", "CloseWindow"};
    EXPECT_EQ(P.Log, Expected);
    EXPECT_TRUE(P.MessageBoxes.empty());
    ExpectNothingLeft();
  }
}

TEST_F(WindowTest, RefusedFullscreenAnsweredYesRunsInAWindow) {
  P.RefuseModes = true;
  P.Answers = {TMessageResult::Yes};
  ASSERT_EQ(Window.Open("Quillmoor", 800, 600, 32, true), TWindowFailure::NoFailure);
  ASSERT_EQ(P.MessageBoxes.size(), 1u);
  const auto &Question = P.MessageBoxes[0];
  EXPECT_EQ(Question.Text,
            "Selected fullscreen mode is not supported. Click \"Yes\" to switch to window mode, "
            "or \"No\" to exit.");
  EXPECT_EQ(Question.Caption, "Quillmoor");
  EXPECT_EQ(Question.Icon, TMessageIcon::Warning);
  EXPECT_EQ(Question.Buttons, TMessageButtons::YesNo);
  EXPECT_FALSE(Window.Fullscreen());
  EXPECT_EQ(P.LogStartingWith("OpenWindow"),
            (Steps{"OpenWindow Quillmoor 800x600x32 switched refused",
                   "OpenWindow Quillmoor 800x600x32 windowed"}));
  EXPECT_TRUE(P.LogStartingWith("ShowCursor").empty());
  Window.Close();
  ExpectNothingLeft();
}

TEST_F(WindowTest, RefusedFullscreenAnsweredNoSaysGoodByeAndLeavesNothing) {
  P.RefuseModes = true;
  P.Answers = {TMessageResult::No};
  EXPECT_EQ(Window.Open("Quillmoor", 1600, 1200, 16, true), TWindowFailure::ModeDeclined);
  ASSERT_EQ(P.MessageBoxes.size(), 2u);
  EXPECT_EQ(P.MessageBoxes[1].Text, "Good bye.");
  EXPECT_EQ(P.MessageBoxes[1].Caption, "Quillmoor");
  EXPECT_EQ(P.MessageBoxes[1].Icon, TMessageIcon::Error);
  EXPECT_EQ(P.LogStartingWith("OpenWindow").size(), 1u);
  EXPECT_FALSE(Window.IsOpen());
  // Closing a window that is not open reaches nothing.
  Window.Close();
  EXPECT_TRUE(P.LogStartingWith("CloseWindow").empty());
  ExpectNothingLeft();
}

// Each failure of the opening, in both modes: the window system has closed
// what it made, then the viewer reads the failure's own text; the pointer
// never hid.
TEST_F(WindowTest, EveryOpeningFailureIsToldWithItsOwnText) {
  const struct {
    TWindowFailure Failure;
    const char *Text;
    TMessageIcon Icon;
  } Cases[] = {
      {TWindowFailure::ClassRegistration, "Could not register the window class.",
       TMessageIcon::Error},
      {TWindowFailure::WindowCreation, "Window could not be created for some reason.",
       TMessageIcon::Warning},
      {TWindowFailure::DeviceContext, "Could not create a GL device context.",
       TMessageIcon::Warning},
      {TWindowFailure::PixelFormatChoice, "Could not find any suitable pixel format.",
       TMessageIcon::Warning},
      {TWindowFailure::Context, "Could not create a GL rendering context.", TMessageIcon::Warning},
      {TWindowFailure::Activation, "Could not activate the GL rendering context.",
       TMessageIcon::Warning},
  };
  for (const auto &Case : Cases) {
    EXPECT_STREQ(WindowFailureText(Case.Failure), Case.Text);
    for (const bool AskFullscreen : {false, true}) {
      SCOPED_TRACE(std::string(Case.Text) + (AskFullscreen ? " fullscreen" : " windowed"));
      P = TScriptedPlatform();
      P.OpenFailure = Case.Failure;
      EXPECT_EQ(Window.Open("Quillmoor", 640, 480, 32, AskFullscreen), Case.Failure);
      EXPECT_FALSE(Window.IsOpen());
      ASSERT_EQ(P.MessageBoxes.size(), 1u);
      EXPECT_EQ(P.MessageBoxes[0].Text, Case.Text);
      EXPECT_EQ(P.MessageBoxes[0].Caption, "Quillmoor");
      EXPECT_EQ(P.MessageBoxes[0].Icon, Case.Icon);
      EXPECT_EQ(P.Log.size(), 2u);  // the failed opening and its message
      ExpectNothingLeft();
    }
  }
  EXPECT_EQ(WindowFailureText(TWindowFailure::NoFailure), nullptr);
}

TEST_F(WindowTest, CloseFailuresAreReportedAndTheCloseGoesOn) {
  const struct {
    TWindowCloseFailures Failed;
    Steps Texts;
  } Cases[] = {
      {{true, false}, {"Release of DC and RC failed."}},
      {{false, true}, {"Could not unregister class."}},
      {{true, true}, {"Release of DC and RC failed.", "Could not unregister class."}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Texts.back());
    P = TScriptedPlatform();
    ASSERT_EQ(Window.Open("Quillmoor", 640, 480, 32, true), TWindowFailure::NoFailure);
    P.CloseFailures = Case.Failed;
    Window.Close();
    Steps Texts;
    for (const auto &Box : P.MessageBoxes) {
      Texts.push_back(Box.Text);
      EXPECT_EQ(Box.Icon, TMessageIcon::Error);
    }
    EXPECT_EQ(Texts, Case.Texts);
    EXPECT_FALSE(Window.IsOpen());
    EXPECT_EQ(P.CursorCounter, 0);
    // A second close reaches nothing.
    Window.Close();
    EXPECT_EQ(P.LogStartingWith("CloseWindow").size(), 1u);
  }
}

TEST_F(WindowTest, KeysFollowKeyDownAndUpButNotSystemKeys) {
  HandleWindowEvent(KeyDownEvent(VK_ESCAPE));
  EXPECT_TRUE(RunState().Keys[27]);
  EXPECT_TRUE(RunState().EscapePressed);
  HandleWindowEvent(KeyUpEvent(VK_ESCAPE));
  EXPECT_FALSE(RunState().Keys[27]);
  EXPECT_TRUE(RunState().EscapePressed);  // kept until the run ends

  HandleWindowEvent(KeyDownEvent('X', true));  // Alt+X is no key of the film's
  EXPECT_FALSE(RunState().Keys['X']);

  // Codes outside the table are ignored: no key goes down, none is written
  // past the table's end.
  ResetDemoState();
  for (const uint32_t Outside : {uint32_t{256}, ~uint32_t{0}}) {
    HandleWindowEvent(KeyDownEvent(Outside));
    for (int Key = 0; Key < 256; ++Key) EXPECT_FALSE(RunState().Keys[Key]) << Key;
    EXPECT_FALSE(RunState().EscapePressed);
  }
}

TEST_F(WindowTest, ActivationFollowsTheMinimisedState) {
  HandleWindowEvent(ActivationEvent(true));
  EXPECT_FALSE(RunState().Active);
  HandleWindowEvent(ActivationEvent(false));
  EXPECT_TRUE(RunState().Active);
  HandleWindowEvent(PointerEvent());  // the pointer changes nothing
  EXPECT_TRUE(RunState().Active);
  EXPECT_FALSE(RunState().Done);
}

// A size change, at any moment of the film (the leader and the opening draw
// under the pixel projection that a new perspective would replace), makes
// no GL call: the film keeps its mode's view, the presenter its new size.
TEST_F(WindowTest, AResizeLeavesTheFilmsViewAlone) {
  RecordedGL().Reset();
  HandleWindowEvent(ResizedEvent(800, 600));
  EXPECT_TRUE(RecordedGL().Calls.empty());
}

TEST_F(WindowTest, CloseAndQuitEndTheRunAndKeepTheWindow) {
  for (const TWindowEvent &Ending : {CloseEvent(), QuitEvent()}) {
    ResetDemoState();
    ASSERT_EQ(Window.Open("Quillmoor", 640, 480, 32, false), TWindowFailure::NoFailure);
    HandleWindowEvent(Ending);
    EXPECT_TRUE(RunState().Done);
    EXPECT_TRUE(P.WindowOpen);
    Window.Close();
  }
}

}  // namespace
