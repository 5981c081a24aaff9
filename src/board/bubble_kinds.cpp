#include "board/bubble_kinds.h"

#include <algorithm>
#include <memory>

#include "platform/engine.h"
#include "platform/resources.h"

namespace hexpop {

bool attr::IsShotKind(int a) { return (a >= kFire && a <= kMagicElf) || a == kBomb; }

bool keys::IsBoosterShot(std::string_view key) { return key == kBomb || key == kArrow || key == kMagicElf; }

bool keys::IsOverlay(std::string_view key) {
  return std::find(kOverlays.begin(), kOverlays.end(), key) != kOverlays.end();
}

int keys::EnergyBucket(std::string_view key) {
  for (size_t i = 0; i < kEnergy.size(); ++i)
    if (kEnergy[i] == key) return kEnergyBuckets[i];
  return 0;
}

std::optional<int> FamilyOfImg(int img) {
  for (size_t f = 0; f < kColourFamilies.size(); ++f)
    if (img >= kColourFamilies[f].firstImg && img <= kColourFamilies[f].lastImg) return static_cast<int>(f);
  return std::nullopt;
}

namespace {
const BubbleKinds* g_override = nullptr;
std::unique_ptr<BubbleKinds> g_loaded;
uint64_t g_version = 1;
}  // namespace

BubbleKinds BubbleKinds::Parse(std::string_view text, std::string name) {
  return BubbleKinds(eng::TextTable::Parse(std::move(name), text));
}

const BubbleKinds& BubbleKinds::Shared() {
  if (g_override) return *g_override;
  if (!g_loaded) {
    std::string text = eng::Engine::Get().resources().LoadText("Data/Bubble");
    g_loaded = std::make_unique<BubbleKinds>(Parse(text, "Data/Bubble"));
    ++g_version;
  }
  return *g_loaded;
}

void BubbleKinds::SetShared(const BubbleKinds* kinds) {
  g_override = kinds;
  if (!kinds) g_loaded.reset();
  ++g_version;
}

uint64_t BubbleKinds::SharedVersion() { return g_version; }

Creature BubbleKinds::CreatureOf(std::string_view key) const {
  int b = table_.GetInt(key, "belf");
  return (b >= 1 && b <= 3) ? static_cast<Creature>(b) : Creature::None;
}

std::optional<int> BubbleKinds::Family(std::string_view key) const {
  if (!IsPlainColour(key)) return std::nullopt;
  return FamilyOfImg(Img(key));
}

std::string BubbleKinds::KeyOfColour(int family, int c) {
  if (family < 0 || family >= static_cast<int>(kColourFamilies.size()) || c < 1 || c > 5) return {};
  return std::string(kColourFamilies[static_cast<size_t>(family)].keys[static_cast<size_t>(c - 1)]);
}

std::string BubbleKinds::ShiftColour(std::string_view key, int k) const {
  int t = Type(key);
  if (t >= kind::kFirstNonColour) return std::string(key);
  auto fam = FamilyOfImg(Img(key));
  if (!fam) return std::string(key);
  int c = t + k;
  if (c > 5) c -= 5;
  std::string shifted = KeyOfColour(*fam, c);
  return shifted.empty() ? std::string(key) : shifted;
}

std::string BubbleKinds::BossReroll(std::string_view key, eng::Random& rng) const {
  auto reroll = [&](auto& family) -> std::string {
    const int n = static_cast<int>(family.size());
    std::string_view next;
    do next = family[static_cast<size_t>(rng.Range(0, n))];
    while (next == key);
    return std::string(next);
  };
  int t = Type(key);
  if (t >= 1 && t <= 5) return KeyOfColour(0, rng.Range(1, 6));
  if (std::find(keys::kBossSix.begin(), keys::kBossSix.end(), key) != keys::kBossSix.end())
    return reroll(keys::kBossSix);
  if (std::find(keys::kBossFour.begin(), keys::kBossFour.end(), key) != keys::kBossFour.end())
    return reroll(keys::kBossFour);
  return std::string(key);
}

}  // namespace hexpop
