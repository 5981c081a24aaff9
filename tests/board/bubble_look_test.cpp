// What a bubble shows for its key, overlay and energy, and how its looks end up after a state
// change once the time it takes has passed. Runs on the shipped table and the generated art.
#include <gtest/gtest.h>

#include <cmath>

#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/bubble_obj.h"
#include "board/level_manager.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/resources.h"
#include "platform/skeleton.h"
#include "platform/sprite.h"

using namespace hexpop;

namespace {

class Look : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({HEXPOP_SOURCE_ASSETS, HEXPOP_BUILD_ASSETS});
    // Other tests of this program run without the generated art; forget what they cached.
    eng::ParticleEffects::Forget();
    eng::SkeletonAnimation::ClearCache();
    BubbleKinds::SetShared(nullptr);
    lm.Reset();
  }
  void TearDown() override {
    BubbleObj::randomLauncherKey = nullptr;
    BubbleObj::randomChangingKey = nullptr;
    BubbleObj::bucketObject = nullptr;
    BubbleObj::bucketGainsCharge = nullptr;
    lm.Reset();
  }

  BubbleObj* Make(const std::string& key, int i = 0, eng::Vec3 at = {}) {
    auto* go = eng::GameObject::Create("Ball");
    go->SetPosition(at);
    auto* b = go->AddComponent<BubbleObj>();
    b->InitData({key, 3, 3, 0, i}, false, lm.bBossHuang);
    return b;
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) engine.Tick(0.01);
  }
  static eng::SpriteRenderer* Picture(BubbleObj* b) { return b->render->GetComponent<eng::SpriteRenderer>(); }
  static eng::SkeletonAnimation* Skeleton(eng::GameObject* o) {
    return o ? o->GetComponent<eng::SkeletonAnimation>() : nullptr;
  }

  eng::Engine engine;
  LevelManager& lm = LevelManager::Get();
};

TEST_F(Look, EveryPictureTheTableNamesIsGenerated) {
  const BubbleKinds& kinds = BubbleKinds::Shared();
  int rows = 0;
  for (const std::string& key : kinds.table().rows()) {
    const std::string p = BubblePicture(kinds.Img(key));
    EXPECT_FALSE(p.empty()) << key << " img " << kinds.Img(key);
    EXPECT_TRUE(engine.resources().Exists(p, eng::ResourceKind::Image)) << key << " shows " << p;
    ++rows;
  }
  EXPECT_GT(rows, 40);
  EXPECT_EQ(BubblePicture(0), "");
  EXPECT_EQ(BubblePicture(look::kPictureCount + 1), "");
}

TEST_F(Look, WhatEachKeyShows) {
  struct Case {
    const char* key;
    int i;
    const char* picture;
    float size;
    Creature creature;
    const char* glow;
    const char* kindObject;
  };
  const Case cases[] = {
      {"A", 0, "Img/bubble/bubble_1", 64, Creature::None, "", ""},
      {"E1", 0, "Img/bubble/bubble_10", 64, Creature::None, "", ""},
      {"CJ", 0, "Img/bubble/bubble_23", 64, Creature::SmallElf, "", ""},
      {"AD", 0, "Img/bubble/bubble_33", 192, Creature::None, "", ""},
      {"AD", 4, "", 64, Creature::None, "", ""},  // a ring cell shows nothing: its centre draws the form
      {"JB", 0, "Img/bubble/bubble_36", 192, Creature::BigElf, "", ""},
      {"HBoss", 0, "Img/bubble/bubble_46", 192, Creature::Boss, "", ""},
      {"BBB", 0, "", 64, Creature::None, "", ""},
      {"L", 0, "Img/bubble/bubble_26", 64, Creature::None, "fx_skill_fire", ""},
      {"M", 0, "Img/bubble/bubble_27", 64, Creature::None, "fx_skill_zap", ""},
      {"BB", 0, "Img/bubble/bubble_40", 64, Creature::None, "fx_zd_obj", ""},
      {"MR", 0, "Img/bubble/bubble_44", 64, Creature::None, "fx_jingxian", ""},
      {"RS", 0, "Img/bubble/bubble_20", 64, Creature::None, "fx_ganran_dye", ""},
      {"LS", 0, "Img/bubble/bubble_43", 64, Creature::None, "fx_skill_jiguang", ""},
      {"GR", 0, "Img/bubble/bubble_19", 64, Creature::None, "", "fx_zhizhu"},
      {"FL", 0, "Img/bubble/bubble_45", 64, Creature::None, "", "fx_tianchong"},
      {"F", 0, "Img/bubble/bubble_12", 64, Creature::None, "", ""},
      {"P3", 0, "Img/bubble_add3_3", 66, Creature::None, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " i=" + std::to_string(c.i));
    const KindLook l = LookOfKey(c.key, c.i, BubbleKinds::Shared());
    EXPECT_EQ(l.picture, c.picture);
    EXPECT_EQ(l.sizePx.x, c.size);
    EXPECT_EQ(l.creature, c.creature);
    EXPECT_EQ(l.glow.effect, c.glow);
    EXPECT_EQ(l.kindObject, c.kindObject);

    // The object built for the key shows the same.
    BubbleObj* b = Make(c.key, c.i);
    ASSERT_TRUE(b->render);
    EXPECT_EQ(b->render->activeSelf(), !std::string(c.picture).empty());
    if (*c.picture) {
      EXPECT_EQ(Picture(b)->picture(), c.picture);
    }
    eng::GameObject* creature = c.creature == Creature::SmallElf ? b->fx_elfinObj.get()
                                : c.creature == Creature::BigElf ? b->fx_bigElfObj.get()
                                                                 : b->fx_BossObj.get();
    if (c.creature == Creature::None) {
      EXPECT_EQ(b->fx_elfinObj.get(), nullptr);
      EXPECT_EQ(b->fx_bigElfObj.get(), nullptr);
      EXPECT_EQ(b->fx_BossObj.get(), nullptr);
    } else {
      ASSERT_TRUE(Skeleton(creature));
      EXPECT_EQ(Skeleton(creature)->skeletonName, LookOfCreature(c.creature).skeleton);
      EXPECT_EQ(Skeleton(creature)->CurrentName(), LookOfCreature(c.creature).first);
    }
    EXPECT_EQ(b->fx_zhizhu_obj.get() != nullptr, std::string(c.kindObject) == "fx_zhizhu");
    EXPECT_EQ(b->fx_tianchong_obj.get() != nullptr, std::string(c.kindObject) == "fx_tianchong");
    if (*c.glow) {
      // Glows are named after their effect row and sit on the bubble.
      eng::GameObject* g = b->gameObject()->FindChild(c.glow);
      ASSERT_TRUE(g);
      EXPECT_TRUE(g->GetComponent<eng::SpriteRenderer>() || g->GetComponent<eng::ParticleEmitter>());
    }
    eng::DestroyImmediate(b->gameObject());
  }
}

TEST_F(Look, OverlaysAndEnergy) {
  struct Case {
    const char* sub;
    eng::Ref<eng::GameObject> BubbleObj::*field;
    const char* picture;    // still overlays
    const char* animation;  // animated ones: what plays after set-up
  };
  const Case cases[] = {
      {"S", &BubbleObj::fx_cloud_obj, "Img/fx/cloud", nullptr},
      {"L", &BubbleObj::fx_lian_obj, "Img/fx/chain", nullptr},
      {"Suo", &BubbleObj::fx_suo_obj, "Img/fx/lock", nullptr},
      {"YunDian", &BubbleObj::fx_DianDian_obj, nullptr, "anim"},
      {"Men", &BubbleObj::SubMenObj, nullptr, "open_static"},
      {"Men1", &BubbleObj::SubMenObj, nullptr, "close_static"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    BubbleObj* b = Make("B");
    b->InitTop({c.sub, 3, 3, 0, 0});
    eng::GameObject* o = (b->*c.field).get();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->IsChildOf(b->gameObject()));
    if (c.picture) {
      EXPECT_EQ(o->GetComponent<eng::SpriteRenderer>()->picture(), c.picture);
      EXPECT_EQ(o->GetComponent<eng::SpriteRenderer>()->sortingLayerName(), look::kEffectLayer);
    } else {
      Run(0.05);
      EXPECT_EQ(Skeleton(o)->CurrentName().rfind(c.animation, 0), 0u) << Skeleton(o)->CurrentName();
    }
    eng::DestroyImmediate(b->gameObject());
  }
  BubbleObj* b = Make("A");
  b->InitTop({"Nope", 3, 3, 0, 0});
  EXPECT_EQ(b->gameObject()->childCount(), 1) << "an unknown overlay adds nothing beside the picture";
  b->InitDown({"MF3", 3, 3, 0, 0});
  ASSERT_TRUE(b->DownBubble_energy_glowObj);
  EXPECT_EQ(b->DownBubble_energy_glowObj->name, "DownBubble_energy_glow_3");
  eng::SkeletonAnimation* orb = Skeleton(b->DownBubble_energy_glowObj->FindChild("fx_energy"));
  ASSERT_TRUE(orb);
  EXPECT_EQ(orb->skin(), "skill3");
}

TEST_F(Look, ElementGlowsAddUpAndCombine) {
  BubbleObj* b = Make("A");
  struct Step {
    const char* key;
    bool fire, ice, zap, wood, triple, quad;
  };
  const Step steps[] = {
      {"L", true, false, false, false, false, false},  {"N", true, true, false, false, false, false},
      {"M", false, false, false, false, true, false},  {"O", false, false, false, false, false, true},
      {"B", false, false, false, false, false, false},  // boss change
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    b->ChangeTo(s.key, std::string(s.key) == "B");
    Run(0.02);
    EXPECT_EQ(bool(b->fx_skillhuo), s.fire);
    EXPECT_EQ(bool(b->fx_skillbing), s.ice);
    EXPECT_EQ(bool(b->fx_skilldian), s.zap);
    EXPECT_EQ(bool(b->fx_skillmu), s.wood);
    EXPECT_EQ(bool(b->fx_skill_3skill), s.triple);
    EXPECT_EQ(bool(b->fx_skill_4skill), s.quad);
    EXPECT_EQ(Picture(b)->picture(), BubblePicture(BubbleKinds::Shared().Img(s.key)));
  }
}

TEST_F(Look, ChangesEndInTheRightLook) {
  // A key change bounces the picture and settles at full size.
  BubbleObj* plain = Make("A");
  plain->ChangeTo("C", false);
  Run(0.1);
  EXPECT_NE(plain->render->localScale().x, 1.0f);
  Run(0.3);
  EXPECT_FLOAT_EQ(plain->render->localScale().x, 1.0f);
  EXPECT_EQ(Picture(plain)->picture(), "Img/bubble/bubble_3");

  // A bomb shot lifts its picture and shows its arming halo for ten seconds.
  BubbleObj* bomb = Make("A");
  bomb->ChangeTo("BB", false);
  Run(0.5);
  EXPECT_FLOAT_EQ(bomb->render->localPosition().y, 0.05f);
  EXPECT_TRUE(bomb->gameObject()->FindChild("fx_prop4"));
  EXPECT_TRUE(bomb->fx_zd && bomb->G_fx_mofa_light);
  Run(9.6);
  EXPECT_FALSE(bomb->gameObject()->FindChild("fx_prop4"));

  // A magic elf shot hides its picture.
  BubbleObj* elf = Make("A");
  elf->ChangeTo("JL", false);
  EXPECT_FALSE(elf->render->activeSelf());

  // A mirror flashes as it takes a colour, and loses its silver ring.
  BubbleObj* mirror = Make("MR");
  ASSERT_TRUE(mirror->fx_skilljingxiang);
  mirror->ChangeTo("D", false);
  ASSERT_TRUE(mirror->obj_fx_jingxiang_remove);
  EXPECT_TRUE(mirror->obj_fx_jingxiang_remove->activeSelf());
  Run(0.6);
  EXPECT_FALSE(mirror->obj_fx_jingxiang_remove->activeSelf());
  EXPECT_FALSE(mirror->fx_skilljingxiang);
}

TEST_F(Look, RandomRecoloursShowTheNewColour) {
  BubbleObj::randomChangingKey = [](const std::string& from) { return from == "A1" ? std::string("C1") : from; };
  BubbleObj::randomLauncherKey = [] { return std::string("D"); };
  BubbleObj* changing = Make("A1");
  changing->ChangeToRandom();
  EXPECT_EQ(Picture(changing)->picture(), "Img/bubble/bubble_8");
  EXPECT_TRUE(changing->gameObject()->FindChild("fx_bianse"));
  Run(1.05);
  EXPECT_FALSE(changing->gameObject()->FindChild("fx_bianse")) << "the flash lasts a second";

  struct Case {
    const char* key;
    const char* after;
  };
  for (const Case& c : {Case{"A", "D"}, Case{"L", "L"}, Case{"BB", "BB"}, Case{"E1", "D"}}) {
    BubbleObj* ready = Make(c.key);
    ready->ReadyBubbleChange();
    EXPECT_EQ(ready->mBubbleData.key, c.after) << c.key;
    EXPECT_EQ(Picture(ready)->picture(), BubblePicture(BubbleKinds::Shared().Img(c.after))) << c.key;
  }
}

TEST_F(Look, CreaturesDoorsAndSpidersAnimate) {
  BubbleObj* small = Make("AJ");
  eng::SkeletonAnimation* elf = Skeleton(small->fx_elfinObj.get());
  const float shake = elf->Duration("elf_shake");
  Run(shake + 0.05);
  EXPECT_EQ(elf->CurrentName(), "elf_S1toS2");
  Run(elf->Duration("elf_S1toS2"));
  EXPECT_EQ(elf->CurrentName(), "elf_shake") << "the two take turns";

  BubbleObj* big = Make("JA");
  eng::SkeletonAnimation* bigElf = Skeleton(big->fx_bigElfObj.get());
  EXPECT_NEAR(big->fx_bigElfObj->localPosition().y, -0.2f, 1e-6);
  Run(bigElf->Duration("elf_shake") + 0.05);
  EXPECT_EQ(bigElf->CurrentName(), "elf_shake");

  BubbleObj* door = Make("B");
  door->InitTop({"Men", 3, 3, 0, 0});
  door->SubDoor(true, false);
  Run(0.8);
  eng::SkeletonAnimation* wings = Skeleton(door->SubMenObj.get());
  EXPECT_EQ(wings->CurrentName(), "open");
  EXPECT_EQ(wings->pose().picture, "Img/anim/door/open");
  EXPECT_TRUE(door->bMenOpen);

  BubbleObj* spider = Make("GR", 0, {0, 0, 0});
  BubbleObj* target = Make("B", 0, {2, 0, 0});
  eng::SkeletonAnimation* legs = Skeleton(spider->fx_zhizhu_obj.get());
  EXPECT_EQ(legs->CurrentName(), "static");
  spider->PlayZhiZhuSi(target);
  Run(0.35);
  EXPECT_FALSE(target->fx_ganran_obj) << "the thread takes distance / 5 seconds";
  Run(0.1);
  EXPECT_TRUE(target->fx_ganran_obj);
  target->AddTop();
  EXPECT_EQ(target->gameObject()->FindChild("fx_ganran"), target->fx_ganran_obj.get()) << "one web";
  Run(legs->Duration("static") + 0.05);
  const std::string next = legs->CurrentName();
  EXPECT_TRUE(next == "static" || next == "pose1" || next == "pose2") << next;
}

TEST_F(Look, FillShowsTheChosenBucket) {
  lm.bucket4Booster = 1;  // the only active bucket booster: entry 3
  BubbleObj* fill = Make("FL");
  ASSERT_TRUE(fill->fx_tianchong_obj);
  eng::GameObject* shown = fill->fx_tianchong_obj->FindChild("fill");
  ASSERT_TRUE(shown);
  EXPECT_EQ(fill->iTianChongIndex, 3);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_EQ(Skeleton(shown)->skin(), "3");

  lm.bucket4Booster = 0;
  BubbleObj* none = Make("FL");
  EXPECT_EQ(none->iTianChongIndex, 0);
  EXPECT_FALSE(none->fx_tianchong_obj->FindChild("fill")->activeSelf()) << "no active booster: no bucket shown";
}

TEST_F(Look, EnergyFliesIntoItsBucketAfterTheBubbleIsGone) {
  auto* bucket = eng::GameObject::Create("bucket2");
  bucket->SetPosition({-2, -5, 0});
  BubbleObj::bucketObject = [bucket](int k) { return k == 2 ? bucket : nullptr; };
  std::vector<int> charged;
  BubbleObj::bucketGainsCharge = [&](int k) { charged.push_back(k); };
  BubbleObj* b = Make("A", 0, {1, 2, 0});
  b->InitDown({"MF2", 3, 3, 0, 0});
  b->AddMofaball(2);
  eng::Destroy(b->gameObject());
  Run(0.9);
  eng::GameObject* glow = bucket->FindChild("DownBubble_energy_glowFlyObj_2");
  ASSERT_TRUE(glow) << "the flying glow belongs to the bucket, not the bubble";
  EXPECT_FALSE(glow->activeSelf()) << "hidden for the first second";
  Run(0.2);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_TRUE(charged.empty());
  Run(1.0);
  EXPECT_EQ(charged, std::vector<int>{2});
  EXPECT_NEAR(glow->localPosition().y, 0.8f, 1e-4);
  EXPECT_NEAR(glow->localPosition().x, 0.0f, 1e-4);
  Run(2.1);
  EXPECT_FALSE(bucket->FindChild("DownBubble_energy_glowFlyObj_2")) << "removed two seconds after arrival";
  EXPECT_FALSE(bucket->FindChild("DownBubble_energy_glowFly")) << "the burst lasts two seconds";
}

TEST_F(Look, BubblesStayUprightUnlessFalling) {
  BubbleObj* board = Make("A");
  BubbleObj* falling = Make("B");
  falling->isFall = true;
  for (BubbleObj* b : {board, falling}) b->gameObject()->SetRotation(30);
  Run(0.02);
  EXPECT_EQ(board->gameObject()->rotation(), 0.0f);
  EXPECT_NEAR(falling->gameObject()->rotation(), 30.0f, 1e-4) << "a falling bubble tumbles";
}

TEST_F(Look, FlyingObjectShowsItsElf) {
  auto* go = eng::GameObject::Create("Fly");
  auto* b = go->AddComponent<BubbleObj>();
  b->InitDataFly({"KV", 5, 5, 0, 0});
  ASSERT_TRUE(b->fx_flyobj_);
  EXPECT_FALSE(b->render->activeSelf());
  eng::SkeletonAnimation* sk = Skeleton(b->fx_flyobj_.get());
  EXPECT_EQ(sk->CurrentName(), "elfin_Static");
  EXPECT_TRUE(sk->IsLooping());
  b->BubbleFlyAnimationFlyStop();
  Run(sk->Duration("elfin_hit") + 0.05);
  EXPECT_EQ(sk->CurrentName(), "elfin_Static");
}

}  // namespace
