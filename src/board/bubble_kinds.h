#pragma once
// What a bubble key means: colour, family, picture, behaviour, shape, creature and "down",
// all read from the "Bubble" table. Board code never parses key text except for the few named
// keys below; everything else goes through this table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/random.h"
#include "platform/table.h"

namespace hexpop {

// Kind numbers ("type") that play code tests by value. Below 6 is a colour.
namespace kind {
inline constexpr int kFirstNonColour = 6;
inline constexpr int kAir = 7;
inline constexpr int kStone = 8;
inline constexpr int kSpike = 9;
inline constexpr int kHangingPoint = 10;
inline constexpr int kIce = 11;
inline constexpr int kBonus = 17;
inline constexpr int kMagicElf = 19;
}  // namespace kind

// Behaviour numbers ("attributes").
namespace attr {
inline constexpr int kColourChanging = 1;
inline constexpr int kMirror = 2;
inline constexpr int kPassThrough = 3;
inline constexpr int kSpike = 4;
inline constexpr int kHangingPoint = 5;
inline constexpr int kPopsWithShot = 6;
inline constexpr int kPlusShots = 7;
inline constexpr int kMinusShots = 8;
inline constexpr int kDye = 9;
inline constexpr int kFire = 10;
inline constexpr int kLightning = 11;
inline constexpr int kIce = 12;
inline constexpr int kWood = 13;
inline constexpr int kArrow = 14;
inline constexpr int kMagicElf = 15;
inline constexpr int kBomb = 20;
inline constexpr int kSpider = 30;
inline constexpr int kFill = 31;
inline constexpr int kLaser = 32;
inline constexpr int kSmallElf = 100;
inline constexpr int kBigElf = 101;
// Shots that keep their key when the launcher re-draws its colours.
bool IsShotKind(int a);
}  // namespace attr

// Creatures shown inside a bubble ("belf").
enum class Creature { None = 0, SmallElf = 1, BigElf = 2, Boss = 3 };

// Keys the code builds or compares by name.
namespace keys {
inline constexpr std::string_view kRandom = "@";
inline constexpr std::string_view kFly = "KV";
inline constexpr std::string_view kBomb = "BB";
inline constexpr std::string_view kArrow = "JZ";
inline constexpr std::string_view kMagicElf = "JL";
inline constexpr std::string_view kNoPicture = "BBB";
inline constexpr std::string_view kBoss = "HBoss";
inline constexpr std::string_view kGhost = "G";
inline constexpr std::string_view kHangingPoint = "H";
inline constexpr std::string_view kSpider = "GR";
inline constexpr std::string_view kDye = "RS";
// Boss-level families, re-rolled within themselves on the boss's turn.
inline constexpr std::array<std::string_view, 6> kBossSix = {"F", "G", "H", "I", "J", "K"};
inline constexpr std::array<std::string_view, 4> kBossFour = {"O", "L", "M", "N"};
// Shot keys the buckets hand to the front launcher bubble: buckets 1, 2, 4, 5.
inline constexpr std::array<std::string_view, 4> kBucketShots = {"M", "L", "O", "N"};
bool IsBoosterShot(std::string_view key);  // BB, JZ, JL

// Overlay names of "sub" entries and energy names of "down" entries: their own vocabulary,
// never looked up in the table.
inline constexpr std::array<std::string_view, 6> kOverlays = {"S", "L", "Suo", "YunDian", "Men", "Men1"};
inline constexpr std::array<std::string_view, 4> kEnergy = {"MF1", "MF2", "MF3", "MF4"};
// The bucket each energy key (and its booster number 1..4) charges.
inline constexpr std::array<int, 4> kEnergyBuckets = {1, 2, 4, 5};
bool IsOverlay(std::string_view key);
// Bucket (1, 2, 4 or 5) that an energy key charges; 0 for any other key.
int EnergyBucket(std::string_view key);
}  // namespace keys

// The five colour families: img ranges and their keys for colours 1..5.
struct ColourFamily {
  int firstImg;
  int lastImg;
  std::array<std::string_view, 5> keys;
};
inline constexpr std::array<ColourFamily, 5> kColourFamilies = {{
    {1, 5, {"A", "B", "C", "D", "E"}},
    {6, 10, {"A1", "B1", "C1", "D1", "E1"}},
    {21, 25, {"AJ", "BJ", "CJ", "DJ", "EJ"}},
    {30, 34, {"AA", "AB", "AC", "AD", "AE"}},
    {35, 39, {"JA", "JB", "JC", "JD", "JE"}},
}};
// Family index (0..4) of an img number; nothing outside the ranges.
std::optional<int> FamilyOfImg(int img);

// The columns of the "Bubble" table that play reads.
inline constexpr std::array<std::string_view, 6> kBubbleColumns = {"type",  "img",  "attributes",
                                                                   "shape", "belf", "down"};

class BubbleKinds {
 public:
  BubbleKinds() = default;
  explicit BubbleKinds(eng::TextTable table) : table_(std::move(table)) {}

  // Table text as shipped; throws eng::TableError naming the table and line.
  static BubbleKinds Parse(std::string_view text, std::string name = "Bubble");
  // The table of the running game ("Data/Bubble" through the engine's resources), read on
  // first use. Throws when it is missing or malformed.
  static const BubbleKinds& Shared();
  // Replaces (or with nullptr drops) the shared table; tests and --data use it.
  static void SetShared(const BubbleKinds* kinds);
  // Changes whenever the shared table may have: callers that keep what it said of a key
  // (a key's kind looked up once, not on every pop) start over when it moves.
  static uint64_t SharedVersion();

  const eng::TextTable& table() const { return table_; }
  bool Has(std::string_view key) const { return table_.Has(key); }

  // Column values, parsed on every call; a missing key or column throws eng::TableError.
  int Type(std::string_view key) const { return table_.GetInt(key, "type"); }
  int Img(std::string_view key) const { return table_.GetInt(key, "img"); }
  int Attributes(std::string_view key) const { return table_.GetInt(key, "attributes"); }
  int Shape(std::string_view key) const { return table_.GetInt(key, "shape"); }
  Creature CreatureOf(std::string_view key) const;
  bool Down(std::string_view key) const { return table_.GetInt(key, "down") == 1; }

  bool IsPlainColour(std::string_view key) const { return Type(key) < kind::kFirstNonColour; }
  bool IsMultiCell(std::string_view key) const { return Shape(key) == 2; }
  // Family (0..4) of a colour key; nothing for non-colour kinds and imgs outside the ranges.
  std::optional<int> Family(std::string_view key) const;
  // Picture index into the bubble picture list (img - 1).
  int Picture(std::string_view key) const { return Img(key) - 1; }

  // The c-th key (1..5) of a family; empty for c outside 1..5.
  static std::string KeyOfColour(int family, int c);
  // Colour rotation by k (0..4): colour keys move to colour t+k (wrapping past 5) within
  // their family; everything else stays.
  std::string ShiftColour(std::string_view key, int k) const;
  // The boss's re-roll: colours become any plain colour, the boss families another member of
  // their own family, every other key stays.
  std::string BossReroll(std::string_view key, eng::Random& rng) const;

 private:
  eng::TextTable table_;
};

}  // namespace hexpop
