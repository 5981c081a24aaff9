// The UI pass on the real SDL software renderer: the colours and places a player sees.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fake_device.h"
#include "platform/engine.h"
#include "platform/headless/offscreen.h"
#include "platform/ui/ui.h"

using namespace eng;

namespace {

class OffscreenUi : public ::testing::Test {
 protected:
  OffscreenUi() {
    e.SetScreenSize(720, 1280);
    EventSystem::Reset();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  ~OffscreenUi() override {
    if (dev) UiForgetDevice(dev.get());
  }
  // Draws the UI on an output of w×h showing the 720×1280 canvas; returns the pixels.
  std::vector<uint32_t> Render(int w = 720, int h = 1280) {
    if (dev) UiForgetDevice(dev.get());
    dev = OffscreenRenderDevice::Create(w, h);
    dev->Clear(Color::Black());
    UiSystem::Draw(*dev);
    return dev->ReadPixels();
  }
  GameObject* At(GameObject* go, Vec2 canvas_center) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchor({0, 0});
    rt->SetAnchoredPosition(canvas_center);
    return go;
  }
  static Color Px(const std::vector<uint32_t>& px, int w, int x, int y) {
    return test::UnpackColor(px[static_cast<size_t>(y * w + x)]);
  }

  Engine e;
  GameObject* canvas = nullptr;
  std::unique_ptr<OffscreenRenderDevice> dev;
};

TEST_F(OffscreenUi, LabelFaceAndOutlineColoursOnScreen) {
  GameObject* go = At(CreateUiObject("Title", canvas, {600, 200}), {360, 1000});  // screen y 180..380
  auto* l = go->AddComponent<Label>();
  l->text = "HHH";
  l->fontSize = 120;
  l->color = Color(1, 0, 0);
  l->SetOutline(Color(0, 0, 1), 6);
  auto px = Render();
  int red = 0, blue = 0, elsewhere = 0;
  for (int y = 0; y < 1280; ++y)
    for (int x = 0; x < 720; ++x) {
      Color c = Px(px, 720, x, y);
      bool r = c.r > 0.9f && c.g < 0.1f && c.b<0.1f, b = c.b> 0.9f && c.r < 0.1f && c.g < 0.1f;
      bool inside = y >= 170 && y < 390;
      if (inside) {
        red += r;
        blue += b;
      } else
        elsewhere += r || b;
    }
  EXPECT_GT(red, 2000) << "the face is red";
  EXPECT_GT(blue, 1000) << "the outline is blue";
  EXPECT_EQ(elsewhere, 0) << "nothing outside the label's rect";
}

TEST_F(OffscreenUi, ImageFillsAndMasksOnTheLetterboxedCanvas) {
  // A 1440×1280 window: the canvas is centred with 360 px bars left and right.
  GameObject* bar = At(CreateUiObject("Bar", canvas, {400, 100}), {360, 640});
  auto* img = bar->AddComponent<Image>();
  img->color = Color(0, 1, 0);
  img->type = Image::Type::Filled;
  img->fillAmount = 0.5f;
  GameObject* pie = At(CreateUiObject("Pie", canvas, {200, 200}), {360, 300});
  auto* p = pie->AddComponent<Image>();
  p->color = Color(1, 1, 0);
  p->type = Image::Type::Filled;
  p->fillMethod = Image::FillMethod::Radial360;
  p->fillOrigin = Image::FillOrigin::Top;
  p->fillAmount = 0.25f;  // the top-right quarter, clockwise from the top
  GameObject* clipper = At(CreateUiObject("Clip", canvas, {100, 100}), {360, 1100});
  clipper->AddComponent<RectMask>();
  GameObject* big = CreateUiObject("Big", clipper, {600, 600});
  big->AddComponent<Image>()->color = Color(1, 0, 1);

  auto px = Render(1440, 1280);
  auto count = [&](Color want, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Color c = Px(px, 1440, x, y);
        n += std::fabs(c.r - want.r) < 0.05f && std::fabs(c.g - want.g) < 0.05f && std::fabs(c.b - want.b) < 0.05f;
      }
    return n;
  };
  // Bar: canvas x 160..560 → window 520..920; the left half is filled.
  EXPECT_NEAR(count(Color(0, 1, 0), 0, 0, 1440, 1280), 200 * 100, 400);
  EXPECT_GT(count(Color(0, 1, 0), 520, 590, 720, 690), 19000);
  EXPECT_EQ(count(Color(0, 1, 0), 720, 590, 920, 690), 0);
  // Pie: centre at window (720, 980); a quarter of 200×200, all of it up and to the right.
  int quarter = count(Color(1, 1, 0), 0, 0, 1440, 1280);
  EXPECT_NEAR(quarter, 100 * 100, 400);
  EXPECT_EQ(count(Color(1, 1, 0), 0, 0, 719, 1280), 0);
  EXPECT_EQ(count(Color(1, 1, 0), 0, 981, 1440, 1280), 0);
  // Masked: the 600 px child shows only inside its 100 px parent.
  EXPECT_NEAR(count(Color(1, 0, 1), 0, 0, 1440, 1280), 100 * 100, 300);
  EXPECT_EQ(count(Color(1, 0, 1), 0, 0, 360, 1280), 0) << "bars stay black";
}

}  // namespace
