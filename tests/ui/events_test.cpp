// Pointer routing: which element hears which event, in what order, for the touch sequences
// panels and buttons depend on.
#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace eng;

namespace {

class Routing : public test::UiTest {
 public:
  std::vector<std::string> log;

  void Listen(GameObject* go) {
    auto* l = EventTriggerListener::Get(go);
    std::string n = go->name;
    l->onDown = [this, n](GameObject*) { log.push_back(n + ".down"); };
    l->onUp = [this, n](GameObject*) { log.push_back(n + ".up"); };
    l->onClick = [this, n](GameObject*) { log.push_back(n + ".click"); };
    l->onEnter = [this, n](GameObject*) { log.push_back(n + ".enter"); };
    l->onExit = [this, n](GameObject*) { log.push_back(n + ".exit"); };
  }
};

struct Step {
  enum Kind { Down, Move, Up } kind;
  Vec2 at;
};

struct RoutingCase {
  const char* name;
  // Extra set-up on top of A (left) and B (right), both listening.
  std::function<void(Routing&, GameObject* a, GameObject* b)> setup;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

constexpr Vec2 kA{200, 600}, kB{520, 600}, kNowhere{360, 100};

class RoutingTable : public Routing, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(RoutingTable, DeliversExactlyTheseEvents) {
  const RoutingCase& c = GetParam();
  GameObject* a = Box("A", kA, {200, 200});
  GameObject* b = Box("B", kB, {200, 200});
  Listen(a);
  Listen(b);
  if (c.setup) c.setup(*this, a, b);
  Frame();
  for (const Step& s : c.steps) {
    if (s.kind == Step::Down)
      Down(s.at);
    else if (s.kind == Step::Move)
      Move(s.at);
    else
      Up(s.at);
  }
  EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pointer, RoutingTable,
                         ::
                             testing::
                                 Values(RoutingCase{"DownUpSameElementClicks",
                                                    nullptr,
                                                    {{Step::Down, kA}, {Step::Up, kA}},
                                                    {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
                                        RoutingCase{"UpOnOtherElementNoClick",
                                                    nullptr,
                                                    {{Step::Down, kA}, {Step::Move, kB}, {Step::Up, kB}},
                                                    {"A.enter", "A.down", "A.exit", "B.enter", "A.up", "B.exit"}},
                                        RoutingCase{
                                            "DragOutAndBackStillClicks",
                                            nullptr,
                                            {{Step::Down, kA},
                                             {Step::Move, kNowhere},
                                             {Step::Move, kA},
                                             {Step::Up, kA}},
                                            {"A.enter", "A.down", "A.exit", "A.enter", "A.up", "A.click", "A.exit"}},
                                        RoutingCase{"ReleaseOverNothingNoClick",
                                                    nullptr,
                                                    {{Step::Down, kA}, {Step::Up, kNowhere}},
                                                    {"A.enter", "A.down", "A.up", "A.exit"}},
                                        RoutingCase{"PressOnNothingSendsNothing",
                                                    nullptr,
                                                    {{Step::Down, kNowhere}, {Step::Up, kA}},
                                                    {}},
                                        RoutingCase{"LaterSiblingOnTopTakesOverlap",
                                                    [](Routing& t, GameObject*, GameObject*) {
                                                      t.Listen(t.Box("C", kA + Vec2{50, 0}, {200, 200}));
                                                    },
                                                    {{Step::Down, kA + Vec2{20, 0}}, {Step::Up, kA + Vec2{20, 0}}},
                                                    {"C.enter", "C.down", "C.up", "C.click", "C.exit"}},
                                        RoutingCase{"OverlapOutsideTopStillReachesBelow",
                                                    [](Routing& t, GameObject*, GameObject*) {
                                                      t.Listen(t.Box("C", kA + Vec2{150, 0}, {200, 200}));
                                                    },
                                                    {{Step::Down, kA - Vec2{80, 0}}, {Step::Up, kA - Vec2{80, 0}}},
                                                    {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
                                        RoutingCase{
                                            "ModalMaskBlocksEverythingBelow",
                                            [](Routing& t, GameObject*, GameObject*) {
                                              t.Box("Mask", {360, 640}, {720, 1280});
                                            },
                                            {{Step::Down, kA}, {Step::Up, kA}, {Step::Down, kB}, {Step::Up, kB}},
                                            {}},
                                        RoutingCase{"InactiveTopIsIgnored",
                                                    [](Routing& t, GameObject*, GameObject*) {
                                                      GameObject* c = t.Box("C", kA, {200, 200});
                                                      t.Listen(c);
                                                      c->SetActive(false);
                                                    },
                                                    {{Step::Down, kA}, {Step::Up, kA}},
                                                    {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
                                        RoutingCase{"GroupNotBlockingIsSeeThrough",
                                                    [](Routing& t, GameObject*, GameObject*) {
                                                      GameObject* c = t.Box("C", kA, {200, 200});
                                                      t.Listen(c);
                                                      c->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                                                    },
                                                    {{Step::Down, kA}, {Step::Up, kA}},
                                                    {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
                                        RoutingCase{"NonTargetChildBubblesToParent",
                                                    [](Routing& t, GameObject* a, GameObject*) {
                                                      t.Box("Icon", {0, 0}, {50, 50}, a);
                                                    },
                                                    {{Step::Down, kA}, {Step::Up, kA}},
                                                    {"A.enter", "A.down", "A.up", "A.click", "A.exit"}},
                                        RoutingCase{
                                            "MaskedChildOutsideMaskIsNotHit",
                                            [](Routing& t, GameObject* a, GameObject*) {
                                              a->AddComponent<RectMask>();
                                              t.Listen(t.Box("Spill", {0, 150}, {100, 100}, a));  // pokes out above A
                                            },
                                            {{Step::Down, kA + Vec2{0, 180}}, {Step::Up, kA + Vec2{0, 180}}},
                                            {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, PointerOverUiFollowsRaycastTargets) {
  GameObject* a = Box("A", kA, {200, 200});
  GameObject* label = CreateUiObject("Text", canvas_obj, {300, 100});
  label->AddComponent<Label>()->text = "not a target by default";
  label->GetComponent<RectTransform>()->SetAnchor({0, 0});
  label->GetComponent<RectTransform>()->SetAnchoredPosition(kNowhere);
  struct Case {
    Vec2 at;
    bool over;
  };
  for (Case c : {Case{kA, true}, Case{kNowhere, false}, Case{kB, false}}) {
    Move(c.at);
    EXPECT_EQ(EventSystem::IsPointerOverUI(), c.over) << c.at.x;
    EXPECT_EQ(e.input().pointerOverUI(), c.over) << "play input reads it from Input";
  }
  a->SetActive(false);
  Move(kA);
  EXPECT_FALSE(IsPointerOverUI());
}

TEST_F(Routing, DragTakenByScrollViewCancelsTheClick) {
  GameObject* view = Box("View", {360, 640}, {400, 400});
  auto* sv = view->AddComponent<ScrollView>();
  GameObject* content = CreateUiObject("Content", view, {400, 1000});
  content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
  content->GetComponent<RectTransform>()->SetAnchor({0.5f, 1});
  sv->content = content->GetComponent<RectTransform>();
  GameObject* item = Box("Item", {0, -100}, {300, 100}, content);
  item->GetComponent<RectTransform>()->SetAnchor({0.5f, 1});
  item->GetComponent<RectTransform>()->SetAnchoredPosition({0, -100});
  Listen(item);
  Frame();
  Vec2 item_at{360, 640 + 200 - 100};
  Down(item_at);
  Move(item_at + Vec2{0, 5});  // within the threshold: still a tap
  Move(item_at + Vec2{0, 60});
  Up(item_at + Vec2{0, 60});
  EXPECT_EQ(log, (std::vector<std::string>{"Item.enter", "Item.down", "Item.exit", "Item.up"})) << "up, but no click";
  EXPECT_GT(content->GetComponent<RectTransform>()->anchoredPosition().y, 40) << "the list moved with the finger";
}

TEST_F(Routing, LongPressFiresOnceAfterHoldingAndNotWhenLeft) {
  GameObject* a = Box("A", kA, {200, 200});
  int longs = 0;
  auto* l = EventTriggerListener::Get(a);
  l->longPressTime = 0.5f;
  l->onLongPress = [&](GameObject* g) {
    EXPECT_EQ(g, a);
    ++longs;
  };
  Down(kA);
  Frames(20);
  EXPECT_EQ(longs, 0);
  Frames(20);
  EXPECT_EQ(longs, 1);
  Frames(60);
  EXPECT_EQ(longs, 1);
  Up(kA);
  Down(kA);
  Move(kNowhere);
  Frames(60);
  Up(kNowhere);
  EXPECT_EQ(longs, 1) << "held away from the element";
}

TEST_F(Routing, SelectOnPressThenUpdateSelectedEveryFrame) {
  GameObject* a = Box("A", kA, {200, 200});
  int selects = 0, updates = 0;
  auto* l = EventTriggerListener::Get(a);
  EXPECT_EQ(EventTriggerListener::Get(a), l) << "Get adds one listener only";
  l->onSelect = [&](GameObject*) { ++selects; };
  l->onUpdateSelect = [&](GameObject*) { ++updates; };
  Down(kA);
  Up(kA);
  EXPECT_EQ(selects, 1);
  int before = updates;
  Frames(5);
  EXPECT_EQ(updates - before, 5);
  Down(kNowhere);  // a press elsewhere takes the selection away
  before = updates;
  Frames(3);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(EventSystem::currentSelected(), nullptr);
}

TEST_F(Routing, HandlerThatThrowsIsLoggedAndOthersGoOn) {
  GameObject* a = Box("A", kA, {200, 200});
  auto* l = EventTriggerListener::Get(a);
  l->onDown = [](GameObject*) { throw std::runtime_error("boom"); };
  bool clicked = false;
  l->onClick = [&](GameObject*) { clicked = true; };
  Down(kA);
  Up(kA);
  EXPECT_TRUE(clicked);
}

TEST_F(Routing, HandlerDestroyingItsObjectEndsItsEvents) {
  GameObject* a = Box("A", kA, {200, 200});
  Listen(a);
  EventTriggerListener::Get(a)->onDown = [](GameObject* g) { Destroy(g); };
  Down(kA);
  Up(kA);
  EXPECT_EQ(log, (std::vector<std::string>{"A.enter"})) << "nothing reaches a destroyed object";
}

}  // namespace
