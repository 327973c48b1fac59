// The demo's sound on a real sound server: a private PulseAudio or PipeWire
// with a null sink (no hardware), the demo playing through SDL's pulseaudio
// or pipewire driver, and parec recording the sink's monitor for 25 s. The
// recording must be the decoded music, at one steady lag from start to end:
// no gap, no skip, no stretch of silence where music belongs, beyond what
// the machine itself standing still explains.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../SoundFixtures.h"
#include "DemoProcess.h"
#include "PrivateSoundServer.h"
#include "sound/DecodedTrack.h"
#include "support/WindowedDemo.h"

namespace {

constexpr int Rate = 44100;
constexpr int WindowFrames = Rate / 20;  // 50 ms

// Normalised correlation of the left side of Count frames.
double Correlation(const float *A, const float *B, int Count) {
  double AB = 0, AA = 0, BB = 0;
  for (int i = 0; i < Count; ++i) {
    AB += double(A[i * 2]) * B[i * 2];
    AA += double(A[i * 2]) * A[i * 2];
    BB += double(B[i * 2]) * B[i * 2];
  }
  return AA > 0 && BB > 0 ? AB / std::sqrt(AA * BB) : 0.0;
}

// The lag (recording frame minus track frame) at which the track's frames
// [From, From + Count) best match the recording, searched over lags
// [Low, High]: first on 4-frame averages, then frame by frame. The music
// repeats its bars, so with Earliest the first lag that matches nearly as
// well as the best is taken: the music's start, not a later bar like it.
int64_t FindLag(const std::vector<float> &Recording, const std::vector<float> &Track, int64_t From,
                int Count, int64_t Low, int64_t High, bool Earliest = false) {
  const auto Coarse = [](const std::vector<float> &Frames) {
    std::vector<float> Out(Frames.size() / 8 * 2);
    for (size_t i = 0; i < Out.size() / 2; ++i)
      Out[i * 2] = Frames[i * 8] + Frames[i * 8 + 2] + Frames[i * 8 + 4] + Frames[i * 8 + 6];
    return Out;
  };
  const std::vector<float> R = Coarse(Recording), T = Coarse(Track);
  std::vector<std::pair<int64_t, double>> Scored;
  for (int64_t Lag = Low / 4; Lag <= High / 4; ++Lag) {
    if (From / 4 + Lag < 0 || (From / 4 + Lag + Count / 4) * 2 > int64_t(R.size())) continue;
    Scored.emplace_back(Lag * 4,
                        Correlation(&T[From / 4 * 2], &R[(From / 4 + Lag) * 2], Count / 4));
  }
  int64_t Best = Low;
  double BestScore = -2;
  for (const auto &[Lag, Score] : Scored)
    if (Score > BestScore) BestScore = Score, Best = Lag;
  if (Earliest) {
    // The first lag near the best score, then up to the top of its peak.
    size_t i = 0;
    while (i + 1 < Scored.size() && Scored[i].second < BestScore - 0.02) ++i;
    while (i + 1 < Scored.size() && Scored[i + 1].second >= Scored[i].second) ++i;
    if (!Scored.empty()) Best = Scored[i].first;
  }
  const int64_t Center = Best;
  for (int64_t Lag = Center - 8; Lag <= Center + 8; ++Lag) {
    if (From + Lag < 0 || (From + Lag + Count) * 2 > int64_t(Recording.size())) continue;
    const double Score = Correlation(&Track[From * 2], &Recording[(From + Lag) * 2], Count);
    if (Score > BestScore || Lag == Center - 8) BestScore = Score, Best = Lag;
  }
  return Best;
}

// The times the machine as a whole stood still while it ran: a thread asks
// to sleep a millisecond and notes each wake that came more than 20 ms late.
// A virtual machine whose host pauses it (seen here: a 5 ms sleep taking
// 30 ms, pauses of 40-260 ms a few times a second on an idle machine)
// pauses the sound server's clock too, and a pause longer than the stream's
// buffer leaves a gap in the sink that no player could have filled.
class TStallWatch {
public:
  TStallWatch() : Watcher([this] { Watch(); }) {}
  ~TStallWatch() { Stop(); }
  void Stop() {
    Done = true;
    if (Watcher.joinable()) Watcher.join();
  }
  // The 50 ms windows each pause may spoil: those it covers, plus the
  // window where the music is found late and the one where the player
  // catches up with the film again.
  int WindowsExcused() const {
    int Windows = 0;
    for (double Ms : Pauses) Windows += int(std::ceil(Ms / 50)) + 2;
    return Windows;
  }
  size_t Count() const { return Pauses.size(); }
  double LongestMs() const {
    return Pauses.empty() ? 0.0 : *std::max_element(Pauses.begin(), Pauses.end());
  }

private:
  void Watch() {
    // At the top priority (where permitted) the thread's own lateness is
    // the machine's, not its turn behind the demo's busy threads.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -20);
    auto Before = std::chrono::steady_clock::now();
    while (!Done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto Now = std::chrono::steady_clock::now();
      const double Ms = std::chrono::duration<double, std::milli>(Now - Before).count();
      if (Ms > 20) Pauses.push_back(Ms);
      Before = Now;
    }
  }
  std::atomic<bool> Done{false};
  std::vector<double> Pauses;
  std::thread Watcher;
};

// The sound servers of Linux desktops: PulseAudio through SDL's pulseaudio
// driver, and PipeWire (Debian 12's default) through SDL's pipewire driver,
// with pipewire-pulse for the null sink and the recorder.
enum class TServer { PulseAudio, PipeWire };

struct TServerCase {
  const char *Name;
  TServer Server;
  const char *SdlDriver;
};

class SoundServerRun : public ::testing::TestWithParam<TServerCase> {};

TEST_P(SoundServerRun, TheRecordedSinkIsTheDecodedMusicWithoutGaps) {
  const TServerCase &Case = GetParam();
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
  const std::string Program = BuildFolder() + "/quillmoor";
  ASSERT_EQ(access(Program.c_str(), X_OK), 0) << "the demo is not built";
  const TSoundServerKind Kind = Case.Server == TServer::PulseAudio ? TSoundServerKind::PulseAudio
                                                                   : TSoundServerKind::PipeWire;
  const std::string Missing = TPrivateSoundServer::MissingTool(Kind);
  ASSERT_EQ(Missing, "") << Missing << " is missing: scripts/deps installs it";

  TScratchFolder Scratch;
  const std::string Music = Scratch.Write("music.mp3", ReadBytes(BuildFolder() + "/music.mp3"));
  auto Server = std::make_unique<TPrivateSoundServer>(Kind, Scratch.Path(""));
  std::string Why;
  ASSERT_TRUE(Server->WaitUntilUp(20, Why)) << Why;
  const std::vector<std::string> Private = Server->Environment();
  const std::string Pactl = Server->Pactl();

  std::vector<std::string> DemoEnvironment(Private);
  DemoEnvironment.push_back(std::string("SDL_AUDIODRIVER=") + Case.SdlDriver);
  TDemoProcess Demo;
  const unsigned long Window = StartWindowedDemo(Demo, Program, Scratch.Path(""), DemoEnvironment,
                                                 TWindowedSize::Small640x480);
  ASSERT_NE(Window, 0u);

  const std::string Recorded = Scratch.Path("monitor.raw");
  // PipeWire runs its whole graph in one period, the shortest any stream
  // asks for. Without real-time scheduling, on a machine as busy as CI's, a
  // short period misses its deadlines: the recorder asks for a long one.
  const std::string RecorderLatency =
      Case.Server == TServer::PulseAudio ? "--latency-msec=20" : "--latency-msec=200";
  TStallWatch Stalls;
  TChild Recorder({"parec", "-d", "quillmoor.monitor", "--raw", "--format=float32le",
                   "--rate=44100", "--channels=2", RecorderLatency},
                  Private, Recorded);
  // 25 s of recording (20 s or more of music), however long a busy machine
  // takes to make them, and a while in, the demo's stream as the server
  // describes it.
  const auto WaitForRecorded = [&](int Seconds) {
    const auto By = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds * 4);
    struct stat Info {};
    while ((stat(Recorded.c_str(), &Info) != 0 || Info.st_size < Seconds * Rate * 8) &&
           std::chrono::steady_clock::now() < By)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  WaitForRecorded(10);
  const std::string Inputs = Output(Pactl + " list sink-inputs 2>/dev/null");
  WaitForRecorded(25);
  Recorder.Stop();
  Stalls.Stop();
  EXPECT_EQ(Demo.EscapeAndWait(Window, 30), 0);
  Server.reset();

  // What the server says of the demo's stream while it played: its two
  // latencies and its channels and rate.
  for (const char *Name : {"Buffer Latency:", "Sink Latency:", "2ch 44100Hz"}) {
    const size_t At = Inputs.find(Name);
    EXPECT_NE(At, std::string::npos) << "no playing stream: " << Inputs;
    if (At != std::string::npos)
      std::printf("%s\n", Inputs.substr(At, Inputs.find('\n', At) - At).c_str());
  }

  const std::vector<uint8_t> Bytes = ReadBytes(Recorded);
  std::vector<float> Recording(Bytes.size() / sizeof(float) / 2 * 2);
  std::memcpy(Recording.data(), Bytes.data(), Recording.size() * sizeof(float));
  const int64_t RecordedFrames = Recording.size() / 2;
  ASSERT_GE(RecordedFrames, Rate * 20) << "the recording stopped growing";
  TDecodedTrack Track;
  ASSERT_EQ(Track.Load(Music.c_str(), Rate, 30000), TMp3OpenResult::Ok);
  const std::vector<float> &Frames = Track.Frames();

  // The music starts after the leader, a few seconds into the recording.
  // Found from several seconds of the track, the earliest that matches: one
  // that a machine's pause spoiled matches badly and is passed over.
  int64_t Lag = -1;
  for (int64_t Second = 2; Second <= 6; ++Second) {
    const int64_t Found = FindLag(Recording, Frames, Second * Rate, Rate, 0, 12 * Rate, true);
    const bool Inside = (Second * Rate + Found + Rate) * 2 <= int64_t(Recording.size());
    const double Score = Inside ? Correlation(&Frames[Second * Rate * 2],
                                              &Recording[(Second * Rate + Found) * 2], Rate)
                                : 0.0;
    if (Score >= 0.8 && (Lag < 0 || Found < Lag)) Lag = Found;
  }
  ASSERT_GE(Lag, 0) << "the music is nowhere in the recording";
  std::printf("the music starts %.3f s into the recording\n", double(Lag) / Rate);

  // Every 50 ms of music from its start to the end of the recording: the
  // same lag, and the shape of the music. A gap shows as silence in the
  // recording, a skip or a stretch as the music going on at another lag,
  // where the check follows it, so each fault counts once. A window found at
  // its lag but matching less well is blurred, not moved: PipeWire's graph
  // runs at 48 kHz, so the music is resampled twice on its way to the
  // recording (44.1 to 48 and back), and PulseAudio's sink keeps 16 bits;
  // most windows must still match well (a wrong rate, format or channel
  // order matches nowhere).
  const double Match = Case.Server == TServer::PulseAudio ? 0.98 : 0.9;
  constexpr int64_t SettlingSeconds = 5;
  int Checked = 0;
  std::vector<double> Scores;
  std::vector<std::string> Mismatches;
  std::vector<bool> Settling;  // within the music's first seconds, with no gap of silence
  for (int64_t From = 0; From + Lag + WindowFrames <= RecordedFrames &&
                         (From + WindowFrames) * 2 <= int64_t(Frames.size());
       From += WindowFrames) {
    const float *Music50 = &Frames[From * 2];
    double Energy = 0;
    for (int i = 0; i < WindowFrames; ++i) Energy += double(Music50[i * 2]) * Music50[i * 2];
    if (std::sqrt(Energy / WindowFrames) < 0.01) continue;  // too quiet to tell
    ++Checked;
    const double Score = Correlation(Music50, &Recording[(From + Lag) * 2], WindowFrames);
    Scores.push_back(Score);
    if (Score >= Match) continue;
    const int64_t Here = FindLag(Recording, Frames, From, WindowFrames, Lag - Rate, Lag + Rate);
    const bool Inside = Here + From >= 0 && (Here + From + WindowFrames) <= RecordedFrames;
    const double ScoreThere =
        Inside ? Correlation(Music50, &Recording[(From + Here) * 2], WindowFrames) : 0.0;
    const bool Moved = std::abs(Here - Lag) > 2 && ScoreThere >= Match && ScoreThere > Score;
    int Silent = 0;
    for (int i = 0; i < WindowFrames; ++i)
      Silent +=
          Recording[(From + Lag + i) * 2] == 0.0f && Recording[(From + Lag + i) * 2 + 1] == 0.0f;
    if (!Moved && Silent == 0) continue;  // blurred
    Settling.push_back(From < SettlingSeconds * Rate && Silent == 0);
    Mismatches.push_back(std::to_string(double(From) / Rate) + " s: " + std::to_string(Score) +
                         ", " + std::to_string(Silent) + " silent frames, found " +
                         std::to_string(double(Here - Lag) * 1000 / Rate) + " ms off");
    if (Moved) Lag = Here;
  }
  std::sort(Scores.begin(), Scores.end());
  const double Median = Scores.empty() ? 0.0 : Scores[Scores.size() / 2];
  std::printf("%d windows of 50 ms checked (median match %.3f), %zu moved or silent\n", Checked,
              Median, Mismatches.size());
  const size_t Excused = size_t(Stalls.WindowsExcused());
  std::printf(
      "the machine stood still %zu times (longest %.0f ms) while recording: up to %zu "
      "windows excused\n",
      Stalls.Count(), Stalls.LongestMs(), Excused);
  EXPECT_GT(Checked, 200);
  EXPECT_GE(Median, 0.9) << "the recording is not the music";
  // Over the music's first seconds the player can still be settling into
  // step with the film's clock (a hold or a skip of up to a few tenths of a
  // second as the device plays its first buffers, seen in about one run in
  // seven): that is shown, not failed, as long as it leaves no gap of
  // silence and is over within a few windows. Any fault after that fails,
  // unless the machine's own pauses account for it. PipeWire's short
  // periods, which a server without real-time scheduling misses now and
  // then under load, are allowed a rare fault more.
  size_t Failing = 0, Settled = 0;
  for (size_t i = 0; i < Mismatches.size(); ++i) {
    ++(Settling[i] ? Settled : Failing);
    std::printf("%sthe music at %s\n", Settling[i] ? "settling: " : "", Mismatches[i].c_str());
  }
  const size_t Unsettled = Settled > 12 ? Settled - 12 : 0;
  const size_t Allowed = Excused + (Case.Server == TServer::PipeWire ? size_t(Checked) / 20 : 0);
  EXPECT_LE(Failing + Unsettled, Allowed)
      << Failing << " windows do not match, " << Settled << " more while settling";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SoundServerRun,
    ::testing::Values(TServerCase{"PulseAudio", TServer::PulseAudio, "pulseaudio"},
                      TServerCase{"PipeWire", TServer::PipeWire, "pipewire"}),
    [](const ::testing::TestParamInfo<TServerCase> &Info) { return Info.param.Name; });

}  // namespace
