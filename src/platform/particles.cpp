#include "platform/particles.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/table.h"

namespace eng {
namespace {

constexpr const char* kEffectsPath = "Fx/effects";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::optional<float> ParseFloat(std::string_view s) {
  s = Trim(s);
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Color> ParseColor(std::string_view s) {
  s = Trim(s);
  if (s.size() != 8) return std::nullopt;
  uint32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return Color::Hex(v, true);
}

struct EffectsState {
  bool loaded = false;
  EffectTable table;
};

EffectsState& State() {
  static EffectsState s;
  return s;
}

void LoadEffectsFile() {
  auto& st = State();
  st.loaded = true;
  st.table.clear();
  if (!Engine::Exists()) return;
  std::optional<std::string> text;
  try {
    text = Engine::Get().resources().TryLoadText(kEffectsPath);
  } catch (const std::exception& e) {
    Log::Error(std::string("particle effects: ") + e.what());
    return;
  }
  if (!text) {
    Log::Error(std::string("particle effects: the table ") + kEffectsPath + " was not found in any asset folder");
    return;
  }
  std::vector<std::string> errors;
  st.table = ParticleEffects::Parse(*text, kEffectsPath, errors);
  for (auto& e : errors) Log::Error(e);
}

}  // namespace

const char* const ParticleEffects::kColumns[17] = {
    "texture",   "count",   "rate",       "duration", "loop",        "lifetime",  "speed_min", "speed_max", "angle_min",
    "angle_max", "gravity", "size_start", "size_end", "color_start", "color_end", "spread",    nullptr};

EffectTable ParticleEffects::Parse(std::string_view text, std::string_view name, std::vector<std::string>& errors) {
  try {
    return Parse(TextTable::Parse(std::string(name), text), errors);
  } catch (const TableError& e) {
    errors.push_back(e.what());
    return {};
  }
}

EffectTable ParticleEffects::Parse(const TextTable& t, std::vector<std::string>& errors) {
  EffectTable out;
  const std::string where = "table \"" + t.name() + "\"";
  bool header_ok = true;
  for (const char* const* c = kColumns; *c; ++c)
    if (!t.HasColumn(*c)) {
      errors.push_back(where + ": column \"" + *c + "\" is missing from the column names");
      header_ok = false;
    }
  if (!header_ok) return out;

  for (const std::string& key : t.rows()) {
    bool ok = true;
    auto field = [&](const char* col) -> const std::string& { return t.Get(key, col); };
    auto bad = [&](const char* col, const char* want) {
      errors.push_back(where + ", effect \"" + key + "\", column \"" + col + "\": \"" + field(col) + "\" is not " +
                       want + "; the effect is left out");
      ok = false;
    };
    auto number = [&](const char* col, float& v) {
      if (auto x = ParseFloat(field(col)))
        v = *x;
      else
        bad(col, "a number");
    };
    auto color = [&](const char* col, Color& v) {
      if (auto x = ParseColor(field(col)))
        v = *x;
      else
        bad(col, "a colour RRGGBBAA");
    };
    ParticleEffect e;
    e.name = key;
    e.texture = std::string(Trim(field("texture")));
    float count = 0;
    number("count", count);
    if (ok && (count < 0 || count != std::floor(count))) bad("count", "a whole number of particles");
    e.count = static_cast<int>(count);
    number("rate", e.rate);
    if (ok && e.rate < 0) bad("rate", "a rate of zero or more");
    number("duration", e.duration);
    std::string_view loop = Trim(field("loop"));
    if (loop == "1" || loop == "true")
      e.loop = true;
    else if (loop == "0" || loop == "false")
      e.loop = false;
    else
      bad("loop", "0 or 1");
    number("lifetime", e.lifetime);
    if (ok && e.lifetime <= 0) bad("lifetime", "a lifetime above zero");
    number("speed_min", e.speedMin);
    number("speed_max", e.speedMax);
    number("angle_min", e.angleMin);
    number("angle_max", e.angleMax);
    number("gravity", e.gravity);
    number("size_start", e.sizeStart);
    number("size_end", e.sizeEnd);
    color("color_start", e.colorStart);
    color("color_end", e.colorEnd);
    number("spread", e.spread);
    if (ok) out[key] = std::move(e);
  }
  return out;
}

const ParticleEffect* ParticleEffects::Find(std::string_view name) {
  auto& st = State();
  if (!st.loaded) LoadEffectsFile();
  auto it = st.table.find(name);
  return it == st.table.end() ? nullptr : &it->second;
}

void ParticleEffects::Use(EffectTable table) {
  auto& st = State();
  st.loaded = true;
  st.table = std::move(table);
}

void ParticleEffects::Forget() {
  auto& st = State();
  st.loaded = false;
  st.table.clear();
}

// ------------------------------------------------------------------ emitter

ParticleEmitter::ParticleEmitter(std::string_view effect_name, bool play_on_start)
    : WorldVisual(Kind::Particles), playOnStart(play_on_start) {
  SetEffect(effect_name);
}

bool ParticleEmitter::SetEffect(std::string_view effect_name) {
  if (const ParticleEffect* e = ParticleEffects::Find(effect_name)) {
    SetEffect(*e);
    return true;
  }
  Log::Error("particle effect \"" + std::string(effect_name) + "\" is not in the table " + kEffectsPath);
  effect_ = {};
  effect_.name = effect_name;
  picture_.Set("");
  return false;
}

void ParticleEmitter::SetEffect(const ParticleEffect& effect) {
  effect_ = effect;
  picture_.Set(effect_.texture);
}

void ParticleEmitter::Start() {
  if (playOnStart && !emitting_) Play();
}

void ParticleEmitter::Update() { Step(Time::deltaTime()); }

void ParticleEmitter::Play() {
  emitting_ = true;
  cycle_time_ = 0;
  pending_ = 0;
  Emit(effect_.count);
}

void ParticleEmitter::Stop() { emitting_ = false; }

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int n) {
  if (n <= 0) return;
  n = std::min(n, kMaxParticles - particleCount());
  if (n <= 0) return;
  Random& rnd = Engine::Get().random();
  GameObject* go = gameObject();
  const Vec2 origin = go ? go->position().xy() : Vec2{};
  const float turn = go ? go->rotation() : 0.0f;
  for (int i = 0; i < n; ++i) {
    Particle p;
    const float angle = (rnd.Range(effect_.angleMin, effect_.angleMax) + turn) * kDeg2Rad;
    const float speed = rnd.Range(effect_.speedMin, effect_.speedMax);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.position = origin;
    if (effect_.spread > 0) {
      const float r = effect_.spread * std::sqrt(rnd.Value());
      const float a = rnd.Range(0.0f, 2 * kPi);
      p.position += Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.lifetime = effect_.lifetime;
    particles_.push_back(p);
  }
}

void ParticleEmitter::Step(float dt) {
  if (dt <= 0) return;
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) return true;
    p.velocity.y -= effect_.gravity * dt;
    p.position += p.velocity * dt;
    return false;
  });
  if (!emitting_) return;
  const float duration = effect_.duration;
  if (duration <= 0) {  // a burst and nothing more
    emitting_ = false;
    return;
  }
  float remaining = dt;
  for (int guard = 0; remaining > 0 && emitting_ && guard < 10000; ++guard) {
    const float span = std::min(remaining, duration - cycle_time_);
    pending_ += effect_.rate * span;
    const int n = static_cast<int>(std::floor(pending_ + 1e-4f));
    pending_ -= static_cast<float>(n);
    Emit(n);
    cycle_time_ += span;
    remaining -= span;
    if (cycle_time_ >= duration - 1e-5f) {
      if (effect_.loop) {
        cycle_time_ = 0;
        Emit(effect_.count);
      } else {
        emitting_ = false;
      }
    }
  }
}

}  // namespace eng
