// Routines: when they resume, when they pause, and when they end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"

using namespace eng;

namespace {

class RoutineTest : public ::testing::Test {
 protected:
  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) e.Tick(dt);
  }
  Engine e;
  std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log, double wait) {
  log.push_back("a");
  co_await Wait(wait);
  log.push_back("b");
  co_await NextFrame();
  log.push_back("c");
}

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
  auto* o = GameObject::Create("o");
  auto h = StartRoutine(o, Steps(log, 0.25));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  Frames(2);  // 0.2 s
  EXPECT_EQ(log.size(), 1u);
  Frames(1);  // 0.3 s
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, WaitZeroAndTinyWaitsResumeOncePerFrame) {
  int ticks = 0;
  auto poll = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await Wait(0.001);
    }
  };
  StartRoutine(GameObject::Create("o"), poll());
  Frames(5);
  EXPECT_EQ(ticks, 6) << "one resume per frame, however short the wait";
  auto zero = [&]() -> Routine {
    log.push_back("before");
    co_await Wait(0);
    log.push_back("after");
  };
  StartRoutine(GameObject::Create("z"), zero());
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(RoutineTest, EndsWithItsObject) {
  struct Probe {
    bool* destroyed;
    ~Probe() { *destroyed = true; }
  };
  bool frame_freed = false;
  auto body = [&](bool* flag) -> Routine {
    Probe p{flag};
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  };
  auto* o = GameObject::Create("bubble");
  auto h = StartRoutine(o, body(&frame_freed));
  Frames(2);
  Destroy(o);
  Frames(1);  // still runs in the frame it was destroyed in: the object lives until the end
  size_t n = log.size();
  Frames(3);
  EXPECT_EQ(log.size(), n);
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(frame_freed) << "the coroutine's frame is released with its object";
}

TEST_F(RoutineTest, PausesWithItsTimersWhileTheObjectIsInactive) {
  auto* parent = GameObject::Create("GameUI");
  auto* o = GameObject::Create("o", parent);
  StartRoutine(o, Steps(log, 0.35));
  Frames(2);  // 0.2 of 0.35 s
  parent->SetActive(false);
  Frames(10);
  EXPECT_EQ(log.size(), 1u) << "inactive: no resume";
  parent->SetActive(true);
  Frames(1);
  EXPECT_EQ(log.size(), 1u) << "the wait's clock stood still while inactive";
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, ApplicationRunnerOutlivesObjects) {
  auto* o = GameObject::Create("o");
  auto body = [&](Ref<GameObject> obj) -> Routine {
    co_await Wait(0.15);
    log.push_back(obj ? "alive" : "gone");
  };
  StartRoutine(static_cast<GameObject*>(nullptr), body(Ref<GameObject>(o)));
  Destroy(o);
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"gone"}));
}

TEST_F(RoutineTest, NestedRoutinesAndWaitingForAnother) {
  auto inner = [&](std::string tag) -> Routine {
    log.push_back(tag + ".in");
    co_await Wait(0.1);
    log.push_back(tag + ".out");
  };
  auto outer = [&]() -> Routine {
    co_await inner("x");
    log.push_back("after-x");
  };
  auto* o = GameObject::Create("o");
  auto other = StartRoutine(o, inner("y"));
  auto waiter = [&](RoutineHandle h) -> Routine {
    co_await h;
    log.push_back("y-done");
  };
  StartRoutine(o, outer());
  StartRoutine(o, waiter(other));
  Frames(1);
  // A routine waiting for another goes on in the same frame the other one ends in.
  EXPECT_EQ(log, (std::vector<std::string>{"y.in", "x.in", "y.out", "x.out", "after-x", "y-done"}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsOnly) {
  auto scaled = [&]() -> Routine {
    co_await Wait(0.1);
    log.push_back("scaled");
  };
  auto real = [&]() -> Routine {
    co_await WaitRealtime(0.1);
    log.push_back("real");
  };
  auto* o = GameObject::Create("o");
  e.time().timeScale = 0;
  StartRoutine(o, scaled());
  StartRoutine(o, real());
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"real"}));
  e.time().timeScale = 1;
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, UntilAndFixedStep) {
  bool flag = false;
  int fixed = 0;
  auto until = [&]() -> Routine {
    co_await Until([&] { return flag; });
    log.push_back("until");
  };
  auto steps = [&]() -> Routine {
    for (;;) {
      co_await NextFixedStep();
      ++fixed;
    }
  };
  auto* o = GameObject::Create("o");
  StartRoutine(o, until());
  StartRoutine(o, steps());
  Frames(2, 0.04);  // two fixed steps per frame
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(fixed, 4);
  flag = true;
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, StopFromInsideAndOutside) {
  auto* o = GameObject::Create("o");
  auto self_stop = [&]() -> Routine {
    log.push_back("1");
    StopAllRoutines(o);  // stops this very routine: it must not resume, nor crash now
    co_await NextFrame();
    log.push_back("never");
  };
  StartRoutine(o, self_stop());
  auto forever = [&]() -> Routine {
    for (;;) {
      log.push_back("f");
      co_await NextFrame();
    }
  };
  auto h = StartRoutine(o, forever());
  Frames(1);
  StopRoutine(h);
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "f", "f"}));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
  Log::ResetCounts();
  auto bad = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("broken step");
  };
  auto h = StartRoutine(GameObject::Create("o"), bad(), "bad");
  Frames(2);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(Log::Count(LogLevel::Exception), 1);
}

}  // namespace
