#include "platform/particles.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/asset_path.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace eng {
namespace {

constexpr const char* kEffectsPath = "Fx/effects.txt";

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t comma = line.find(',', start);
    out.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  out.pop_back();  // the last field of every line is not data
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::optional<float> ParseFloat(std::string_view s) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<Color> ParseColor(std::string_view s) {
  if (s.size() != 8 && s.size() != 6) return std::nullopt;
  uint32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return Color::Hex(v, s.size() == 8);
}

struct EffectsState {
  bool loaded = false;
  std::map<std::string, ParticleEffect, std::less<>> table;
};

EffectsState& State() {
  static EffectsState s;
  return s;
}

void LoadEffectsFile() {
  auto& st = State();
  st.loaded = true;
  st.table.clear();
  std::string file = FindAssetFile(kEffectsPath);
  if (file.empty()) {
    Log::Error(std::string("particle effects: ") + kEffectsPath + " was not found in any assets folder");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<std::string> errors;
  st.table = ParticleEffects::Parse(ss.str(), kEffectsPath, errors);
  for (auto& e : errors) Log::Error(e);
}

}  // namespace

std::map<std::string, ParticleEffect, std::less<>> ParticleEffects::Parse(std::string_view text, std::string_view file,
                                                                          std::vector<std::string>& errors) {
  std::map<std::string, ParticleEffect, std::less<>> out;
  const std::string where(file);
  std::vector<std::string_view> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  if (lines.size() < 2) {
    errors.push_back(where + ": no line of column names (the first line is a comment, the second names the columns)");
    return out;
  }
  std::vector<std::string_view> header = SplitFields(Trim(lines[1]));
  std::map<std::string_view, size_t> column;
  for (size_t i = 0; i < header.size(); ++i) column[Trim(header[i])] = i;
  static const char* const kColumns[] = {"name",      "texture",   "count",     "rate",        "duration",  "loop",
                                         "lifetime",  "speed_min", "speed_max", "angle_min",   "angle_max", "gravity",
                                         "size_start", "size_end", "color_start", "color_end", "spread"};
  bool header_ok = true;
  for (const char* c : kColumns)
    if (!column.count(c)) {
      errors.push_back(where + ": column \"" + c + "\" is missing from the column names");
      header_ok = false;
    }
  if (!header_ok) return out;

  for (size_t li = 2; li < lines.size(); ++li) {
    std::string_view line = Trim(lines[li]);
    if (line.empty()) continue;
    std::vector<std::string_view> f = SplitFields(line);
    const std::string line_no = std::to_string(li + 1);
    std::string key = f.empty() ? std::string() : std::string(Trim(f[0]));
    if (f.size() < header.size()) {
      errors.push_back(where + ": line " + line_no + " (\"" + key + "\") has " + std::to_string(f.size()) +
                       " fields, the column names ask for " + std::to_string(header.size()));
      continue;
    }
    if (key.empty()) {
      errors.push_back(where + ": line " + line_no + " has an empty effect name");
      continue;
    }
    bool ok = true;
    auto field = [&](const char* col) { return Trim(f[column.at(col)]); };
    auto bad = [&](const char* col, const char* want) {
      errors.push_back(where + ": effect \"" + key + "\" (line " + line_no + "), column \"" + col + "\": \"" +
                       std::string(field(col)) + "\" is not " + want);
      ok = false;
    };
    auto number = [&](const char* col, float& out) {
      if (auto v = ParseFloat(field(col))) out = *v;
      else bad(col, "a number");
    };
    auto color = [&](const char* col, Color& out) {
      if (auto v = ParseColor(field(col))) out = *v;
      else bad(col, "a colour RRGGBBAA");
    };
    ParticleEffect e;
    e.name = key;
    e.texture = std::string(field("texture"));
    float count = 0;
    number("count", count);
    if (ok && (count < 0 || count != std::floor(count))) bad("count", "a whole number of particles");
    e.count = static_cast<int>(count);
    number("rate", e.rate);
    if (ok && e.rate < 0) bad("rate", "a rate of zero or more");
    number("duration", e.duration);
    std::string_view loop = field("loop");
    if (loop == "1" || loop == "true") e.loop = true;
    else if (loop == "0" || loop == "false") e.loop = false;
    else bad("loop", "0 or 1");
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
    if (!ok) continue;
    if (out.count(key)) {
      errors.push_back(where + ": effect \"" + key + "\" (line " + line_no + ") is listed twice; the later row is used");
    }
    out[key] = std::move(e);
  }
  return out;
}

const ParticleEffect* ParticleEffects::Find(std::string_view name) {
  auto& st = State();
  if (!st.loaded) LoadEffectsFile();
  auto it = st.table.find(name);
  return it == st.table.end() ? nullptr : &it->second;
}

void ParticleEffects::Use(std::map<std::string, ParticleEffect, std::less<>> table) {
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
  Log::Error("particle effect \"" + std::string(effect_name) + "\" is not in " + kEffectsPath);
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
