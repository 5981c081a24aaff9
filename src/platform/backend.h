#pragma once
// What a back end (desktop window, headless) gives the frame loop.
#include <string>

namespace eng {

class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds window, pointer and key events into the engine's input and application events.
  virtual void PumpEvents(Engine& e) = 0;
  // Seconds the frame that is about to run stands for (real time, or a fixed step headless).
  virtual double FrameDelta() = 0;
  virtual void Render(Engine& e) = 0;
  // Waits for the next frame's slot (vsync or frame pacing); headless returns at once.
  virtual void EndFrame() {}
  virtual bool quitRequested() const { return false; }
  // Typed text (and the platform's text composition or on-screen keyboard) on or off, while an
  // input field has the focus. The UI reaches this through Engine::backend(), never the
  // windowing library itself.
  virtual void StartTextInput() = 0;
  virtual void StopTextInput() = 0;
};

// Runs frames until the engine or back end asks to quit, or max_frames frames have run (< 0:
// no limit). Sends the application quit event at the end. Returns the number of frames run.
// For the run, `b` is the engine's back end (Engine::backend()); the one before is put back after.
int RunLoop(Engine& e, Backend& b, int max_frames = -1);

}  // namespace eng
