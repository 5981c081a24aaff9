#pragma once
// Builders and small helpers the play screen's pieces share: an element anchored in its parent,
// a picture, a label in the HUD's font, a button behind the shared press lock, and the sound and
// the texts in the player's language.
#include <functional>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

namespace hexpop {
class PlayContext;
}  // namespace hexpop

namespace hexpop::hud {

// A HUD text in the player's language (the built-in English outside a game scene).
std::string Localised(const PlayContext* ctx, std::string_view key);
// Fills `label` with `key` and keeps it in step with the player's language.
void LocalisedLabel(const PlayContext* ctx, eng::Label& label, std::string_view key, bool styled = false);

eng::RectTransform* Rect(eng::GameObject* o);
// An element anchored at a point of its parent (0..1 fractions), placed by offset.
eng::GameObject* Ui(const std::string& name, eng::GameObject* parent, eng::Vec2 size, eng::Vec2 anchor, eng::Vec2 pos);
eng::Image* Pic(eng::GameObject* o, const std::string& sprite, bool sliced = false);
eng::Label* MakeLabel(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size,
                      float font, eng::Color top = eng::Color::White(), eng::Color bottom = eng::Color::Hex(0xFFE07A),
                      float outline = 3);
// A picture that can be pressed; onClick runs only when the shared press lock lets the press
// through (PlaySeams::acceptPress).
eng::GameObject* MakeButton(const std::string& name, eng::GameObject* parent, eng::Vec2 size, eng::Vec2 anchor,
                            eng::Vec2 pos, const std::string& sprite, std::function<void()> onClick);
void Show(const eng::Ref<eng::GameObject>& o, bool on);

}  // namespace hexpop::hud
