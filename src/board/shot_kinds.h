#pragma once
// The shot kinds a bubble carries: the four elements a booster arms a shot with, and the
// laser, bomb, magic elf and arrow shots. Boosters applied one after another add up on the
// same shot, so a bubble carries a set of them.
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace hexpop {

enum class ShotKind : uint8_t { Fire, Wood, Lightning, Ice, Laser, Bomb, MagicElf, Arrow };

class ShotKinds {
 public:
  constexpr ShotKinds() = default;
  constexpr ShotKinds(std::initializer_list<ShotKind> kinds) {
    for (ShotKind k : kinds) Set(k);
  }

  constexpr bool Has(ShotKind k) const { return (bits_ & Bit(k)) != 0; }
  constexpr bool HasAny(ShotKinds kinds) const { return (bits_ & kinds.bits_) != 0; }
  constexpr bool None() const { return bits_ == 0; }
  constexpr void Set(ShotKind k) { bits_ = static_cast<uint8_t>(bits_ | Bit(k)); }
  constexpr void Set(ShotKind k, bool on) { on ? Set(k) : Clear(k); }
  constexpr void Clear(ShotKind k) { bits_ = static_cast<uint8_t>(bits_ & ~Bit(k)); }
  constexpr void Clear(ShotKinds kinds) { bits_ = static_cast<uint8_t>(bits_ & ~kinds.bits_); }
  // How many of the four elements are set: three or four make the combined glows and praise.
  constexpr int ElementCount() const;

  constexpr bool operator==(const ShotKinds&) const = default;

 private:
  static constexpr uint8_t Bit(ShotKind k) { return static_cast<uint8_t>(1u << static_cast<unsigned>(k)); }
  uint8_t bits_ = 0;
};

inline constexpr ShotKinds kElementShots = {ShotKind::Fire, ShotKind::Wood, ShotKind::Lightning, ShotKind::Ice};

constexpr int ShotKinds::ElementCount() const {
  return Has(ShotKind::Fire) + Has(ShotKind::Wood) + Has(ShotKind::Lightning) + Has(ShotKind::Ice);
}

// The shot kind a key's behaviour number ("attributes") arms; nothing for other behaviours.
std::optional<ShotKind> ShotKindOfAttribute(int attributes);
// The behaviour number of a shot kind, the one whose glow it shows.
int AttributeOfShotKind(ShotKind k);

}  // namespace hexpop
