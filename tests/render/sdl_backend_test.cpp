// The window back end on SDL's dummy video driver: what keys, clicks, touches and window events
// become in the engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render_world.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_render_device.h"
#include "platform/sprite.h"

using namespace eng;

namespace {

struct AppEvents : Component {
  std::vector<bool> pauses, focus;
  int quits = 0;
  void OnApplicationPause(bool p) override { pauses.push_back(p); }
  void OnApplicationFocus(bool f) override { focus.push_back(f); }
  void OnApplicationQuit() override { ++quits; }
};

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      backend = std::make_unique<SdlBackend>(e, SdlWindowOptions{});
    } catch (const std::exception& ex) {
      GTEST_SKIP() << "no window on this machine: " << ex.what();
    }
    app = GameObject::Create("app")->AddComponent<AppEvents>();
    e.Tick(1.0 / 60);
  }
  void Send(const SDL_Event& ev) { backend->HandleEvent(e, ev); }
  void Key(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = k;
    ev.key.keysym.mod = mod;
    Send(ev);
  }
  void Window(Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    Send(ev);
  }
  void Frame() { e.Tick(1.0 / 60); }

  Engine e;
  std::unique_ptr<SdlBackend> backend;
  AppEvents* app = nullptr;
};

TEST_F(SdlBackendTest, KeysBecomeGameKeys) {
  struct Case {
    SDL_Keycode sdl;
    eng::Key key;
  };
  const Case cases[] = {{SDLK_ESCAPE, eng::Key::Back}, {SDLK_AC_BACK, eng::Key::Back}, {SDLK_SPACE, eng::Key::Fire},
                        {SDLK_TAB, eng::Key::Swap},    {SDLK_LEFT, eng::Key::Left},    {SDLK_p, eng::Key::Pause}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sdl));
    Key(c.sdl, true);
    Frame();
    EXPECT_TRUE(e.input().GetKeyDown(c.key));
    Key(c.sdl, false);
    Frame();
    EXPECT_TRUE(e.input().GetKeyUp(c.key));
  }
}

TEST_F(SdlBackendTest, AltEnterTogglesFullScreenAndIsNoShot) {
  const bool before = backend->fullscreen();
  Key(SDLK_RETURN, true, KMOD_LALT);
  Frame();
  EXPECT_FALSE(e.input().GetKeyDown(eng::Key::Fire));
  EXPECT_NE(backend->fullscreen(), before);
  Key(SDLK_RETURN, false, KMOD_LALT);
  Key(SDLK_F11, true);
  EXPECT_EQ(backend->fullscreen(), before);
}

TEST_F(SdlBackendTest, MouseAndTouchDriveTheOnePointerInCanvasPixels) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 270;  // the middle of the 540x960 window
  down.button.y = 240;  // a quarter down
  Send(down);
  Frame();
  EXPECT_TRUE(e.input().GetPointerDown());
  EXPECT_NEAR(e.input().pointerPosition().x, 360, 0.5);
  EXPECT_NEAR(e.input().pointerPosition().y, 960, 0.5);  // origin bottom-left
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  Send(up);
  Frame();
  EXPECT_TRUE(e.input().GetPointerUp());

  // Mouse events SDL makes up from touches are not a second pointer.
  SDL_Event fake = down;
  fake.button.which = SDL_TOUCH_MOUSEID;
  Send(fake);
  Frame();
  EXPECT_FALSE(e.input().GetPointerDown());

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 1.0f;
  Send(finger);
  SDL_Event second = finger;
  second.tfinger.fingerId = 8;
  second.tfinger.x = 0.9f;
  Send(second);  // a second finger doesn't move the pointer
  Frame();
  EXPECT_TRUE(e.input().GetPointerDown());
  EXPECT_NEAR(e.input().pointerPosition().x, 180, 0.5);
  EXPECT_NEAR(e.input().pointerPosition().y, 0, 0.5);
  finger.type = SDL_FINGERUP;
  Send(finger);
  Frame();
  EXPECT_TRUE(e.input().GetPointerUp());
}

TEST_F(SdlBackendTest, FocusPausesOnceAndClosingQuits) {
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // already paused: no second pause
  EXPECT_TRUE(backend->paused());
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(app->pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(app->focus, (std::vector<bool>{false, true}));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(RunLoop(e, *backend, 100), 0);
  EXPECT_TRUE(backend->quitRequested());
  EXPECT_EQ(app->quits, 1);
}

// The window is the engine's back end for as long as it exists (the bot's window runs its frames
// by hand, without RunLoop), so a focused input field reaches SDL's text input through it.
TEST_F(SdlBackendTest, IsTheEnginesBackEndWhileItExistsAndTurnsTextInputOnAndOff) {
  EXPECT_EQ(e.backend(), backend.get());
  backend->StartTextInput();
  EXPECT_TRUE(SDL_IsTextInputActive());
  backend->StopTextInput();
  EXPECT_FALSE(SDL_IsTextInputActive());
  backend.reset();
  EXPECT_EQ(e.backend(), nullptr);
}

TEST_F(SdlBackendTest, RendersTheCanvasLetterboxedIntoTheWindow) {
  RegisterWorldPass();
  SDL_SetWindowSize(backend->window(), 800, 800);
  Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->backgroundColor = Color::Hex(0x102030);
  backend->Render(e);
  SdlRenderDevice& d = backend->device();
  ASSERT_EQ(d.outputWidth(), 800);
  const Letterbox lb = d.letterbox();
  EXPECT_EQ(lb.height, 800);
  EXPECT_EQ(lb.width, 450);
  const std::vector<uint32_t> px = d.ReadPixels();
  EXPECT_EQ(px[400 * 800 + 10], 0x000000FFu);   // the bar
  EXPECT_EQ(px[400 * 800 + 400], 0x102030FFu);  // the canvas
}

}  // namespace
