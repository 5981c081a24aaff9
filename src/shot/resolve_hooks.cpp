#include "shot/resolve_hooks.h"

#include <limits>
#include <map>
#include <vector>

#include "board/board.h"
#include "board/bubble_kinds.h"
#include "platform/audio.h"
#include "platform/engine.h"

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

int BoardMultiplier() { return Board::Instance ? RemovalMultiplier(Board::Instance->Combo) : 1; }

namespace {
std::map<std::string, double, std::less<>>& Guards() {
  static std::map<std::string, double, std::less<>> g;
  return g;
}
}  // namespace

void PlayCue(std::string_view key, double guard) {
  if (!eng::Engine::Exists()) return;
  eng::Audio& audio = eng::Engine::Get().audio();
  const double now = audio.now();
  auto& g = Guards();
  auto it = g.find(key);
  if (guard > 0 && it != g.end() && now - it->second < guard) return;
  if (it == g.end())
    g.emplace(std::string(key), now);
  else
    it->second = now;
  audio.PlaySound(key);
}

void ResetCueGuards() { Guards().clear(); }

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

std::function<void(int)> ResolveHooks::addLevelScore;
std::function<void(int, eng::Vec3, bool)> ResolveHooks::showScore;
std::function<void(int, eng::Vec3, int)> ResolveHooks::showPraise;
std::function<void(int)> ResolveHooks::showCombo;
std::function<void(int)> ResolveHooks::cutBossHp;
std::function<void(std::string_view, bool)> ResolveHooks::girlCue;
std::function<bool()> ResolveHooks::levelWon;
std::function<void()> ResolveHooks::countPop;
std::function<void(Bubble*, int)> ResolveHooks::playFill;
std::function<void(Bubble*, int)> ResolveHooks::elfFreed;
std::function<void(Bubble*, int)> ResolveHooks::changeShots;
std::function<void(std::string_view, int, bool)> ResolveHooks::task;
std::function<void(eng::Color)> ResolveHooks::tintBackground;
std::function<void(std::string_view)> ResolveHooks::bossAnim;
std::function<void()> ResolveHooks::winCheck;
std::function<void()> ResolveHooks::winPanelIn;
std::function<void(std::string_view)> ResolveHooks::analytics;
std::function<bool()> ResolveHooks::canUseBooster;
std::function<bool(int)> ResolveHooks::canUseBucketBooster;
std::function<void(int)> ResolveHooks::loadBucketBooster;
std::function<void(int)> ResolveHooks::openBucketPurchase;
std::function<bool()> ResolveHooks::dialogOpen;
std::function<bool()> ResolveHooks::gameStarted;
std::function<void()> ResolveHooks::tutorialBoosterReady;
std::function<void()> ResolveHooks::tutorialBoosterUsed;
std::function<void()> ResolveHooks::fireLoopStart;
std::function<void()> ResolveHooks::fireLoopStop;
std::function<void(Bubble*, int)> ResolveHooks::energyFlight;
std::function<void()> ResolveHooks::flyWinDecided, ResolveHooks::flyExitReached;

void ResolveHooks::Reset() {
  addLevelScore = nullptr;
  showScore = nullptr;
  showPraise = nullptr;
  showCombo = nullptr;
  cutBossHp = nullptr;
  girlCue = nullptr;
  levelWon = nullptr;
  countPop = nullptr;
  playFill = nullptr;
  elfFreed = nullptr;
  changeShots = nullptr;
  task = nullptr;
  tintBackground = nullptr;
  bossAnim = nullptr;
  winCheck = nullptr;
  winPanelIn = nullptr;
  analytics = nullptr;
  canUseBooster = nullptr;
  canUseBucketBooster = nullptr;
  loadBucketBooster = nullptr;
  openBucketPurchase = nullptr;
  dialogOpen = nullptr;
  gameStarted = nullptr;
  tutorialBoosterReady = nullptr;
  tutorialBoosterUsed = nullptr;
  fireLoopStart = nullptr;
  fireLoopStop = nullptr;
  energyFlight = nullptr;
  flyWinDecided = nullptr;
  flyExitReached = nullptr;
}

}  // namespace hexpop
