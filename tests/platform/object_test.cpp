// Object lifetime, hierarchy and hook order: the semantics game code leans on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

using namespace eng;

namespace {

std::vector<std::string> g_log;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "c") : tag_(std::move(tag)) {}
  void Awake() override { g_log.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_log.push_back(tag_ + ".Start"); }
  void Update() override {
    ++updates;
    if (log_updates) g_log.push_back(tag_ + ".Update");
  }
  void FixedUpdate() override { ++fixed_updates; }
  void LateUpdate() override { ++late_updates; }
  void OnDisable() override { g_log.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag_ + ".OnDestroy"); }
  int updates = 0, fixed_updates = 0, late_updates = 0;
  bool log_updates = false;
  std::string tag_;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void Frame(double dt = 1.0 / 60) { e.Tick(dt); }
  Engine e;
};

// RunLoop lends the engine its back end for the run (what the UI asks for typed text through),
// and puts back the one it had.
TEST_F(EngineTest, RunLoopIsTheEnginesBackEndForTheRun) {
  struct Seen : Component {
    std::vector<Backend*> backends;
    void Update() override { backends.push_back(Engine::Get().backend()); }
  };
  auto* seen = GameObject::Create("seen")->AddComponent<Seen>();
  HeadlessBackend outer, run;
  e.SetBackend(&outer);
  EXPECT_EQ(RunLoop(e, run, 2), 2);
  EXPECT_EQ(seen->backends, (std::vector<Backend*>{&run, &run}));
  EXPECT_EQ(e.backend(), &outer);
  e.SetBackend(nullptr);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameWithChildren) {
  auto* parent = GameObject::Create("-Remove");
  auto* child = GameObject::Create("bubble", parent);
  auto* grandchild = GameObject::Create("glow", child);
  Ref<GameObject> child_ref(child), grand_ref(grandchild);

  Destroy(child);
  // Until the frame ends the object is still there: found, counted, usable.
  EXPECT_EQ(parent->childCount(), 1);
  EXPECT_EQ(GameObject::Find("bubble"), child);
  EXPECT_TRUE(child_ref);
  child->SetLocalPosition({1, 2, 0});

  Frame();
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(grand_ref) << "children go with their parent";
  EXPECT_EQ(GameObject::Find("bubble"), nullptr);
}

TEST_F(EngineTest, DestroyWithDelayCountsScaledTimeFromTheNextFrame) {
  auto* o = GameObject::Create("fx");
  Ref<GameObject> ref(o);
  Destroy(o, 0.1f);
  for (int i = 0; i < 4; ++i) Frame(0.02);
  EXPECT_TRUE(ref);
  Frame(0.02);  // the frame in which 0.1 s have passed
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyHooksRunOnceAndDestroyingTwiceIsHarmless) {
  auto* o = GameObject::Create("o");
  o->AddComponent<Recorder>("a");
  Frame();
  g_log.clear();
  Destroy(o);
  Destroy(o);
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(EngineTest, ReparentingAppendsAndKeepsTheWorldPosition) {
  auto* a = GameObject::Create("-Ball");
  auto* b = GameObject::Create("-Fall");
  b->SetLocalPosition({10, 0, 0});
  b->SetLocalScale(2);
  std::vector<GameObject*> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(GameObject::Create("k" + std::to_string(i), a));
  GameObject::Create("first", b);
  kids[0]->SetLocalPosition({1, 1, 0});

  kids[0]->SetParent(b);
  EXPECT_EQ(b->childCount(), 2);
  EXPECT_EQ(b->GetChild(1), kids[0]) << "re-parenting appends at the end of the container order";
  EXPECT_EQ(a->GetChild(0), kids[1]);
  EXPECT_NEAR(kids[0]->position().x, 1, 1e-5);
  EXPECT_NEAR(kids[0]->localPosition().x, -4.5f, 1e-5);
  EXPECT_NEAR(kids[0]->lossyScale().x, 1, 1e-5);

  kids[2]->SetParent(b, false);
  EXPECT_NEAR(kids[2]->position().x, 10, 1e-5) << "without keeping the world position the local one stays";

  kids[2]->SetSiblingIndex(0);
  EXPECT_EQ(b->GetChild(0), kids[2]);
  EXPECT_EQ(kids[0]->GetSiblingIndex(), 2);
}

TEST_F(EngineTest, WorldTransformFollowsRotatedScaledParents) {
  auto* p = GameObject::Create("p");
  p->SetLocalPosition({1, 0, 0});
  p->SetLocalRotation(90);
  p->SetLocalScale(2);
  auto* c = GameObject::Create("c", p);
  c->SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(c->position().x, 1, 1e-5);
  EXPECT_NEAR(c->position().y, 2, 1e-5);
  c->SetPosition({3, 3, 0});
  EXPECT_NEAR(c->position().x, 3, 1e-5);
  EXPECT_NEAR(c->position().y, 3, 1e-5);
  c->SetUp({1, 0});
  EXPECT_NEAR(c->up().x, 1, 1e-5);
  EXPECT_NEAR(c->up().y, 0, 1e-5);

  // World transforms are cached: moving an ancestor or changing parents must still show.
  auto* g = GameObject::Create("g", c);
  EXPECT_NEAR(g->position().x, 3, 1e-5);
  p->SetLocalPosition({2, 0, 0});
  EXPECT_NEAR(g->position().x, 4, 1e-5);
  auto* q = GameObject::Create("q");
  q->SetLocalPosition({0, 10, 0});
  c->SetParent(q, false);
  EXPECT_NEAR(g->position().y, 10 + c->localPosition().y, 1e-5);
}

TEST_F(EngineTest, StartRunsBeforeTheFirstUpdateAndNotInTheCreatingPhase) {
  struct Spawner : Component {
    void Update() override {
      if (!spawned) {
        spawned = GameObject::Create("late")->AddComponent<Recorder>("late");
        spawned->log_updates = true;
      }
    }
    Recorder* spawned = nullptr;
  };
  auto* s = GameObject::Create("s")->AddComponent<Spawner>();
  auto* early = GameObject::Create("early")->AddComponent<Recorder>("early");
  early->log_updates = true;
  EXPECT_EQ(g_log, (std::vector<std::string>{"early.Awake", "early.OnEnable"}));
  Frame();
  // The component made during frame 1's Update starts in frame 2, before its first Update.
  EXPECT_EQ(g_log, (std::vector<std::string>{"early.Awake", "early.OnEnable", "early.Start", "late.Awake",
                                             "late.OnEnable", "early.Update"}));
  g_log.clear();
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"late.Start", "early.Update", "late.Update"}));
  ASSERT_NE(s->spawned, nullptr);
}

TEST_F(EngineTest, ActivationChainsDeliverEnableAndDisable) {
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", root);
  auto* leaf = GameObject::Create("leaf", mid);
  leaf->AddComponent<Recorder>("leaf");
  mid->AddComponent<Recorder>("mid");
  g_log.clear();

  struct Step {
    GameObject* obj;
    bool on;
    std::vector<std::string> expect;
    bool leaf_active;
  };
  std::vector<Step> steps = {
      {root, false, {"mid.OnDisable", "leaf.OnDisable"}, false},
      {mid, false, {}, false},  // already inactive in the hierarchy: nothing to tell
      {root, true, {}, false},  // mid is still off itself
      {mid, true, {"mid.OnEnable", "leaf.OnEnable"}, true},
      {leaf, false, {"leaf.OnDisable"}, false},
      {root, false, {"mid.OnDisable"}, false},
      {leaf, true, {}, false},
      {root, true, {"mid.OnEnable", "leaf.OnEnable"}, true},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    g_log.clear();
    steps[i].obj->SetActive(steps[i].on);
    EXPECT_EQ(g_log, steps[i].expect) << "step " << i;
    EXPECT_EQ(leaf->activeInHierarchy(), steps[i].leaf_active) << "step " << i;
  }
}

TEST_F(EngineTest, ComponentOnInactiveObjectWakesOnActivation) {
  auto* o = GameObject::Create("o");
  o->SetActive(false);
  auto* r = o->AddComponent<Recorder>("r");
  Frame();
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(r->updates, 0);
  o->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(r->updates, 1);
}

TEST_F(EngineTest, DisabledComponentGetsNoUpdatesAndStartsWhenEnabled) {
  auto* r = GameObject::Create("o")->AddComponent<Recorder>("r");
  r->SetEnabled(false);
  Frame();
  EXPECT_EQ(r->updates, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  g_log.clear();
  r->SetEnabled(true);
  Frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.OnEnable", "r.Start"}));
  EXPECT_EQ(r->updates, 1);
}

// Components that leave a per-frame hook alone are passed over from then on; each hook is
// judged on its own, and an override further down a hierarchy still counts.
class OnlyLate : public Component {
 public:
  void LateUpdate() override { ++late; }
  int late = 0;
};
class Plain : public Component {};
class UpdatesBelowPlain : public Plain {
 public:
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
  int updates = 0, fixed = 0;
};

TEST_F(EngineTest, EachPerFrameHookRunsWhereverItIsOverridden) {
  auto* o = GameObject::Create("o");
  auto* late = o->AddComponent<OnlyLate>();
  o->AddComponent<Plain>();
  auto* below = o->AddComponent<UpdatesBelowPlain>();
  for (int i = 0; i < 3; ++i) Frame(0.02);
  EXPECT_EQ(late->late, 3);
  EXPECT_EQ(below->updates, 3);
  EXPECT_EQ(below->fixed, 3);
  // Switched off and on again, and after a scene's worth of other components come and go.
  below->SetEnabled(false);
  Frame(0.02);
  below->SetEnabled(true);
  auto* other = GameObject::Create("other");
  other->AddComponent<Plain>();
  Destroy(other);
  Frame(0.02);
  Frame(0.02);
  EXPECT_EQ(below->updates, 5);
  EXPECT_EQ(late->late, 6);
}

TEST_F(EngineTest, TemplatesWakeWhole) {
  // A template's components see the whole copy in Awake, like a loaded one.
  struct FindsSibling : Component {
    void Awake() override { found = gameObject()->parent()->FindChild("b") != nullptr; }
    bool found = false;
  };
  FindsSibling* f = nullptr;
  e.RegisterTemplate("pair", [&](GameObject* parent) {
    auto* root = GameObject::Create("pair", parent);
    f = GameObject::Create("a", root)->AddComponent<FindsSibling>();
    GameObject::Create("b", root);
    return root;
  });
  auto* box = GameObject::Create("-Box");
  auto* copy = e.Instantiate("pair", {1, 2, 0}, 0, box);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), box);
  EXPECT_TRUE(f->found);
  EXPECT_NEAR(copy->position().y, 2, 1e-6);
  EXPECT_THROW(e.Instantiate("no-such-template"), std::runtime_error);
}

TEST_F(EngineTest, FindByNameAndPath) {
  auto* canvas = GameObject::Create("Canvas");
  auto* mask = GameObject::Create("Mask", canvas);
  auto* hidden = GameObject::Create("Hidden", canvas);
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("Mask"), mask);
  EXPECT_EQ(GameObject::Find("Canvas/Mask"), mask);
  EXPECT_EQ(GameObject::Find("/Canvas/Mask"), mask);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "finding by name sees active objects only";
  EXPECT_EQ(canvas->FindChild("Hidden"), hidden) << "a child by path is found even when inactive";
  EXPECT_EQ(canvas->FindChild("Mask/none"), nullptr);
}

TEST_F(EngineTest, SceneLoadKeepsOnlyKeptObjects) {
  int built = 0;
  e.RegisterScene("Map", [&](Scene&) {
    ++built;
    GameObject::Create("MapRoot");
  });
  auto* keep = GameObject::Create("InitGame");
  keep->AddComponent<Recorder>("keep");
  DontDestroyOnLoad(keep);
  auto* gone = GameObject::Create("Old");
  gone->AddComponent<Recorder>("old");
  Ref<GameObject> gone_ref(gone);
  Frame();
  g_log.clear();

  e.LoadScene("Map");
  EXPECT_EQ(built, 0) << "a scene change waits for the next frame";
  Frame();
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(gone_ref);
  EXPECT_EQ(g_log, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy"}));
  EXPECT_NE(GameObject::Find("InitGame"), nullptr);
  EXPECT_NE(GameObject::Find("MapRoot"), nullptr);
  EXPECT_EQ(e.activeScene().name(), "Map");
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  e.RegisterScene("Game", [](Scene&) { GameObject::Create("GameRoot"); });
  auto op = e.LoadSceneAsync("Game");
  op->allowSceneActivation = false;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
  op->allowSceneActivation = true;
  Frame();
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
}

TEST_F(EngineTest, HookExceptionsAreLoggedAndTheFrameGoesOn) {
  struct Throws : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  GameObject::Create("bad")->AddComponent<Throws>();
  auto* ok = GameObject::Create("ok")->AddComponent<Recorder>("ok");
  Frame();
  Frame();
  EXPECT_EQ(ok->updates, 2);
}

struct StepCase {
  std::vector<double> frames;
  float time_scale;
  int expected_steps;
  const char* name;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, CountsStepsFromAccumulatedScaledTime) {
  Engine e;
  auto* r = GameObject::Create("r")->AddComponent<Recorder>("r");
  e.time().timeScale = GetParam().time_scale;
  for (double dt : GetParam().frames) e.Tick(dt);
  EXPECT_EQ(r->fixed_updates, GetParam().expected_steps);
  EXPECT_EQ(r->late_updates, static_cast<int>(GetParam().frames.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(StepCase{{1.0 / 60, 1.0 / 60, 1.0 / 60}, 1, 2, "ThreeFramesOf60Hz"},  // 0.05 s
                      StepCase{std::vector<double>(60, 1.0 / 60), 1, 50, "OneSecondAt60Hz"},
                      StepCase{{0.02, 0.02, 0.02}, 1, 3, "ExactSteps"},
                      StepCase{{0.01, 0.01, 0.01, 0.01}, 1, 2, "HalfSteps"},
                      StepCase{{0.04}, 1, 2, "TwoStepsInOneFrame"},
                      StepCase{{5.0}, 1, 8, "StallIsCapped"},  // the rest is dropped
                      StepCase{{5.0, 0.02}, 1, 9, "StallThenNormalFrame"},
                      StepCase{std::vector<double>(30, 1.0 / 60), 0, 0, "TimeScaleZero"},
                      StepCase{std::vector<double>(60, 1.0 / 60), 0.5f, 25, "HalfTimeScale"}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(EngineTest, TimeScaleZeroHoldsScaledTimeOnly) {
  e.time().timeScale = 0;
  for (int i = 0; i < 10; ++i) Frame(0.1);
  EXPECT_DOUBLE_EQ(e.time().time, 0);
  EXPECT_NEAR(e.time().unscaledTime, 1.0, 1e-9);
  EXPECT_EQ(e.time().frameCount, 10);
}

TEST_F(EngineTest, PostedWorkRunsAtTheStartOfTheNextFrame) {
  int ran = 0;
  e.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  Frame();
  EXPECT_EQ(ran, 1);
  Frame();
  EXPECT_EQ(ran, 1);
}

}  // namespace
