// The effect table's checks and the emitter's life cycle: bursts, rate, loops, stop and clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/particles.h"

using namespace eng;

namespace {

const std::string kHeader =
    "effects\n"
    "name,texture,count,rate,duration,loop,lifetime,speed_min,speed_max,angle_min,angle_max,gravity,size_start,"
    "size_end,color_start,color_end,spread,end\n";

TEST(EffectTable, ReadsEveryColumn) {
  std::vector<std::string> errors;
  EffectTable t = ParticleEffects::Parse(
      kHeader + "pop,Img/fx/spark,12,5,0.5,1,0.8,1,2,10,170,9.8,0.2,0.05,FF8000FF,FFFFFF00,0.1,\n", "Fx/effects",
      errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(t.count("pop"), 1u);
  const ParticleEffect& e = t.at("pop");
  EXPECT_EQ(e.texture, "Img/fx/spark");
  EXPECT_EQ(e.count, 12);
  EXPECT_FLOAT_EQ(e.rate, 5);
  EXPECT_FLOAT_EQ(e.duration, 0.5f);
  EXPECT_TRUE(e.loop);
  EXPECT_FLOAT_EQ(e.lifetime, 0.8f);
  EXPECT_FLOAT_EQ(e.speedMin, 1);
  EXPECT_FLOAT_EQ(e.speedMax, 2);
  EXPECT_FLOAT_EQ(e.angleMin, 10);
  EXPECT_FLOAT_EQ(e.angleMax, 170);
  EXPECT_FLOAT_EQ(e.gravity, 9.8f);
  EXPECT_FLOAT_EQ(e.sizeStart, 0.2f);
  EXPECT_FLOAT_EQ(e.sizeEnd, 0.05f);
  EXPECT_EQ(e.colorStart, Color::Hex(0xFF8000FF, true));
  EXPECT_EQ(e.colorEnd, Color::Hex(0xFFFFFF00, true));
  EXPECT_FLOAT_EQ(e.spread, 0.1f);
}

struct BadRow {
  const char* row;
  const char* column;  // named in the error
};

TEST(EffectTable, ABadFieldDropsOnlyItsRowAndNamesTableEffectAndColumn) {
  const BadRow cases[] = {
      {"bad,,x,0,1,0,1,0,0,0,360,0,0.1,0.1,FFFFFFFF,FFFFFFFF,0,", "count"},
      {"bad,,1.5,0,1,0,1,0,0,0,360,0,0.1,0.1,FFFFFFFF,FFFFFFFF,0,", "count"},
      {"bad,,1,-2,1,0,1,0,0,0,360,0,0.1,0.1,FFFFFFFF,FFFFFFFF,0,", "rate"},
      {"bad,,1,0,1,yes,1,0,0,0,360,0,0.1,0.1,FFFFFFFF,FFFFFFFF,0,", "loop"},
      {"bad,,1,0,1,0,0,0,0,0,360,0,0.1,0.1,FFFFFFFF,FFFFFFFF,0,", "lifetime"},
      {"bad,,1,0,1,0,1,0,0,0,360,0,0.1,0.1,FFFFFF,FFFFFFFF,0,", "color_start"},
      {"bad,,1,0,1,0,1,0,0,0,360,0,0.1,0.1,FFFFFFFF,GGFFFFFF,0,", "color_end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<std::string> errors;
    EffectTable t = ParticleEffects::Parse(
        kHeader + c.row + "\ngood,,1,0,1,0,1,0,0,0,360,0,0.1,0.1,FFFFFFFF,FFFFFFFF,0,\n", "Fx/effects", errors);
    EXPECT_EQ(t.count("bad"), 0u);
    EXPECT_EQ(t.count("good"), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Fx/effects"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"bad\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(std::string("\"") + c.column + "\""), std::string::npos) << errors[0];
  }
}

TEST(EffectTable, MissingColumnsAndMalformedLinesAreNamed) {
  std::vector<std::string> errors;
  EffectTable t = ParticleEffects::Parse("effects\nname,texture,count,end\npop,,1,\n", "Fx/effects", errors);
  EXPECT_TRUE(t.empty());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("\"rate\""), std::string::npos) << errors[0];

  errors.clear();
  t = ParticleEffects::Parse(kHeader + "short,,1,\n", "Fx/effects", errors);
  EXPECT_TRUE(t.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Fx/effects"), std::string::npos) << errors[0];
}

class EmitterTest : public ::testing::Test {
 protected:
  ParticleEmitter* Make(const ParticleEffect& fx) {
    auto* go = GameObject::Create("fx");
    go->SetPosition({1, 2, 0});
    auto* em = go->AddComponent<ParticleEmitter>();
    em->playOnStart = false;
    em->SetEffect(fx);
    return em;
  }
  static ParticleEffect Effect() {
    ParticleEffect fx;
    fx.name = "t";
    fx.count = 5;
    fx.rate = 10;
    fx.duration = 1;
    fx.lifetime = 0.5f;
    fx.speedMin = fx.speedMax = 2;
    fx.angleMin = fx.angleMax = 90;
    return fx;
  }
  Engine e;
};

TEST_F(EmitterTest, BurstThenRateUntilTheDurationEnds) {
  auto* em = Make(Effect());
  EXPECT_FALSE(em->isPlaying());
  em->Play();
  EXPECT_EQ(em->particleCount(), 5);
  em->Step(0.25f);  // 2.5 owed by the rate: 2 now
  EXPECT_EQ(em->particleCount(), 7);
  em->Step(0.3f);  // the burst has lived 0.55 s > 0.5: gone; 2.5 + 3 = 5 from the rate so far
  EXPECT_EQ(em->particleCount(), 5);
  em->Step(0.5f);  // the cycle ends at 1 s and doesn't loop
  EXPECT_FALSE(em->isEmitting());
  em->Step(0.6f);
  EXPECT_EQ(em->particleCount(), 0);
  EXPECT_FALSE(em->isPlaying());
}

TEST_F(EmitterTest, ParticlesStartAtTheEmitterAndMoveAlongTheAngle) {
  ParticleEffect fx = Effect();
  fx.gravity = 4;
  auto* em = Make(fx);
  em->gameObject()->SetRotation(-90);  // the emitter's turn adds to the angle: 90 - 90 = right
  em->Play();
  em->Step(0.1f);
  const Particle& p = em->particles().front();
  EXPECT_NEAR(p.position.x, 1 + 0.2f, 1e-4);
  EXPECT_NEAR(p.position.y, 2 - 4 * 0.1f * 0.1f, 1e-4);
}

TEST_F(EmitterTest, LoopingRestartsWithABurstUntilStopped) {
  ParticleEffect fx = Effect();
  fx.rate = 0;
  fx.loop = true;
  fx.lifetime = 5;
  auto* em = Make(fx);
  em->Play();
  em->Step(1.0f);
  EXPECT_EQ(em->particleCount(), 10);
  em->Step(1.0f);
  EXPECT_EQ(em->particleCount(), 15);
  em->Stop();
  em->Step(1.0f);
  EXPECT_EQ(em->particleCount(), 15);  // what is out lives on
  EXPECT_TRUE(em->isPlaying());
  em->Clear();
  EXPECT_EQ(em->particleCount(), 0);
  EXPECT_FALSE(em->isPlaying());
}

TEST_F(EmitterTest, TheSameSeedGivesTheSameParticles) {
  ParticleEffect fx = Effect();
  fx.speedMin = 0;
  fx.speedMax = 3;
  fx.angleMin = 0;
  fx.angleMax = 360;
  fx.spread = 0.5f;
  auto run = [&] {
    e.random().Seed(42);
    auto* em = Make(fx);
    em->Play();
    em->Step(0.1f);
    std::vector<Vec2> out;
    for (auto& p : em->particles()) out.push_back(p.position);
    DestroyImmediate(em->gameObject());
    return out;
  };
  const auto a = run(), b = run();
  ASSERT_EQ(a.size(), 6u);  // the burst and one from the rate
  EXPECT_EQ(a, b);
  EXPECT_NE(a[0], a[1]);
}

TEST_F(EmitterTest, PlaysOnStartAndUnknownEffectsPlayNothing) {
  ParticleEffects::Use({{"known", Effect()}});
  auto* go = GameObject::Create("fx");
  auto* known = go->AddComponent<ParticleEmitter>("known");
  auto* unknown = go->AddComponent<ParticleEmitter>("no_such_effect");
  e.Tick(1.0 / 60);
  EXPECT_GT(known->particleCount(), 0);
  EXPECT_EQ(unknown->particleCount(), 0);
  ParticleEffects::Forget();
}

TEST(CameraShake, ShakesWithinTheStrengthThenSettlesAtZero) {
  Engine e;
  auto* go = GameObject::Create("cam");
  go->SetPosition({0, 1, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->Shake({0.1f, 0.3f, 0}, 0.1f, 55, 0.6f);
  EXPECT_TRUE(cam->isShaking());
  bool moved = false;
  for (int i = 0; i < 5; ++i) {
    cam->StepShake(0.015f);
    EXPECT_LE(std::fabs(cam->shakeOffset.x), 0.1f + 1e-5f);
    EXPECT_LE(std::fabs(cam->shakeOffset.y), 0.3f + 1e-5f);
    moved = moved || cam->shakeOffset.SqrLength() > 1e-6f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(go->position(), Vec3(0, 1, -10));  // the transform never moves
  cam->StepShake(0.05f);
  EXPECT_FALSE(cam->isShaking());
  EXPECT_EQ(cam->shakeOffset, Vec2{});
}

}  // namespace
