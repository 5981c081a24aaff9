#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include "platform/engine.h"
#include "platform/letterbox.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/render_passes.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/ui/events.h"

namespace eng {
namespace {

constexpr Sint16 kStickDeadZone = 16000;  // about half way

// Editing keys for the UI's text fields (they drop them when no field has focus).
void ForwardEditKey(SDL_Keycode k) {
  using K = EventSystem::EditKey;
  switch (k) {
    case SDLK_BACKSPACE: EventSystem::QueueEditKey(K::Backspace); break;
    case SDLK_DELETE: EventSystem::QueueEditKey(K::Delete); break;
    case SDLK_LEFT: EventSystem::QueueEditKey(K::Left); break;
    case SDLK_RIGHT: EventSystem::QueueEditKey(K::Right); break;
    case SDLK_HOME: EventSystem::QueueEditKey(K::Home); break;
    case SDLK_END: EventSystem::QueueEditKey(K::End); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: EventSystem::QueueEditKey(K::Enter); break;
    default: break;
  }
}

std::optional<eng::Key> GameKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return eng::Key::Back;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return eng::Key::Fire;
    case SDLK_TAB: return eng::Key::Swap;
    case SDLK_a:
    case SDLK_LEFT: return eng::Key::Left;
    case SDLK_d:
    case SDLK_RIGHT: return eng::Key::Right;
    case SDLK_UP: return eng::Key::Up;
    case SDLK_DOWN: return eng::Key::Down;
    case SDLK_p:
    case SDLK_PAUSE: return eng::Key::Pause;
    case SDLK_F11: return eng::Key::Fullscreen;
    default: return std::nullopt;
  }
}

std::optional<eng::Key> PadKey(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return eng::Key::Fire;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return eng::Key::Back;
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y: return eng::Key::Swap;
    case SDL_CONTROLLER_BUTTON_START: return eng::Key::Pause;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return eng::Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return eng::Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return eng::Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return eng::Key::Down;
    default: return std::nullopt;
  }
}

}  // namespace

bool VideoDriverShows(std::string_view driver, const char* requested) {
  if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return true;
  return requested && driver == requested;
}

SdlBackend::SdlBackend(Engine& e, const SdlWindowOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("no display to open the window on: ") + SDL_GetError());
  video_flags_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  // Without a display SDL falls back to a driver that draws nowhere: a window nobody can see or
  // close would run until killed, so that counts as no display unless it was asked for by name.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && !VideoDriverShows(driver, SDL_getenv("SDL_VIDEODRIVER"))) {
    SDL_QuitSubSystem(video_flags_);
    throw std::runtime_error(std::string("no display to open the window on (video driver \"") + driver + "\")");
  }
  screenshot_dir_ = o.screenshot_dir;
  capture_dir_ = o.capture_dir;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    video_flags_ |= SDL_INIT_GAMECONTROLLER;
  else
    Log::Info(std::string("no gamepad support: ") + SDL_GetError());

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Each press arrives once: the mouse makes up no touches, and the mouse events SDL makes up
  // from touches are dropped below.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(o.width, 64),
                             std::max(o.height, 64), flags);
  if (!window_) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(video_flags_);
    throw std::runtime_error("the window could not be opened: " + why);
  }
  fullscreen_ = o.fullscreen;
  SDL_SetWindowMinimumSize(window_, 180, 320);

  Uint32 rflags = SDL_RENDERER_ACCELERATED;
  if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, rflags);
  if (!renderer_) {
    Log::Info(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(video_flags_);
    throw std::runtime_error("no renderer for the window: " + why);
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  renderer_name_ = info.name ? info.name : "?";
  accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  Log::Info("drawing with the " + renderer_name_ + " renderer" + (vsync_ ? " (vsync)" : ""));

  device_ = std::make_unique<SdlRenderDevice>(renderer_, e.screenWidth(), e.screenHeight());
  period_ = 1.0 / (o.fps > 0 ? o.fps : 60);
  skip_unchanged_ = o.skip_unchanged;
  ambient_period_ = o.ambient_fps > 0 ? 1.0 / o.ambient_fps : period_;
  freq_ = SDL_GetPerformanceFrequency();
  last_ = next_slot_ = SDL_GetPerformanceCounter();

  if (video_flags_ & SDL_INIT_GAMECONTROLLER)
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i))
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) pads_.push_back(pad);
  e.SetBackend(this);
}

SdlBackend::~SdlBackend() {
  if (Engine::Exists() && Engine::Get().backend() == this) Engine::Get().SetBackend(nullptr);
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  device_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(video_flags_);
}

void SdlBackend::StartTextInput() { SDL_StartTextInput(); }
void SdlBackend::StopTextInput() { SDL_StopTextInput(); }

Vec2 SdlBackend::WindowToCanvas(Vec2 p) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return WindowToCanvasPointer(device_->letterbox(), p, ww, wh, device_->outputWidth(), device_->outputHeight(),
                               device_->height());
}

void SdlBackend::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("full screen could not be switched: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  device_->RefreshOutput();
  Log::Info(on ? "full screen" : "windowed");
}

void SdlBackend::SetPaused(Engine& e, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  e.SendPause(paused);
}

void SdlBackend::Stick(Engine& e, int axis, int value) {
  const int dir = value < -kStickDeadZone ? -1 : value > kStickDeadZone ? 1 : 0;
  int& held = axis == SDL_CONTROLLER_AXIS_LEFTX ? stick_x_ : stick_y_;
  if (dir == held) return;
  const eng::Key neg = axis == SDL_CONTROLLER_AXIS_LEFTX ? eng::Key::Left : eng::Key::Up;  // stick y grows downwards
  const eng::Key pos = axis == SDL_CONTROLLER_AXIS_LEFTX ? eng::Key::Right : eng::Key::Down;
  if (held != 0) e.input().QueueKey(held < 0 ? neg : pos, false);
  if (dir != 0) e.input().QueueKey(dir < 0 ? neg : pos, true);
  held = dir;
}

void SdlBackend::HandleEvent(Engine& e, const SDL_Event& ev) {
  Input& in = e.input();
  switch (ev.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: quit_ = true; break;
    // A phone sends these instead of focus changes when the game goes to the background.
    case SDL_APP_WILLENTERBACKGROUND: SetPaused(e, true); break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (focused_) SetPaused(e, false);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (focused_) {
            focused_ = false;
            e.SendFocus(false);
          }
          SetPaused(e, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (!focused_) {
            focused_ = true;
            e.SendFocus(true);
          }
          SetPaused(e, false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED: SetPaused(e, true); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          device_->RefreshOutput();
          device_->ForgetLastFrame();
          break;
        // The window system may have dropped the picture shown: the next frame is drawn whole.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: device_->ForgetLastFrame(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = ev.type == SDL_KEYDOWN;
      const SDL_Keycode k = ev.key.keysym.sym;
      const bool alt_enter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT);
      if (k == SDLK_F12) {
        if (down && !ev.key.repeat && !screenshot_dir_.empty()) shot_pending_ = true;
        break;
      }
      if (alt_enter || k == SDLK_F11) {
        if (down && !ev.key.repeat) SetFullscreen(!fullscreen_);
        if (alt_enter) break;  // not a shot
      }
      if (down) ForwardEditKey(k);  // a focused text field edits with these, repeats included
      if (ev.key.repeat) break;
      if (auto key = GameKey(k)) in.QueueKey(*key, down);
      break;
    }
    case SDL_TEXTINPUT: EventSystem::QueueText(ev.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      pointer_ = WindowToCanvas({static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)});
      if (ev.type == SDL_MOUSEBUTTONDOWN)
        in.QueuePointerDown(pointer_);
      else
        in.QueuePointerUp(pointer_);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer_ = WindowToCanvas({static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)});
      in.QueuePointerMove(pointer_);
      break;
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      in.QueueWheel(ev.wheel.preciseY, pointer_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const Vec2 p = WindowToCanvas({ev.tfinger.x * static_cast<float>(ww), ev.tfinger.y * static_cast<float>(wh)});
      InputEvent te{ev.type == SDL_FINGERDOWN ? InputEvent::TouchDown
                    : ev.type == SDL_FINGERUP ? InputEvent::TouchUp
                                              : InputEvent::TouchMove,
                    p};
      te.touch_id = static_cast<int>(ev.tfinger.fingerId);
      in.Queue(te);
      // The first finger down drives the pointer until it lifts.
      const long long id = static_cast<long long>(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN && primary_finger_ < 0) {
        primary_finger_ = id;
        pointer_ = p;
        in.QueuePointerDown(p);
      } else if (id == primary_finger_) {
        pointer_ = p;
        if (ev.type == SDL_FINGERUP) {
          in.QueuePointerUp(p);
          primary_finger_ = -1;
        } else {
          in.QueuePointerMove(p);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads_, [&](SDL_GameController* pad) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != ev.cdevice.which) return false;
        SDL_GameControllerClose(pad);
        return true;
      });
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto key = PadKey(ev.cbutton.button)) in.QueueKey(*key, ev.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Stick(e, ev.caxis.axis, ev.caxis.value);
      break;
    default: break;
  }
}

void SdlBackend::PumpEvents(Engine& e) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) HandleEvent(e, ev);
}

double SdlBackend::FrameDelta() {
  const uint64_t now = SDL_GetPerformanceCounter();
  const double dt = static_cast<double>(now - last_) / static_cast<double>(freq_);
  last_ = now;
  return dt > 0 ? dt : period_;
}

void SdlBackend::Render(Engine& e) {
  if (device_->width() != e.screenWidth() || device_->height() != e.screenHeight())
    device_->SetCanvasSize(e.screenWidth(), e.screenHeight());
  else
    device_->RefreshOutput();
  device_->SetLetterboxFill(e.letterboxFill().sprite, e.letterboxFill().tint);
  device_->BeginFrame();
  device_->Clear(Color::Black());
  RenderAllPasses(e, *device_);
  const int per_second = period_ > 0 ? static_cast<int>(1.0 / period_ + 0.5) : 60;
  const bool capture_due = !capture_dir_.empty() && frames_drawn_ % per_second == 0;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (e.input().active()) full_rate_until_ = now + 2 * freq_;
  // Ambient changes wait for their slot; the frame they skip is compared with the last one drawn,
  // so the change still shows, only later.
  const bool full_rate = now < full_rate_until_;
  const bool hold =
      skip_unchanged_ && !full_rate &&
      static_cast<double>(now - last_present_) < (ambient_period_ - period_ / 2) * static_cast<double>(freq_);
  const bool force = !skip_unchanged_ || shot_pending_ || capture_due;
  if (!device_->FinishFrame(force, hold && !force)) {
    ++frames_drawn_;
    return;
  }
  // Read back before the present: the back buffer's content is undefined after it.
  if (shot_pending_) {
    shot_pending_ = false;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char name[64];
    std::snprintf(name, sizeof name, "hexpop-%04d%02d%02d-%02d%02d%02d-%d.png", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frames_drawn_);
    SaveWindowPicture(screenshot_dir_, name);
  }
  if (capture_due) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frames_drawn_ / per_second);
    SaveWindowPicture(capture_dir_, name);
  }
  ++frames_drawn_;
  SDL_RenderPresent(renderer_);
  last_present_ = now;
  ++frames_presented_;
}

void SdlBackend::SaveWindowPicture(const std::string& dir, const std::string& name) {
  std::string error;
  try {
    EnsureFolder(dir);
  } catch (const std::exception& ex) {
    Log::Warning(std::string("screenshot: ") + ex.what());
    return;
  }
  const std::string file = (std::filesystem::path(dir) / name).string();
  if (SavePng(*device_, file, &error))
    Log::Info("screenshot: " + file);
  else
    Log::Warning("screenshot: " + error);
}

void SdlBackend::EndFrame() {
  // Vsync may run at the screen's rate (or not at all under Xvfb), and a skipped frame presents
  // nothing to wait on, so the rest of each slot is slept away. The thread sleeps rather than
  // watching the clock: a few tenths of a millisecond late is invisible, a spinning core is not.
  const uint64_t period = static_cast<uint64_t>(period_ * static_cast<double>(freq_));
  next_slot_ += period;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (now > next_slot_ + period) {  // fell behind (a stall): start the beat again from now
    next_slot_ = now;
    return;
  }
  if (now >= next_slot_) return;
  const auto wait = std::chrono::nanoseconds(
      static_cast<long long>(static_cast<double>(next_slot_ - now) * 1e9 / static_cast<double>(freq_)));
  std::this_thread::sleep_for(wait);
}

}  // namespace eng
