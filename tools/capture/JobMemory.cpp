#include "JobMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr uint64_t MiB = uint64_t{1} << 20;

// The peaks measured here (summed resident memory of the capture and its
// ffmpeg, sampled every 20 ms, x264 on 3 threads) fit these figures: the
// renderer 250 MiB plus 26 bytes for each pixel of the frame and of the
// film's own picture (1.7 GB at 7680x4320); ffmpeg 70 MiB plus, for each
// pixel of the frame, a share that depends on the codec and its settings
// (x264's "medium" looks 40 frames ahead where "veryfast" looks 10) and
// about 9 bytes more for every encoder thread (x264 on 3 to 96 threads;
// taken for the other codecs too). x264 was measured from 1024x768 to
// 7680x4320, VP9 and FFV1 at 3840x2160.
constexpr uint64_t RendererBase = 250 * MiB;
constexpr uint64_t RendererPerPixel = 26;
constexpr uint64_t EncoderBase = 70 * MiB;
constexpr uint64_t EncoderPerPixelPerThread = 9;

uint64_t EncoderPerPixel(const TVideoEncoding &Encoding) {
  switch (Encoding.Codec) {
    case TVideoCodec::Vp9:
      return 89;
    case TVideoCodec::Ffv1:
      return 132;
    case TVideoCodec::H264:
      break;
  }
  return std::string(Encoding.Speed) == "veryfast" ? 71 : 183;
}

std::string Gigabytes(uint64_t Bytes) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.1f GB", static_cast<double>(Bytes) / 1e9);
  return Text;
}

}  // namespace

uint64_t RendererMemory(const TCaptureOptions &O, const TVideoEncoding *Encoding,
                        int EncoderThreads) {
  const TFilmSize Film = FilmSizeOf(O);
  const uint64_t FramePixels = static_cast<uint64_t>(O.Width) * static_cast<uint64_t>(O.Height);
  const uint64_t FilmPixels =
      static_cast<uint64_t>(Film.Width) * static_cast<uint64_t>(Film.Height);
  uint64_t Bytes = RendererBase + RendererPerPixel * (FramePixels + FilmPixels);
  if (Encoding) {
    const uint64_t Threads = static_cast<uint64_t>(std::max(EncoderThreads, 1));
    Bytes += EncoderBase +
             FramePixels * (EncoderPerPixel(*Encoding) + EncoderPerPixelPerThread * Threads);
  }
  // A tenth more than measured: other frames of the film, other machines.
  return Bytes + Bytes / 10;
}

int DefaultEncoderThreads() {
  const long Processors = sysconf(_SC_NPROCESSORS_ONLN);
  return Processors > 0 ? static_cast<int>(Processors * 3 / 2) : 1;
}

TJobsFit FitJobsToMemory(int Asked, uint64_t PerRenderer, uint64_t Available) {
  TJobsFit Fit;
  Fit.Jobs = Asked;
  if (Available == 0 || PerRenderer == 0) return Fit;
  const uint64_t Holds = Available / PerRenderer;
  if (Holds >= static_cast<uint64_t>(Asked)) return Fit;
  const std::string Figures = "needs about " + Gigabytes(PerRenderer) + " and " +
                              Gigabytes(Available) + " of memory is available";
  if (Holds == 0) {
    Fit.Jobs = 0;
    Fit.Message =
        "not enough memory: one renderer " + Figures + " (a smaller --size or --film needs less)";
    return Fit;
  }
  Fit.Jobs = static_cast<int>(Holds);
  const std::string Running =
      Holds == 1 ? "one renderer" : std::to_string(Holds) + " renderers at once";
  Fit.Message = "running " + Running + " instead of " + std::to_string(Asked) + ": each " + Figures;
  return Fit;
}

uint64_t AvailableMemoryIn(const std::string &Meminfo) {
  std::istringstream Lines(Meminfo);
  std::string Name, Unit;
  uint64_t Amount = 0;
  while (Lines >> Name >> Amount) {
    std::getline(Lines, Unit);
    if (Name == "MemAvailable:") return Amount * 1024;  // the kernel counts in kB
  }
  return 0;
}

uint64_t AvailableMemory() {
  std::ifstream File("/proc/meminfo");
  std::stringstream Text;
  Text << File.rdbuf();
  return AvailableMemoryIn(Text.str());
}

bool FitJobsToThisMachine(TCaptureOptions &O, const TVideoEncoding *Encoding, int Parts,
                          std::string &Error) {
  const int Renderers = std::max(1, std::min(O.Jobs, Parts));
  const TJobsFit Fit = FitJobsToMemory(
      Renderers, RendererMemory(O, Encoding, DefaultEncoderThreads()), AvailableMemory());
  if (Fit.Jobs == 0) {
    Error = Fit.Message;
    return false;
  }
  if (!Fit.Message.empty()) std::fprintf(stderr, "quillmoor-capture: %s\n", Fit.Message.c_str());
  O.Jobs = Fit.Jobs;
  return true;
}
