// What a bubble shows for its key, overlay and energy, and how its looks end up after a state
// change once the time it takes has passed. Runs on the shipped table and the generated art.
#include <gtest/gtest.h>

#include <cmath>

#include "board/bubble.h"
#include "board/bubble_kinds.h"
#include "board/bubble_look.h"
#include "board/launcher.h"
#include "board/level_manager.h"
#include "board_test_util.h"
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
    root = eng::GameObject::Create("GameScene");
    ctx = &test::BoardLayerAlone(root);
  }
  void TearDown() override { lm.Reset(); }

  Bubble* Make(const std::string& key, int i = 0, eng::Vec3 at = {}) {
    auto* go = eng::GameObject::Create("Ball", root);
    go->SetPosition(at);
    auto* b = go->AddComponent<Bubble>();
    b->InitOnBoard({key, 3, 3, 0, i}, lm.bossLevel);
    return b;
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.01) engine.Tick(0.01);
  }
  static eng::SpriteRenderer* Picture(Bubble* b) { return b->render->GetComponent<eng::SpriteRenderer>(); }
  static eng::SkeletonAnimation* Skeleton(eng::GameObject* o) {
    return o ? o->GetComponent<eng::SkeletonAnimation>() : nullptr;
  }
  static eng::GameObject* GlowOf(Bubble* b, ShotKind k) { return b->shotGlows ? b->shotGlows->Of(k) : nullptr; }

  eng::Engine engine;
  LevelManager& lm = LevelManager::Get();
  eng::GameObject* root = nullptr;
  BoardContext* ctx = nullptr;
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
    Bubble* b = Make(c.key, c.i);
    ASSERT_TRUE(b->render);
    EXPECT_EQ(b->render->activeSelf(), !std::string(c.picture).empty());
    if (*c.picture) {
      EXPECT_EQ(Picture(b)->picture(), c.picture);
    }
    if (c.creature == Creature::None) {
      EXPECT_FALSE(b->creature);
    } else {
      ASSERT_TRUE(b->creature);
      EXPECT_EQ(b->creature->kind(), c.creature);
      eng::GameObject* creature = b->creature->skeleton();
      ASSERT_TRUE(Skeleton(creature));
      EXPECT_EQ(Skeleton(creature)->skeletonName, LookOfCreature(c.creature).skeleton);
      EXPECT_EQ(Skeleton(creature)->CurrentName(), LookOfCreature(c.creature).first);
    }
    EXPECT_EQ(b->spider && b->spider->skeleton(), std::string(c.kindObject) == "fx_zhizhu");
    EXPECT_EQ(b->fill && b->fill->frame, std::string(c.kindObject) == "fx_tianchong");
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
    const char* object;     // the overlay's object on the bubble
    const char* picture;    // still overlays
    const char* animation;  // animated ones: what plays after set-up
  };
  const Case cases[] = {
      {"S", "fx_cloud", "Img/fx/cloud", nullptr}, {"L", "fx_lian", "Img/fx/chain", nullptr},
      {"Suo", "fx_suo", "Img/fx/lock", nullptr},  {"YunDian", "fx_dost", nullptr, "anim"},
      {"Men", "SubMen", nullptr, "open_static"},  {"Men1", "SubMen", nullptr, "close_static"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sub);
    Bubble* b = Make("B");
    b->InitOverlay({c.sub, 3, 3, 0, 0});
    eng::GameObject* o = b->gameObject()->FindChild(c.object);
    ASSERT_TRUE(o);
    if (c.picture) {
      EXPECT_EQ(o->GetComponent<eng::SpriteRenderer>()->picture(), c.picture);
      EXPECT_EQ(o->GetComponent<eng::SpriteRenderer>()->sortingLayerName(), look::kEffectLayer);
    } else {
      Run(0.05);
      EXPECT_EQ(Skeleton(o)->CurrentName().rfind(c.animation, 0), 0u) << Skeleton(o)->CurrentName();
    }
    eng::DestroyImmediate(b->gameObject());
  }
  Bubble* b = Make("A");
  b->InitOverlay({"Nope", 3, 3, 0, 0});
  EXPECT_EQ(b->gameObject()->childCount(), 1) << "an unknown overlay adds nothing beside the picture";
  b->InitEnergy({"MF3", 3, 3, 0, 0});
  ASSERT_TRUE(b->energy && b->energy->glow);
  EXPECT_EQ(b->energy->glow->name, "DownBubble_energy_glow_3");
  eng::SkeletonAnimation* orb = Skeleton(b->energy->glow->FindChild("fx_energy"));
  ASSERT_TRUE(orb);
  EXPECT_EQ(orb->skin(), "skill3");
}

TEST_F(Look, ElementGlowsAddUpAndCombine) {
  Bubble* b = Make("A");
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
    b->ChangeTo(s.key, std::string(s.key) == "B" ? Bubble::KeyChange::BossTurn : Bubble::KeyChange::Plain);
    Run(0.02);
    ASSERT_TRUE(b->shotGlows);
    EXPECT_EQ(bool(GlowOf(b, ShotKind::Fire)), s.fire);
    EXPECT_EQ(bool(GlowOf(b, ShotKind::Ice)), s.ice);
    EXPECT_EQ(bool(GlowOf(b, ShotKind::Lightning)), s.zap);
    EXPECT_EQ(bool(GlowOf(b, ShotKind::Wood)), s.wood);
    EXPECT_EQ(bool(b->shotGlows->tripleGlow), s.triple);
    EXPECT_EQ(bool(b->shotGlows->quadrupleGlow), s.quad);
    EXPECT_EQ(Picture(b)->picture(), BubblePicture(BubbleKinds::Shared().Img(s.key)));
  }
}

TEST_F(Look, ChangesEndInTheRightLook) {
  // A key change bounces the picture and settles at full size.
  Bubble* plain = Make("A");
  plain->ChangeTo("C");
  Run(0.1);
  EXPECT_NE(plain->render->localScale().x, 1.0f);
  Run(0.3);
  EXPECT_FLOAT_EQ(plain->render->localScale().x, 1.0f);
  EXPECT_EQ(Picture(plain)->picture(), "Img/bubble/bubble_3");

  // A bomb shot lifts its picture and shows its arming halo for ten seconds.
  Bubble* bomb = Make("A");
  bomb->ChangeTo("BB");
  Run(0.5);
  EXPECT_FLOAT_EQ(bomb->render->localPosition().y, 0.05f);
  EXPECT_TRUE(bomb->gameObject()->FindChild("fx_prop4"));
  EXPECT_TRUE(GlowOf(bomb, ShotKind::Bomb) && bomb->shotGlows->magicLight);
  Run(9.6);
  EXPECT_FALSE(bomb->gameObject()->FindChild("fx_prop4"));

  // A magic elf shot hides its picture.
  Bubble* elf = Make("A");
  elf->ChangeTo("JL");
  EXPECT_FALSE(elf->render->activeSelf());

  // A mirror flashes as it takes a colour, and loses its silver ring.
  Bubble* mirrorBubble = Make("MR");
  MirrorBehaviour* mirror = mirrorBubble->mirror.get();
  ASSERT_TRUE(mirror && mirror->ring);
  mirrorBubble->ChangeTo("D");
  ASSERT_TRUE(mirror->flash);
  EXPECT_TRUE(mirror->flash->activeSelf());
  Run(0.6);
  EXPECT_FALSE(mirror->flash->activeSelf());
  EXPECT_FALSE(mirror->ring);
}

TEST_F(Look, RandomRecoloursShowTheNewColour) {
  // The launcher draws from the level's palette when the board has no colours.
  root->AddComponent<Launcher>();
  lm.palette = {{"D", 1}};
  Bubble* changing = Make("A1");
  changing->ChangeToRandom();
  EXPECT_EQ(changing->entry.key, "D1");
  EXPECT_EQ(Picture(changing)->picture(), BubblePicture(BubbleKinds::Shared().Img("D1")));
  EXPECT_TRUE(changing->gameObject()->FindChild("fx_bianse"));
  Run(1.05);
  EXPECT_FALSE(changing->gameObject()->FindChild("fx_bianse")) << "the flash lasts a second";

  struct Case {
    const char* key;
    const char* after;
  };
  for (const Case& c : {Case{"A", "D"}, Case{"L", "L"}, Case{"BB", "BB"}, Case{"E1", "D"}}) {
    Bubble* ready = Make(c.key);
    ready->RedrawLauncherColour();
    EXPECT_EQ(ready->entry.key, c.after) << c.key;
    EXPECT_EQ(Picture(ready)->picture(), BubblePicture(BubbleKinds::Shared().Img(c.after))) << c.key;
  }
}

TEST_F(Look, CreaturesDoorsAndSpidersAnimate) {
  Bubble* small = Make("AJ");
  eng::SkeletonAnimation* elf = Skeleton(small->creature->skeleton());
  const float shake = elf->Duration("elf_shake");
  Run(shake + 0.05);
  EXPECT_EQ(elf->CurrentName(), "elf_S1toS2");
  Run(elf->Duration("elf_S1toS2"));
  EXPECT_EQ(elf->CurrentName(), "elf_shake") << "the two take turns";

  Bubble* big = Make("JA");
  eng::SkeletonAnimation* bigElf = Skeleton(big->creature->skeleton());
  EXPECT_NEAR(big->creature->skeleton()->localPosition().y, -0.2f, 1e-6);
  Run(bigElf->Duration("elf_shake") + 0.05);
  EXPECT_EQ(bigElf->CurrentName(), "elf_shake");

  Bubble* door = Make("B");
  door->InitOverlay({"Men", 3, 3, 0, 0});
  door->SetDoor(DoorChange::Open);
  Run(0.8);
  eng::SkeletonAnimation* wings = Skeleton(door->door->skeleton.get());
  EXPECT_EQ(wings->CurrentName(), "open");
  EXPECT_EQ(wings->pose().picture, "Img/anim/door/open");
  EXPECT_TRUE(door->DoorOpen());

  Bubble* spider = Make("GR", 0, {0, 0, 0});
  Bubble* target = Make("B", 0, {2, 0, 0});
  eng::SkeletonAnimation* legs = Skeleton(spider->spider->skeleton());
  EXPECT_EQ(legs->CurrentName(), "static");
  SendSpiderThread(*spider, target);
  Run(0.35);
  EXPECT_FALSE(target->HasWeb()) << "the thread takes distance / 5 seconds";
  Run(0.1);
  EXPECT_TRUE(target->HasWeb());
  ASSERT_TRUE(target->web->picture);
  target->CutWeb();
  target->CoverWithWeb();
  EXPECT_EQ(target->gameObject()->FindChild("fx_ganran"), target->web->picture.get()) << "one web picture";
  Run(legs->Duration("static") + 0.05);
  const std::string next = legs->CurrentName();
  EXPECT_TRUE(next == "static" || next == "pose1" || next == "pose2") << next;
}

TEST_F(Look, FillShowsTheChosenBucket) {
  lm.bucket4Booster = 1;  // the only active bucket booster: entry 3
  Bubble* fill = Make("FL");
  ASSERT_TRUE(fill->fill && fill->fill->frame);
  eng::GameObject* shown = fill->fill->frame->FindChild("fill");
  ASSERT_TRUE(shown);
  EXPECT_EQ(fill->fill->shownBucket, 3);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_EQ(Skeleton(shown)->skin(), "3");

  lm.bucket4Booster = 0;
  Bubble* none = Make("FL");
  EXPECT_EQ(none->fill->shownBucket, 0);
  EXPECT_FALSE(none->fill->frame->FindChild("fill")->activeSelf()) << "no active booster: no bucket shown";
}

TEST_F(Look, EnergyFliesIntoItsBucketAfterTheBubbleIsGone) {
  auto* bucket = eng::GameObject::Create("bucket2");
  bucket->SetPosition({-2, -5, 0});
  ctx->boardSeams.bucketObject = [bucket](int k) { return k == 2 ? bucket : nullptr; };
  std::vector<int> charged;
  ctx->boardSeams.bucketCharged = [&](int k) { charged.push_back(k); };
  Bubble* b = Make("A", 0, {1, 2, 0});
  b->InitEnergy({"MF2", 3, 3, 0, 0});
  b->energy->SendToBucket(2);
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
  Bubble* board = Make("A");
  Bubble* falling = Make("B");
  falling->isFalling = true;
  for (Bubble* b : {board, falling}) b->gameObject()->SetRotation(30);
  Run(0.02);
  EXPECT_EQ(board->gameObject()->rotation(), 0.0f);
  EXPECT_NEAR(falling->gameObject()->rotation(), 30.0f, 1e-4) << "a falling bubble tumbles";
}

TEST_F(Look, FlyingObjectShowsItsElf) {
  auto* go = eng::GameObject::Create("Fly");
  auto* b = go->AddComponent<Bubble>();
  b->InitFlyingElf({"KV", 5, 5, 0, 0});
  ASSERT_TRUE(b->flyingElf && b->flyingElf->skeleton);
  EXPECT_FALSE(b->render->activeSelf());
  eng::SkeletonAnimation* sk = Skeleton(b->flyingElf->skeleton.get());
  EXPECT_EQ(sk->CurrentName(), "elfin_Static");
  EXPECT_TRUE(sk->IsLooping());
  b->flyingElf->PlayLanding();
  Run(sk->Duration("elfin_hit") + 0.05);
  EXPECT_EQ(sk->CurrentName(), "elfin_Static");
}

}  // namespace
