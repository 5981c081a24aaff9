// The skeleton stand-in: tables read from the asset roots, loops and once-plays, queues, skins,
// keyframes and the behaviour for animations the tables lack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/skeleton.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

const char* kGirl =
    "girl test animations\n"
    "name,duration,scale,rotation,x,y,alpha,picture,event,end\n"
    "_setup,0,1,0,0,0,1,0:girl_{skin},,\n"
    "_bones,0,,,hand:0.5 head:0,hand:0 head:1,,,,\n"
    "idle,1,,,,,,,,\n"
    "fire,0.5,0:1 0.25:2/3 0.5:1,0:0 0.5:90,0:0 0.5:1,,0:1 0.5:0,0:fire_{skin} 0.25:fire2_{skin},0.2:shoot,\r\n"
    "blink,0.2,,,,,0:0.5,,,\n";

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("hexpop_skeleton_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "Anim");
    std::ofstream(dir_ / "Anim" / "girl.txt") << kGirl;
    e.resources().SetRoots({dir_});
    SkeletonAnimation::ClearCache();
    hook_ = Log::AddHook([this](LogLevel level, const std::string& m, const std::string&) {
      if (level >= LogLevel::Error) errors.push_back(m);
    });
  }
  void TearDown() override {
    Log::RemoveHook(hook_);
    SkeletonAnimation::ClearCache();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  SkeletonAnimation* Make(const std::string& skeleton = "girl") {
    auto* o = GameObject::Create(skeleton);
    auto* s = o->AddComponent<SkeletonAnimation>(skeleton);
    s->OnComplete.Add([this](const std::string& name) { completes.push_back(name); });
    s->OnEvent.Add([this](const std::string& anim, const std::string& ev) { events.push_back(anim + ":" + ev); });
    return s;
  }
  // Advances in steps of dt for a total of `seconds`.
  static void Run(SkeletonAnimation* s, double seconds, float dt = 0.05f) {
    int n = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < n; ++i) s->Advance(dt);
  }

  Engine e;
  fs::path dir_;
  int hook_ = 0;
  std::vector<std::string> errors, completes, events;
};

TEST_F(SkeletonTest, LoopedAnimationsCompleteEveryLoopOnceAnimationsOnceAndHold) {
  struct Case {
    const char* anim;
    bool loop;
    float time_scale;
    double seconds;
    int completes;
    int shoots;
  };
  const Case cases[] = {
      {"fire", false, 1, 0.45, 0, 1},                                // not yet at its end
      {"fire", false, 1, 1.6, 1, 1},                                 // once, then holds
      {"fire", true, 1, 0.45, 0, 1},  {"fire", true, 1, 1.6, 3, 3},  // ends at 0.5, 1.0, 1.5; shoots at 0.2, 0.7, 1.2
      {"fire", true, 2, 0.8, 3, 3},                                  // twice as fast
      {"idle", true, 1, 3.2, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.anim) + (c.loop ? " looped " : " once ") + std::to_string(c.seconds));
    completes.clear();
    events.clear();
    auto* s = Make();
    s->timeScale = c.time_scale;
    s->SetAnimation(0, c.anim, c.loop);
    Run(s, c.seconds);
    EXPECT_EQ(static_cast<int>(completes.size()), c.completes);
    for (auto& n : completes) EXPECT_EQ(n, c.anim);
    EXPECT_EQ(static_cast<int>(std::count(events.begin(), events.end(), std::string(c.anim) + ":shoot")), c.shoots);
    EXPECT_EQ(s->CurrentName(0), c.anim) << "a finished once-animation stays current";
    DestroyImmediate(s->gameObject());
  }
  EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_F(SkeletonTest, QueuedAnimationsStartAtTheirTime) {
  struct Case {
    const char* what;
    std::function<void(SkeletonAnimation*)> setup;
    std::vector<std::pair<double, std::string>> expect;  // (seconds from start, current on track 0)
  };
  const std::vector<Case> cases = {
      {"after a once-animation ends",
       [](SkeletonAnimation* s) {
         s->SetAnimation(0, "fire", false);
         s->AddAnimation(0, "idle", true, 0);
       },
       {{0.45, "fire"}, {0.55, "idle"}, {3.0, "idle"}}},
      {"delay counts from the previous start and cuts it",
       [](SkeletonAnimation* s) {
         s->SetAnimation(0, "idle", true);
         s->AddAnimation(0, "fire", false, 0.3f);
       },
       {{0.25, "idle"}, {0.35, "fire"}}},
      {"a negative delay starts before the end",
       [](SkeletonAnimation* s) {
         s->SetAnimation(0, "fire", false);
         s->AddAnimation(0, "blink", false, -0.2f);
       },
       {{0.25, "fire"}, {0.35, "blink"}}},
      {"chains one after another",
       [](SkeletonAnimation* s) {
         s->SetAnimation(0, "blink", false);
         s->AddAnimation(0, "fire", false, 0);
         s->AddAnimation(0, "idle", false, 0);
       },
       {{0.15, "blink"}, {0.25, "fire"}, {0.65, "fire"}, {0.75, "idle"}}},
      {"on an empty track after the delay",
       [](SkeletonAnimation* s) { s->AddAnimation(0, "blink", true, 0.3f); },
       {{0.25, ""}, {0.35, "blink"}}},
      {"SetAnimation drops the queue",
       [](SkeletonAnimation* s) {
         s->SetAnimation(0, "blink", false);
         s->AddAnimation(0, "fire", false, 0);
         s->SetAnimation(0, "idle", true);
       },
       {{0.5, "idle"}, {2.5, "idle"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* s = Make();
    c.setup(s);
    double now = 0;
    for (const auto& [at, name] : c.expect) {
      Run(s, at - now);
      now = at;
      EXPECT_EQ(s->CurrentName(0), name) << "at " << at << " s";
    }
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(SkeletonTest, QueuedAfterALoopStartsAtTheEndOfTheLoopInProgress) {
  auto* s = Make();
  s->SetAnimation(0, "blink", true);  // 0.2 s loops
  Run(s, 0.3);                        // in the second loop
  s->AddAnimation(0, "fire", false, 0);
  Run(s, 0.05);
  EXPECT_EQ(s->CurrentName(0), "blink");
  Run(s, 0.1);  // 0.45: past the end of the second loop
  EXPECT_EQ(s->CurrentName(0), "fire");
  EXPECT_EQ(completes, (std::vector<std::string>{"blink", "blink"}));
}

TEST_F(SkeletonTest, CompletionHandlersMayReplaceTheAnimation) {
  auto* s = Make();
  s->OnComplete.Add([s](const std::string& name) {
    if (name == "blink") s->SetAnimation(0, "fire", false);
  });
  s->SetAnimation(0, "blink", false);
  Run(s, 0.25);
  EXPECT_EQ(s->CurrentName(0), "fire");
  Run(s, 0.6);
  EXPECT_EQ(completes, (std::vector<std::string>{"blink", "fire"}));
}

TEST_F(SkeletonTest, KeyframesInterpolateAndTracksLayer) {
  auto* s = Make();
  const SkeletonPose& p = s->pose();
  EXPECT_EQ(p.picture, "Img/anim/girl/girl_") << "the setup picture, with the empty skin";
  s->SetAnimation(0, "fire", false);
  s->Advance(0.125f);
  EXPECT_NEAR(p.scale.x, 1.5f, 1e-5f);
  EXPECT_NEAR(p.scale.y, 2.0f, 1e-5f) << "sx/sy keys";
  EXPECT_NEAR(p.rotation, 22.5f, 1e-4f);
  EXPECT_NEAR(p.offset.x, 0.25f, 1e-5f);
  EXPECT_FLOAT_EQ(p.offset.y, 0) << "not keyed: the setup pose";
  EXPECT_NEAR(p.alpha, 0.75f, 1e-5f);
  // A second track lays its channels over the first.
  s->SetAnimation(1, "blink", true);
  s->Advance(0.0f);
  EXPECT_FLOAT_EQ(p.alpha, 0.5f);
  EXPECT_NEAR(p.rotation, 22.5f, 1e-4f) << "channels the upper track doesn't key come from below";
  s->ClearTrack(1);
  // Past the end a once-animation holds its last keys.
  s->Advance(2.0f);
  EXPECT_FLOAT_EQ(p.scale.x, 1);
  EXPECT_FLOAT_EQ(p.rotation, 90);
  EXPECT_FLOAT_EQ(p.offset.x, 1);
  EXPECT_FLOAT_EQ(p.alpha, 0);
  s->ClearTrack(0);
  EXPECT_FLOAT_EQ(p.rotation, 0) << "back to the setup pose";
  EXPECT_FLOAT_EQ(p.alpha, 1);
}

TEST_F(SkeletonTest, SkinIsSubstitutedInPictures) {
  auto* s = Make();
  s->SetSkin("2");
  EXPECT_EQ(s->pose().picture, "Img/anim/girl/girl_2");
  s->SetAnimation(0, "fire", true);
  s->Advance(0.1f);
  EXPECT_EQ(s->pose().picture, "Img/anim/girl/fire_2");
  s->Advance(0.2f);
  EXPECT_EQ(s->pose().picture, "Img/anim/girl/fire2_2") << "pictures switch at their keys";
  s->SetSkin("skill3");
  EXPECT_EQ(s->pose().picture, "Img/anim/girl/fire2_skill3");
  s->Advance(0.25f);  // into the next loop
  EXPECT_EQ(s->pose().picture, "Img/anim/girl/fire_skill3");
}

TEST_F(SkeletonTest, UnknownAnimationsAndMissingTablesPlayForOneSecond) {
  auto check_one_second = [this](SkeletonAnimation* s, const std::string& name) {
    completes.clear();
    s->SetAnimation(0, name, false);
    EXPECT_FLOAT_EQ(s->Duration(name), 1);
    Run(s, 0.95);
    EXPECT_TRUE(completes.empty());
    Run(s, 0.1);
    EXPECT_EQ(completes, std::vector<std::string>{name});
  };
  auto* girl = Make();
  check_one_second(girl, "dance");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("girl"), std::string::npos);
  EXPECT_NE(errors[0].find("dance"), std::string::npos);
  check_one_second(girl, "dance");
  EXPECT_EQ(errors.size(), 1u) << "reported once";

  errors.clear();
  auto* ghost = Make("ghost");
  check_one_second(ghost, "idle");
  check_one_second(ghost, "walk");
  ASSERT_EQ(errors.size(), 1u) << "a missing table is reported once: " << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("Anim/ghost"), std::string::npos);
  EXPECT_EQ(ghost->pose().picture, "");
  Make("ghost")->SetAnimation(0, "idle", true);
  EXPECT_EQ(errors.size(), 1u) << "the parsed (missing) table is cached";
}

TEST_F(SkeletonTest, BrokenCellsAreReportedAndTheRestOfTheRowPlays) {
  std::ofstream(dir_ / "Anim" / "mole.txt") << "mole\nname,duration,scale,rotation,x,y,alpha,picture,event,end\n"
                                               "broken,0.4,0:1 x:2,,0:0 0.4:oops,,,,,\n";
  auto* s = Make("mole");
  s->SetAnimation(0, "broken", false);
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("Anim/mole"), std::string::npos);
  EXPECT_NE(errors[0].find("\"broken\""), std::string::npos);
  EXPECT_NE(errors[0].find("scale"), std::string::npos);
  EXPECT_NE(errors[0].find("x:2"), std::string::npos);
  EXPECT_NE(errors[1].find("0.4:oops"), std::string::npos);
  EXPECT_FLOAT_EQ(s->Duration("broken"), 0.4f);
  s->Advance(0.2f);
  EXPECT_FLOAT_EQ(s->pose().scale.x, 1) << "the readable key stays";

  // A table whose line has too few fields is refused whole, naming the table and the row.
  std::ofstream(dir_ / "Anim" / "spider.txt")
      << "x\nname,duration,scale,rotation,x,y,alpha,picture,event,end\nidle,1,,\n";
  errors.clear();
  auto* spider = Make("spider");
  spider->SetAnimation(0, "idle", true);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Anim/spider"), std::string::npos);
  EXPECT_NE(errors[0].find("idle"), std::string::npos);
}

TEST_F(SkeletonTest, BonesFollowTheObjectAndUnknownOnesAreTheOrigin) {
  auto* s = Make();
  auto* go = s->gameObject();
  go->SetPosition({10, 0, 0});
  go->SetLocalScale(2);
  Vec2 head = s->BonePosition("head");
  EXPECT_NEAR(head.x, 10, 1e-5f);
  EXPECT_NEAR(head.y, 2, 1e-5f);
  go->SetRotation(90);
  Vec2 hand = s->BonePosition("hand");
  EXPECT_NEAR(hand.x, 10, 1e-5f);
  EXPECT_NEAR(hand.y, 1, 1e-5f);
  EXPECT_EQ(s->BonePosition("tail"), Vec2(10, 0));
}

TEST_F(SkeletonTest, RunsOnScaledFrameTimeAndInitializeStartsOver) {
  auto* s = Make();
  s->SetAnimation(0, "blink", false);
  e.Tick(0.1);
  Time::SetTimeScale(0);
  e.Tick(0.5);
  EXPECT_TRUE(completes.empty()) << "time scale 0 holds the animation";
  Time::SetTimeScale(1);
  e.Tick(0.15);
  EXPECT_EQ(completes, std::vector<std::string>{"blink"});
  s->Initialize();
  EXPECT_EQ(s->CurrentName(0), "");
  s->skeletonName = "ghost";
  s->SetAnimation(0, "idle", false);
  EXPECT_EQ(s->pose().picture, "") << "a new skeleton re-reads its table";
}

}  // namespace
