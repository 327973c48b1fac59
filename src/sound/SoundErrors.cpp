// The texts the viewer sees for the sound layer's error codes.
#include "sound/SoundErrors.h"

namespace {

// A code's text sits at the index equal to its number, so inserting or removing an entry shifts
// the text of every later code; for example, FileNotFound (9) reads the tenth entry.
const char *const ErrorTexts[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device",
    "The output device is already in use and cannot be reused",
    "Playing the sound failed",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware",
    "Error creating hardware sound buffer",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory or resources",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output",
    "Failed to allocate a new channel",
    "Recording is not supported on this machine",
    "Required Mediaplayer codec is not installed",
};

// The count follows the table as written, so adding a text widens the range SoundErrorText accepts
// with no other change.
constexpr int ErrorTextCount = sizeof(ErrorTexts) / sizeof(ErrorTexts[0]);

}  // namespace

const char *SoundErrorText(TSoundError Code) {
  const int Index = static_cast<int>(Code);
  // Any cast value outside 0 to ErrorTextCount - 1, such as -1 or 19, gets the fallback instead of
  // reading past the table.
  if (Index < 0 || Index >= ErrorTextCount) return "Unknown error";
  return ErrorTexts[Index];
}
