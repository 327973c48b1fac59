// The music as the runner plays it: an output device, one MP3 stream on it
// kept in step with the film's clock, and the levels of what is heard. The
// demo's is TMusicPlayer (MusicPlayer.h); tests hand the runner a recording
// one.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/SoundErrors.h"

class TMusic {
public:
  virtual ~TMusic() = default;

  // Opens the sound output device, which plays silence until the music
  // starts. On a failure (the cause on standard error) nothing stays open.
  virtual TSoundError OpenDevice() = 0;
  // Opens the MP3 file at Path on the device and starts decoding ahead, so
  // that playing starts at once. The device must be open.
  virtual TSoundError OpenStream(const char *Path) = 0;
  // Starts the stream; the film's clock reads 0 at this instant.
  virtual void Play() = 0;
  // The film's clock reads FilmMs now. The music keeps within a few
  // milliseconds of it from then on (it skips ahead after a stall, holds
  // silence when the device runs fast), and a lost output is watched for
  // and opened again in the background. Once a pass of the main loop.
  virtual void FollowFilmClock(int64_t FilmMs) = 0;
  // Left and right levels of what is heard now, in [0, 1]. False, leaving
  // both as they were, when no stream plays.
  virtual bool CurrentLevels(float &Left, float &Right) = 0;
  // Stops the music and closes the stream and the device, never waiting
  // long on a sound server that does not answer. Also when nothing is open.
  virtual void Close() = 0;
};

// The demo's music: a TMusicPlayer (MusicPlayer.h), for the runner's calls.
std::unique_ptr<TMusic> MakeMusicPlayer();
