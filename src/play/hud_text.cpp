/*
 * An entry that exists but is empty also falls back to the key.
 */
#include "play/hud_text.h"

#include "data/data_manager.h"

namespace hexpop {

std::string HudText(std::string_view key) {
  const std::string* t = DataManager::Instance().textTable.TryGet(key, "English");
  return t && !t->empty() ? *t : std::string(key);
}

}  // namespace hexpop
