#include "platform/skeleton.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/table.h"

namespace eng {

namespace {

constexpr double kEps = 1e-9;
constexpr float kUnknownDuration = 1.0f;
constexpr float kMinDuration = 1e-4f;

struct Keys {
  std::vector<std::pair<float, float>> k;  // (time, value), sorted by time
  bool keyed() const { return !k.empty(); }
  float Sample(float t) const {
    if (t <= k.front().first) return k.front().second;
    if (t >= k.back().first) return k.back().second;
    auto it = std::upper_bound(k.begin(), k.end(), t, [](float x, const auto& p) { return x < p.first; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    float span = b.first - a.first;
    return span > 0 ? Lerp(a.second, b.second, (t - a.first) / span) : b.second;
  }
};

struct Names {
  std::vector<std::pair<float, std::string>> k;  // (time, name), sorted by time
  // The last key at or before t; null before the first.
  const std::string* At(float t) const {
    const std::string* out = nullptr;
    for (const auto& [kt, name] : k) {
      if (kt > t + 1e-6f) break;
      out = &name;
    }
    return out;
  }
};

}  // namespace

struct AnimData {
  float duration = kUnknownDuration;
  Keys sx, sy, rotation, x, y, alpha;
  Names picture, events;
};

struct SkeletonData {
  std::string name;
  std::string table;  // "Anim/<name>"
  bool missing = false;
  AnimData setup;
  std::map<std::string, AnimData, std::less<>> anims;
  std::map<std::string, Vec2, std::less<>> bones;
  mutable std::set<std::string, std::less<>> reported;  // unknown animations and bones, logged once
};

namespace {

std::optional<float> ParseFloat(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::vector<std::string_view> Tokens(std::string_view cell) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < cell.size()) {
    while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t')) ++i;
    size_t j = i;
    while (j < cell.size() && cell[j] != ' ' && cell[j] != '\t') ++j;
    if (j > i) out.push_back(cell.substr(i, j - i));
    i = j;
  }
  return out;
}

// Splits "time:value"; a token without a time is a constant at time 0.
bool SplitKey(std::string_view tok, float* time, std::string_view* value) {
  size_t colon = tok.find(':');
  if (colon == std::string_view::npos) {
    *time = 0;
    *value = tok;
    return true;
  }
  auto t = ParseFloat(tok.substr(0, colon));
  if (!t || *t < 0) return false;
  *time = *t;
  *value = tok.substr(colon + 1);
  return true;
}

class Parser {
 public:
  Parser(const TextTable& t) : t_(t) {}

  const std::string* Cell(const std::string& row, const char* col) const { return t_.TryGet(row, col); }

  void Bad(const std::string& row, const char* col, std::string_view what) const {
    Log::Error(t_.name() + ": animation \"" + row + "\", column " + col + ": cannot read \"" + std::string(what) +
               "\"");
  }

  void Numbers(const std::string& row, const char* col, Keys* out) const {
    const std::string* cell = Cell(row, col);
    if (!cell) return;
    for (auto tok : Tokens(*cell)) {
      float time;
      std::string_view value;
      auto v = SplitKey(tok, &time, &value) ? ParseFloat(value) : std::nullopt;
      if (!v) {
        Bad(row, col, tok);
        continue;
      }
      out->k.emplace_back(time, *v);
    }
    Sort(out->k);
  }

  void Scale(const std::string& row, Keys* sx, Keys* sy) const {
    const std::string* cell = Cell(row, "scale");
    if (!cell) return;
    for (auto tok : Tokens(*cell)) {
      float time;
      std::string_view value;
      if (!SplitKey(tok, &time, &value)) {
        Bad(row, "scale", tok);
        continue;
      }
      size_t slash = value.find('/');
      auto x = ParseFloat(value.substr(0, slash));
      auto y = slash == std::string_view::npos ? x : ParseFloat(value.substr(slash + 1));
      if (!x || !y) {
        Bad(row, "scale", tok);
        continue;
      }
      sx->k.emplace_back(time, *x);
      sy->k.emplace_back(time, *y);
    }
    Sort(sx->k);
    Sort(sy->k);
  }

  void Strings(const std::string& row, const char* col, Names* out) const {
    const std::string* cell = Cell(row, col);
    if (!cell) return;
    for (auto tok : Tokens(*cell)) {
      float time;
      std::string_view value;
      if (!SplitKey(tok, &time, &value) || value.empty()) {
        Bad(row, col, tok);
        continue;
      }
      out->k.emplace_back(time, std::string(value));
    }
    Sort(out->k);
  }

  AnimData Anim(const std::string& row, bool needs_duration) const {
    AnimData a;
    if (needs_duration) {
      const std::string* cell = Cell(row, "duration");
      auto d = cell ? ParseFloat(*cell) : std::nullopt;
      if (!d || *d < 0) {
        Bad(row, "duration", cell ? *cell : "");
        d = kUnknownDuration;
      }
      a.duration = std::max(*d, kMinDuration);
    }
    Scale(row, &a.sx, &a.sy);
    Numbers(row, "rotation", &a.rotation);
    Numbers(row, "x", &a.x);
    Numbers(row, "y", &a.y);
    Numbers(row, "alpha", &a.alpha);
    Strings(row, "picture", &a.picture);
    Strings(row, "event", &a.events);
    return a;
  }

  // "_bones": the x and y columns list "bone:value".
  std::map<std::string, Vec2, std::less<>> Bones() const {
    std::map<std::string, Vec2, std::less<>> out;
    for (const char* col : {"x", "y"}) {
      const std::string* cell = Cell("_bones", col);
      if (!cell) continue;
      for (auto tok : Tokens(*cell)) {
        size_t colon = tok.find(':');
        auto v = colon == std::string_view::npos ? std::nullopt : ParseFloat(tok.substr(colon + 1));
        if (!v || colon == 0) {
          Bad("_bones", col, tok);
          continue;
        }
        Vec2& b = out[std::string(tok.substr(0, colon))];
        (col[0] == 'x' ? b.x : b.y) = *v;
      }
    }
    return out;
  }

 private:
  template <class T>
  static void Sort(std::vector<std::pair<float, T>>& v) {
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const TextTable& t_;
};

std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> cache;
  return cache;
}

std::shared_ptr<const SkeletonData> Load(const std::string& skeleton) {
  auto& cache = Cache();
  if (auto it = cache.find(skeleton); it != cache.end()) return it->second;
  auto data = std::make_shared<SkeletonData>();
  data->name = skeleton;
  data->table = "Anim/" + skeleton;
  std::optional<std::string> text;
  if (Engine::Exists()) text = Engine::Get().resources().TryLoadText(data->table, ResourceKind::Animation);
  if (!text) {
    Log::Error("skeleton \"" + skeleton + "\": no animation table " + data->table +
               ".txt under the asset roots; every animation plays as 1 s with no keys");
    data->missing = true;
  } else {
    try {
      TextTable t = TextTable::Parse(data->table, *text, ',');
      for (const char* col : {"duration", "scale", "rotation", "x", "y", "alpha", "picture", "event"})
        if (!t.HasColumn(col)) Log::Error(data->table + ": no column \"" + col + "\"");
      Parser p(t);
      if (t.Has("_setup")) data->setup = p.Anim("_setup", false);
      if (t.Has("_bones")) data->bones = p.Bones();
      for (const auto& row : t.rows())
        if (row != "_setup" && row != "_bones") data->anims[row] = p.Anim(row, true);
    } catch (const TableError& e) {
      Log::Error(std::string(e.what()) + "; every animation of \"" + skeleton + "\" plays as 1 s with no keys");
      data->missing = true;
    }
  }
  cache[skeleton] = data;
  return data;
}

std::string ReplaceSkin(const std::string& name, const std::string& skin) {
  static const std::string kSkin = "{skin}";
  std::string out = name;
  for (size_t at = out.find(kSkin); at != std::string::npos; at = out.find(kSkin, at + skin.size()))
    out.replace(at, kSkin.size(), skin);
  return out;
}

}  // namespace

// ------------------------------------------------------------------ playback

struct SkeletonAnimation::Entry {
  std::string name;
  const AnimData* anim = nullptr;  // null: not in the table
  double duration = kUnknownDuration;
  bool loop = false;
  double time = 0;
  double start_at = 0;  // queued: seconds after the previous entry starts (or the track emptied)
  bool done = false;    // a once-animation that has completed
  uint64_t serial = 0;
};

struct SkeletonAnimation::Track {
  std::optional<Entry> cur;
  std::deque<Entry> queue;
  double clock = 0;  // seconds since cur started, or since the track was given its first entry
};

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::SkeletonAnimation(std::string skeleton) : skeletonName(std::move(skeleton)) {}
SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::ClearCache() { Cache().clear(); }

void SkeletonAnimation::EnsureData() {
  if (data_ && loaded_name_ == skeletonName) return;
  Initialize();
}

void SkeletonAnimation::Initialize() {
  data_ = Load(skeletonName);
  loaded_name_ = skeletonName;
  for (auto& t : tracks_) {
    t->cur.reset();
    t->queue.clear();
    t->clock = 0;
  }
  RefreshPose();
}

SkeletonAnimation::Track& SkeletonAnimation::TrackAt(int track) {
  size_t i = static_cast<size_t>(std::max(track, 0));
  while (tracks_.size() <= i) tracks_.push_back(std::make_unique<Track>());
  return *tracks_[i];
}

SkeletonAnimation::Entry SkeletonAnimation::MakeEntry(const std::string& name, bool loop) {
  EnsureData();
  Entry e;
  e.name = name;
  e.loop = loop;
  e.serial = ++serial_;
  if (auto it = data_->anims.find(name); it != data_->anims.end()) {
    e.anim = &it->second;
    e.duration = it->second.duration;
  } else if (!data_->missing && data_->reported.insert(name).second) {
    Log::Error("skeleton \"" + skeletonName + "\": no animation \"" + name + "\" in " + data_->table +
               "; it plays as 1 s with no keys");
  }
  return e;
}

bool SkeletonAnimation::HasAnimation(const std::string& name) {
  EnsureData();
  return data_->anims.count(name) > 0;
}

float SkeletonAnimation::Duration(const std::string& name) {
  EnsureData();
  auto it = data_->anims.find(name);
  return it == data_->anims.end() ? kUnknownDuration : it->second.duration;
}

void SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  Entry e = MakeEntry(name, loop);
  Track& t = TrackAt(track);
  t.queue.clear();
  t.cur = std::move(e);
  t.clock = 0;
  RefreshPose();
}

void SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  Entry e = MakeEntry(name, loop);
  Track& t = TrackAt(track);
  const Entry* prev = !t.queue.empty() ? &t.queue.back() : (t.cur ? &*t.cur : nullptr);
  if (!prev) {
    t.clock = 0;
    e.start_at = std::max(delay, 0.0f);
  } else if (delay > 0) {
    e.start_at = delay;
  } else {
    double end = prev->duration;
    if (prev->loop) end = (std::floor(prev->time / prev->duration + kEps) + 1) * prev->duration;
    e.start_at = std::max(0.0, end + delay);
  }
  t.queue.push_back(std::move(e));
}

void SkeletonAnimation::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  Track& t = *tracks_[static_cast<size_t>(track)];
  t.cur.reset();
  t.queue.clear();
  t.clock = 0;
  RefreshPose();
}

void SkeletonAnimation::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

std::string SkeletonAnimation::CurrentName(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return "";
  const Track& t = *tracks_[static_cast<size_t>(track)];
  return t.cur ? t.cur->name : "";
}

bool SkeletonAnimation::IsLooping(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return false;
  const Track& t = *tracks_[static_cast<size_t>(track)];
  return t.cur && t.cur->loop;
}

float SkeletonAnimation::TrackTime(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return 0;
  const Track& t = *tracks_[static_cast<size_t>(track)];
  return t.cur ? static_cast<float>(t.cur->time) : 0.0f;
}

void SkeletonAnimation::SetSkin(const std::string& skin) {
  skin_ = skin;
  RefreshPose();
}

void SkeletonAnimation::Awake() {
  EnsureData();
  RefreshPose();
}

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Advance(float dt) {
  EnsureData();
  double d = std::max(0.0, static_cast<double>(dt) * timeScale);
  for (size_t i = 0; i < tracks_.size(); ++i) AdvanceTrack(static_cast<int>(i), d);
  RefreshPose();
}

void SkeletonAnimation::AdvanceTrack(int index, double dt) {
  Track& t = *tracks_[static_cast<size_t>(index)];
  Ref<Component> self(this);
  // A callback may replace what the track plays: then this frame's rest of it is dropped.
  auto unchanged = [&](uint64_t serial) { return self && t.cur && t.cur->serial == serial; };
  double remaining = dt;
  for (int guard = 0; guard < 100000; ++guard) {
    if (!t.queue.empty() && t.queue.front().start_at <= t.clock + kEps) {
      t.cur = std::move(t.queue.front());
      t.queue.pop_front();
      t.clock = 0;
      continue;
    }
    if (remaining <= 0) return;
    double step = remaining;
    if (!t.queue.empty()) step = std::min(step, t.queue.front().start_at - t.clock);
    step = std::max(step, 0.0);
    remaining -= step;
    t.clock += step;
    if (!t.cur) continue;

    Entry& e = *t.cur;
    const uint64_t serial = e.serial;
    const std::string name = e.name;
    const double dur = e.duration;
    const double t0 = e.time, t1 = t0 + step;
    e.time = t1;
    const AnimData* anim = e.anim;
    auto fire_events = [&](double base, double from, double to, bool include_end) {
      if (!anim) return true;
      for (const auto& [te, ev] : anim->events.k) {
        double g = base + te;
        if (g + kEps < from) continue;
        if (g >= to - kEps && !(include_end && g <= to + kEps)) continue;
        OnEvent(name, ev);
        if (!unchanged(serial)) return false;
      }
      return true;
    };
    if (!e.loop) {
      if (e.done) continue;
      bool ends = t1 + kEps >= dur;
      if (!fire_events(0, t0, std::min(t1, dur), ends)) return;
      if (ends) {
        t.cur->done = true;
        OnComplete(name);
        if (!unchanged(serial)) return;
      }
    } else {
      for (double k = std::floor(t0 / dur + kEps); k * dur < t1 - kEps; k += 1) {
        double base = k * dur, end = base + dur;
        bool ends = end > t0 + kEps && end <= t1 + kEps;
        if (!fire_events(base, std::max(t0, base), std::min(t1, end), false)) return;
        if (ends) {
          OnComplete(name);
          if (!unchanged(serial)) return;
        }
      }
    }
  }
}

void SkeletonAnimation::RefreshPose() {
  Color tint = pose_.tint;
  pose_ = SkeletonPose{};
  pose_.tint = tint;
  if (!data_) return;
  std::string picture;
  auto apply = [&](const AnimData& a, float t) {
    if (a.sx.keyed()) pose_.scale.x = a.sx.Sample(t);
    if (a.sy.keyed()) pose_.scale.y = a.sy.Sample(t);
    if (a.rotation.keyed()) pose_.rotation = a.rotation.Sample(t);
    if (a.x.keyed()) pose_.offset.x = a.x.Sample(t);
    if (a.y.keyed()) pose_.offset.y = a.y.Sample(t);
    if (a.alpha.keyed()) pose_.alpha = a.alpha.Sample(t);
    if (const std::string* p = a.picture.At(t)) picture = *p;
  };
  apply(data_->setup, 0);
  for (const auto& track : tracks_) {
    if (!track->cur || !track->cur->anim) continue;
    const Entry& e = *track->cur;
    double local = e.loop ? std::fmod(e.time, e.duration) : std::min(e.time, e.duration);
    apply(*e.anim, static_cast<float>(local));
  }
  if (!picture.empty()) pose_.picture = "Img/anim/" + skeletonName + "/" + ReplaceSkin(picture, skin_);
}

Vec2 SkeletonAnimation::BonePosition(const std::string& bone) {
  EnsureData();
  GameObject* go = gameObject();
  Vec2 origin = go ? go->position().xy() : Vec2{};
  auto it = data_->bones.find(bone);
  if (it == data_->bones.end()) {
    if (!data_->missing && data_->reported.insert("bone " + bone).second)
      Log::Warning("skeleton \"" + skeletonName + "\": no bone \"" + bone + "\" in " + data_->table +
                   "; using the object's origin");
    return origin;
  }
  Vec2 b{it->second.x * pose_.scale.x, it->second.y * pose_.scale.y};
  float r = pose_.rotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  Vec2 local = pose_.offset + Vec2{c * b.x - s * b.y, s * b.x + c * b.y};
  return go ? go->TransformPoint(local) : local;
}

}  // namespace eng
