// Single instances: the process-wide Singleton and the scene component reached by a static.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/singleton.h"

using namespace eng;

namespace {

class Store : public Singleton<Store> {
  friend class Singleton<Store>;

 public:
  static constexpr const char* kSingletonName = "Store";
  static inline int constructed = 0, inits = 0;
  int value = 0;

 protected:
  Store() { ++constructed; }
  void Init() override {
    ++inits;
    value = 42;
    Instance().value += 1;  // reaching the instance from its own Init must not recurse
  }
};

class Unnamed : public Singleton<Unnamed> {
  friend class Singleton<Unnamed>;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store::ResetForTests();
    Store::constructed = Store::inits = 0;
  }
  void TearDown() override { Store::ResetForTests(); }
};

TEST_F(SingletonTest, IsBuiltAndInitialisedOnceOnFirstUse) {
  EXPECT_FALSE(Store::Exists());
  Store& a = Store::Instance();
  Store& b = Store::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(Store::constructed, 1);
  EXPECT_EQ(Store::inits, 1);
  EXPECT_EQ(a.value, 43);

  Store::ResetForTests();
  EXPECT_FALSE(Store::Exists());
  EXPECT_EQ(Store::Instance().value, 43);
  EXPECT_EQ(Store::inits, 2) << "a fresh instance is initialised again";
}

// Subclass only to reach the protected constructor from the test.
struct SecondStore : Store {};

TEST_F(SingletonTest, ASecondInstanceIsRefusedWithTheGamesMessage) {
  Store::Instance();
  int errors = Log::Count(LogLevel::Error);
  try {
    SecondStore second;
    FAIL() << "a second instance was made";
  } catch (const SingletonError& e) {
    EXPECT_STREQ(e.what(), "This Store Singleton Instance is not null !!!");
  }
  EXPECT_EQ(Log::Count(LogLevel::Error), errors + 1);
  EXPECT_EQ(&Store::Instance(), &Store::Instance()) << "the first one stays";

  EXPECT_EQ(Unnamed::SecondInstanceMessage(), "This (anonymous namespace)::Unnamed Singleton Instance is not null !!!");
}

// ------------------------------------------------------------------ scene instances

class Spawner : public Component, public SceneInstance<Spawner> {
 public:
  explicit Spawner(bool clear_on_destroy = true) : clear_(clear_on_destroy) {}
  void Awake() override { SetInstance(); }
  void OnDestroy() override {
    if (clear_) ClearInstance();
  }

 private:
  bool clear_;
};

class Keeper : public Component, public SceneInstance<Keeper> {
 public:
  void Awake() override { kept = ClaimOrDestroy(); }
  bool kept = false;
};

class SceneInstanceTest : public ::testing::Test {
 protected:
  Engine e;
};

TEST_F(SceneInstanceTest, IsSetOnAwakeAndReadsNullOnceDestroyed) {
  auto* go = GameObject::Create("spawner");
  go->SetActive(false);
  auto* s = go->AddComponent<Spawner>();
  EXPECT_EQ(Spawner::Instance(), nullptr) << "an inactive object hasn't woken";
  go->SetActive(true);
  EXPECT_EQ(Spawner::Instance(), s);

  Destroy(go);
  EXPECT_EQ(Spawner::Instance(), s) << "still there until the frame ends";
  e.Tick(1.0 / 60);
  EXPECT_EQ(Spawner::Instance(), nullptr);
}

TEST_F(SceneInstanceTest, TheOldInstancesDestroyLeavesTheNewerOne) {
  struct Case {
    const char* name;
    bool clear_on_destroy;
  };
  for (const Case& c : {Case{"cleared in OnDestroy", true}, Case{"clear forgotten", false}}) {
    SCOPED_TRACE(c.name);
    auto* old_go = GameObject::Create("old");
    old_go->AddComponent<Spawner>(c.clear_on_destroy);
    auto* new_go = GameObject::Create("new");
    auto* newer = new_go->AddComponent<Spawner>(c.clear_on_destroy);
    EXPECT_EQ(Spawner::Instance(), newer);
    Destroy(old_go);
    e.Tick(1.0 / 60);
    EXPECT_EQ(Spawner::Instance(), newer);
    Destroy(new_go);
    e.Tick(1.0 / 60);
    EXPECT_EQ(Spawner::Instance(), nullptr);
  }
}

TEST_F(SceneInstanceTest, TheFirstKeptInstanceSurvivesScenesAndDuplicatesGo) {
  e.RegisterScene("Menu", [](Scene&) { GameObject::Create("InitGame")->AddComponent<Keeper>(); });
  e.LoadSceneNow("Menu");
  Keeper* first = Keeper::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->kept);

  e.LoadScene("Menu");  // the scene builds another Application
  e.Tick(1.0 / 60);
  e.Tick(1.0 / 60);
  EXPECT_EQ(Keeper::Instance(), first);
  int copies = 0;
  for (GameObject* root : e.keptScene().roots()) copies += root->name == "InitGame";
  for (GameObject* root : e.activeScene().roots()) copies += root->name == "InitGame";
  EXPECT_EQ(copies, 1);
}

}  // namespace
