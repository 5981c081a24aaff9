// Pixels of the world pass on the offscreen renderer: where a sprite lands, how it is turned,
// tinted, cut and filled, and which of two overlapping visuals ends up on top.
#include <functional>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"
#include "render_fixture.h"

using namespace eng;
using namespace rendertest;

namespace {

// The quad picture placed at world (0.5, 0.5) covers canvas x 140..160, y 40..60; these points
// sit in the middle of its four quadrants and just outside it.
constexpr int L = 145, R = 155, T = 45, B = 55;

GameObject* QuadAt(Vec3 pos, GameObject* parent = nullptr) {
  auto* go = GameObject::Create("quad", parent);
  go->SetPosition(pos);
  go->AddComponent<SpriteRenderer>("Img/quad");
  return go;
}

struct SpriteCase {
  const char* what;
  std::function<void(GameObject*)> setup;  // given the quad at (0.5, 0.5)
  std::vector<Sample> samples;
};

TEST_F(RenderTest, SpritePlacementTurnTintAndFrames) {
  const std::vector<SpriteCase> cases = {
      {"as authored: a texture pixel is half a canvas pixel at 100 px a unit",
       [](GameObject*) {},
       {{L, T, kRed},
        {R, T, kGreen},
        {L, B, kBlue},
        {R, B, kWhite},
        {138, 50, kBlack},
        {162, 50, kBlack},
        {150, 38, kBlack}}},
      {"tint multiplies",
       [](GameObject* g) { g->GetComponent<SpriteRenderer>()->color = Color(0.5f, 1, 1); },
       {{L, T, 0x800000FF}, {R, B, 0x80FFFFFF}}},
      {"alpha blends over what is below",
       [](GameObject* g) { g->GetComponent<SpriteRenderer>()->color = Color(1, 1, 1, 0.5f); },
       {{L, T, 0x800000FF}, {R, T, 0x008000FF}}},
      {"flipX mirrors left and right",
       [](GameObject* g) { g->GetComponent<SpriteRenderer>()->flipX = true; },
       {{L, T, kGreen}, {R, T, kRed}, {L, B, kWhite}}},
      {"a negative scale mirrors like flipX",
       [](GameObject* g) {
         g->SetLocalScale(Vec3{-1, 1, 1});
       },
       {{L, T, kGreen}, {R, T, kRed}, {R, B, kBlue}}},
      {"both flips and a negative y scale: the same as flipX alone",
       [](GameObject* g) {
         auto* s = g->GetComponent<SpriteRenderer>();
         s->flipX = s->flipY = true;
         g->SetLocalScale(Vec3{1, -1, 1});
       },
       {{L, T, kGreen}, {R, T, kRed}, {R, B, kBlue}, {L, B, kWhite}}},
      {"flipY mirrors top and bottom",
       [](GameObject* g) { g->GetComponent<SpriteRenderer>()->flipY = true; },
       {{L, T, kBlue}, {R, B, kGreen}}},
      {"a quarter turn counter-clockwise",
       [](GameObject* g) { g->SetRotation(90); },
       {{L, B, kRed}, {L, T, kGreen}, {R, T, kWhite}, {R, B, kBlue}}},
      {"a slanted turn still covers the centre",
       [](GameObject* g) { g->SetRotation(30); },
       {{157, 52, kWhite}, {152, 43, kGreen}, {140, 41, kBlack}}},
      {"draw size in reference px",
       [](GameObject* g) {
         g->GetComponent<SpriteRenderer>()->drawSize = {40, 20};
       },
       {{133, T, kRed}, {167, B, kWhite}, {127, 50, kBlack}}},
      {"pivot at the bottom-left",
       [](GameObject* g) {
         g->GetComponent<SpriteRenderer>()->pivot = {0, 0};
       },
       {{153, 33, kRed}, {167, 47, kWhite}, {147, 47, kBlack}}},
      {"the parent's scale applies",
       [](GameObject* g) {
         auto* parent = GameObject::Create("parent");
         parent->SetLocalScale(2);
         g->SetParent(parent, false);
         g->SetLocalPosition({0.25f, 0.25f, 0});
       },
       {{135, 35, kRed}, {165, 65, kWhite}, {128, 50, kBlack}}},
      {"a sheet frame counts from 0",
       [](GameObject* g) { g->GetComponent<SpriteRenderer>()->SetPicture("Img/sheet_2x1#1"); },
       {{147, 50, kGreen}, {153, 50, kGreen}, {157, 50, kBlack}}},
      {"a disabled renderer draws nothing",
       [](GameObject* g) { g->GetComponent<SpriteRenderer>()->SetEnabled(false); },
       {{L, T, kBlack}}},
      {"scale 0 hides", [](GameObject* g) { g->SetLocalScale(0); }, {{L, T, kBlack}, {150, 50, kBlack}}},
      {"an empty picture is a solid rectangle of its draw size",
       [](GameObject* g) {
         auto* s = g->GetComponent<SpriteRenderer>();
         s->SetPicture("", {10, 10});
         s->color = Color::Hex(0x336699);
       },
       {{150, 50, 0x336699FF}, {143, 43, kBlack}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* q = QuadAt({0.5f, 0.5f, 0});
    c.setup(q);
    Draw();
    Expect(c.samples);
    DestroyImmediate(q->parent() ? q->parent() : q);
  }
}

TEST_F(RenderTest, CameraPositionAndSizeMoveTheView) {
  QuadAt({0.5f, 0.5f, 0});
  auto* cam = camera->GetComponent<Camera>();
  camera->SetPosition({0.5f, 0.5f, -10});
  Draw();
  Expect({{95, 95, kRed}, {105, 105, kWhite}});
  cam->shakeOffset = {-0.5f, 0};  // drawn only, the transform stays
  Draw();
  Expect({{145, 95, kRed}});
  cam->shakeOffset = {};
  cam->orthographicSize = 2;  // half the pixels per unit
  Draw();
  Expect({{97, 97, kRed}, {103, 103, kWhite}, {94, 94, kBlack}});
}

TEST_F(RenderTest, ClipsCutTheirSubtreeAndNestedClipsIntersect) {
  auto* board = GameObject::Create("board");
  board->AddComponent<SpriteClip>(Rect{-1, -1, 1.5f, 2});  // world x below 0.5: canvas x below 150
  QuadAt({0.5f, 0.5f, 0}, board);
  auto* outside = QuadAt({-0.5f, -0.5f, 0});  // not under the clip
  outside->GetComponent<SpriteRenderer>()->sortingOrder = 5;
  Draw();
  Expect({{L, T, kRed}, {L, B, kBlue}, {R, T, kBlack}, {R, B, kBlack}, {45, 145, kRed}, {55, 155, kWhite}});

  // A clip further down keeps world y below 0.5 (canvas y past 50) as well.
  auto* inner = GameObject::Create("inner", board);
  inner->AddComponent<SpriteClip>(Rect{-1, -1, 2, 1.5f});
  QuadAt({0.5f, 0.5f, 0}, inner)->GetComponent<SpriteRenderer>()->sortingOrder = 1;
  Draw();
  Expect({{L, B, kBlue}, {R, B, kBlack}});

  // Clips that don't meet hide everything below them.
  inner->GetComponent<SpriteClip>()->rect = {0.6f, 0.6f, 0.2f, 0.2f};
  GameObject* hidden = QuadAt({0.0f, 0.0f, 0}, inner);
  Draw();
  Expect({{95, 95, kBlack}, {105, 105, kBlack}});
  DestroyImmediate(hidden);
}

struct FillCase {
  const char* what;
  FillMethod method;
  FillOrigin origin;
  float amount;
  bool clockwise;
  std::vector<Sample> samples;
};

TEST_F(RenderTest, FillsShowPartOfTheSprite) {
  const FillCase cases[] = {
      {"horizontal half from the left",
       FillMethod::Horizontal,
       FillOrigin::Left,
       0.5f,
       true,
       {{L, T, kRed}, {L, B, kBlue}, {R, T, kBlack}, {R, B, kBlack}, {148, T, kRed}, {152, T, kBlack}}},
      {"horizontal quarter from the right",
       FillMethod::Horizontal,
       FillOrigin::Right,
       0.25f,
       true,
       {{158, T, kGreen}, {R - 2, T, kBlack}, {L, T, kBlack}}},
      {"vertical half from the bottom",
       FillMethod::Vertical,
       FillOrigin::Bottom,
       0.5f,
       true,
       {{L, B, kBlue}, {R, B, kWhite}, {L, T, kBlack}}},
      {"vertical half from the top", FillMethod::Vertical, FillOrigin::Top, 0.5f, true, {{L, T, kRed}, {L, B, kBlack}}},
      {"radial quarter clockwise from the top",
       FillMethod::Radial,
       FillOrigin::Top,
       0.25f,
       true,
       {{157, 43, kGreen}, {143, 43, kBlack}, {157, 57, kBlack}, {143, 57, kBlack}}},
      {"radial quarter counter-clockwise from the top",
       FillMethod::Radial,
       FillOrigin::Top,
       0.25f,
       false,
       {{143, 43, kRed}, {157, 43, kBlack}}},
      {"radial three quarters clockwise from the top",
       FillMethod::Radial,
       FillOrigin::Top,
       0.75f,
       true,
       {{157, 43, kGreen}, {157, 57, kWhite}, {143, 57, kBlue}, {143, 43, kBlack}}},
      {"radial 0.6 from the right: past the bottom-left corner",
       FillMethod::Radial,
       FillOrigin::Right,
       0.6f,
       true,
       {{157, 57, kWhite}, {143, 57, kBlue}, {141, 48, kRed}, {143, 43, kBlack}, {157, 43, kBlack}}},
      {"nothing at 0", FillMethod::Horizontal, FillOrigin::Left, 0, true, {{L, T, kBlack}, {R, B, kBlack}}},
      {"everything at 1", FillMethod::Radial, FillOrigin::Bottom, 1, true, {{L, T, kRed}, {R, B, kWhite}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* q = QuadAt({0.5f, 0.5f, 0});
    q->AddComponent<SpriteFill>(c.method, c.origin, c.amount)->clockwise = c.clockwise;
    Draw();
    Expect(c.samples);
    DestroyImmediate(q);
  }
}

struct SortCase {
  const char* what;
  const char* layer_a;
  int order_a;
  const char* layer_b;
  int order_b;
  uint32_t top;  // a is red and made first, b is green
};

TEST_F(RenderTest, SortingLayerThenOrderThenHierarchy) {
  const SortCase cases[] = {
      {"same layer and order: the later object is on top", "Default", 0, "Default", 0, kGreen},
      {"a higher order is on top", "Default", 1, "Default", 0, kRed},
      {"negative orders sort too", "Default", -1, "Default", -2, kRed},
      {"the layer outranks the order", "Bubble", 0, "Default", 99, kRed},
      {"layers in their registered order", "Background", 5, "Board", -5, kGreen},
      {"an unknown layer draws as Default", "NoSuchLayer", 1, "Default", 0, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = GameObject::Create("a");
    auto* sa = a->AddComponent<SpriteRenderer>("", Vec2{20, 20});
    sa->color = Color::Hex(0xFF0000);
    sa->SetSortingLayer(c.layer_a);
    sa->sortingOrder = c.order_a;
    auto* b = GameObject::Create("b");
    auto* sb = b->AddComponent<SpriteRenderer>("", Vec2{20, 20});
    sb->color = Color::Hex(0x00FF00);
    sb->SetSortingLayer(c.layer_b);
    sb->sortingOrder = c.order_b;
    Draw();
    Expect({{100, 100, c.top}});
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
}

TEST_F(RenderTest, ChildrenDrawAfterParentsAndSiblingsInOrder) {
  auto* parent = GameObject::Create("parent");
  parent->AddComponent<SpriteRenderer>("", Vec2{40, 40})->color = Color::Hex(0xFF0000);
  auto* first = GameObject::Create("first", parent);
  first->AddComponent<SpriteRenderer>("", Vec2{20, 20})->color = Color::Hex(0x00FF00);
  auto* second = GameObject::Create("second", parent);
  second->AddComponent<SpriteRenderer>("", Vec2{10, 10})->color = Color::Hex(0x0000FF);
  Draw();
  Expect({{100, 100, kBlue}, {93, 100, kGreen}, {85, 100, kRed}});
  second->SetAsFirstSibling();
  second->GetComponent<SpriteRenderer>()->drawSize = {30, 30};
  Draw();
  Expect({{100, 100, kGreen}, {88, 100, kBlue}});
}

class PoseForTest : public SkeletonAnimation {
 public:
  void Set(const SkeletonPose& p) { pose_ = p; }
};

TEST_F(RenderTest, SkeletonPoseDrawsOnTheObjectAboveItsSprite) {
  auto* go = GameObject::Create("elf");
  go->SetPosition({0.25f, 0.25f, 0});
  auto* base = go->AddComponent<SpriteRenderer>("", Vec2{60, 60});
  base->color = Color::Hex(0x808080);
  base->SetSortingLayer("Bubble");
  auto* other = GameObject::Create("later, lower layer");
  other->SetPosition({0.5f, 0.5f, 0});
  other->AddComponent<SpriteRenderer>("", Vec2{60, 60})->color = Color::Hex(0x00FFFF);
  auto* skel = go->AddComponent<PoseForTest>();
  SkeletonPose pose;
  pose.picture = "Img/quad";
  pose.offset = {0.25f, 0.25f};
  pose.rotation = 90;
  skel->Set(pose);
  Draw();
  Expect({{L, B, kRed}, {R, T, kWhite}, {137, 50, 0x808080FF}});
  pose.alpha = 0;
  skel->Set(pose);
  Draw();
  Expect({{L, B, 0x808080FF}});
}

TEST_F(RenderTest, ParticlesAndDotsDraw) {
  ParticleEffect fx;
  fx.name = "dot";
  fx.count = 1;
  fx.lifetime = 10;
  fx.sizeStart = fx.sizeEnd = 0.2f;
  fx.colorStart = fx.colorEnd = Color::Hex(0x0000FF);
  auto* go = GameObject::Create("fx");
  go->SetPosition({0.5f, 0.5f, 0});
  auto* em = go->AddComponent<ParticleEmitter>();
  em->SetEffect(fx);
  em->Play();
  ASSERT_EQ(em->particleCount(), 1);

  auto* line = GameObject::Create("aim")->AddComponent<DottedLine>("", Vec2{4, 4});
  line->points = {{-0.5f, -0.5f}, {0.5f, -0.5f}};
  line->spacing = 0.5f;
  line->color = Color::Hex(0xFFFF00);
  Draw();
  Expect({{L, T, kBlue},
          {R, B, kBlue},
          {50, 150, 0xFFFF00FF},
          {100, 150, 0xFFFF00FF},
          {150, 150, 0xFFFF00FF},
          {75, 150, kBlack}});
}

TEST_F(RenderTest, MissingPicturesAndOffCanvasSpritesAreCountedNotDrawn) {
  Log::ResetCounts();
  auto* lost = GameObject::Create("lost");
  lost->AddComponent<SpriteRenderer>("Img/nope");
  QuadAt({5, 5, 0});
  WorldDrawStats s = Draw();
  EXPECT_EQ(s.missing, 1);
  EXPECT_EQ(s.culled, 1);
  EXPECT_EQ(s.quads, 0);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);  // once, not once a frame
  Draw();
  EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST(DottedLine, DotsFollowThePolylineAtEvenSpacing) {
  DottedLine d;
  d.points = {{0, 0}, {1, 0}, {1, 1}};
  d.spacing = 0.4f;
  d.phase = 0.1f;
  const std::vector<Vec2> dots = d.DotPositions();
  const std::vector<Vec2> want = {{0.1f, 0}, {0.5f, 0}, {0.9f, 0}, {1, 0.3f}, {1, 0.7f}};
  ASSERT_EQ(dots.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(dots[i].x, want[i].x, 1e-5) << i;
    EXPECT_NEAR(dots[i].y, want[i].y, 1e-5) << i;
  }
  d.maxDots = 2;
  EXPECT_EQ(d.DotPositions().size(), 2u);
  d.points.resize(1);
  EXPECT_TRUE(d.DotPositions().empty());
}

}  // namespace
