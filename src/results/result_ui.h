#pragma once
// Builders and small helpers the result screens share.
#include <string>
#include <string_view>

#include "app/panel_stack.h"
#include "platform/math.h"
#include "platform/ui/ui.h"

namespace hexpop::results {

void Analytics(std::string_view event);
void PlaySound(const std::string& key);

// The cream plate with the ribbon title every result dialog shares; returns the plate.
eng::GameObject* Card(eng::GameObject* root, eng::Vec2 size, const std::string& titleName);
eng::Label* Caption(eng::GameObject* parent, const std::string& name, eng::Vec2 size, float font, eng::Vec2 at,
                    eng::Color color = eng::Color::Hex(0x5A2A00));
// A sliced button with a label child "<name>Text"; `fn` runs through the shared press lock.
eng::GameObject* Button(BasePanel* panel, eng::GameObject* parent, const std::string& name, const std::string& sprite,
                        eng::Vec2 size, eng::Vec2 at, std::function<void()> fn);
void SetText(eng::GameObject* root, const std::string& path, const std::string& text);
// The same with a text id: the label follows a language change (and takes the id's style when
// `styled`: the panels' titles and buttons).
void SetTextId(eng::GameObject* root, const std::string& path, std::string_view key, int level = -1,
               bool styled = false);
eng::Label* FindLabel(eng::GameObject* root, const std::string& path);

}  // namespace hexpop::results
