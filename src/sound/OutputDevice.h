// The sound output device the music plays on, over SDL2 audio: opened and
// closed with deadlines (DeviceDeadline.h), and watched while the film runs.
// When its sound server goes away, that is said once on standard error and
// the device is opened again every few seconds in the background, without
// holding up the film; the callback's owner keeps its clock running
// meanwhile and so goes on at the film's time once the output is back.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "sound/DeviceDeadline.h"

class TOutputDevice {
public:
  TOutputDevice() = default;
  TOutputDevice(const TOutputDevice &) = delete;
  TOutputDevice &operator=(const TOutputDevice &) = delete;
  TOutputDevice &operator=(TOutputDevice &&) = default;

  // Opens the default output with Wanted (its callback and userdata
  // included) and starts it. False, with the cause in Failure, when there is
  // none or it does not answer in time.
  bool Open(const SDL_AudioSpec &Wanted, std::string &Failure);
  // Open from a successful Open until Close, whether or not the output is
  // lost meanwhile.
  bool IsOpen() const { return Opened; }
  // An output plays what the callback hands it: open and not lost.
  bool Heard() const { return Device != 0; }
  // Frames between the callback's handing a frame over and its being heard.
  int LatencyFrames() const { return Latency; }

  // Holds the callback off while its data is swapped (with no device there
  // is no callback to hold off).
  void Lock() {
    if (Device != 0) SDL_LockAudioDevice(Device);
  }
  void Unlock() {
    if (Device != 0) SDL_UnlockAudioDevice(Device);
  }

  // One look at the output, once a pass of the main loop: Playing and
  // PlayedFrames are the callback's, to see whether it stands still.
  void Watch(bool Playing, uint64_t PlayedFrames);

  // Pauses the device, so that its callback is never called again, and
  // closes it; a device that does not close in time is left behind.
  void Close();

private:
  void Lose();
  void Reopen();
  bool CallbackStandsStill(bool Playing, uint64_t PlayedFrames);

  bool Opened = false;
  SDL_AudioDeviceID Device = 0;  // 0 while the output is lost
  int Latency = 0;
  // The output lost: what to ask for again, the open under way, and when
  // the next one is due.
  SDL_AudioSpec Wanted{};
  TBackgroundOpen Reopening;
  int64_t NextReopenNanos = 0;
  // The callback seen at work: frames played at the last look, since when
  // that count has stood still, and when that look was.
  uint64_t LastPlayed = 0;
  int64_t StillSinceNanos = 0;
  int64_t LastLookNanos = 0;
};
