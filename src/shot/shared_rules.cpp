#include "shot/shared_rules.h"

#include <limits>
#include <map>
#include <vector>

#include "board/board.h"
#include "board/board_context.h"
#include "board/bubble_kinds.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/sound_route.h"

namespace hexpop {

int SatAdd(int a, int b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}

int SatMul(int a, int b) {
  const int64_t s = static_cast<int64_t>(a) * b;
  if (s > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (s < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(s);
}

int RemovalMultiplier(int combo) { return combo < 5 ? 1 : combo <= 9 ? 2 : 3; }

int BoardMultiplier(const BoardContext* ctx) { return ctx && ctx->board ? RemovalMultiplier(ctx->board->Combo) : 1; }

namespace {
// When each cue last played, by the audio clock of the engine that played it: a new engine's
// clock starts again from 0, so the guards of an earlier one would silence its first cues.
struct CueGuards {
  const eng::Audio* audio = nullptr;
  double latest = 0;
  std::map<std::string, double, std::less<>> lastPlayed;
};
CueGuards& Guards() {
  static CueGuards g;
  return g;
}
}  // namespace

void PlayCue(std::string_view key, double guard) {
  if (!eng::Engine::Exists()) return;
  eng::Audio& audio = eng::Engine::Get().audio();
  const double now = audio.now();
  CueGuards& guards = Guards();
  if (guards.audio != &audio || now < guards.latest) {
    guards.audio = &audio;
    guards.lastPlayed.clear();
  }
  guards.latest = now;
  auto& g = guards.lastPlayed;
  auto it = g.find(key);
  if (guard > 0 && it != g.end() && now - it->second < guard) return;
  if (it == g.end())
    g.emplace(std::string(key), now);
  else
    it->second = now;
  // Guarded here already, by the cue's own interval.
  eng::PlaySoundEffect(key, 0);
}

void ResetCueGuards() { Guards() = {}; }

namespace {
const BubbleKinds& SharedKinds() { return BubbleKinds::Shared(); }
}  // namespace

namespace {
// What the table says of each key met so far: every pop asks, and a table lookup parses its
// cells each time. Kept until the shared table changes.
struct KeyKind {
  std::string key;
  int attributes, type;
  bool down, multiCell;
};
const KeyKind& KindOf(const std::string& key) {
  static std::vector<KeyKind> kinds;
  static uint64_t version = 0;
  if (version != BubbleKinds::SharedVersion()) {
    kinds.clear();
    version = BubbleKinds::SharedVersion();
  }
  for (const KeyKind& k : kinds)
    if (k.key == key) return k;
  const BubbleKinds& t = SharedKinds();
  if (t.Has(key))
    kinds.push_back({key, t.Attributes(key), t.Type(key), t.Down(key), t.IsMultiCell(key)});
  else
    kinds.push_back({key, 0, kind::kFirstNonColour, false, false});
  // Shared() may have loaded the table just now.
  version = BubbleKinds::SharedVersion();
  return kinds.back();
}
}  // namespace

int AttrOf(const std::string& key) { return KindOf(key).attributes; }
int TypeOf(const std::string& key) { return KindOf(key).type; }
bool DownOf(const std::string& key) { return KindOf(key).down; }
bool MultiCell(const std::string& key) { return KindOf(key).multiCell; }

}  // namespace hexpop
