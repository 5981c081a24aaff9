#pragma once
// Builders for the UI the game makes in code: labels in the house display face, and pictures
// nine-sliced where the asset generator cut them.
#include <string>

#include "platform/ui/ui.h"

namespace hexpop {

class BasePanel;

// A best-fit label in the display face at `at` in its parent; it takes no pointer events.
eng::Label* AddLabel(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size,
                     float font_size, eng::Vec2 at = {});

// A picture of `size` at `at` in its parent.
eng::Image* AddImage(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size,
                     eng::Vec2 at = {});

// A sliced picture on `go` (its borders are the generator's for that picture).
eng::Image* AddSliced(eng::GameObject* go, const std::string& picture);

// The parts the game's panels (the shop, the lives shop, the booster offers, the map's panels) are
// built of, in the panels' look.
namespace panel_parts {
// "x" and a count, as goods are counted on the panels.
std::string CountText(int count);
// One line of text in the panels' brown (or `color`).
eng::Label* Text(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size, float font,
                 eng::Vec2 at = {}, eng::Color color = eng::Color::Hex(0x5A2A00));
// One line of white text with a dark outline (buttons, plates).
eng::Label* WhiteText(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 size,
                      float font, eng::Vec2 at = {});
// A picture nine-sliced with the same border on every side.
eng::Image* Sliced(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size,
                   eng::Vec2 at, float border);
// A picture that takes no presses.
eng::Image* Picture(eng::GameObject* parent, const std::string& name, const std::string& sprite, eng::Vec2 size,
                    eng::Vec2 at);
// A panel's frame: the sliced back, the ribbon across it with its title (a text id, or null for a
// panel that sets its own) and the close button, which closes `panel`. Returns the back.
eng::GameObject* PanelFrame(eng::GameObject* root, BasePanel* panel, eng::Vec2 size, const char* titleKey);
}  // namespace panel_parts

}  // namespace hexpop
