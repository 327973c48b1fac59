// RunDemo over the scripted platform with a recording sound layer and film:
// the order of a whole run, the countdown on the wrapping tick clock, one
// window event or one frame per pass, the ways a run ends and their outcomes,
// the sound failures, and the exit status each outcome gives the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RecordingGL.h"
#include "ScriptedPlatform.h"
#include "UMOgl.h"
#include "UMTextures.h"
#include "UMTypes.h"
#include "film/Precompute.h"
#include "platform/GlArrayCalls.h"
#include "runner/RunDemo.h"
#include "runner/RunnerCalls.h"
#include "scenes/Film.h"
#include "window/FullscreenWay.h"

namespace {

using Steps = std::vector<std::string>;
using TOutcome = TRunOutcome;

// What the fakes answer, and where they write what they were asked.
struct TFakeScript {
  TScriptedPlatform *Machine = nullptr;
  TSoundError DeviceError = TSoundError::None;
  TSoundError StreamError = TSoundError::None;
  bool PrecomputeSucceeds = true;
  uint32_t ViewWidth = 0, ViewHeight = 0;  // the run's film view at the precompute
  bool ArraysLoaded = false;  // the window context's array calls were there for the precompute
  bool Playing = false;       // the music started: the film clock runs
  uint32_t TicksPerLeaderFrame = 50;
  std::vector<uint32_t> LeaderFrames;                // the ms each leader frame was drawn for
  std::vector<int64_t> Frames;                       // the film time each film frame was drawn for
  std::vector<std::pair<float, float>> FrameLevels;  // the levels each film frame got
  int LevelQueries = 0;
  bool LevelsFail = false;             // the level query fails (the previous levels stay)
  std::vector<int64_t> Followed;       // the film times the music was told, in order
  std::vector<float> FrameLineWidths;  // the line width each film frame starts from
  int MusicsMade = 0;
  int MusicsGone = 0;
};
TFakeScript Fake;

void Note(const std::string &Entry) { Fake.Machine->Note(Entry); }

// The music: its calls in the machine's log, except the per-pass ones.
class TFakeMusic final : public TMusic {
public:
  TFakeMusic() { ++Fake.MusicsMade; }
  ~TFakeMusic() override { ++Fake.MusicsGone; }
  TSoundError OpenDevice() override {
    Note("OpenDevice");
    return Fake.DeviceError;
  }
  TSoundError OpenStream(const char *Path) override {
    Note(std::string("OpenStream ") + Path);
    return Fake.StreamError;
  }
  void Play() override {
    Fake.Playing = true;
    Note("Play");
  }
  // Called every pass: recorded apart from the log, which shows the run's steps.
  void FollowFilmClock(int64_t FilmMs) override { Fake.Followed.push_back(FilmMs); }
  // Called for every film frame: the n-th query answers n / 1000 and 2n / 1000.
  bool CurrentLevels(float &Left, float &Right) override {
    ++Fake.LevelQueries;
    if (Fake.LevelsFail) return false;
    Left = Fake.LevelQueries / 1000.0f;
    Right = 2 * Fake.LevelQueries / 1000.0f;
    return true;
  }
  void Close() override { Note("CloseMusic"); }
};

std::unique_ptr<TMusic> MakeFakeMusic() { return std::make_unique<TFakeMusic>(); }

bool FakePrecompute(TFilm &Film) {
  Note("Precompute");
  Fake.ViewWidth = Film.View.ViewWidth;
  Fake.ViewHeight = Film.View.ViewHeight;
  Fake.ArraysLoaded = GlArrayCalls() != nullptr;
  return Fake.PrecomputeSucceeds;
}
void FakeRehearse(TFilm &) { Note("Rehearse"); }
// Time passes while a leader frame is drawn; the leader also changes the line
// width, which the runner must set again before the film.
void FakeDrawCountdown(TFilm &, uint32_t Ms) {
  Fake.LeaderFrames.push_back(Ms);
  Fake.Machine->TickCount += Fake.TicksPerLeaderFrame;
  glLineWidth(5);
}
bool FakeDrawScene(TFilm &, const TFrameInputs &Frame) {
  Fake.Frames.push_back(Frame.Time);
  Fake.FrameLevels.push_back({Frame.LeftLevel, Frame.RightLevel});
  Fake.FrameLineWidths.push_back(RecordedGL().LineWidth);
  Note("DrawScene");
  return true;
}

const TRunnerCalls Fakes = {
    &MakeFakeMusic,
    {&FakePrecompute, &FakeRehearse, &FakeDrawCountdown, &FakeDrawScene},
};

class RunnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    P = TScriptedPlatform();
    Fake = TFakeScript();
    Fake.Machine = &P;
    SetPlatform(&P);
    Options.Mode = TFilmMode{800, 600, 32};
    Options.Fullscreen = false;
    ResetDemoState();
    RecordedGL().Reset();
    RecordedGL().Recording = false;  // only the tracked state is needed
    // The film clock: a millisecond counter that moves CounterPerPass
    // between one pass's reading and the next.
    P.Frequency = 1000;
    P.Counter = 5000000;
    P.TickCount = 123456;
    CounterPerPass = 100;
    Timed.clear();
    EachPass = nullptr;
    P.OnPoll = [this]() {
      P.Counter += CounterPerPass;
      if (Fake.Playing) PostDueMessages();
      if (EachPass) EachPass();
    };
  }
  void TearDown() override {
    // The runner looked the recording GL's array calls up for its window.
    LoadGlArrayCalls(nullptr);
    RecordedGL().Recording = true;
    SetPlatform(nullptr);
  }

  // A fresh machine and fakes for the next case of a table.
  void StartOver() {
    TearDown();
    SetUp();
  }

  // Posts Msg in the first pass of the film whose DemoTime has reached Ms.
  void PostAtFilmTime(int64_t Ms, TWindowEvent Event) { Timed.push_back({Ms, Event}); }
  void PostDueMessages() {
    while (!Timed.empty() && DemoTime >= Timed.front().first) {
      P.Queue.push_back(Timed.front().second);
      Timed.erase(Timed.begin());
    }
  }

  // Log entries of the machine and the sound layer, without the per-pass
  // frames and swaps.
  Steps Outline() const {
    Steps Result;
    for (const auto &Entry : P.Log)
      if (Entry != "DrawScene" && Entry != "SwapBuffers") Result.push_back(Entry);
    return Result;
  }

  TOutcome Run() { return RunDemo(Options, Fakes); }

  TScriptedPlatform P;
  TRunOptions Options;
  int64_t CounterPerPass = 100;
  std::vector<std::pair<int64_t, TWindowEvent>> Timed;
  std::function<void()> EachPass;
};

TEST_F(RunnerTest, ACompleteRunTakesEveryStepInOrder) {
  EXPECT_EQ(Run(), TOutcome::Finished);
  EXPECT_EQ(Outline(),
            (Steps{"OpenDevice", "SetCursorPos 0,0", "OpenWindow Quillmoor 800x600x32 windowed",
                   "ShowCursor false", "Precompute", "Rehearse", "OpenStream music.mp3", "Play",
                   "CloseMusic", "CloseWindow"}));
  EXPECT_EQ(Fake.ViewWidth, 800u);
  EXPECT_EQ(Fake.ViewHeight, 600u);
  EXPECT_TRUE(Fake.ArraysLoaded);
  EXPECT_TRUE(P.MessageBoxes.empty());
  // One music for the run, gone with it.
  EXPECT_EQ(Fake.MusicsMade, 1);
  EXPECT_EQ(Fake.MusicsGone, 1);
  // Every leader and film frame was shown, and each film frame starts from the film's line
  // width.
  EXPECT_EQ(P.SwapCount, static_cast<int>(Fake.LeaderFrames.size() + Fake.Frames.size()));
  for (float Width : Fake.FrameLineWidths) ASSERT_EQ(Width, 2.1f);
}

// The runner, not the window, sets the film up in the new context: its
// viewport and perspective at the chosen mode's size come first, before any
// other GL call of the run.
TEST_F(RunnerTest, TheFilmsViewAndGlStateAreSetUpInTheOpenedWindow) {
  Options.Mode = TFilmMode{640, 480, 16};
  RecordedGL().Recording = true;
  EachPass = [this]() {
    if (Fake.Frames.size() == 1) P.Post(QuitEvent());
  };
  Run();
  EXPECT_EQ(P.LogStartingWith("OpenWindow"), Steps{"OpenWindow Quillmoor 640x480x16 windowed"});
  const auto &Calls = RecordedGL().Calls;
  ASSERT_FALSE(Calls.empty());
  EXPECT_STREQ(Calls.front().Name, "glViewport");
  EXPECT_EQ(Calls.front().Arg(2), 640);
  EXPECT_EQ(Calls.front().Arg(3), 480);
  EXPECT_EQ(Fake.ViewWidth, 640u);
  EXPECT_EQ(Fake.ViewHeight, 480u);
}

TEST_F(RunnerTest, TheFilmRunsFromZeroUntilThePassPastItsLength) {
  CounterPerPass = 1000;  // DemoTime steps 0, 1000, ... and hits 110000 exactly
  Run();
  ASSERT_GE(Fake.Frames.size(), 2u);
  EXPECT_EQ(Fake.Frames.front(), 0);
  // 110000 does not end the run; the first pass past it still shows its frame.
  EXPECT_EQ(Fake.Frames[Fake.Frames.size() - 2], 110000);
  EXPECT_EQ(Fake.Frames.back(), 111000);
  EXPECT_EQ(P.Log.back(), "CloseWindow");
}

// The runner asks the music for its levels once per film frame and hands them
// to the frame; a failed query leaves the levels the last frame got.
TEST_F(RunnerTest, EachFilmFrameGetsTheMusicLevelsOfItsPass) {
  CounterPerPass = 1000;
  EachPass = [this]() { Fake.LevelsFail = DemoTime >= 50000 && DemoTime < 60000; };
  Run();
  ASSERT_EQ(Fake.Frames.size(), Fake.FrameLevels.size());
  ASSERT_EQ(static_cast<size_t>(Fake.LevelQueries), Fake.Frames.size());
  for (size_t i = 0; i < Fake.Frames.size(); ++i) {
    SCOPED_TRACE("t = " + std::to_string(Fake.Frames[i]));
    // Frames 50000 to 59000 keep what frame 49000 (the 50th query) got.
    const size_t Query = Fake.Frames[i] >= 50000 && Fake.Frames[i] < 60000 ? 50 : i + 1;
    EXPECT_EQ(Fake.FrameLevels[i].first, Query / 1000.0f);
    EXPECT_EQ(Fake.FrameLevels[i].second, 2 * Query / 1000.0f);
  }
}

TEST_F(RunnerTest, DemoTimeTruncatesTheCounterInWholeMilliseconds) {
  const struct {
    int64_t Frequency;
    int64_t Step;
    std::vector<int64_t> Expected;  // first frames
  } Cases[] = {
      {3, 1, {0, 333, 666, 1000, 1333}},  // truncated, never rounded up
      {1000000000, 999999, {0, 0, 1, 2, 3}},
      {10000000, 123456789, {0, 12345, 24691, 37037, 49382}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Frequency);
    StartOver();
    P.Frequency = Case.Frequency;
    CounterPerPass = Case.Step;
    P.Counter = int64_t{1} << 40;  // a large start reading: only the difference counts
    EachPass = [this]() {
      if (Fake.Frames.size() == 5) P.Post(QuitEvent());
    };
    Run();
    ASSERT_GE(Fake.Frames.size(), 5u);
    EXPECT_EQ(std::vector<int64_t>(Fake.Frames.begin(), Fake.Frames.begin() + 5), Case.Expected);
  }
}

// A stall of the whole process (stopped and continued, a suspended laptop):
// the clock jumps, and the music must hear of the jump in the very pass that
// draws it, so it can catch up with the picture.
TEST_F(RunnerTest, EveryPassTellsTheMusicTheFilmTimeAStallIncluded) {
  EachPass = [this]() {
    if (DemoTime == 20000) P.Counter += 3000;                   // stopped for 3 s
    if (DemoTime == 30100) P.Post(KeyDownEvent(VK_F10, true));  // a pass without a frame
  };
  Run();
  // Every pass, the one that took the event too; every frame's time first.
  ASSERT_EQ(Fake.Followed.size(), Fake.Frames.size() + 1);
  EXPECT_TRUE(std::includes(Fake.Followed.begin(), Fake.Followed.end(), Fake.Frames.begin(),
                            Fake.Frames.end()));
  std::vector<int64_t> Jumps;
  for (size_t Pass = 1; Pass < Fake.Followed.size(); ++Pass) {
    const int64_t Step = Fake.Followed[Pass] - Fake.Followed[Pass - 1];
    if (Step > 101) Jumps.push_back(Step);
  }
  EXPECT_EQ(Jumps, std::vector<int64_t>{3100});
  EXPECT_EQ(Fake.Followed.front(), 0);
  EXPECT_GT(Fake.Followed.back(), 110000);
}

TEST_F(RunnerTest, TheCountdownRunsFrom700PastThe4000MarkAcrossTheTickWrap) {
  const uint32_t StartTicks[] = {123456, 0, 300, 0xFFFFFFFFu - 1000, 0xFFFFFFFFu};
  for (const uint32_t Start : StartTicks) {
    SCOPED_TRACE(Start);
    StartOver();
    P.TickCount = Start;
    Run();
    ASSERT_FALSE(Fake.LeaderFrames.empty());
    EXPECT_EQ(Fake.LeaderFrames.front(), 700u);
    EXPECT_EQ(Fake.LeaderFrames.back(), 4000u);
    EXPECT_EQ(Fake.LeaderFrames.size(), (4000u - 700u) / 50u + 1u);
    for (size_t i = 1; i < Fake.LeaderFrames.size(); ++i)
      ASSERT_EQ(Fake.LeaderFrames[i], Fake.LeaderFrames[i - 1] + 50u);
  }
}

TEST_F(RunnerTest, EscapeDuringTheCountdownStartsAndStopsTheMusicWithoutAFrame) {
  EachPass = [this]() {
    if (Fake.LeaderFrames.size() == 10 && !RunState().Keys[VK_ESCAPE])
      P.Post(KeyDownEvent(VK_ESCAPE));
  };
  EXPECT_EQ(Run(), TOutcome::StoppedByViewer);
  EXPECT_EQ(Fake.LeaderFrames.size(), 10u);
  EXPECT_TRUE(Fake.Frames.empty());
  EXPECT_EQ(P.SwapCount, 10);  // the leader's frames only
  const Steps Tail(P.Log.end() - 3, P.Log.end());
  EXPECT_EQ(Tail, (Steps{"Play", "CloseMusic", "CloseWindow"}));
}

TEST_F(RunnerTest, ClosingTheWindowStopsTheRun) {
  // During the countdown.
  EachPass = [this]() {
    if (Fake.LeaderFrames.size() == 5 && !RunState().Done) P.Post(CloseEvent());
  };
  EXPECT_EQ(Run(), TOutcome::StoppedByViewer);
  EXPECT_EQ(Fake.LeaderFrames.size(), 5u);
  EXPECT_TRUE(Fake.Frames.empty());
  EXPECT_EQ(P.Log.back(), "CloseWindow");

  // During the film: the pass that takes the close draws nothing and is the
  // last.
  StartOver();
  PostAtFilmTime(50000, CloseEvent());
  EXPECT_EQ(Run(), TOutcome::StoppedByViewer);
  ASSERT_FALSE(Fake.Frames.empty());
  EXPECT_EQ(Fake.Frames.back(), 49900);
  EXPECT_EQ(Outline().back(), "CloseWindow");
  EXPECT_EQ(P.LogStartingWith("CloseMusic").size(), 1u);
}

TEST_F(RunnerTest, EscapeDuringTheFilmEndsWithoutShowingThatFrame) {
  PostAtFilmTime(30000, KeyDownEvent(VK_ESCAPE));
  EXPECT_EQ(Run(), TOutcome::StoppedByViewer);
  // The key-down pass draws nothing; the next pass draws, sees Escape and
  // ends without a swap.
  EXPECT_EQ(Fake.Frames.back(), 30100);
  EXPECT_EQ(P.SwapCount, static_cast<int>(Fake.LeaderFrames.size() + Fake.Frames.size()) - 1);
}

TEST_F(RunnerTest, AnEscapeTapBetweenTwoFramesStillEndsTheRun) {
  // Key-down and key-up are both taken before the next frame, so the key is
  // already up when a pass finds no event.
  PostAtFilmTime(30000, KeyDownEvent(VK_ESCAPE));
  PostAtFilmTime(30000, KeyUpEvent(VK_ESCAPE));
  EXPECT_EQ(Run(), TOutcome::StoppedByViewer);
  EXPECT_FALSE(RunState().Keys[VK_ESCAPE]);
  EXPECT_LT(Fake.Frames.back(), 30500);
}

TEST_F(RunnerTest, AMessageStormSkipsFramesButTheRunStillEndsOnTime) {
  // Mouse moves arrive on every pass from 20000 ms on; Escape is pressed
  // inside the storm at 30000 ms.
  EachPass = [this]() {
    if (DemoTime >= 20000) P.Post(PointerEvent());
    if (DemoTime == 30000) P.Post(KeyDownEvent(VK_ESCAPE));
  };
  // The film ran its length: the run counts as finished.
  EXPECT_EQ(Run(), TOutcome::Finished);
  EXPECT_TRUE(RunState().Keys[VK_ESCAPE]);  // dispatched, but never acted on
  EXPECT_EQ(Fake.Frames.back(), 19900);
  // The clock went on through the storm and the run ended past its length.
  EXPECT_GT(DemoTime, 110000);
  EXPECT_LE(DemoTime, 110100);
}

TEST_F(RunnerTest, AMinimisedWindowDrawsNothingButKeepsSwappingAndTheClockRuns) {
  PostAtFilmTime(30000, ActivationEvent(true));
  PostAtFilmTime(60000, ActivationEvent(false));
  int SwapsWhileMinimised = 0;
  P.OnSwap = [&]() {
    if (!RunState().Active) ++SwapsWhileMinimised;
  };
  Run();
  for (int64_t Time : Fake.Frames) ASSERT_TRUE(Time < 30000 || Time > 60000) << Time;
  EXPECT_GT(SwapsWhileMinimised, 250);
  EXPECT_GT(Fake.Frames.back(), 110000);
}

// The device's failure is told in the viewer's words before any window; a
// code without a text of its own still gets a message.
TEST_F(RunnerTest, SoundStartFailuresAreReportedAndFailTheRun) {
  const struct {
    const char *Name;
    TSoundError Error;
    std::string Message;
  } Cases[] = {
      {"no device", TSoundError::Device,
       "Error initializing FMOD: Error initializing output device"},
      {"unknown code", static_cast<TSoundError>(-1), "Error initializing FMOD: Unknown error"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    StartOver();
    Fake.DeviceError = Case.Error;
    EXPECT_EQ(Run(), TOutcome::Failed);
    ASSERT_EQ(P.MessageBoxes.size(), 1u);
    EXPECT_EQ(P.MessageBoxes[0].Text, Case.Message);
    EXPECT_EQ(P.MessageBoxes[0].Caption, "Quillmoor");
    EXPECT_EQ(P.MessageBoxes[0].Icon, TMessageIcon::Error);
    EXPECT_EQ(P.MessageBoxes[0].Buttons, TMessageButtons::Ok);
    // No window, no cursor, nothing else; the music goes with the run.
    EXPECT_EQ(P.Log, (Steps{"OpenDevice", "MessageBox " + Case.Message}));
    EXPECT_EQ(Fake.MusicsGone, 1);
  }
}

TEST_F(RunnerTest, AMissingMusicFileIsALoadErrorAfterTheWindowOpened) {
  Fake.StreamError = TSoundError::FileNotFound;
  EXPECT_EQ(Run(), TOutcome::Failed);
  ASSERT_EQ(P.MessageBoxes.size(), 1u);
  EXPECT_EQ(P.MessageBoxes[0].Text, "File not found");
  EXPECT_EQ(P.MessageBoxes[0].Caption, "Load error");
  EXPECT_EQ(P.MessageBoxes[0].Icon, TMessageIcon::Error);
  // The window stays up behind the message, then the run leaves nothing.
  const Steps Outlined = Outline();
  const Steps Tail(Outlined.end() - 4, Outlined.end());
  EXPECT_EQ(Tail, (Steps{"OpenStream music.mp3", "MessageBox File not found", "CloseMusic",
                         "CloseWindow"}));
  EXPECT_TRUE(Fake.LeaderFrames.empty());
  EXPECT_FALSE(P.WindowOpen);
}

// A window that cannot be made is a failure of the run (and the program's
// exit status 1); a viewer who declines a window in place of a refused
// fullscreen mode ends the run as chosen (no failure).
TEST_F(RunnerTest, AWindowFailureFailsTheRunButDecliningTheWindowIsNoFailure) {
  const struct {
    const char *Name;
    bool Fullscreen;
    TWindowFailure Opening;
    const char *LastBox;
    TOutcome Outcome;
  } Cases[] = {
      {"no context", false, TWindowFailure::Context, "Could not create a GL rendering context.",
       TOutcome::Failed},
      {"no window", true, TWindowFailure::WindowCreation,
       "Window could not be created for some reason.", TOutcome::Failed},
      {"no window system", false, TWindowFailure::ClassRegistration,
       "Could not register the window class.", TOutcome::Failed},
      // The scripted GL cannot scale the film, so fullscreen asks for the
      // mode switch, which the machine refuses.
      {"window declined", true, TWindowFailure::NoFailure, "Good bye.", TOutcome::Declined},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    StartOver();
    Options.Fullscreen = Case.Fullscreen;
    P.OpenFailure = Case.Opening;
    P.RefuseModes = true;
    EXPECT_EQ(Run(), Case.Outcome);
    ASSERT_FALSE(P.MessageBoxes.empty());
    EXPECT_EQ(P.MessageBoxes.back().Text, Case.LastBox);
    EXPECT_TRUE(P.LogStartingWith("CloseMusic").empty());
    EXPECT_TRUE(P.LogStartingWith("Precompute").empty());
    EXPECT_FALSE(P.WindowOpen || P.DisplayModeChanged);
  }
}

TEST_F(RunnerTest, AFailedPrecomputeClosesTheSoundAndTheWindow) {
  Fake.PrecomputeSucceeds = false;
  EXPECT_EQ(Run(), TOutcome::Failed);
  EXPECT_TRUE(P.LogStartingWith("OpenStream").empty());
  const Steps Tail(P.Log.end() - 3, P.Log.end());
  EXPECT_EQ(Tail, (Steps{"Precompute", "CloseMusic", "CloseWindow"}));
  EXPECT_TRUE(Fake.LeaderFrames.empty());
}

// Fullscreen on the scripted machine, whose GL has no framebuffer objects.
// Asked for the switch, the display's mode is changed for the one window.
// By default the window at the monitor's own mode cannot show the film
// scaled, so it makes way for a window in the switched mode. Either way the
// desktop's mode comes back and the pointer's hides and shows balance.
TEST_F(RunnerTest, FullscreenRunRestoresTheDesktopAndTheCursorBalances) {
  const struct {
    const char *Way;
    Steps Cursor;
    size_t Windows;
  } Cases[] = {
      {"switch", {"ShowCursor false", "ShowCursor false", "ShowCursor true"}, 1},
      {"scaled",
       {"ShowCursor false", "ShowCursor true", "ShowCursor false", "ShowCursor false",
        "ShowCursor true"},
       2},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Way);
    StartOver();
    setenv(FullscreenVariable, Case.Way, 1);
    Options.Fullscreen = true;
    EXPECT_EQ(Run(), TOutcome::Finished);
    unsetenv(FullscreenVariable);
    EXPECT_FALSE(P.DisplayModeChanged);
    EXPECT_EQ(P.LogStartingWith("OpenWindow Quillmoor 800x600x32 switched").size(), 1u);
    EXPECT_EQ(P.LogStartingWith("CloseWindow").size(), Case.Windows);
    EXPECT_EQ(P.LogStartingWith("ShowCursor"), Case.Cursor);
    // The entry shows the pointer once more after the run.
    EXPECT_EQ(P.CursorCounter, -1);
  }
}

}  // namespace

namespace {

// The real precomputation through the recording GL: it ends in the pixel
// projection and the resting state the leader and the film start from.
TEST(RunnerPrecomputeTest, EndsInThePixelProjectionAndTheRestingState) {
  TFilm Film;
  Film.View.ViewWidth = 1024;
  Film.View.ViewHeight = 768;
  RecordedGL().Reset();
  ASSERT_TRUE(Precompute(Film));
  const auto &Calls = RecordedGL().Calls;
  ASSERT_GE(Calls.size(), 4u);
  const std::vector<std::pair<std::string, double>> Expected = {{"glDisable", GL_TEXTURE_2D},
                                                                {"glEnable", GL_BLEND},
                                                                {"glDisable", GL_DEPTH_TEST},
                                                                {"glDisable", GL_LIGHTING}};
  for (size_t i = 0; i < Expected.size(); ++i) {
    const TGLCall &Call = Calls[Calls.size() - Expected.size() + i];
    EXPECT_EQ(Call.Name, Expected[i].first) << i;
    EXPECT_EQ(Call.Arg(0), Expected[i].second) << i;
  }
  EXPECT_EQ(RecordedGL().ProjectionDepth, 2);  // the pixel projection is pushed
  EXPECT_EQ(RecordedGL().ModelViewDepth, 2);
}

}  // namespace

namespace {

TEST(ExitStatusTest, FollowsTheOutcomeUnlessAStopSignalEndedTheProgram) {
  const struct {
    std::optional<TRunOutcome> Outcome;
    int Signal;
    int Status;
  } Cases[] = {
      {std::nullopt, 0, 0},  // the dialog was closed
      {TRunOutcome::Finished, 0, 0}, {TRunOutcome::StoppedByViewer, 0, 0},
      {TRunOutcome::Declined, 0, 0}, {TRunOutcome::Failed, 0, 1},
      {std::nullopt, 15, 143},       {TRunOutcome::StoppedByViewer, 2, 130},
      {TRunOutcome::Failed, 1, 129}, {TRunOutcome::Declined, 15, 143},
  };
  for (const auto &Case : Cases)
    EXPECT_EQ(ExitStatus(Case.Outcome, Case.Signal), Case.Status)
        << (Case.Outcome ? static_cast<int>(*Case.Outcome) : -1) << " signal " << Case.Signal;
}

}  // namespace
