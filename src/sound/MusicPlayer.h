// The demo's music: one output device and at most one MP3 stream on it,
// decoded by libmpg123 (StreamPlayer.h). Calls come from the program's one
// thread; the device's callback runs on SDL's audio thread, gets this
// player through SDL's userdata and touches only the stream, which is
// swapped in and out under the device lock.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/Music.h"
#include "sound/OutputDevice.h"
#include "sound/StreamPlayer.h"

class TMusicPlayer final : public TMusic {
public:
  TMusicPlayer() = default;
  // The device's callback holds this player's address: it stays put.
  TMusicPlayer(const TMusicPlayer &) = delete;
  TMusicPlayer &operator=(const TMusicPlayer &) = delete;
  ~TMusicPlayer() override { Close(); }

  TSoundError OpenDevice() override;
  TSoundError OpenStream(const char *Path) override;
  void Play() override;
  void FollowFilmClock(int64_t FilmMs) override;
  bool CurrentLevels(float &Left, float &Right) override;
  void Close() override;

  // The moment of the music heard now, in milliseconds of the track (the
  // device's latency taken into account); 0 without a stream. For waiting
  // until something is audible.
  int64_t AudibleMs() const;

private:
  static void Callback(void *Player, Uint8 *Bytes, int Length);
  void ReplaceStream(std::unique_ptr<TStreamPlayer> Next);

  TOutputDevice Output;
  std::unique_ptr<TStreamPlayer> Stream;  // read by the callback under the device lock
};
