#pragma once
// Every key the game keeps in the store, with its kind and the value it reads as before it is
// first written. Families ("DB_LevelStar_" + level, "DB_TaskCount" + name + day...) are listed
// by their base name. Keys are prefixed with "168" in the store unless marked unprefixed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace hexpop {

enum class KeyKind { Int, Float, String };

struct StoreKey {
  std::string_view name;
  KeyKind kind = KeyKind::Int;
  int32_t intDefault = 0;   // ints only; floats read 0 and strings "" unless written
  bool family = false;      // the name is a base: a number, day or name follows it
  bool unprefixed = false;  // kept by the host bridge (and the garden) under the bare name
};

const std::vector<StoreKey>& StoreKeys();
// The entry of a key: its exact name, else the longest family base it starts with.
const StoreKey* FindStoreKey(std::string_view key);
// Reads an int game key with the default of the list (0 for a key the list doesn't have).
int32_t ProfileInt(std::string_view key);

}  // namespace hexpop
