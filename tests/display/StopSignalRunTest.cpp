// A stop signal (SIGTERM, SIGINT, SIGHUP) ends the demo at any moment: in
// the settings dialog, under a message box (an error, or the question that
// offers a window), while the sound device is opened from a server that
// never answers, during the set-up before the countdown, during the film.
// Each ends within a few seconds with
// status 128 + the signal, its windows gone and no process of it left.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoProcess.h"
#include "PrivateSoundServer.h"
#include "SoundFixtures.h"
#include "support/WindowedDemo.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class TPhase { Dialog, ErrorBox, Question, SoundOpen, SetUp, Film };

struct TSignalCase {
  const char *Name;
  TPhase Phase;
  int Signal;
};

// The run ends within this of the signal, on a machine busy with builds.
constexpr double EndWithinSeconds = 3.0;

// The processes whose working folder is Folder: the demo runs in it, and
// anything it starts inherits it.
std::vector<int> ProcessesIn(const std::string &Folder) {
  std::vector<int> Found;
  DIR *Processes = opendir("/proc");
  if (!Processes) return Found;
  while (dirent *Entry = readdir(Processes)) {
    const int Pid = std::atoi(Entry->d_name);
    if (Pid <= 0) continue;
    char Path[PATH_MAX] = {};
    const std::string Link = "/proc/" + std::to_string(Pid) + "/cwd";
    const ssize_t Length = readlink(Link.c_str(), Path, sizeof(Path) - 1);
    if (Length > 0 && std::string(Path, static_cast<size_t>(Length)) == Folder)
      Found.push_back(Pid);
  }
  closedir(Processes);
  return Found;
}

// Waits until no window has the title.
bool WaitGone(const std::string &Title, int Seconds) {
  const auto By = Clock::now() + std::chrono::seconds(Seconds);
  while (!NoWindow(Title))
    if (Clock::now() > By) return false;
  return true;
}

class StopSignalRun : public ::testing::TestWithParam<TSignalCase> {};

TEST_P(StopSignalRun, EndsAtOnceWithTheSignalsStatus) {
  const TSignalCase &Case = GetParam();
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  const std::string Program = BuildFolder() + "/quillmoor";
  ASSERT_EQ(access(Program.c_str(), X_OK), 0) << "the demo is not built";
  TScratchFolder Scratch;
  TToneOptions Tone;
  Tone.Seconds = 10.0;
  // Without music the set-up, once it runs to its end, says so: a set-up
  // the signal ended never gets that far.
  if (Case.Phase != TPhase::SetUp) Scratch.Write("music.mp3", ToneMp3(Tone));
  // A driver SDL does not have: the sound device fails, and its error box
  // comes up.
  const std::string Driver = Case.Phase == TPhase::ErrorBox ? "nonesuch" : "dummy";
  std::vector<std::string> Environment = {"SDL_AUDIODRIVER=" + Driver};
  // A sound server that takes the connection and never answers: the open
  // waits.
  const TSilentSocket Silent(Scratch.Path("silent"));
  if (Case.Phase == TPhase::SoundOpen)
    Environment = {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=unix:" + Scratch.Path("silent")};

  // The question comes only where fullscreen switches the display's mode.
  if (Case.Phase == TPhase::Question) Environment.push_back("QUILLMOOR_FULLSCREEN=switch");

  TDemoProcess Demo;
  const std::string Errors = Scratch.Path("stderr.txt");
  if (Case.Phase == TPhase::SetUp) Demo.SetErrorFile(Errors);
  if (Case.Phase == TPhase::Film) {
    ASSERT_NE(StartWindowedDemo(Demo, Program, Scratch.Path(""), Environment,
                                TWindowedSize::Small640x480),
              0u);
  } else {
    ASSERT_TRUE(Demo.Start(Program, Scratch.Path(""), Environment));
    const unsigned long Dialog = WaitForWindow("^Display settings$", 30);
    ASSERT_NE(Dialog, 0u) << "no settings dialog";
    if (Case.Phase != TPhase::Dialog) {
      // Enter at once asks for 1024x768 fullscreen with the mode switched,
      // which the X server (one mode only) refuses: the question comes. A window of 640x480 meets
      // the failing sound device instead.
      const char *Keys =
          Case.Phase == TPhase::Question ? "Return" : "alt+f Tab Tab alt+r Up Up Return";
      ASSERT_TRUE(TypeInto(Dialog, Keys));
      if (Case.Phase == TPhase::SoundOpen || Case.Phase == TPhase::SetUp) {
        ASSERT_TRUE(WaitGone("^Display settings$", 10)) << "the dialog stayed";
      } else {
        ASSERT_NE(WaitForMessageBox("^Quillmoor$", 30), 0u) << "no message box";
      }
    }
  }

  const Clock::time_point Sent = Clock::now();
  kill(Demo.Pid(), Case.Signal);
  const int Status = Demo.WaitForExit(20);
  const double Took = std::chrono::duration<double>(Clock::now() - Sent).count();
  std::printf("%s: status %d, %.2f s after the signal\n", Case.Name, Status, Took);
  EXPECT_EQ(Status, 128 + Case.Signal);
  EXPECT_LT(Took, EndWithinSeconds);
  EXPECT_TRUE(NoWindow("^Display settings$"));
  EXPECT_TRUE(NoWindow("^Quillmoor$"));
  EXPECT_TRUE(ProcessesIn(Scratch.Path("").substr(0, Scratch.Path("").size() - 1)).empty());
  if (Case.Phase == TPhase::SetUp) {
    const std::vector<uint8_t> Said = ReadBytes(Errors);
    EXPECT_EQ(std::string(Said.begin(), Said.end()).find("cannot open music.mp3"),
              std::string::npos)
        << "the set-up ran on to the music after the signal";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SignalsAndPhases, StopSignalRun,
    ::testing::Values(TSignalCase{"DialogSIGTERM", TPhase::Dialog, SIGTERM},
                      TSignalCase{"DialogSIGINT", TPhase::Dialog, SIGINT},
                      TSignalCase{"DialogSIGHUP", TPhase::Dialog, SIGHUP},
                      TSignalCase{"ErrorBoxSIGTERM", TPhase::ErrorBox, SIGTERM},
                      TSignalCase{"ErrorBoxSIGHUP", TPhase::ErrorBox, SIGHUP},
                      TSignalCase{"QuestionSIGTERM", TPhase::Question, SIGTERM},
                      TSignalCase{"QuestionSIGINT", TPhase::Question, SIGINT},
                      TSignalCase{"SoundOpenSIGTERM", TPhase::SoundOpen, SIGTERM},
                      TSignalCase{"SetUpSIGTERM", TPhase::SetUp, SIGTERM},
                      TSignalCase{"SetUpSIGINT", TPhase::SetUp, SIGINT},
                      TSignalCase{"FilmSIGTERM", TPhase::Film, SIGTERM},
                      TSignalCase{"FilmSIGINT", TPhase::Film, SIGINT},
                      TSignalCase{"FilmSIGHUP", TPhase::Film, SIGHUP}),
    [](const ::testing::TestParamInfo<TSignalCase> &Info) { return Info.param.Name; });

}  // namespace
