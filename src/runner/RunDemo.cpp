#include "runner/RunDemo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "UMMath.h"
#include "UMTypes.h"
#include "film/FilmSetup.h"
#include "platform/GlArrayCalls.h"
#include "platform/Platform.h"
#include "present/FramePresenter.h"
#include "runner/RunnerCalls.h"
#include "scenes/Film.h"
#include "scenes/FilmTiming.h"
#include "window/RenderWindow.h"

namespace {

// The music the film is keyed to, in the working folder.
constexpr const char *MusicFile = "music.mp3";

void ShowSoundError(const std::string &Text, const char *Caption) {
  Platform().MessageBox(Text.c_str(), Caption, TMessageIcon::Error, TMessageButtons::Ok);
}

// Sound start-up: the output device. False after the viewer has been told
// why (a failed open leaves nothing to close).
bool StartSound(TMusic &Music) {
  const TSoundError Error = Music.OpenDevice();
  if (Error == TSoundError::None) return true;
  ShowSoundError(std::string("Error initializing FMOD: ") + SoundErrorText(Error), "Quillmoor");
  return false;
}

// Music: the stream of the music file, decoding ahead. False after the viewer
// has been told why.
bool OpenMusic(TMusic &Music) {
  const TSoundError Error = Music.OpenStream(MusicFile);
  if (Error == TSoundError::None) return true;
  ShowSoundError(SoundErrorText(Error), "Load error");
  Music.Close();
  return false;
}

// Before a frame: the film draws into the window, or into its own
// framebuffer when the window shows it scaled.
void BeginFrame(TGlContext &Gl, TFramePresenter &Presenter) {
  int Width = 0, Height = 0;
  if (Gl.GetDrawableSize(Width, Height)) Presenter.BeginFrame(Width, Height);
}

// A drawn frame to the screen: the presenter scales it into the window's
// drawable where it was drawn apart, then the buffers are swapped.
void ShowFrame(TGlContext &Gl, TFramePresenter &Presenter) {
  int Width = 0, Height = 0;
  if (Gl.GetDrawableSize(Width, Height)) Presenter.Present(Width, Height);
  Gl.SwapBuffers();
}

// How far the opening of the film's window got.
enum class TWindowOpening { Open, Declined, Failed };

// The render window for the mode, then the film's viewport, perspective and
// initial GL state in its context. A failure has been told to the viewer and
// leaves no window.
TWindowOpening OpenWindowWithFilmContext(TRenderWindow &Window, TFilm &Record,
                                         const TFilmMode &Mode, bool Fullscreen,
                                         TFullscreenWay Way) {
  const TWindowFailure Failure =
      Window.Open("Quillmoor", Mode.Width, Mode.Height, Mode.Bits, Fullscreen, Way);
  if (Failure == TWindowFailure::ModeDeclined) return TWindowOpening::Declined;
  if (Failure != TWindowFailure::NoFailure) return TWindowOpening::Failed;
  if (InitFilmContext(Record, Mode.Width, Mode.Height)) return TWindowOpening::Open;
  Window.Close();
  Platform().MessageBox("Unexpected error.", "Quillmoor", TMessageIcon::Warning,
                        TMessageButtons::Ok);
  return TWindowOpening::Failed;
}

// The render window for the chosen mode, and the film's framebuffer in it.
// A context that cannot make one draws the film straight into the window,
// which must then have the mode's size: a fullscreen run switches the
// display's mode for it.
TWindowOpening OpenFilmWindow(const TRunOptions &Options, TRenderWindow &Window, TFilm &Record,
                              TFramePresenter &Presenter) {
  const TFilmMode &Mode = Options.Mode;
  const TFullscreenWay Way = FullscreenWayFromEnvironment();
  const TWindowOpening Opening =
      OpenWindowWithFilmContext(Window, Record, Mode, Options.Fullscreen, Way);
  if (Opening != TWindowOpening::Open) return Opening;
  if (Presenter.Begin(Window.Context().ProcLookup(), Mode.Width, Mode.Height, Mode.Bits))
    return Opening;
  if (!Window.Fullscreen() || Way == TFullscreenWay::ModeSwitch) return Opening;
  std::fprintf(stderr,
               "Quillmoor: the GL has no framebuffer objects to scale the film with; switching "
               "the display to the mode instead\n");
  Window.Close();
  return OpenWindowWithFilmContext(Window, Record, Mode, true, TFullscreenWay::ModeSwitch);
}

// Escape is held, or was pressed since the run started: a quick tap whose
// key-down and key-up both arrive between two frames must not be lost.
bool EscapeRequested() { return RunState().Keys[VK_ESCAPE] || RunState().EscapePressed; }

// Tick time since the countdown's start point, correct across the tick
// count's wrap at 2^32.
uint32_t CountdownElapsed() {
  return Platform().GetTickCount() - static_cast<uint32_t>(RunState().StartCounter);
}

// The countdown leader on the tick clock, one window event or one leader
// frame per pass, until more than 4000 ms have passed or the run is ended.
void RunCountdown(const TFilmCalls &Film, TFilm &Record, TGlContext &Gl,
                  TFramePresenter &Presenter) {
  RunState().StartCounter = static_cast<uint32_t>(Platform().GetTickCount() - LeaderHeadStart);
  for (;;) {
    TWindowEvent Event;
    if (Platform().PollEvent(Event)) {
      HandleWindowEvent(Event);
    } else {
      BeginFrame(Gl, Presenter);
      Film.DrawCountdown(Record, CountdownElapsed());
      ShowFrame(Gl, Presenter);
    }
    if (EscapeRequested()) RunState().Done = true;
    if (CountdownElapsed() > LeaderLength || RunState().Done) return;
  }
}

// The film clock: whole milliseconds of the performance counter since the
// run's StartCounter.
// The counter difference is an exact integer; only then does floating point
// come in, in extended precision.
int64_t MillisecondsSinceStart(int64_t Frequency) {
  int64_t Current = 0;
  Platform().QueryPerformanceCounter(Current);
  const Extended Seconds =
      static_cast<Extended>(Current - RunState().StartCounter) / static_cast<Extended>(Frequency);
  return Trunc(Seconds * 1000);
}

// One film frame at the clock's time with the music's output levels of the
// moment; a failed level query leaves the previous levels (0 at the start).
bool DrawFilmFrame(const TRunnerCalls &Calls, TFilm &Record, TMusic &Music, TFrameInputs &Frame,
                   TGlContext &Gl, TFramePresenter &Presenter) {
  BeginFrame(Gl, Presenter);
  Frame.Time = DemoTime;
  Music.CurrentLevels(Frame.LeftLevel, Frame.RightLevel);
  return Calls.Film.DrawScene(Record, Frame);
}

// The main loop: one window event or one frame per pass, never sleeping, until
// Escape, a close or quit event, or the pass in which the film has run its length.
// Each pass tells the music the film's time, so that after a stall of the
// process (or a device that drifts) what is heard catches up with what is
// shown. True when the film ran its length.
bool RunMainLoop(const TRunnerCalls &Calls, TFilm &Record, TMusic &Music, int64_t Frequency,
                 TGlContext &Gl, TFramePresenter &Presenter) {
  TFrameInputs Frame;
  bool RanItsLength = false;
  while (!RunState().Done) {
    DemoTime = MillisecondsSinceStart(Frequency);
    Music.FollowFilmClock(DemoTime);
    TWindowEvent Event;
    if (Platform().PollEvent(Event))
      HandleWindowEvent(Event);
    else if ((RunState().Active && !DrawFilmFrame(Calls, Record, Music, Frame, Gl, Presenter)) ||
             EscapeRequested())
      RunState().Done = true;
    else
      ShowFrame(Gl, Presenter);
    if (DemoTime > FilmLength) RunState().Done = RanItsLength = true;
  }
  return RanItsLength;
}

}  // namespace

TRunOutcome RunDemo(const TRunOptions &Options, const TRunnerCalls &Calls) {
  TPlatform &P = Platform();
  const std::unique_ptr<TMusic> Music = Calls.MakeMusic();
  const TFilmCalls &Film = Calls.Film;

  // Start-up.
  if (!StartSound(*Music)) return TRunOutcome::Failed;
  RunState().Done = false;
  RunState().EscapePressed = false;
  // The run's film: its view first, then its GL set-up in the window, then
  // the precomputation.
  TFilm Record;
  SetFilmView(Record, Options.Mode.Width, Options.Mode.Height);
  P.SetCursorPos(0, 0);
  TRenderWindow Window(P, WindowSystem());
  TFramePresenter Presenter;
  const TWindowOpening Opening = OpenFilmWindow(Options, Window, Record, Presenter);
  // The viewer who declines a window in place of a refused mode ends the run
  // as chosen; any other window failure is a failure of the run.
  if (Opening == TWindowOpening::Declined) return TRunOutcome::Declined;
  if (Opening == TWindowOpening::Failed) return TRunOutcome::Failed;
  P.ShowCursor(false);

  // Precomputation into the run's film record, with the entry points of the
  // window's context; a damaged bitmap has already been reported.
  LoadGlArrayCalls(Window.Context().ProcLookup());
  if (!Film.Precompute(Record)) {
    Music->Close();
    Presenter.End();
    Window.Close();
    return TRunOutcome::Failed;
  }

  // The film's kinds of drawing met once, unseen, so that none of its
  // frames waits for the driver to prepare for one.
  BeginFrame(Window.Context(), Presenter);
  Film.Rehearse(Record);

  // Music. The window stays up behind the message, then goes with the run.
  if (!OpenMusic(*Music)) {
    Presenter.End();
    Window.Close();
    return TRunOutcome::Failed;
  }

  RunCountdown(Film, Record, Window.Context(), Presenter);

  // Clock start: the counter is read just before playback, so DemoTime 0 is
  // the instant the music begins. Playback starts even when the countdown
  // was ended; the shutdown then stops it at once.
  StartFilmPicture();
  int64_t Frequency = 0;
  P.QueryPerformanceFrequency(Frequency);
  P.QueryPerformanceCounter(RunState().StartCounter);
  Music->Play();

  const bool RanItsLength =
      RunMainLoop(Calls, Record, *Music, Frequency, Window.Context(), Presenter);

  // Shutdown.
  Music->Close();
  Presenter.End();
  Window.Close();
  return RanItsLength ? TRunOutcome::Finished : TRunOutcome::StoppedByViewer;
}
