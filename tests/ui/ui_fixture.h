#pragma once
// A canvas on a 720×1280 screen (canvas px == pointer px), a recording device, and helpers to
// build boxes and move the pointer one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_device.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace test {

class UiTest : public ::testing::Test {
 public:
  UiTest() {
    e.SetScreenSize(720, 1280);
    eng::EventSystem::Reset();
    canvas_obj = eng::GameObject::Create("Canvas");
    canvas = canvas_obj->AddComponent<eng::Canvas>();
  }
  ~UiTest() override { eng::UiForgetDevice(&dev); }

  void Frame(double dt = 1.0 / 60) { e.Tick(dt); }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  void Draw() {
    dev.Clear(eng::Color::Clear());
    eng::UiSystem::Draw(dev);
  }
  // A picture box centred at `center` (canvas px from the bottom-left).
  eng::GameObject* Box(const std::string& name, eng::Vec2 center, eng::Vec2 size, eng::GameObject* parent = nullptr) {
    eng::GameObject* go = eng::CreateUiObject(name, parent ? parent : canvas_obj, size);
    go->AddComponent<eng::Image>();
    auto* rt = go->GetComponent<eng::RectTransform>();
    if (!parent) {
      rt->SetAnchor({0, 0});
      rt->SetAnchoredPosition(center);
    } else {
      rt->SetAnchoredPosition(center);
    }
    return go;
  }
  void Down(eng::Vec2 p) {
    e.input().QueuePointerDown(p);
    Frame();
  }
  void Move(eng::Vec2 p) {
    e.input().QueuePointerMove(p);
    Frame();
  }
  void Up(eng::Vec2 p) {
    e.input().QueuePointerUp(p);
    Frame();
  }

  eng::Engine e;
  FakeDevice dev{720, 1280};
  eng::GameObject* canvas_obj = nullptr;
  eng::Canvas* canvas = nullptr;
};

}  // namespace test
