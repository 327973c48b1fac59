// The settings dialog and the message boxes on a small screen: the rules
// that fit them, and the real demo on a 320x240 Xvfb, where every window it
// shows (the dialog, the question that offers a window, the last box) must
// lie wholly on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoProcess.h"
#include "PrivateXvfb.h"
#include "launcher/DialogFit.h"
#include "platform/SdlMessageWindow.h"

namespace {

TEST(SmallScreen, TheDialogIsCentredUntilItMustMoveUpAndShorten) {
  const struct {
    const char *Name;
    int Height, ListSlack, AreaY, AreaHeight;
    int Shrink, Y;
  } Cases[] = {
      {"1280x1024", 257, 117, 0, 1024, 0, 383},
      {"under a panel", 257, 117, 24, 1000, 0, 395},
      {"just fits", 257, 117, 0, 288, 0, 1},
      {"320x240", 257, 117, 0, 240, 47, 0},
      {"twice the size on 240 rows", 514, 234, 0, 240, 234, 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TDialogFit Fit =
        FitDialogToArea(Case.Height, Case.ListSlack, Case.AreaY, Case.AreaHeight, 30);
    EXPECT_EQ(Fit.ListShrink, Case.Shrink);
    EXPECT_EQ(Fit.Y, Case.Y);
  }
}

TEST(SmallScreen, TheBoxesTextIsWrappedToTheScreensWidth) {
  const struct {
    int Natural, AreaWidth, Width;
  } Cases[] = {
      {50, 1280, 340},   // FLTK's boxes' narrowest
      {700, 1280, 710},  // a long text on one line where there is room
      {700, 320, 236},   // wrapped beside the icon
      {50, 320, 236},   {50, 60, 1},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Natural) + " in " + std::to_string(Case.AreaWidth));
    EXPECT_EQ(MessageTextWidth(Case.Natural, Case.AreaWidth), Case.Width);
  }
}

struct TRect {
  int X = -1, Y = -1, Width = 0, Height = 0;
};

TRect Geometry(unsigned long Id) {
  TRect Rect;
  std::sscanf(WindowPosition(Id).c_str(), "%d,%d", &Rect.X, &Rect.Y);
  const TWindowSize Size = WindowSize(Id);
  Rect.Width = Size.Width;
  Rect.Height = Size.Height;
  return Rect;
}

// The window lies wholly on a 320x240 screen.
void ExpectOnScreen(unsigned long Id, const char *What) {
  const TRect Rect = Geometry(Id);
  SCOPED_TRACE(std::string(What) + " at " + std::to_string(Rect.X) + "," + std::to_string(Rect.Y) +
               " size " + std::to_string(Rect.Width) + "x" + std::to_string(Rect.Height));
  EXPECT_GT(Rect.Width, 0);
  EXPECT_GE(Rect.X, 0);
  EXPECT_GE(Rect.Y, 0);
  EXPECT_LE(Rect.X + Rect.Width, 320);
  EXPECT_LE(Rect.Y + Rect.Height, 240);
}

// A message box other than Shown, or 0 when none comes within the deadline.
unsigned long WaitForAnotherBox(unsigned long Shown, int Seconds) {
  const auto By = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < By) {
    const unsigned long Box = WaitForMessageBox("^Quillmoor$", 1);
    if (Box != 0 && Box != Shown) return Box;
  }
  return 0;
}

// DISPLAY names another server while it lives.
class TDisplayFor {
public:
  explicit TDisplayFor(const std::string &Name) {
    const char *Display = std::getenv("DISPLAY");
    Saved = Display ? Display : "";
    setenv("DISPLAY", Name.c_str(), 1);
  }
  ~TDisplayFor() {
    if (Saved.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", Saved.c_str(), 1);
  }

private:
  std::string Saved;
};

TEST(SmallScreen, EveryWindowOfTheDemoLiesOnA320x240Screen) {
  const std::string Folder = BuildFolder();
  ASSERT_EQ(access((Folder + "/quillmoor").c_str(), X_OK), 0) << "the demo is not built";
  if (Output("command -v Xvfb").empty()) GTEST_SKIP() << "no Xvfb";
  TPrivateXvfb Server;
  ASSERT_TRUE(Server.Start("320x240x24")) << "no private Xvfb";
  // The window helpers and the demo both talk to the private server.
  const TDisplayFor Private(Server.Name);

  TDemoProcess Demo;
  // Fullscreen with the mode switched, which Xvfb refuses: the question
  // that offers a window comes, with the film's longest text.
  ASSERT_TRUE(Demo.Start(Folder + "/quillmoor", Folder,
                         {"SDL_AUDIODRIVER=dummy", "QUILLMOOR_FULLSCREEN=switch"}));
  const unsigned long Dialog = WaitForWindow("^Display settings$", 30);
  ASSERT_NE(Dialog, 0u) << "no settings dialog";
  ExpectOnScreen(Dialog, "the dialog");
  // Room for a window manager's title bar above it.
  EXPECT_LE(Geometry(Dialog).Height, 240 - 30);

  ASSERT_TRUE(TypeInto(Dialog, "Return"));
  const unsigned long Question = WaitForMessageBox("^Quillmoor$", 30);
  ASSERT_NE(Question, 0u) << "no question";
  ExpectOnScreen(Question, "the question");

  // No: the run ends with its last box.
  ASSERT_TRUE(TypeInto(Question, "Escape"));
  const unsigned long Last = WaitForAnotherBox(Question, 30);
  ASSERT_NE(Last, 0u) << "no box after the question";
  ExpectOnScreen(Last, "the last box");
  ASSERT_TRUE(TypeInto(Last, "Return"));
  EXPECT_NE(Demo.WaitForExit(10), -1) << "the demo did not end";
}

}  // namespace
