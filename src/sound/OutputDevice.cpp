#include "sound/OutputDevice.h"

#include <cstdio>
#include <cstring>

#include "sound/StreamPlayer.h"

namespace {

// How often a lost output is tried again.
constexpr int64_t ReopenIntervalNanos = 3000000000;
// How long a playing device's callback may stand still, while the program
// runs, before the output counts as lost.
constexpr int64_t StillLimitNanos = 2000000000;
// Looks further apart than this mean the whole process stood still (a
// stop, a stall): its device's pause says nothing of the server.
constexpr int64_t ProcessStallNanos = 500000000;

void Say(const std::string &Text) {
  std::fprintf(stderr, "Quillmoor: %s\n", Text.c_str());
  std::fflush(stderr);
}

// Drivers that hand a buffer straight on (dummy, disk) delay it by one
// buffer; so does a PulseAudio server (it reports about 17 ms of buffer and
// up to 5 ms in the sink for a 1024-frame buffer at 44.1 kHz); a sound card
// queues about one more behind the one playing.
int LatencyOf(const SDL_AudioSpec &Obtained) {
  const char *Driver = SDL_GetCurrentAudioDriver();
  const bool Immediate =
      Driver != nullptr && (std::strcmp(Driver, "dummy") == 0 || std::strcmp(Driver, "disk") == 0 ||
                            std::strcmp(Driver, "pulseaudio") == 0);
  return Obtained.samples * (Immediate ? 1 : 2);
}

}  // namespace

bool TOutputDevice::Open(const SDL_AudioSpec &Asked, std::string &Failure) {
  const TDeviceOpening Opening = OpenAudioDeviceWithin(Asked, OpenDeadlineMs);
  if (Opening.Device == 0) {
    Failure = Opening.Failure;
    return false;
  }
  Opened = true;
  Device = Opening.Device;
  Wanted = Asked;
  Latency = LatencyOf(Opening.Obtained);
  SDL_PauseAudioDevice(Device, 0);  // plays silence until the music starts
  return true;
}

void TOutputDevice::Close() {
  if (!Opened) return;
  // A device being opened again is not waited for.
  Reopening.GiveUp();
  // Paused, the callback is never called again, whether or not the close
  // below ends in time.
  SDL_PauseAudioDevice(Device, 1);
  if (!CloseAudioDeviceWithin(Device, CloseDeadlineMs))
    Say("the sound device did not close within " + std::to_string(CloseDeadlineMs / 1000) +
        " s (the sound server does not answer); the run ends without it");
  *this = TOutputDevice();
}

// SDL reports the device stopped when its server has gone (PulseAudio); a
// callback that stands still says the same (PipeWire). While a close of the
// lost device is still stuck on the server, SDL's audio is left alone.
void TOutputDevice::Watch(bool Playing, uint64_t PlayedFrames) {
  if (!Opened || SoundDeviceAbandoned()) return;
  if (Device != 0) {
    const bool Stopped = SDL_GetAudioDeviceStatus(Device) == SDL_AUDIO_STOPPED;
    if (!CallbackStandsStill(Playing, PlayedFrames) && !Stopped) return;
    Lose();
  }
  Reopen();
}

// The output lost: said once, the device paused so that its callback never
// runs again, and closed; the callback's owner keeps its clock running with
// the film's.
void TOutputDevice::Lose() {
  Say("the sound output was lost; the film goes on, and the sound device is tried again every " +
      std::to_string(ReopenIntervalNanos / 1000000000) + " s");
  SDL_PauseAudioDevice(Device, 1);
  // A stopped server holds the close up; once it goes on, the close ends
  // and the device can be opened again.
  if (!CloseAudioDeviceWithin(Device, CloseDeadlineMs, false))
    Say("the lost sound device did not close within " + std::to_string(CloseDeadlineMs / 1000) +
        " s (the sound server does not answer); it is opened again once the server does");
  Device = 0;
  NextReopenNanos = SteadyNanos() + ReopenIntervalNanos;
}

// Every few seconds an open of the device on a helper thread; once one has
// opened, the device plays on from there.
void TOutputDevice::Reopen() {
  TDeviceOpening Opening;
  if (Reopening.Ended(Opening)) {
    if (Opening.Device != 0) {
      Device = Opening.Device;
      StillSinceNanos = SteadyNanos();
      SDL_PauseAudioDevice(Device, 0);
      Say("the sound output is back");
      return;
    }
    NextReopenNanos = SteadyNanos() + ReopenIntervalNanos;
  }
  if (!Reopening.UnderWay() && SteadyNanos() >= NextReopenNanos) Reopening.Start(Wanted);
}

// True when the playing music's callback has not run for StillLimitNanos
// while the program kept looking. SDL's PipeWire driver never reports a
// server that has gone: its callback just stops being called.
bool TOutputDevice::CallbackStandsStill(bool Playing, uint64_t PlayedFrames) {
  const int64_t Now = SteadyNanos();
  if (!Playing || PlayedFrames != LastPlayed || Now - LastLookNanos > ProcessStallNanos)
    StillSinceNanos = Now;
  LastPlayed = PlayedFrames;
  LastLookNanos = Now;
  return Now - StillSinceNanos > StillLimitNanos;
}
