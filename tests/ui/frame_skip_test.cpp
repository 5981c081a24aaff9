// A frame that would show what is already on screen is neither drawn nor presented; any visible
// change is drawn, and what stays on screen is always what a full redraw would show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/render_world.h"
#include "platform/sprite.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

class FrameSkip : public ::testing::Test {
 public:
  FrameSkip() {
    e.SetScreenSize(720, 1280);
    EventSystem::Reset();
    RegisterWorldPass();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    sprite_obj = GameObject::Create("Ball");
    sprite = sprite_obj->AddComponent<SpriteRenderer>();
    sprite->drawSize = {200, 200};
    sprite->color = Color(0.2f, 0.8f, 0.3f);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    box = CreateUiObject("Box", canvas, {200, 120});
    box->GetComponent<RectTransform>()->SetAnchoredPosition({0, 300});
    image = box->AddComponent<Image>();
    image->color = Color(0.9f, 0.1f, 0.1f);
    GameObject* text = CreateUiObject("Text", canvas, {400, 100});
    text->GetComponent<RectTransform>()->SetAnchoredPosition({0, -300});
    label = text->AddComponent<Label>();
    label->text = "A";
    label->fontSize = 60;
    hidden = CreateUiObject("Hidden", canvas, {100, 100});
    hidden->AddComponent<Image>()->color = Color(0.1f, 0.1f, 0.9f);
    hidden->SetActive(false);

    backend = std::make_unique<OffscreenBackend>(e, 360, 640);
    backend->SetSkipUnchanged(true);
  }
  ~FrameSkip() override { UiForgetDevice(&backend->device()); }

  void Frame() {
    e.Tick(1.0 / 60);
    backend->Render(e);
  }
  std::vector<uint32_t> Pixels() { return backend->device().ReadPixels(); }
  // The picture the current state makes when drawn from nothing.
  std::vector<uint32_t> Redrawn() {
    backend->device().ForgetLastFrame();
    Frame();
    return Pixels();
  }

  Engine e;
  Camera* camera = nullptr;
  GameObject* sprite_obj = nullptr;
  SpriteRenderer* sprite = nullptr;
  GameObject* box = nullptr;
  Image* image = nullptr;
  Label* label = nullptr;
  GameObject* hidden = nullptr;
  std::unique_ptr<OffscreenBackend> backend;
};

TEST_F(FrameSkip, AFrameWithNoChangeDrawsNothing) {
  Frame();
  const int drawn = backend->framesDrawn();
  const long long calls = backend->device().drawCalls();
  const auto before = Pixels();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(backend->framesDrawn(), drawn);
  EXPECT_EQ(backend->device().drawCalls(), calls) << "nothing reached the renderer";
  EXPECT_EQ(backend->device().framesSkipped(), 30);
  EXPECT_EQ(Pixels(), before);
}

// Each change is drawn in the frame it happens, and the frames after it, skipped, leave the
// picture a full redraw makes.
TEST_F(FrameSkip, EveryKindOfChangeIsDrawn) {
  const std::vector<std::pair<std::string, std::function<void(FrameSkip&)>>> changes = {
      {"move a UI box",
       [](FrameSkip& t) {
         t.box->GetComponent<RectTransform>()->SetAnchoredPosition({40, 260});
       }},
      {"tint a UI box", [](FrameSkip& t) { t.image->color = Color(0.9f, 0.9f, 0.1f); }},
      {"show", [](FrameSkip& t) { t.hidden->SetActive(true); }},
      {"hide", [](FrameSkip& t) { t.box->SetActive(false); }},
      {"text", [](FrameSkip& t) { t.label->text = "B"; }},
      {"move a sprite",
       [](FrameSkip& t) {
         t.sprite_obj->SetPosition({1.5f, 0.5f, 0});
       }},
      {"tint a sprite", [](FrameSkip& t) { t.sprite->color = Color(0.8f, 0.2f, 0.8f); }},
      {"scroll the camera",
       [](FrameSkip& t) {
         t.camera->gameObject()->SetPosition({0, 1.2f, -10});
       }},
      {"a new canvas shape", [](FrameSkip& t) { t.e.SetScreenSize(720, 1100); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    Frame();
    Frame();
    const auto before = Pixels();
    const int drawn = backend->framesDrawn();
    change(*this);
    Frame();
    EXPECT_EQ(backend->framesDrawn(), drawn + 1) << "the change's frame is drawn";
    Frame();
    EXPECT_EQ(backend->framesDrawn(), drawn + 1) << "the frame after it is not";
    const auto shown = Pixels();
    EXPECT_NE(shown, before) << "the change is visible";
    EXPECT_EQ(shown, Redrawn()) << "no stale picture";
  }
}

// A tween or any running motion changes every frame, so every frame is drawn.
TEST_F(FrameSkip, RunningMotionDrawsEveryFrame) {
  Frame();
  const int drawn = backend->framesDrawn();
  for (int i = 1; i <= 10; ++i) {
    sprite_obj->SetPosition({0.05f * static_cast<float>(i), 0, 0});
    Frame();
  }
  EXPECT_EQ(backend->framesDrawn(), drawn + 10);
}

TEST_F(FrameSkip, ANewSceneIsDrawnWhole) {
  e.RegisterScene("other", [](Scene&) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = Color(0.3f, 0.3f, 0.6f);
  });
  Frame();
  Frame();
  const auto before = Pixels();
  const int drawn = backend->framesDrawn();
  e.LoadScene("other");
  Frame();
  EXPECT_EQ(backend->framesDrawn(), drawn + 1);
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(Pixels(), Redrawn());
}

// A picture whose pixels are replaced under the same texture (a label's text drawn again in
// place) must not count as unchanged because its draw calls are.
TEST_F(FrameSkip, NewPixelsInTheSameTextureAreDrawn) {
  OffscreenRenderDevice& dev = backend->device();
  std::vector<uint32_t> red(16 * 16, 0xFF0000FFu), blue(16 * 16, 0x0000FFFFu);
  const TextureId t = dev.CreateTexture(16, 16, red.data());
  auto draw = [&] {
    dev.BeginFrame();
    dev.Clear(Color::Black());
    Quad q;
    q.corners[0] = {0, 0}, q.corners[1] = {720, 0}, q.corners[2] = {720, 1280}, q.corners[3] = {0, 1280};
    q.tint = Color::White();
    dev.DrawQuad(t, q);
    return dev.FinishFrame();
  };
  EXPECT_TRUE(draw());
  EXPECT_FALSE(draw());
  dev.UpdateTexture(t, blue.data());
  EXPECT_TRUE(draw());
  EXPECT_FALSE(draw());
}

// A changed frame held back (ambient motion shown at a lower rate) is still drawn later, even
// when the frames after it change nothing more.
TEST_F(FrameSkip, AHeldChangeIsDrawnByALaterFrame) {
  OffscreenRenderDevice& dev = backend->device();
  auto draw = [&](Color c, bool hold) {
    dev.BeginFrame();
    dev.Clear(c);
    return dev.FinishFrame(false, hold);
  };
  EXPECT_TRUE(draw(Color::Black(), false));
  EXPECT_FALSE(draw(Color::White(), true));
  EXPECT_TRUE(draw(Color::White(), false)) << "same as the frame before, not as the one on screen";
  EXPECT_FALSE(draw(Color::White(), false));
}

}  // namespace
