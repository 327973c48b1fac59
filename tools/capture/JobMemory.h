// How many renderers the machine's memory holds. Every renderer draws the
// film in a context of its own and, for a video, feeds an ffmpeg of its own;
// both grow with the frame's size (an 8K H.264 capture takes several
// gigabytes a renderer), so --jobs is lowered to what the available memory
// holds instead of leaving the machine to swap or the kernel to kill.
#pragma once

#include <cstdint>
#include <string>

#include "CaptureOptions.h"
#include "VideoEncoding.h"

// The most one renderer with its ffmpeg is expected to hold at once, in
// bytes: Encoding is null for PNG outputs (no ffmpeg); EncoderThreads is how
// many threads the encoder starts (x264 keeps a frame in flight per thread).
uint64_t RendererMemory(const TCaptureOptions &Options, const TVideoEncoding *Encoding,
                        int EncoderThreads);

// The threads ffmpeg's encoders start on this machine by default: one and a
// half per processor, as x264 chooses.
int DefaultEncoderThreads();

struct TJobsFit {
  int Jobs = 0;         // how many renderers to run; 0: not even one fits
  std::string Message;  // why Jobs is fewer than asked, or why none fits; "" otherwise
};

// Asked renderers that each need PerRenderer bytes, with Available bytes of
// memory free for them. Available 0 means unknown: the jobs stay as asked.
TJobsFit FitJobsToMemory(int Asked, uint64_t PerRenderer, uint64_t Available);

// MemAvailable of a /proc/meminfo text, in bytes; 0 when it has none.
uint64_t AvailableMemoryIn(const std::string &Meminfo);

// The machine's available memory now (0 when it cannot be read).
uint64_t AvailableMemory();

// Applies the rule to Options (a renderer for each job, never more than the
// Parts there are to share): Options.Jobs lowered with a line on standard
// error, or false with the figures in Error when not even one renderer fits.
bool FitJobsToThisMachine(TCaptureOptions &Options, const TVideoEncoding *Encoding, int Parts,
                          std::string &Error);
