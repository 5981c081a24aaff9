#pragma once
// The settings panel of the map and the small panels it opens: how to play, the language list and
// the terms. The music and effects switches act at once through the sound player and are stored.
// The phone-only entries (account, push, cloud save, contact) are not built on the desktop.
#include "app/panel_stack.h"
#include "locale_audio/language.h"
#include "platform/object.h"

namespace eng {
class GameObject;
class Image;
class Label;
}  // namespace eng

namespace hexpop {

// Registers the templates of the settings, how-to-play, language and terms panels.
void RegisterSettingsPanels();

// The map's corner button that opens the settings panel; `parent` is the map's bottom row.
eng::GameObject* AddSettingsCornerButton(eng::GameObject* parent, eng::Vec2 at);

class SettingsPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/set1Panel";
  void InitUI() override;
  void OnMusicButton();
  void OnSoundButton();
  // Shows the stored switches and the user id.
  void ShowState();

  void OnResume() override { ShowState(); }

  eng::Ref<eng::Image> musicButton, soundButton;
  eng::Ref<eng::Label> userId;
  // The red dots of the daily row: a sign-in day, a free or ticket spin, a task to claim, a day
  // of the week-cycle sign-in.
  eng::Ref<eng::GameObject> signInDot, wheelDot, tasksDot, weekDot;
};

class HowToPlayPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/wanfaPanel";
};

class LanguagePanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/yuyanPanel";
  void InitUI() override;
  // Makes `type` the language, refreshes every open screen and closes the list.
  void Choose(LanguageType type);
};

class TermsPanel : public BasePanel {
 public:
  static constexpr const char* kTemplatePath = "UIPrefab/zhencePanel";
};

}  // namespace hexpop
