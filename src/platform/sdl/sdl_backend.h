#pragma once
// The desktop back end: a portrait window showing the canvas letterboxed, mouse, touch, keys and
// an optional gamepad fed into the engine's input, and frames paced to a steady 60 a second.
//
//   Esc (and the Android back button)  -> Key::Back        F11, Alt+Enter -> full screen on/off
//   Space, Enter -> Key::Fire   Tab -> Key::Swap   arrows -> Left/Right/Up/Down   P -> Key::Pause
//   gamepad: A fire, B back, X/Y swap, Start pause, d-pad and left stick Left/Right/Up/Down
//   closing the window -> quit (OnApplicationQuit); losing focus or minimising -> pause
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
union SDL_Event;

namespace eng {

class SdlRenderDevice;

struct SdlWindowOptions {
  std::string title = "hexpop";
  int width = 540, height = 960;  // window size in points
  bool fullscreen = false;
  bool vsync = true;
  double fps = 60;
  // F12 writes the window's picture here as a PNG (empty: F12 does nothing).
  std::string screenshot_dir;
  // When set, the window's picture is also written here once a second, so a run can be
  // looked at afterwards frame by frame (a scripted run under a virtual display).
  std::string capture_dir;
  // A frame that would show what is already on screen is neither drawn nor presented.
  bool skip_unchanged = true;
  // While nobody acts, changes that come on their own (a button's pulse, a bobbing avatar) are
  // shown at this rate; input, and the seconds after it (a flight, a fall), get every frame.
  double ambient_fps = 30;
};

// Whether SDL's video driver puts a window where someone can see it: the drivers SDL falls back
// to without a display draw nowhere, unless SDL_VIDEODRIVER (`requested`, may be null) named one.
bool VideoDriverShows(std::string_view driver, const char* requested);

class SdlBackend : public Backend {
 public:
  // Opens the window and its renderer (accelerated, else software). Throws std::runtime_error
  // with SDL's reason when there is no display or no renderer at all. While it exists, the
  // window is the engine's back end (Engine::backend()), also when its frames are run by hand.
  SdlBackend(Engine& e, const SdlWindowOptions& options = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void PumpEvents(Engine& e) override;
  double FrameDelta() override;
  void Render(Engine& e) override;
  void EndFrame() override;
  bool quitRequested() const override { return quit_; }
  // SDL's text input events (and the IME or on-screen keyboard where there is one).
  void StartTextInput() override;
  void StopTextInput() override;

  // One event, as PumpEvents hands them over (tests push their own).
  void HandleEvent(Engine& e, const SDL_Event& ev);

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  bool paused() const { return paused_; }
  bool accelerated() const { return accelerated_; }
  int framesPresented() const { return frames_presented_; }
  const std::string& rendererName() const { return renderer_name_; }
  SdlRenderDevice& device() { return *device_; }
  SDL_Window* window() const { return window_; }
  // A window position (points) as the pointer's canvas position (origin bottom-left).
  Vec2 WindowToCanvas(Vec2 window_pt) const;

 private:
  void SetPaused(Engine& e, bool paused);
  void SaveWindowPicture(const std::string& dir, const std::string& name);
  void Stick(Engine& e, int axis, int value);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderDevice> device_;
  std::vector<_SDL_GameController*> pads_;
  bool quit_ = false;
  bool fullscreen_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool accelerated_ = false;
  bool vsync_ = false;
  std::string renderer_name_;
  std::string screenshot_dir_, capture_dir_;
  bool shot_pending_ = false;
  int frames_drawn_ = 0;
  double period_ = 1.0 / 60;
  uint64_t freq_ = 1, last_ = 0, next_slot_ = 0;
  bool skip_unchanged_ = true;
  double ambient_period_ = 1.0 / 30;
  uint64_t full_rate_until_ = 0, last_present_ = 0;
  int frames_presented_ = 0;
  long long primary_finger_ = -1;
  Vec2 pointer_{};
  int stick_x_ = 0, stick_y_ = 0;  // -1, 0, 1: which direction keys the stick holds
  uint32_t video_flags_ = 0;
};

}  // namespace eng
