#pragma once
// Particle effects: the effect table "Fx/effects" and the emitter component that plays a row of
// it. The table is a text table (table.h) with the columns
//   name,texture,count,rate,duration,loop,lifetime,speed_min,speed_max,angle_min,angle_max,
//   gravity,size_start,size_end,color_start,color_end,spread,end
// ("end" is the throw-away last field).
// Units: world units and seconds; angles in degrees (0 = right, 90 = up), added to the
// emitter's own turn; gravity pulls down in units/s²; sizes are the particle's width; colours
// are RRGGBBAA hex; spread is the radius of the disc particles start in; count particles burst
// out when a cycle starts and rate more per second while it lasts (duration); loop 1 repeats.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/sprite.h"

namespace eng {

class TextTable;

struct ParticleEffect {
  std::string name;
  std::string texture;  // picture path; empty: a solid square
  int count = 0;
  float rate = 0;
  float duration = 1;
  bool loop = false;
  float lifetime = 1;
  float speedMin = 0, speedMax = 0;
  float angleMin = 0, angleMax = 360;
  float gravity = 0;
  float sizeStart = 0.1f, sizeEnd = 0.1f;
  Color colorStart = Color::White(), colorEnd = Color::White();
  float spread = 0;
};

using EffectTable = std::map<std::string, ParticleEffect, std::less<>>;

class ParticleEffects {
 public:
  // The stored columns the table must have (after the key column "name"), null-terminated.
  static const char* const kColumns[17];
  // Reads the effects of a table. A row with a bad field is left out and each problem is added
  // to `errors` naming the table, the effect and the column; the good rows are all kept.
  static EffectTable Parse(const TextTable& table, std::vector<std::string>& errors);
  // The same from the table's text (a malformed table is one error naming its line).
  static EffectTable Parse(std::string_view text, std::string_view table_name, std::vector<std::string>& errors);
  // The effect of that name from "Fx/effects" (read through the engine's resources on first
  // use; its problems go to the log), or null.
  static const ParticleEffect* Find(std::string_view name);
  // Replaces the loaded table (tests, tools) / forgets it so the next Find reads the file again.
  static void Use(EffectTable table);
  static void Forget();
};

struct Particle {
  Vec2 position;  // world units
  Vec2 velocity;
  float age = 0;
  float lifetime = 1;
};

class ParticleEmitter : public WorldVisual {
 public:
  ParticleEmitter() : WorldVisual(Kind::Particles) {}
  // Looks the effect up in the effect table; an unknown name logs an error and plays nothing.
  explicit ParticleEmitter(std::string_view effect_name, bool play_on_start = true);

  bool SetEffect(std::string_view effect_name);
  void SetEffect(const ParticleEffect& effect);
  const ParticleEffect& effect() const { return effect_; }

  // Starts a cycle from the beginning (a burst of `count` at once) and keeps emitting.
  void Play();
  // Stops emitting; the particles already out live their lives.
  void Stop();
  // Removes every particle at once.
  void Clear();
  // Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances by dt seconds of scaled time (Update calls it with the frame's deltaTime).
  void Step(float dt);

  void Start() override;
  void Update() override;

  bool playOnStart = true;
  int sortingOrder = 0;
  void SetSortingLayer(std::string_view name) { layer_.Set(name); }
  const std::string& sortingLayerName() const { return layer_.name(); }
  int sortingLayerOrder() const { return layer_.order(); }
  PictureRef& pictureRef() { return picture_; }

  // Hard cap per emitter, so a broken table row can't eat the frame.
  static constexpr int kMaxParticles = 2000;

 private:
  void Emit(int n);

  ParticleEffect effect_;
  PictureRef picture_;
  SortingLayerRef layer_{"Effect"};
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycle_time_ = 0;
  float pending_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace eng
