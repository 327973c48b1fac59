// The sound layer's error codes and the texts the viewer reads for them in
// the run's message boxes. The numbers index the text table, which has a
// text for codes the layer never gives too.
#pragma once

enum class TSoundError : int {
  None = 0,
  AlreadyOpen = 1,  // the device was opened twice
  NotOpen = 2,      // a stream was opened before the device
  Device = 3,       // no output device (or no thread for the decoder)
  FileNotFound = 9,
  FileFormat = 10,  // not an MP3 file
  FileLoad = 11,    // unreadable
  Memory = 12,
  InvalidParameter = 14,
};

// The text for an error code; "Unknown error" for a number without one.
const char *SoundErrorText(TSoundError Code);
