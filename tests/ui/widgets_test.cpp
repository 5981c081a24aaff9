// Controls (buttons, toggles, sliders, scroll views, text fields) and what images and masks
// put on the screen.
#include <cmath>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "ui_fixture.h"

using namespace eng;

namespace {

class WidgetTest : public test::UiTest {};

constexpr Vec2 kAt{360, 640};

TEST_F(WidgetTest, ButtonClicksOnlyWhenInteractable) {
  struct Case {
    const char* name;
    bool button_interactable, group_interactable;
    int clicks;
  };
  for (Case c :
       {Case{"interactable", true, true, 1}, Case{"button off", false, true, 0}, Case{"group off", true, false, 0}}) {
    GameObject* panel = CreateUiObject("Panel", canvas_obj, {720, 1280});
    panel->AddComponent<CanvasGroup>()->interactable = c.group_interactable;
    GameObject* go = Box("Btn", {0, 0}, {200, 100}, panel);
    auto* b = go->AddComponent<Button>();
    b->interactable = c.button_interactable;
    int clicks = 0;
    b->onClick = [&] { ++clicks; };
    Down(kAt);
    Up(kAt);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    Color tint = go->GetComponent<Image>()->stateTint;
    EXPECT_EQ(tint == b->normalColor, c.clicks == 1) << c.name << ": disabled look";
    DestroyImmediate(panel);
  }
}

TEST_F(WidgetTest, ButtonPressScalesDownAndBack) {
  GameObject* go = Box("Btn", kAt, {200, 100});
  go->GetComponent<RectTransform>()->SetAnchor({0, 0});
  go->GetComponent<RectTransform>()->SetAnchoredPosition(kAt);
  auto* b = go->AddComponent<Button>();
  Down(kAt);
  Frames(10);
  EXPECT_NEAR(go->localScale().x, b->pressScale, 1e-4f);
  EXPECT_EQ(go->GetComponent<Image>()->stateTint, b->pressedColor);
  Up(kAt);
  Frames(10);
  EXPECT_NEAR(go->localScale().x, 1, 1e-4f);
  e.time().timeScale = 0;  // a paused game's panel buttons still press
  Down(kAt);
  Frames(10);
  EXPECT_NEAR(go->localScale().x, b->pressScale, 1e-4f);
  Up(kAt);
  Frames(10);
  e.time().timeScale = 1;
  // The press animation can be handed to the tween system.
  std::vector<float> asked;
  SetPressAnimator([&](GameObject*, float f, float) { asked.push_back(f); });
  Down(kAt);
  Up(kAt);
  SetPressAnimator(nullptr);
  EXPECT_EQ(asked, (std::vector<float>{0.9f, 1.0f}));
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
  GameObject* gobj = CreateUiObject("Group", canvas_obj, {720, 1280});
  auto* group = gobj->AddComponent<ToggleGroup>();
  std::vector<Toggle*> ts;
  for (int i = 0; i < 3; ++i) {
    GameObject* t = Box("T" + std::to_string(i), {-200.0f + 200 * i, 0}, {150, 150}, gobj);
    auto* tog = t->AddComponent<Toggle>();
    tog->group = group;
    group->Register(tog);
    ts.push_back(tog);
  }
  ts[0]->SetIsOn(true);
  auto tap = [&](int i) {
    Vec2 p{160.0f + 200 * i, 640};
    Down(p);
    Up(p);
  };
  tap(2);
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  tap(2);
  EXPECT_TRUE(ts[2]->isOn()) << "the last one on stays on";
  group->allowSwitchOff = true;
  tap(2);
  EXPECT_FALSE(ts[2]->isOn());
}

TEST_F(WidgetTest, SliderFollowsThePointerAndClamps) {
  GameObject* go = Box("Slider", kAt, {400, 40});
  go->GetComponent<RectTransform>()->SetAnchor({0, 0});
  go->GetComponent<RectTransform>()->SetAnchoredPosition(kAt);
  auto* s = go->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  GameObject* fill = CreateUiObject("Fill", go);
  s->fillRect = fill->GetComponent<RectTransform>();
  std::vector<float> seen;
  s->onValueChanged = [&](float v) { seen.push_back(v); };
  Down({160 + 100, 640});
  EXPECT_EQ(s->value(), 3) << "a quarter of the way, rounded";
  Move({160 + 300, 640});
  Move({900, 640});
  Up({900, 640});
  EXPECT_EQ(s->value(), 10);
  EXPECT_EQ(seen, (std::vector<float>{3, 8, 10}));
  Frame();
  EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax.x, 1, 1e-6f);
}

class ScrollTest : public test::UiTest {
 protected:
  // A 400×400 view in the middle of the canvas with a 1000 px tall list pinned to its top.
  void SetUp() override {
    view = Box("View", kAt, {400, 400});
    view->GetComponent<RectTransform>()->SetAnchor({0, 0});
    view->GetComponent<RectTransform>()->SetAnchoredPosition(kAt);
    sv = view->AddComponent<ScrollView>();
    GameObject* c = CreateUiObject("Content", view, {400, 1000});
    content = c->GetComponent<RectTransform>();
    content->pivot = {0.5f, 1};
    content->SetAnchor({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    sv->content = content;
    Frame();
  }
  float Y() { return content->anchoredPosition().y; }
  void Drag(float dy, int steps) {
    Down(kAt);
    for (int i = 1; i <= steps; ++i) Move({kAt.x, kAt.y + dy * i / steps});
  }
  GameObject* view = nullptr;
  ScrollView* sv = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollTest, FlingCarriesOnSlowsAndStopsInsideTheLimits) {
  Drag(300, 10);  // 30 px a frame upwards
  EXPECT_NEAR(Y(), 300, 0.5f);
  Up({kAt.x, kAt.y + 300});
  EXPECT_GT(sv->velocity.y, 500) << "release keeps the finger's speed";
  float last = Y();
  Frames(10);
  EXPECT_GT(Y(), last + 20) << "inertia carries the list on";
  Frames(600);
  EXPECT_EQ(sv->velocity.y, 0) << "and it comes to rest";
  EXPECT_LE(Y(), 600.5f) << "never past the bottom of the list (1000 - 400)";
  EXPECT_NEAR(sv->OutOfBounds().y, 0, 0.5f);
}

TEST_F(ScrollTest, ElasticEdgesStretchLessThanTheFingerAndSpringBack) {
  struct Case {
    const char* name;
    float drag;  // finger travel
    float rest;  // where the list settles
  };
  for (Case c : {Case{"past the top", -200, 0}, Case{"past the bottom", 800, 600}}) {
    sv->movementType = ScrollView::Movement::Elastic;
    content->SetAnchoredPosition({0, 0});
    sv->StopMovement();
    Frame();
    Drag(c.drag, 10);
    float stretched = Y();
    float over = c.drag < 0 ? -stretched : stretched - 600;
    EXPECT_GT(over, 1) << c.name << ": it does stretch";
    EXPECT_LT(over, std::fabs(c.drag < 0 ? c.drag : c.drag - 600)) << c.name << ": but less than the finger moved";
    Up({kAt.x, kAt.y + c.drag});
    Frames(120);
    EXPECT_NEAR(Y(), c.rest, 0.5f) << c.name << ": springs back";
  }
}

TEST_F(ScrollTest, ClampedNeverLeavesTheLimits) {
  sv->movementType = ScrollView::Movement::Clamped;
  Drag(-300, 10);
  EXPECT_NEAR(Y(), 0, 0.01f);
  Move({kAt.x, kAt.y + 2000});
  EXPECT_NEAR(Y(), 600, 0.01f);
  Up({kAt.x, kAt.y + 2000});
  Frames(30);
  EXPECT_NEAR(Y(), 600, 0.01f);
  EXPECT_NEAR(sv->normalizedPosition().y, 0, 1e-4f) << "bottom end shown";
  sv->SetNormalizedPosition({0, 1});
  EXPECT_NEAR(Y(), 0, 0.01f);
}

TEST_F(ScrollTest, HorizontalListMovesOnlySideways) {
  sv->horizontal = true;
  sv->vertical = false;
  sv->movementType = ScrollView::Movement::Clamped;
  content->pivot = {0, 0.5f};
  content->SetAnchor({0, 0.5f});
  content->sizeDelta = {1000, 400};
  content->SetAnchoredPosition({0, 0});
  Frame();
  Down(kAt);
  for (int i = 1; i <= 10; ++i) Move({kAt.x - 30.0f * i, kAt.y + 7.0f * i});
  EXPECT_NEAR(content->anchoredPosition().x, -300, 0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-4f) << "no vertical movement";
  Move({kAt.x - 2000, kAt.y});
  EXPECT_NEAR(content->anchoredPosition().x, -600, 0.5f) << "right end reached";
  Up({kAt.x - 2000, kAt.y});
  EXPECT_NEAR(sv->normalizedPosition().x, 1, 1e-4f);
}

TEST_F(ScrollTest, ChildrenOutsideTheViewAreClipped) {
  GameObject* item = Box("Far", {0, -900}, {100, 100}, content->gameObject());
  item->GetComponent<RectTransform>()->SetAnchor({0.5f, 1});
  item->GetComponent<RectTransform>()->SetAnchoredPosition({0, -900});
  item->GetComponent<Image>()->color = Color(1, 0, 0);
  Draw();
  int red = 0;
  for (int y = 0; y < 1280; y += 4)
    for (int x = 0; x < 720; x += 4)
      if (dev.Pixel(x, y).r > 0.9f && dev.Pixel(x, y).g < 0.1f) ++red;
  EXPECT_EQ(red, 0) << "the item below the view is cut away";
  content->SetAnchoredPosition({0, 700});
  Draw();
  for (int y = 0; y < 1280; y += 4)
    for (int x = 0; x < 720; x += 4)
      if (dev.Pixel(x, y).r > 0.9f && dev.Pixel(x, y).g < 0.1f) ++red;
  EXPECT_GT(red, 0) << "scrolled into view it shows";
}

TEST_F(WidgetTest, InputFieldTakesTypedCodeWithinItsRules) {
  GameObject* go = Box("Code", kAt, {400, 80});
  go->GetComponent<RectTransform>()->SetAnchor({0, 0});
  go->GetComponent<RectTransform>()->SetAnchoredPosition(kAt);
  auto* f = go->AddComponent<InputField>();
  f->contentType = InputField::ContentType::Alphanumeric;
  f->maxLength = 6;
  GameObject* text = CreateUiObject("Text", go, {380, 70});
  f->textLabel = text->AddComponent<Label>();
  GameObject* ph = CreateUiObject("Placeholder", go, {380, 70});
  f->placeholder = ph;
  std::string ended;
  f->onEndEdit = [&](const std::string& s) { ended = s; };
  EventSystem::QueueText("ignored");  // typed while no field had focus
  Frame();
  Frame();
  EXPECT_TRUE(EventSystem::TakeTextEvents().empty()) << "unclaimed typing doesn't pile up";
  EXPECT_TRUE(ph->activeSelf());
  Down(kAt);
  Up(kAt);
  ASSERT_TRUE(f->isFocused());
  EventSystem::QueueText("ab-1 c");
  Frame();
  EXPECT_EQ(f->text, "ab1c");
  EventSystem::QueueText("XYZW");
  Frame();
  EXPECT_EQ(f->text, "ab1cXY") << "max length";
  EventSystem::QueueEditKey(EventSystem::EditKey::Backspace);
  EventSystem::QueueEditKey(EventSystem::EditKey::Home);
  EventSystem::QueueText("9");
  Frame();
  EXPECT_EQ(f->text, "9ab1cX");
  EXPECT_NE(f->textLabel->text.find('|'), std::string::npos) << "the caret shows while editing";
  EventSystem::QueueEditKey(EventSystem::EditKey::Enter);
  Frame();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, "9ab1cX");
  EXPECT_EQ(f->textLabel->text, "9ab1cX");
  EXPECT_FALSE(ph->activeSelf());
}

// The field asks the engine's back end for typed text while it has the focus, and for no more
// once it loses it or its object is switched off.
TEST_F(WidgetTest, InputFieldTurnsTheBackEndsTextInputOnOnlyWhileFocused) {
  struct Recorder : HeadlessBackend {
    std::vector<bool> calls;  // true: start, false: stop
    void StartTextInput() override { calls.push_back(true); }
    void StopTextInput() override { calls.push_back(false); }
  } backend;
  e.SetBackend(&backend);
  GameObject* go = Box("Code", kAt, {400, 80});
  auto* f = go->AddComponent<InputField>();
  f->textLabel = CreateUiObject("Text", go, {380, 70})->AddComponent<Label>();
  Frame();
  EXPECT_TRUE(backend.calls.empty());
  Down(kAt);
  Up(kAt);
  ASSERT_TRUE(f->isFocused());
  EXPECT_EQ(backend.calls, std::vector<bool>{true});
  EventSystem::QueueEditKey(EventSystem::EditKey::Enter);
  Frame();
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(backend.calls, (std::vector<bool>{true, false}));
  Down(kAt);
  Up(kAt);
  ASSERT_TRUE(f->isFocused());
  go->SetActive(false);
  EXPECT_EQ(backend.calls, (std::vector<bool>{true, false, true, false})) << "switched off while focused";
  e.SetBackend(nullptr);
}

class ImageTest : public test::UiTest {
 protected:
  Image* Picture(Vec2 size) {
    GameObject* go = Box("Pic", kAt, size);
    go->GetComponent<RectTransform>()->SetAnchor({0, 0});
    go->GetComponent<RectTransform>()->SetAnchoredPosition(kAt);
    auto* img = go->GetComponent<Image>();
    img->sprite = "Img/test/panel";
    return img;
  }
  int Count(Color want) {
    int n = 0;
    for (int y = 0; y < 1280; ++y)
      for (int x = 0; x < 720; ++x) {
        Color c = dev.Pixel(x, y);
        if (std::fabs(c.r - want.r) < 0.02f && std::fabs(c.g - want.g) < 0.02f && std::fabs(c.b - want.b) < 0.02f &&
            c.a > 0.98f)
          ++n;
      }
    return n;
  }
};

TEST_F(ImageTest, FillAmountCoversThatShareOfTheRect) {
  Image* img = Picture({200, 100});
  img->color = Color(0, 1, 0);
  img->type = Image::Type::Filled;
  struct Case {
    Image::FillMethod m;
    Image::FillOrigin o;
    float amount;
  };
  for (Case c : {Case{Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f},
                 Case{Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.5f},
                 Case{Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.75f},
                 Case{Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0}}) {
    img->fillMethod = c.m;
    img->fillOrigin = c.o;
    img->fillAmount = c.amount;
    Draw();
    EXPECT_NEAR(Count(Color(0, 1, 0)), 200 * 100 * c.amount, 220) << c.amount;
  }
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillAmount = 0.3f;
  dev.drawn.clear();
  Draw();
  ASSERT_EQ(dev.drawn.size(), 3u) << "two whole wedges and part of a third";
  EXPECT_TRUE(dev.drawn[0].quad.hasUV);
}

TEST_F(ImageTest, NineSliceKeepsBordersAtTheirSize) {
  Image* img = Picture({300, 200});
  img->type = Image::Type::Sliced;
  img->border = {20, 10, 20, 10};  // texture px: 10 and 5 reference px
  Draw();
  ASSERT_EQ(dev.drawn.size(), 9u);
  const auto& corner = dev.drawn[0].quad;  // bottom-left cell
  EXPECT_NEAR(corner.corners[1].x - corner.corners[0].x, 10, 0.01f);
  EXPECT_NEAR(corner.corners[3].y - corner.corners[0].y, 5, 0.01f);
  const auto& middle = dev.drawn[4].quad;
  EXPECT_NEAR(middle.corners[1].x - middle.corners[0].x, 280, 0.01f);
}

TEST_F(ImageTest, MaskCanHideItsOwnPicture) {
  Image* img = Picture({100, 100});
  img->color = Color(0, 0, 1);
  GameObject* child = Box("Inside", {0, 0}, {300, 300}, img->gameObject());
  child->GetComponent<Image>()->color = Color(1, 0, 0);
  auto* mask = img->gameObject()->AddComponent<Mask>();
  mask->showMaskGraphic = false;
  Draw();
  EXPECT_EQ(Count(Color(0, 0, 1)), 0) << "the mask's own picture is hidden";
  EXPECT_NEAR(Count(Color(1, 0, 0)), 100 * 100, 200) << "the child shows, cut to the mask";
  mask->showMaskGraphic = true;
  child->SetActive(false);
  Draw();
  EXPECT_NEAR(Count(Color(0, 0, 1)), 100 * 100, 200);
}

TEST_F(ImageTest, GroupAlphaAndMissingPicture) {
  Image* img = Picture({100, 100});
  img->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Draw();
  ASSERT_EQ(dev.drawn.size(), 1u);
  EXPECT_NEAR(dev.drawn[0].quad.tint.a, 0.5f, 1e-6f);
  img->sprite = "Img/missing/none";
  dev.drawn.clear();
  Draw();
  EXPECT_TRUE(dev.drawn.empty()) << "a missing picture draws nothing (the device names it)";
}

}  // namespace
