// The canvas→screen mapping, rectangles placed by anchors and pivots, and layout groups.
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace eng;

namespace {

void ExpectNear(Vec2 a, Vec2 b, const std::string& what, float tol = 0.01f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}

TEST(CanvasToScreen, FitsAndLetterboxesForWindowSizes) {
  struct Case {
    Vec2 output;
    CanvasScaleMode mode;
    float scale;
    Vec2 offset, size;
  };
  const Vec2 ref{720, 1280};
  const Case cases[] = {
      {{720, 1280}, CanvasScaleMode::Fit, 1, {0, 0}, ref},
      {{540, 960}, CanvasScaleMode::Fit, 0.75f, {0, 0}, ref},
      {{1080, 1280}, CanvasScaleMode::Fit, 1, {180, 0}, ref},  // wide: bars left and right
      {{720, 1600}, CanvasScaleMode::Fit, 1, {0, 160}, ref},   // tall: bars above and below
      {{1440, 1280}, CanvasScaleMode::Fit, 1, {360, 0}, ref},
      {{720, 1600}, CanvasScaleMode::MatchWidth, 1, {0, 0}, {720, 1600}},
      {{1080, 1280}, CanvasScaleMode::MatchHeight, 1, {0, 0}, {1080, 1280}},
      {{360, 1280}, CanvasScaleMode::MatchWidth, 0.5f, {0, 0}, {720, 2560}},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(int(c.output.x)) + "x" + std::to_string(int(c.output.y)) + " mode " +
                       std::to_string(int(c.mode));
    CanvasMapping m = CanvasToScreen(ref, c.output, c.mode);
    EXPECT_NEAR(m.scale, c.scale, 1e-5f) << what;
    ExpectNear(m.offset, c.offset, what);
    ExpectNear(m.size, c.size, what);
    // Canvas origin is bottom-left, screen origin top-left.
    ExpectNear(m.ToScreen({0, 0}), {c.offset.x, c.offset.y + c.size.y * c.scale}, what + " bottom-left");
    ExpectNear(m.ToScreen({m.size.x, m.size.y}), {c.offset.x + c.size.x * c.scale, c.offset.y}, what + " top-right");
    ExpectNear(m.ToCanvas(m.ToScreen({123, 456})), {123, 456}, what + " round trip");
  }
  static_assert(CanvasToScreen({720, 1280}, {360, 640}).scale == 0.5f, "usable at compile time");
}

TEST(CanvasToScreen, DegenerateSizesDoNotDivideByZero) {
  CanvasMapping m = CanvasToScreen({720, 1280}, {0, 0});
  EXPECT_EQ(m.scale, 1);
  EXPECT_EQ(m.size, Vec2(720, 1280));
}

class RectTest : public test::UiTest {
 protected:
  // A 400×200 parent centred on the canvas: its canvas rect is (160, 540)-(560, 740).
  GameObject* Parent() {
    GameObject* p = CreateUiObject("Parent", canvas_obj, {400, 200});
    return p;
  }
};

TEST_F(RectTest, AnchorsAndPivotsPlaceTheRect) {
  struct Case {
    const char* name;
    Vec2 amin, amax, pivot, pos, size;
    Rect expected;  // canvas px: x, y = bottom-left
  };
  const Case cases[] = {
      {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615, 100, 50}},
      {"bottom-left point, pivot corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {170, 560, 100, 50}},
      {"top-right point, pivot corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {450, 670, 100, 50}},
      {"top-centre, pivot top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {100, 50}, {310, 680, 100, 50}},
      {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {160, 540, 400, 200}},
      {"stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -40}, {175, 560, 380, 160}},
      {"stretch horizontally, top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {160, 710, 400, 30}},
      {"stretch vertically, pivot right", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {40, 0}, {520, 540, 40, 200}},
  };
  GameObject* parent = Parent();
  for (const Case& c : cases) {
    GameObject* go = CreateUiObject(c.name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = c.amin;
    rt->anchorMax = c.amax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.size;
    rt->SetAnchoredPosition(c.pos);
    Vec2 corners[4];
    rt->GetCanvasCorners(corners);
    ExpectNear(corners[0], {c.expected.x, c.expected.y}, c.name);
    ExpectNear(corners[2], {c.expected.x + c.expected.w, c.expected.y + c.expected.h}, c.name);
    ExpectNear(rt->anchoredPosition(), c.pos, std::string(c.name) + " keeps its anchored position");
  }
}

TEST_F(RectTest, MovingByLocalPositionMovesTheAnchoredPosition) {
  GameObject* parent = Parent();
  GameObject* go = CreateUiObject("Child", parent, {50, 50});
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchor({0, 0});
  rt->SetAnchoredPosition({30, 40});
  // The parent's pivot is its centre: the anchor (its bottom-left) is at (-200, -100).
  ExpectNear(go->localPosition().xy(), {-170, -60}, "localPosition follows the anchored position");
  go->SetLocalPosition({16, 95, 0});  // as game code and tweens move things
  ExpectNear(rt->anchoredPosition(), {216, 195}, "anchored position follows localPosition");
  ExpectNear(rt->LocalToCanvasPoint({0, 0}), {360 + 16, 640 + 95}, "the pivot is where it was put");
}

TEST_F(RectTest, ScaleAndRotationApplyAboutThePivot) {
  GameObject* go = CreateUiObject("Btn", canvas_obj, {100, 40});
  go->SetLocalScale(0.5f);
  Vec2 c[4];
  go->GetComponent<RectTransform>()->GetCanvasCorners(c);
  ExpectNear(c[0], {335, 630}, "scaled bottom-left");
  go->SetLocalScale(1);
  go->SetLocalRotation(90);
  go->GetComponent<RectTransform>()->GetCanvasCorners(c);
  ExpectNear(c[0], {380, 590}, "rotated bottom-left", 0.05f);
}

TEST_F(RectTest, ReferenceChangedAtRunTimeRelaysStretchedChildren) {
  GameObject* top_bar = CreateUiObject("TopBar", canvas_obj);
  auto* rt = top_bar->GetComponent<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 100};
  rt->SetAnchoredPosition({0, 0});
  std::vector<UiNode> nodes;
  UiSystem::Collect({720, 1280}, nodes);
  Vec2 c[4];
  rt->GetCanvasCorners(c);
  ExpectNear(c[1], {0, 1280}, "top-left before");
  canvas->SetReferenceResolution({720, 1500});  // a tall screen's canvas
  UiSystem::Collect({720, 1500}, nodes);
  rt->GetCanvasCorners(c);
  ExpectNear(c[1], {0, 1500}, "top bar still at the top");
  ExpectNear(c[2], {720, 1500}, "and still full width");
  ExpectNear(rt->anchoredPosition(), {0, 0}, "anchored position unchanged");
}

TEST_F(RectTest, LayoutGroupsPlaceChildren) {
  GameObject* col = CreateUiObject("Column", canvas_obj, {300, 600});
  auto* v = col->AddComponent<VerticalLayoutGroup>();
  v->padding = {10, 10, 20, 0};
  v->spacing = 5;
  v->childAlignment = TextAlign::UpperCenter;
  std::vector<GameObject*> kids;
  for (float h : {100.0f, 50.0f, 80.0f}) kids.push_back(CreateUiObject("row", col, {200, h}));
  GameObject* hidden = CreateUiObject("hidden", col, {200, 500});
  hidden->SetActive(false);
  std::vector<UiNode> nodes;
  UiSystem::Collect({720, 1280}, nodes);
  // Column top at 640 + 300 = 940; rows start 20 below, 5 apart, centred horizontally.
  float tops[] = {920, 815, 760};
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 c[4];
    kids[i]->GetComponent<RectTransform>()->GetCanvasCorners(c);
    ExpectNear(c[1], {260, tops[i]}, "row " + std::to_string(i) + " top-left");
  }

  GameObject* grid = CreateUiObject("Grid", canvas_obj, {516, 400});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->cellSize = {250, 162};
  g->spacing = {16, 10};
  g->fitHeight = true;
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(CreateUiObject("cell", grid));
  UiSystem::Collect({720, 1280}, nodes);
  EXPECT_EQ(g->Columns(516, 5), 2);
  EXPECT_NEAR(grid->GetComponent<RectTransform>()->size().y, 3 * 162 + 2 * 10, 0.01f) << "fits its rows";
  Vec2 c0[4], c3[4];
  cells[0]->GetComponent<RectTransform>()->GetCanvasCorners(c0);
  cells[3]->GetComponent<RectTransform>()->GetCanvasCorners(c3);
  ExpectNear(c3[1] - c0[1], {266, -172}, "cell 3 is second column, second row");
  ExpectNear(cells[3]->GetComponent<RectTransform>()->size(), {250, 162}, "cells take the cell size");
}

}  // namespace
