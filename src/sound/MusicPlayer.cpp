#include "sound/MusicPlayer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

namespace {

// The device: 44.1 kHz stereo floats in buffers of 2048 frames (about 46 ms).
constexpr int OutputRate = 44100;
constexpr int OutputChannels = 2;
constexpr Uint16 DeviceBufferFrames = 2048;

TSoundError ErrorForOpen(TMp3OpenResult Result) {
  switch (Result) {
    case TMp3OpenResult::NotFound:
      return TSoundError::FileNotFound;
    case TMp3OpenResult::UnknownFormat:
      return TSoundError::FileFormat;
    case TMp3OpenResult::OutOfMemory:
      return TSoundError::Memory;
    default:
      return TSoundError::FileLoad;
  }
}

// The cause beside the code the viewer's text comes from, so that a log
// names it.
void ReportFailure(const std::string &Cause) {
  std::fprintf(stderr, "Quillmoor: %s\n", Cause.c_str());
  std::fflush(stderr);
}

}  // namespace

void TMusicPlayer::Callback(void *Player, Uint8 *Bytes, int Length) {
  TStreamPlayer *Playing = static_cast<TMusicPlayer *>(Player)->Stream.get();
  const size_t Frames = static_cast<size_t>(Length) / (OutputChannels * sizeof(float));
  if (Playing != nullptr)
    Playing->Render(reinterpret_cast<float *>(Bytes), Frames);
  else
    std::memset(Bytes, 0, static_cast<size_t>(Length));
}

TSoundError TMusicPlayer::OpenDevice() {
  if (Output.IsOpen()) return TSoundError::AlreadyOpen;
  SDL_AudioSpec Wanted{};
  Wanted.freq = OutputRate;
  Wanted.format = AUDIO_F32SYS;
  Wanted.channels = OutputChannels;
  Wanted.samples = DeviceBufferFrames;
  Wanted.callback = &TMusicPlayer::Callback;
  Wanted.userdata = this;
  std::string Failure;
  if (Output.Open(Wanted, Failure)) return TSoundError::None;
  ReportFailure(Failure);
  return TSoundError::Device;
}

TSoundError TMusicPlayer::OpenStream(const char *Path) {
  if (!Output.IsOpen()) return TSoundError::NotOpen;
  if (Path == nullptr) return TSoundError::InvalidParameter;
  // The player's buffers and its decoder thread are made here; a failure of
  // either is this call's error code, never an exception out of it.
  std::unique_ptr<TStreamPlayer> Player;
  TMp3OpenResult Result = TMp3OpenResult::Ok;
  int OpenErrno = 0;
  try {
    Player = std::make_unique<TStreamPlayer>(OutputRate, Output.LatencyFrames());
    errno = 0;
    Result = Player->Open(Path);
    OpenErrno = errno;
  } catch (const std::bad_alloc &) {
    return TSoundError::Memory;
  } catch (const std::system_error &) {
    return TSoundError::Device;
  }
  if (Result != TMp3OpenResult::Ok) {
    // The viewer's text names only the kind of failure; the log gets the
    // system's own reason where there is one.
    const TSoundError Code = ErrorForOpen(Result);
    ReportFailure(std::string("cannot open ") + Path + ": " +
                  (OpenErrno != 0 ? std::strerror(OpenErrno) : SoundErrorText(Code)));
    return Code;
  }
  ReplaceStream(std::move(Player));
  return TSoundError::None;
}

void TMusicPlayer::Play() {
  if (Stream) Stream->Play();
}

void TMusicPlayer::FollowFilmClock(int64_t FilmMs) {
  if (!Stream) return;
  Output.Watch(Stream->Playing(), Stream->PlayedFrames());
  Stream->FollowClock(FilmMs);
}

bool TMusicPlayer::CurrentLevels(float &Left, float &Right) {
  if (!Stream) return false;
  // With the output lost nothing is heard: the levels are silence's, not
  // those of the last music played.
  float NewLeft = 0.0f, NewRight = 0.0f;
  if (Output.Heard() && !Stream->CurrentLevels(NewLeft, NewRight)) return false;
  Left = NewLeft;
  Right = NewRight;
  return true;
}

void TMusicPlayer::Close() {
  ReplaceStream(nullptr);
  Output.Close();
}

int64_t TMusicPlayer::AudibleMs() const {
  if (!Stream) return 0;
  return Stream->AudibleTrackFrame() * 1000 / OutputRate;
}

// Swaps the callback's stream under the device lock, so the callback never
// sees a player that is being destroyed.
void TMusicPlayer::ReplaceStream(std::unique_ptr<TStreamPlayer> Next) {
  Output.Lock();
  Stream.swap(Next);
  Output.Unlock();
  Next.reset();  // the old stream's decoder thread is joined outside the lock
}

std::unique_ptr<TMusic> MakeMusicPlayer() { return std::make_unique<TMusicPlayer>(); }
