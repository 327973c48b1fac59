// How many renderers a capture runs for the memory there is: the decision,
// the estimate against the peaks measured on real captures, the kernel's
// figure, and a capture that does not fit refused before it starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "CaptureRun.h"
#include "JobMemory.h"
#include "VideoEncoding.h"

namespace {

constexpr uint64_t GB = 1000000000;
constexpr uint64_t MiB = uint64_t{1} << 20;

bool Parse(std::vector<const char *> Args, TCaptureOptions &Options) {
  std::string Error;
  Args.insert(Args.begin(), "quillmoor-capture");
  return ParseCaptureOptions(static_cast<int>(Args.size()), Args.data(), Options, Error);
}

TEST(CaptureJobMemory, JobsAreLoweredToWhatTheMemoryHolds) {
  const struct {
    const char *Name;
    int Asked;
    uint64_t PerRenderer, Available;
    int Jobs;
    const char *Says;  // a part of the message; "" for none
  } Cases[] = {
      {"all fit", 4, 2 * GB, 9 * GB, 4, ""},
      {"exactly fit", 4, 2 * GB, 8 * GB, 4, ""},
      {"fewer fit", 64, 5 * GB, 16 * GB, 3,
       "running 3 renderers at once instead of 64: each needs about 5.0 GB and 16.0 GB of "
       "memory is available"},
      {"one fits of two", 2, 3 * GB, 5 * GB, 1, "running one renderer instead of 2: each needs"},
      {"none fits", 1, 5 * GB, 4500000000, 0,
       "not enough memory: one renderer needs about 5.0 GB and 4.5 GB of memory is available"},
      {"none of many fits", 8, 5 * GB, 1 * GB, 0, "not enough memory"},
      {"memory unknown", 8, 5 * GB, 0, 8, ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TJobsFit Fit = FitJobsToMemory(Case.Asked, Case.PerRenderer, Case.Available);
    EXPECT_EQ(Fit.Jobs, Case.Jobs);
    if (*Case.Says)
      EXPECT_NE(Fit.Message.find(Case.Says), std::string::npos) << Fit.Message;
    else
      EXPECT_EQ(Fit.Message, "");
  }
}

// The peaks of real captures on this project's machine (the capture and its
// ffmpeg summed, x264 on 3 threads): the estimate never falls below them and
// is not far above.
TEST(CaptureJobMemory, TheEstimateCoversTheMeasuredPeaks) {
  const struct {
    std::vector<const char *> Args;
    uint64_t MeasuredMiB;
  } Cases[] = {
      {{"--size", "1024x768", "--out", "a.mp4"}, 403},
      {{"--size", "1920x1080", "--out", "a.mp4"}, 539},
      {{"--size", "3840x2160", "--out", "a.mp4"}, 1453},
      {{"--size", "7680x4320", "--out", "a.mp4"}, 5063},
      {{"--preset", "youtube-2160p60", "--out", "a.mp4"}, 2320},
      {{"--size", "3840x2160", "--out", "a.webm"}, 1656},
      {{"--preset", "master", "--size", "3840x2160", "--out", "a.mkv"}, 2007},
      {{"--size", "3840x2160", "--out", "frames/"}, 552},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Args[1]) + " " + Case.Args.back());
    TCaptureOptions Options;
    ASSERT_TRUE(Parse(Case.Args, Options));
    TVideoEncoding Encoding;
    std::string Error;
    const bool Video = Options.Kind == TOutputKind::Video;
    ASSERT_TRUE(!Video || ChooseEncoding(Options, Encoding, Error)) << Error;
    const uint64_t Estimate = RendererMemory(Options, Video ? &Encoding : nullptr, 3);
    EXPECT_GE(Estimate, Case.MeasuredMiB * MiB);
    EXPECT_LE(Estimate, Case.MeasuredMiB * MiB * 13 / 10);
  }
  // More encoder threads, more memory.
  TCaptureOptions Options;
  ASSERT_TRUE(Parse({"--size", "1920x1080", "--out", "a.mp4"}, Options));
  const TVideoEncoding Encoding;
  EXPECT_GT(RendererMemory(Options, &Encoding, 96), RendererMemory(Options, &Encoding, 3) + GB);
}

TEST(CaptureJobMemory, AvailableMemoryIsTheKernelsMemAvailable) {
  const std::string Meminfo =
      "MemTotal:       24684108 kB\n"
      "MemFree:        21278536 kB\n"
      "MemAvailable:   23462048 kB\n"
      "Buffers:          123456 kB\n";
  EXPECT_EQ(AvailableMemoryIn(Meminfo), uint64_t{23462048} * 1024);
  EXPECT_EQ(AvailableMemoryIn("MemTotal:       24684108 kB\nMemFree: 1 kB\n"), 0u);
  EXPECT_EQ(AvailableMemoryIn(""), 0u);
  // This machine's, read from /proc.
  EXPECT_GT(AvailableMemory(), 0u);
}

// A frame whose renderer needs more than this machine has is refused before
// anything is rendered or written, with the figures.
TEST(CaptureJobMemory, ACaptureThatCannotFitIsRefusedAtOnce) {
  char Folder[] = "/tmp/quillmoor-jobmemory-XXXXXX";
  ASSERT_NE(mkdtemp(Folder), nullptr);
  const std::string Out = std::string(Folder) + "/film.mp4";
  TCaptureOptions Options;
  ASSERT_TRUE(
      Parse({"--size", "16384x16384", "--from", "60000", "--to", "60100", "--out", Out.c_str()},
            Options));
  TVideoEncoding Encoding;
  std::string Error;
  ASSERT_TRUE(ChooseEncoding(Options, Encoding, Error));
  if (RendererMemory(Options, &Encoding, DefaultEncoderThreads()) <= AvailableMemory())
    GTEST_SKIP() << "this machine holds a 16384x16384 renderer";
  EXPECT_EQ(Capture(Options, Error), TCaptureResult::Failed);
  EXPECT_NE(Error.find("not enough memory: one renderer needs about"), std::string::npos) << Error;
  EXPECT_EQ(rmdir(Folder), 0) << "the refused capture left something in " << Folder;
}

}  // namespace
