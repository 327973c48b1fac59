/*
 * Checks that every sound error code maps to its fixed message, with codes past the listed ones
 * and the int extremes falling back to "Unknown error". It also checks that a failed device open
 * and a missing file each write their underlying cause to standard error, while the calls still
 * return only the plain code.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "sound/MusicPlayer.h"
#include "sound/SoundErrors.h"

// Codes are written as plain ints and cast to TSoundError, so values beyond the named texts (19,
// -1, INT_MIN, INT_MAX) exercise the fallback branch as well as the known ones.
TEST(SoundErrorText, EveryCodeHasItsText) {
  const struct {
    int Code;
    const char *Text;
  } Cases[] = {
      {0, "No errors"},
      {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first"},
      {2, "This command failed because FSOUND_Init was not called"},
      {3, "Error initializing output device"},
      {4, "The output device is already in use and cannot be reused"},
      {5, "Playing the sound failed"},
      {6,
       "Soundcard does not support the features needed for this soundsystem (16bit stereo "
       "output)"},
      {7, "Error setting cooperative level for hardware"},
      {8, "Error creating hardware sound buffer"},
      {9, "File not found"},
      {10, "Unknown file format"},
      {11, "Error loading file"},
      {12, "Not enough memory or resources"},
      {13, "The version number of this file format is not supported"},
      {14, "An invalid parameter was passed to this function"},
      {15, "Tried to use an EAX command on a non EAX enabled channel or output"},
      {16, "Failed to allocate a new channel"},
      {17, "Recording is not supported on this machine"},
      {18, "Required Mediaplayer codec is not installed"},
      {19, "Unknown error"},
      {-1, "Unknown error"},
      {INT_MIN, "Unknown error"},
      {INT_MAX, "Unknown error"},
  };
  // All entries share one loop, so streaming Case.Code onto a failure shows which entry
  // mismatched.
  for (const auto &Case : Cases)
    EXPECT_EQ(std::string(SoundErrorText(static_cast<TSoundError>(Case.Code))), Case.Text)
        << Case.Code;
}

// The viewer reads the fixed text of the code; standard error also has the
// cause the code hides: SDL's account of a failed device, the system's of a
// missing file.
TEST(SoundErrorText, TheCauseGoesToStandardErrorBesideTheCode) {
  // Before is tested rather than Saved when restoring, so a variable that was unset is unset again
  // instead of being set to an empty string.
  const char *Before = std::getenv("SDL_AUDIODRIVER");
  const std::string Saved = Before ? Before : "";
  // The driver name cannot match any SDL driver, which forces the device open to fail; the last
  // argument 1 replaces any existing value.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TMusicPlayer Player;
  // Capture starts after the player is built, so only what OpenDevice writes is examined.
  testing::internal::CaptureStderr();
  const TSoundError Opened = Player.OpenDevice();
  const std::string DeviceLog = testing::internal::GetCapturedStderr();
  // The environment is restored before the second OpenDevice, which has to succeed with whatever
  // driver the process had before.
  if (Before)
    setenv("SDL_AUDIODRIVER", Saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(Opened, TSoundError::Device);
  EXPECT_NE(DeviceLog.find("Quillmoor: SDL_InitSubSystem(SDL_INIT_AUDIO) failed: "),
            std::string::npos)
      << DeviceLog;
  // The bogus driver name appearing in the log shows that SDL's own error text is passed through,
  // not just the fixed message.
  EXPECT_NE(DeviceLog.find("no-such-driver"), std::string::npos) << DeviceLog;

  // The same player opens again after its failed open; OpenStream needs an open device and
  // otherwise returns NotOpen.
  ASSERT_EQ(Player.OpenDevice(), TSoundError::None);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Player.OpenStream("/nonexistent/music.mp3"), TSoundError::FileNotFound);
  const std::string FileLog = testing::internal::GetCapturedStderr();
  // The path is followed by the system's text for a missing file, the cause that the FileNotFound
  // code alone does not carry.
  EXPECT_NE(FileLog.find("/nonexistent/music.mp3: No such file or directory"), std::string::npos)
      << FileLog;
}
