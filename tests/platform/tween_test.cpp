// Tweens and eases: timing against stepped frames, loops, kills, targets that die, time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/colorable.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"

using namespace eng;

namespace {

// Every frame is exactly 1/16 s, so times that are multiples of it land on frame ends exactly.
constexpr double kDt = 1.0 / 16;

class Swatch : public Component, public Colorable {
 public:
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  Color color{0.2f, 0.4f, 0.6f, 1.0f};
};

// Counts every callback a tween can fire.
struct Calls {
  int start = 0, update = 0, step = 0, complete = 0, kill = 0;
  int total() const { return start + update + step + complete + kill; }
  template <class H>
  H& Watch(H& h) {
    h.OnStart([this] { ++start; })
        .OnUpdate([this] { ++update; })
        .OnStepComplete([this] { ++step; })
        .OnComplete([this] { ++complete; })
        .OnKill([this] { ++kill; });
    return h;
  }
};

class TweenTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      e.Tick(kDt);
    }
  }
  GameObject* Obj(const char* name, float x = 0) {
    auto* o = GameObject::Create(name);
    o->SetLocalPosition({x, 0, 0});
    return o;
  }
  // A sequence piece that notes "name+frame" when it starts and "name-frame" when it ends.
  Tween Piece(const char* name, float duration) {
    return Tween::To(0, 1, duration, [](float) {})
        .OnStart([this, name] { log.push_back(std::string(name) + "+" + std::to_string(frame)); })
        .OnComplete([this, name] { log.push_back(std::string(name) + "-" + std::to_string(frame)); });
  }
  std::function<void()> At(const char* name) {
    return [this, name] { log.push_back(name + std::to_string(frame)); };
  }
  Engine e;
  int frame = 0;
  std::vector<std::string> log;
};

float X(GameObject* o) { return o->localPosition().x; }

// ------------------------------------------------------------------ eases

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndKnowsItsName) {
  for (Ease ease : kAllEases) {
    SCOPED_TRACE(std::string(EaseName(ease)));
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << "progress outside 0..1 is clamped";
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    EXPECT_EQ(ParseEase(EaseName(ease)), ease);
  }
  EXPECT_FALSE(ParseEase("outquad").has_value()) << "names are exact";
}

TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
      {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first landing
      {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

// ------------------------------------------------------------------ start and end values

TEST_F(TweenTest, StartAndEndValues) {
  struct Case {
    const char* name;
    std::function<Tween(GameObject*)> make;  // the object starts at x = 2; 0.5 s
    float half, end;
  };
  const Case cases[] = {
      {"default ease is OutQuad", [](GameObject* o) { return Tween::LocalMoveX(o, 6, 0.5f); }, 5, 6},
      {"relative", [](GameObject* o) { return Tween::LocalMoveX(o, 4, 0.5f).SetEase(Ease::Linear).SetRelative(); }, 4,
       6},
      {"By factory",
       [](GameObject* o) {
         return Tween::LocalMoveBy(o, {4, 0, 0}, 0.5f).SetEase(Ease::Linear);
       },
       4, 6},
      {"From() runs back", [](GameObject* o) { return Tween::LocalMoveX(o, 6, 0.5f).SetEase(Ease::Linear).From(); }, 4,
       2},
      {"From(value)", [](GameObject* o) { return Tween::LocalMoveX(o, 6, 0.5f).SetEase(Ease::Linear).From(0.0f); }, 3,
       6},
      {"relative From()",
       [](GameObject* o) { return Tween::LocalMoveX(o, 4, 0.5f).SetEase(Ease::Linear).SetRelative().From(); }, 4, 2},
      {"values read at start, after the delay",
       [](GameObject* o) {
         auto t = Tween::LocalMoveX(o, 6, 0.25f).SetEase(Ease::Linear).SetDelay(0.25f);
         Tween::LocalMoveX(o, 4, 0.125f);  // moves it away during the delay
         return t;
       },
       4, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = Obj("o", 2);
    Tween t = c.make(o);
    Frames(4);
    EXPECT_NEAR(X(o), c.half, 1e-5f);
    Frames(4);
    EXPECT_FLOAT_EQ(X(o), c.end);
    EXPECT_FALSE(t.IsActive());
    DestroyImmediate(o);
  }
}

TEST_F(TweenTest, ColourAndAlphaGoThroughTheColorableComponent) {
  auto* o = Obj("sprite");
  auto* sw = o->AddComponent<Swatch>();
  Tween::Fade(o, 0.5f, 0.25f).SetEase(Ease::Linear);
  Frames(2);
  EXPECT_EQ(sw->color, (Color{0.2f, 0.4f, 0.6f, 0.75f})) << "a fade leaves the colour alone";
  Frames(2);
  Tween::Tint(sw, Color{1, 0, 0, 1}, 0.25f).SetEase(Ease::Linear).From(Color{0, 0, 0, 0});
  Frames(2);
  EXPECT_EQ(sw->color, (Color{0.5f, 0, 0, 0.5f}));

  std::string logged;
  const int hook = Log::AddHook([&](LogLevel, const std::string& m, const std::string&) { logged += m; });
  Tween missing = Tween::Tint(Obj("bare"), Color::White(), 1.0f);
  Log::RemoveHook(hook);
  EXPECT_FALSE(missing.IsActive());
  EXPECT_NE(logged.find("'bare'"), std::string::npos) << logged;
  missing.SetEase(Ease::InQuad).Kill();  // an empty handle takes every call
}

TEST_F(TweenTest, NumbersThroughGetterSetterOrCallback) {
  float value = 10;
  Tween::To(value, 20, 0.5f).SetEase(Ease::Linear);
  std::vector<float> seen;
  Tween::To(1, 0, 0.25f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Frames(4);
  EXPECT_FLOAT_EQ(value, 15);
  EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
  Frames(4);
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_EQ(seen.size(), 4u) << "a finished tween calls nothing";
}

// ------------------------------------------------------------------ paths

TEST(PathCurve, PassesThroughItsPoints) {
  const std::vector<Vec3> pts = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, -1, 0}};
  struct Case {
    PathType type;
    int resolution;
    bool bends;  // leaves the straight line between its points
  };
  const Case cases[] = {
      {PathType::Linear, 20, false}, {PathType::CatmullRom, 20, true}, {PathType::CatmullRom, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type == PathType::Linear ? "linear" : "catmull-rom res " + std::to_string(c.resolution));
    PathCurve curve(pts, c.type, c.resolution);
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec3 p = curve.At(curve.PointFraction(i));
      EXPECT_NEAR(Vec3::Distance(p, pts[i]), 0.0f, 1e-4f) << "point " << i;
    }
    // Halfway (by length) between points 1 and 2, which lie on the line y = 2.
    const Vec3 mid = curve.At(0.5f * (curve.PointFraction(1) + curve.PointFraction(2)));
    if (c.bends)
      EXPECT_GT(std::fabs(mid.y - 2.0f), 0.05f);
    else
      EXPECT_NEAR(mid.y, 2.0f, 1e-5f);
  }
}

TEST_F(TweenTest, PathTweenStartsAtTheObjectAndEndsOnTheLastPoint) {
  auto* o = Obj("dot", 1);
  std::vector<Vec3> seen;
  // The first waypoint repeats the start and is skipped rather than making a zero-length span.
  Tween::Path(o, {{1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
    seen.push_back(o->position());
  });
  Frames(8);
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(o->position(), (Vec3{3, 0, 0}));
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].x, seen[i - 1].x) << "no turning back at a point";
}

// ------------------------------------------------------------------ punch and shake

TEST_F(TweenTest, PunchAndShakeAddOnTopAndLeaveNoOffset) {
  struct Case {
    const char* name;
    std::function<Tween(GameObject*)> make;  // 0.5 s on local y / scale / rotation
    bool killMidway;
  };
  const Case cases[] = {
      {"punch position",
       [](GameObject* o) {
         return Tween::PunchPosition(o, {0, 1, 0}, 0.5f);
       },
       false},
      {"punch position killed",
       [](GameObject* o) {
         return Tween::PunchPosition(o, {0, 1, 0}, 0.5f);
       },
       true},
      {"shake position",
       [](GameObject* o) {
         return Tween::ShakePosition(o, 0.5f, {0, 1, 0});
       },
       false},
      {"shake position killed",
       [](GameObject* o) {
         return Tween::ShakePosition(o, 0.5f, {0, 1, 0});
       },
       true},
      {"punch scale killed",
       [](GameObject* o) {
         return Tween::PunchScale(o, {0.5f, 0.5f, 0}, 0.5f);
       },
       true},
      {"shake rotation", [](GameObject* o) { return Tween::ShakeRotation(o, 0.5f, 30); }, false},
      {"shake scale killed",
       [](GameObject* o) {
         return Tween::ShakeScale(o, 0.5f, {0.3f, 0.3f, 0});
       },
       true},
      {"punch rotation killed", [](GameObject* o) { return Tween::PunchRotation(o, 45, 0.5f); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = Obj("o");
    Tween::LocalMoveX(o, 1, 0.5f).SetEase(Ease::Linear);  // another writer at the same time
    Tween t = c.make(o);
    float biggest = 0;
    for (int i = 0; i < 3; ++i) {
      Frames(1);
      biggest = std::max(
          {biggest, std::fabs(o->localPosition().y), std::fabs(o->localScale().x - 1), std::fabs(o->localRotation())});
    }
    EXPECT_GT(biggest, 0.01f) << "it moved";
    EXPECT_LE(biggest, 45.0f);
    if (c.killMidway) t.Kill();
    Frames(5);
    EXPECT_FLOAT_EQ(X(o), 1.0f) << "the other tween's move is kept";
    EXPECT_NEAR(o->localPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(o->localScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(o->localRotation(), 0.0f, 1e-4f);
    DestroyImmediate(o);
  }
}

// ------------------------------------------------------------------ loops

TEST_F(TweenTest, LoopsEndWhereTheirTypeSays) {
  struct Case {
    LoopType type;
    int loops;
    float duration;
    int frames;
    float x;  // 0 -> 1 linear
    int steps, completes;
    bool active;
  };
  const Case cases[] = {
      {LoopType::Restart, 3, 0.25f, 12, 1.0f, 3, 1, false},
      {LoopType::Restart, 3, 0.25f, 5, 0.25f, 1, 0, true},  // time left over goes into the next loop
      {LoopType::Restart, 2, 0.3f, 5, 0.0125f / 0.3f, 1, 0, true},
      {LoopType::Yoyo, 2, 0.25f, 8, 0.0f, 2, 1, false},
      {LoopType::Yoyo, 2, 0.25f, 6, 0.5f, 1, 0, true},
      {LoopType::Yoyo, 3, 0.25f, 12, 1.0f, 3, 1, false},
      {LoopType::Incremental, 3, 0.25f, 12, 3.0f, 3, 1, false},
      {LoopType::Incremental, 3, 0.25f, 6, 1.5f, 1, 0, true},
      {LoopType::Restart, -1, 0.25f, 100, 1.0f, 25, 0, true},  // never completes
      {LoopType::Yoyo, -1, 0.25f, 18, 0.5f, 4, 0, true},
      {LoopType::Restart, 3, 0.0f, 2, 1.0f, 1, 1, false},  // zero length: one step, loops ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops << " frames "
                                      << c.frames << " duration " << c.duration);
    auto* o = Obj("o");
    Calls calls;
    Tween t = Tween::LocalMoveX(o, 1, c.duration).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    calls.Watch(t);
    Frames(c.frames);
    EXPECT_NEAR(X(o), c.x, 1e-5f);
    EXPECT_EQ(calls.step, c.steps);
    EXPECT_EQ(calls.complete, c.completes);
    EXPECT_EQ(t.IsActive(), c.active);
    EXPECT_EQ(calls.start, 1);
    DestroyImmediate(o);
  }
}

// ------------------------------------------------------------------ kill

TEST_F(TweenTest, KillSkipsCompletionUnlessAsked) {
  struct Case {
    const char* name;
    int loops;   // of a 0.25 s yoyo, 0 -> 1
    int frames;  // before the kill
    bool complete;
    float x;
    int steps, completes;
  };
  const Case cases[] = {
      {"Kill() stops where it is", 1, 2, false, 0.5f, 0, 0},
      {"Kill(true) jumps to the end", 1, 2, true, 1.0f, 1, 1},
      {"Kill(true) of a yoyo ends its last loop", 3, 6, true, 1.0f, 3, 1},
      {"Kill(true) of an endless one ends the current loop", -1, 6, true, 0.0f, 2, 0},
      {"... or the loop that just ended", -1, 8, true, 0.0f, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = Obj("o");
    Calls calls;
    Tween t = Tween::LocalMoveX(o, 1, 0.25f).SetEase(Ease::Linear).SetLoops(c.loops, LoopType::Yoyo);
    calls.Watch(t);
    Frames(c.frames);
    t.Kill(c.complete);
    Frames(4);
    EXPECT_FLOAT_EQ(X(o), c.x);
    EXPECT_EQ(calls.step, c.steps);
    EXPECT_EQ(calls.complete, c.completes);
    EXPECT_EQ(calls.kill, 1);
    EXPECT_FALSE(t.IsActive());
    DestroyImmediate(o);
  }
}

TEST_F(TweenTest, KillingASequenceSkipsOrRunsWhatIsLeft) {
  struct Case {
    bool complete;
    float ax, bx;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {false, 0.5f, 0.0f, {"A kill", "B kill", "seq kill"}},
      {true, 1.0f, 1.0f, {"A done", "cb", "B done", "seq done", "A kill", "B kill", "seq kill"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.complete ? "Kill(true)" : "Kill()");
    std::vector<std::string> log;
    auto note = [&log](std::string what) { return [&log, what] { log.push_back(what); }; };
    auto* a = Obj("a");
    auto* b = Obj("b");
    Sequence s =
        Sequence::Create()
            .Append(
                Tween::LocalMoveX(a, 1, 0.25f).SetEase(Ease::Linear).OnComplete(note("A done")).OnKill(note("A kill")))
            .AppendCallback(note("cb"))
            .Append(Tween::LocalMoveX(b, 1, 0.25f).OnComplete(note("B done")).OnKill(note("B kill")))
            .OnComplete(note("seq done"))
            .OnKill(note("seq kill"));
    Frames(2);
    s.Kill(c.complete);
    Frames(6);
    EXPECT_FLOAT_EQ(X(a), c.ax);
    EXPECT_FLOAT_EQ(X(b), c.bx);
    EXPECT_EQ(log, c.log);
    DestroyImmediate(a);
    DestroyImmediate(b);
  }
}

TEST_F(TweenTest, KillTweensOfFindsEveryTweenOfTheObject) {
  auto* o = Obj("bubble");
  auto* sw = o->AddComponent<Swatch>();
  auto* other = Obj("other");
  Calls calls;
  Tween a = Tween::LocalMoveX(o, 1, 1.0f).SetEase(Ease::Linear);
  Tween b = Tween::Fade(sw, 0.0f, 1.0f).SetEase(Ease::Linear);  // on a component of it
  Tween c = Tween::LocalMoveX(other, 1, 1.0f).SetLink(o);       // linked to it
  Tween d = Tween::LocalMoveX(other, 1, 1.0f);
  calls.Watch(a);
  Frames(8);
  EXPECT_TRUE(Tween::IsTweening(o));
  EXPECT_EQ(Tween::KillTweensOf(o), 3);
  Frames(8);
  EXPECT_FLOAT_EQ(X(o), 0.5f);
  EXPECT_FLOAT_EQ(sw->color.a, 0.5f);
  EXPECT_EQ(calls.complete, 0);
  EXPECT_FALSE(a.IsActive() || b.IsActive() || c.IsActive());
  EXPECT_FALSE(Tween::IsTweening(o));
  EXPECT_TRUE(!d.IsActive() && X(other) == 1.0f) << "the unrelated tween ran to its end";
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe) {
  auto* o = Obj("o");
  int a_updates = 0, c_updates = 0, made_updates = 0;
  Tween a = Tween::LocalMoveX(o, 1, 1.0f);
  a.OnUpdate([&] {
    if (++a_updates == 2) a.Kill();  // itself
  });
  Tween c, made;
  Tween b = Tween::LocalMoveX(Obj("b"), 1, 0.125f).SetLoops(-1).OnStepComplete([&] {
    if (made.IsActive()) return;
    c.Kill();  // a later one, this very phase
    made = Tween::To(0, 1, 1.0f, [&](float) { ++made_updates; });
    made.OnUpdate([&] { Tween::KillTweensOf(o, true); });
  });
  c = Tween::LocalMoveY(o, 1, 1.0f).OnUpdate([&] { ++c_updates; });
  Tween cleaner = Tween::LocalMoveX(Obj("d"), 1, 0.25f).OnComplete([&] {
    Tween::KillTweensOf(o, true);
    e.tweens().Clear();  // even everything, while the phase runs
  });
  Frames(2);  // b's first loop ends: c is killed before it advances, `made` waits for the next phase
  EXPECT_EQ(a_updates, 2);
  EXPECT_EQ(c_updates, 1);
  EXPECT_EQ(made_updates, 0);
  Frames(1);
  EXPECT_EQ(made_updates, 1);
  Frames(2);
  EXPECT_EQ(a_updates, 2);
  EXPECT_EQ(e.tweens().ActiveCount(), 0u);
  Frames(2);
}

// ------------------------------------------------------------------ targets that die

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
  struct Case {
    const char* name;
    // Makes the tween on a fresh object; returns what to destroy.
    std::function<Object*(GameObject* o, Tween& t)> make;
  };
  const Case cases[] = {
      {"object",
       [](GameObject* o, Tween& t) {
         t = Tween::LocalMoveX(o, 1, 1.0f);
         return o;
       }},
      {"child of a destroyed parent",
       [](GameObject* o, Tween& t) {
         t = Tween::Scale(GameObject::Create("kid", o), 2.0f, 1.0f);
         return o;
       }},
      {"colour component",
       [](GameObject* o, Tween& t) {
         auto* sw = o->AddComponent<Swatch>();
         t = Tween::Fade(sw, 0.0f, 1.0f);
         return sw;
       }},
      {"linked object",
       [](GameObject* o, Tween& t) {
         t = Tween::To(0, 1, 1.0f, [](float) {}).SetLink(o);
         return o;
       }},
      {"path",
       [](GameObject* o, Tween& t) {
         t = Tween::Path(o, {{1, 1, 0}, {2, 0, 0}}, 1.0f);
         return o;
       }},
      {"shake",
       [](GameObject* o, Tween& t) {
         t = Tween::ShakePosition(o, 1.0f, {1, 1, 0});
         return o;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* o = Obj("victim");
    Ref<GameObject> alive(o);
    Tween t;
    Object* doomed = c.make(o, t);
    Calls calls;
    calls.Watch(t);
    t.SetLoops(-1);
    Frames(2);
    if (auto* go = dynamic_cast<GameObject*>(doomed))
      Destroy(go);
    else
      Destroy(static_cast<Component*>(doomed));
    Frames(1);  // the destroy happens at the end of this frame
    const int before = calls.total();
    t.Restart();
    t.Kill(true);  // before the next tween phase has noticed: still nothing is written or called
    Frames(3);
    EXPECT_EQ(calls.total(), before) << "no callback once the target is gone";
    EXPECT_EQ(calls.kill, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(e.tweens().ActiveCount(), 0u);
    if (alive) DestroyImmediate(alive.get());
  }
}

TEST_F(TweenTest, ASequenceGoesOnWhenOneOfItsTargetsDies) {
  auto* doomed = Obj("doomed");
  auto* kept = Obj("kept");
  Calls doomed_calls;
  int done = 0;
  Tween dying = Tween::LocalMoveX(doomed, 1, 0.5f);
  doomed_calls.Watch(dying);
  Sequence::Create()
      .Append(dying)
      .Join(Tween::LocalMoveX(kept, 1, 0.5f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveY(kept, 1, 0.25f))
      .OnComplete([&] { ++done; });
  Frames(2);
  Destroy(doomed);
  Frames(1);
  const int before = doomed_calls.total();
  Frames(9);
  EXPECT_EQ(doomed_calls.total(), before);
  EXPECT_EQ(kept->localPosition(), (Vec3{1, 1, 0}));
  EXPECT_EQ(done, 1);
}

// ------------------------------------------------------------------ sequences

TEST_F(TweenTest, SequencePlacesEachPieceAtItsTime) {
  auto* a = Obj("a");
  Sequence s = Sequence::Create();
  s.Append(Tween::LocalMoveX(a, 1, 0.5f).SetEase(Ease::Linear))  // 0 .. 0.5
      .Join(Piece("B", 0.25f))                                   // 0 .. 0.25
      .AppendInterval(0.25f)                                     // .. 0.75
      .AppendCallback(At("cb1@"))                                // 0.75
      .Insert(0.1f, Piece("C", 0.2f))                            // 0.1 .. 0.3
      .InsertCallback(0.3f, At("cb2@"))                          // 0.3
      .Append(Piece("D", 0.5f).SetDelay(0.125f))                 // 0.75 .. 1.375
      .OnComplete(At("seq@"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.375f);
  Frames(4);
  EXPECT_FLOAT_EQ(X(a), 0.5f);
  Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"B+1", "C+2", "B-4", "C-5", "cb2@5", "cb1@12", "D+14", "D-22", "seq@22"}));
  EXPECT_FLOAT_EQ(X(a), 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequencePrependShiftsWhatIsThere) {
  Sequence s = Sequence::Create()
                   .Append(Piece("X", 0.25f))
                   .AppendCallback(At("cb@"))
                   .Prepend(Piece("Y", 0.25f))
                   .PrependInterval(0.125f)    // Y 0.125 .. 0.375, X .. 0.625, cb at 0.625
                   .Join(Piece("Z", 0.0625f))  // with the last placed (Y)
                   .SetDelay(0.0625f);
  EXPECT_FLOAT_EQ(s.Duration(), 0.625f);
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"Y+3", "Z+3", "Z-4", "Y-7", "X+7", "X-11", "cb@11"}));
}

TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    LoopType type;
    int frames;
    float x, y;  // x: 0 -> 1 over 0 .. 0.25; y: 0 -> 1 over 0.25 .. 0.5
  };
  const Case cases[] = {
      {LoopType::Restart, 10, 0.5f, 0.0f},  // the late piece shows its start again in loop 2
      {LoopType::Restart, 16, 1.0f, 1.0f},
      {LoopType::Yoyo, 12, 1.0f, 0.0f},  // on the way back
      {LoopType::Yoyo, 16, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " frames " << c.frames);
    auto* o = Obj("o");
    int steps = 0, calls = 0, done = 0;
    Sequence::Create()
        .Append(Tween::LocalMoveX(o, 1, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveY(o, 1, 0.25f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(2, c.type)
        .SetLink(o)  // a sequence has no target of its own
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++done; });
    Frames(c.frames);
    EXPECT_NEAR(o->localPosition().x, c.x, 1e-5f);
    EXPECT_NEAR(o->localPosition().y, c.y, 1e-5f);
    EXPECT_EQ(steps, c.frames >= 16 ? 2 : 1);
    EXPECT_EQ(done, c.frames >= 16 ? 1 : 0);
    EXPECT_EQ(calls, c.type == LoopType::Restart && c.frames >= 16 ? 2 : 1) << "callbacks fire going forward";
    DestroyImmediate(o);
  }
}

// ------------------------------------------------------------------ time

TEST_F(TweenTest, TimeScaleHoldsScaledTweensOnly) {
  struct Case {
    float scale;
    bool independent;
    float x;  // after 8 frames (0.5 s real) of a 1 s linear move with a 0.25 s delay
  };
  const Case cases[] = {
      {0.0f, false, 0.0f}, {0.0f, true, 0.25f}, {0.5f, false, 0.0f}, {0.5f, true, 0.25f}, {1.0f, false, 0.25f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "time scale " << c.scale << (c.independent ? " independent" : " scaled"));
    Time::SetTimeScale(c.scale);
    auto* o = Obj("o");
    Tween::LocalMoveX(o, 1, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f).SetUpdate(c.independent);
    Frames(8);
    EXPECT_NEAR(X(o), c.x, 1e-5f);
    DestroyImmediate(o);
  }
  Time::SetTimeScale(1);
}

class Starter : public Component {
 public:
  void Update() override {
    if (made) return;
    made = true;
    Tween::LocalMoveX(gameObject(), 1, 0.5f).SetEase(Ease::Linear);
  }
  bool made = false;
};

TEST_F(TweenTest, ATweenMadeInUpdateMovesThatFrameOneMadeInACallbackTheNext) {
  auto* o = Obj("o");
  auto* s = o->AddComponent<Starter>();
  while (!s->made) Frames(1);
  EXPECT_FLOAT_EQ(X(o), 0.125f) << "the frame's own tween phase advanced it";
  auto* p = Obj("p");
  Tween::DelayedCall(0.0625f, [p] { Tween::LocalMoveX(p, 1, 0.5f).SetEase(Ease::Linear); });
  Frames(1);
  EXPECT_FLOAT_EQ(X(p), 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(X(p), 0.125f);
}

}  // namespace
