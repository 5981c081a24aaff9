/*
 * Builds the settings panel with its how-to-play, language and terms panels, and handles their
 * buttons. The builders lay out the widgets and bind each button to a panel method or to the
 * opening of another panel. What the settings panel shows is not kept in the panel: ShowState
 * reads it again from the sound player, the stored user id and the reward systems after a switch,
 * after a claim and when the panel resumes. The language list relies on its row objects being
 * named after their languages, since LanguagePanel::InitUI finds them by that name to place the
 * tick.
 */
#include "map/settings_panels.h"

#include <string>

#include "app/button_press.h"
#include "app/notice_panel.h"
#include "app/ui_build.h"
#include "data/store.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "map/map_panels.h"
#include "map/map_scene.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "rewards/prize_wheel.h"
#include "rewards/sign_in.h"
#include "rewards/task_board.h"

namespace hexpop {

using namespace panel_parts;

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

// In both pairs the picture ending in _1 is the one for the switched-on state.
constexpr const char* kMusicOn = "Img/setting/setting_btn_sound_1";
constexpr const char* kMusicOff = "Img/setting/setting_btn_sound";
constexpr const char* kSoundOn = "Img/setting/setting_btn_effect_1";
constexpr const char* kSoundOff = "Img/setting/setting_btn_effect";
const Color kBrown = Color::Hex(0x5A2A00);

// Returns the label it was given, so that a label can be created, translated and stored in one
// expression.
eng::Label* Translated(eng::Label* label, const char* key) {
  SetLanguageFont(*label, key);
  return label;
}

// A frame whose ribbon title follows the language.
GameObject* TitledFrame(GameObject* root, BasePanel* panel, Vec2 size, const char* titleKey) {
  // The frame is made with an empty title, and the ribbon's label is then looked up and given the
  // translation key. If that label is not found, the frame is returned without a title.
  GameObject* bg = MapPanelFrame(root, panel, size, "");
  if (GameObject* t = bg->FindChild("Title/TitleText"))
    if (auto* l = t->GetComponent<eng::Label>()) Translated(l, titleKey);
  return bg;
}

// A long button with a translated label.
GameObject* WideButton(GameObject* parent, BasePanel* panel, const std::string& name, const char* sprite,
                       const char* key, Vec2 at, std::function<void()> fn) {
  // The name identifies the object and the key selects its text, so the two are independent. The
  // callback is moved into the binding.
  eng::Image* b = Sliced(parent, name, sprite, {420, 84}, at, 40);
  Translated(WhiteText(b->gameObject(), "Text", "", {380, 60}, 34, {0, 2}), key);
  panel->BindButton(b->gameObject(), std::move(fn));
  return b->gameObject();
}

void BuildSettings(GameObject* root, SettingsPanel* panel) {
  GameObject* bg = TitledFrame(root, panel, {600, 900}, "SetSetPanelTitle");
  GameObject* switches = eng::CreateUiObject("Image", bg, {520, 200});
  switches->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 190});
  // Builds one switch with its caption below it and returns a Ref to the picture, which ShowState
  // needs to swap the sprite. The "on" sprites passed in are only a starting look.
  auto addSwitch = [&](const char* name, const char* sprite, const char* key, float x, std::function<void()> fn) {
    eng::Image* b = AddImage(switches, name, sprite, {126, 125}, {x, 24});
    panel->BindButton(b->gameObject(), std::move(fn));
    Translated(Text(switches, std::string(name) + "Text", "", {200, 44}, 30, {x, -70}, kBrown), key);
    return eng::Ref<eng::Image>(b);
  };
  panel->musicButton = addSwitch("S_MusicBtn", kMusicOn, "SettingsMusic", -120, [panel] { panel->OnMusicButton(); });
  panel->soundButton = addSwitch("S_SoundBtn", kSoundOn, "SettingsSound", 120, [panel] { panel->OnSoundButton(); });

  GameObject* buttons = eng::CreateUiObject("Buttons", bg, {440, 400});
  buttons->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -120});
  // The four buttons are 84 high and stand 100 apart, which leaves 16 between neighbours. The
  // S_Daily row sits below this group, so another button here would need the layout moved.
  WideButton(buttons, panel, "S_wanfa", "Img/ui/btn_green", "SettingsHowToPlay", {0, 150},
             [] { UI::Instance().OpenPanel(UIPanelType::HowToPlay); });
  WideButton(buttons, panel, "S_yuyan", "Img/ui/btn_blue", "SettingsBtn5", {0, 50},
             [] { UI::Instance().OpenPanel(UIPanelType::Language); });
  // The phone asks its host for the privacy page; the desktop has no host page and says it here.
  WideButton(buttons, panel, "S_zhengce1", "Img/ui/btn_orange", "SettingsPrivacy", {0, -50},
             [] { ShowNotice(LocalisedText("PrivacyText")); });
  WideButton(buttons, panel, "S_fuwu1", "Img/ui/btn_orange", "SettingsBtn7", {0, -150},
             [] { UI::Instance().OpenPanel(UIPanelType::Terms); });
  // Left empty here, because ShowState fills it in or keeps it blank when there is no id.
  eng::Label* uid = Text(bg, "UserIDText", "", {480, 36}, 24, {0, -345}, kBrown);
  panel->userId = eng::Ref<eng::Label>(uid);

  // The daily rewards are reached from here as well as from the map's side buttons.
  GameObject* daily = eng::CreateUiObject("S_Daily", bg, {420, 96});
  daily->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -400});
  // The panel type comes as a function and is asked for at each press, not once while building, so
  // SignInPanelType can answer for the moment of the press. The returned Ref is to the red dot,
  // not to the button.
  auto addDaily = [&](const char* name, const char* sprite, float x, UIPanelType (*type)()) {
    eng::Image* b = AddImage(daily, name, sprite, {88, 88}, {x, 0});
    panel->BindButton(b->gameObject(), [type] { UI::Instance().OpenPanel(type()); });
    eng::Image* dot = Picture(b->gameObject(), "RedDot", "Img/icon/red_dot", {30, 30}, {34, 34});
    return eng::Ref<GameObject>(dot->gameObject());
  };
  // The row's four buttons are 88 wide and stand 110 apart, at -165, -55, 55 and 165, leaving 22
  // between them.
  panel->signInDot = addDaily("S_Sign", "Img/icon/sign", -165, SignInPanelType);
  panel->wheelDot = addDaily("S_Wheel", "Img/wheel/wheel_button", -55, [] { return UIPanelType::PrizeWheel; });
  panel->tasksDot = addDaily("S_Tasks", "Img/icon/gift", 55, [] { return UIPanelType::NewTask1UI; });
  // The week-cycle sign-in's dialog is the older system's; until it is built the day is taken
  // here and its goods fly up from the button.
  eng::Image* week = AddImage(daily, "S_WeekSign", "Img/icon/sign", {88, 88}, {165, 0});
  // The week sign-in uses the same picture as S_Sign, so a tint tells the two apart.
  week->color = Color::Hex(0xA0E0FF);
  panel->weekDot =
      eng::Ref<GameObject>(Picture(week->gameObject(), "RedDot", "Img/icon/red_dot", {30, 30}, {34, 34})->gameObject());
  // An empty reward list means nothing was claimed, and the notice answers the press. ShowState
  // follows in both cases, so the dot matches the state after the claim.
  panel->BindButton(week->gameObject(), [panel] {
    const RewardList got = ClaimWeekSignInDay(/*show=*/true);
    if (got.empty()) ShowNotice(LocalisedText("ClaimedBtn"));
    panel->ShowState();
  });
}

void BuildHowToPlay(GameObject* root, HowToPlayPanel* panel) {
  GameObject* bg = TitledFrame(root, panel, {640, 880}, "SettingsHowToPlay");
  eng::Label* rules = Translated(Text(bg, "RulesText", "", {540, 400}, 28, {0, 140}, kBrown), "HowToPlayRules");
  rules->alignment = eng::TextAlign::UpperLeft;
  rules->wrap = true;
  // The text may shrink from 28 down to 18 to fit its box, which leaves room for longer
  // translations.
  rules->bestFit = true;
  rules->minFontSize = 18;
  eng::Image* plate = Sliced(bg, "KeysPlate", "Img/ui/panel_inner", {560, 290}, {0, -250}, 40);
  // The plate is only a background for the text and takes no touches.
  plate->raycastTarget = false;
  eng::Label* keys =
      Translated(Text(plate->gameObject(), "KeysText", "", {510, 250}, 26, {0, 0}, kBrown), "HowToPlayKeys");
  keys->alignment = eng::TextAlign::UpperLeft;
  keys->wrap = true;
  keys->bestFit = true;
  keys->minFontSize = 16;
}

void BuildLanguageList(GameObject* root, LanguagePanel* panel) {
  GameObject* bg = TitledFrame(root, panel, {620, 760}, "SettingsBtn5");
  GameObject* list = eng::CreateUiObject("List", bg, {560, 580});
  list->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, -40});
  const auto& all = AllLanguages();
  for (int i = 0; i < kLanguageCount; ++i) {
    const LanguageType type = all[static_cast<size_t>(i)];
    const std::string name(LanguageName(type));
    // Two columns, filled row by row with 96 between rows. For i = 5 the column is the right one
    // (136) and the row is 5 / 2 = 2, so y is 240 - 192 = 48. With buttons 84 high, 12 remains
    // between rows.
    const Vec2 at{i % 2 == 0 ? -136.0f : 136.0f, 240.0f - 96.0f * static_cast<float>(i / 2)};
    // The row takes the language's name as its object name. LanguagePanel::InitUI searches for
    // exactly that name and then for the child "Check", so neither can be renamed here alone.
    eng::Image* row = Sliced(list, name, "Img/ui/btn_blue", {260, 84}, at, 40);
    // A language is listed by its own name, so a player lost in another script still finds theirs.
    Translated(WhiteText(row->gameObject(), "Text", "", {200, 56}, 30, {0, 2}), ("LanguageOwnName_" + name).c_str());
    eng::Image* mark = Picture(row->gameObject(), "Check", "Img/icon/check", {48, 48}, {108, 24});
    mark->gameObject()->SetActive(false);
    // The type is captured by value, so each row keeps its own language after the loop has moved
    // on.
    panel->BindButton(row->gameObject(), [panel, type] { panel->Choose(type); });
  }
}

void BuildTerms(GameObject* root, TermsPanel* panel) {
  GameObject* bg = TitledFrame(root, panel, {620, 640}, "SettingsBtn7");
  // The body has its own key, separate from the title's, and may shrink to 18 in the same way as
  // the rules text.
  eng::Label* text = Translated(Text(bg, "Text", "", {530, 440}, 28, {0, -30}, kBrown), "SettingsBtn10");
  text->alignment = eng::TextAlign::UpperLeft;
  text->wrap = true;
  text->bestFit = true;
  text->minFontSize = 18;
}

}  // namespace

void SettingsPanel::InitUI() { ShowState(); }

void SettingsPanel::ShowState() {
  // Only reads state and updates widgets, so it can be called again at any time. Each Ref is
  // tested first, and a widget that is absent is skipped.
  const SoundPlayer& player = SoundPlayer::Get();
  if (musicButton) musicButton->sprite = player.musicOn() ? kMusicOn : kMusicOff;
  if (soundButton) soundButton->sprite = player.soundOn() ? kSoundOn : kSoundOff;
  const std::string id = GetKeyString("DB_GoogleID");
  // Without a stored id the line is blank, so the bare prefix does not appear.
  if (userId) userId->text = id.empty() ? "" : "UID:" + id;
  if (signInDot) signInDot->SetActive(SignInDue());
  // Either a ticket in hand or a next spin that costs no money lights the dot.
  if (wheelDot) wheelDot->SetActive(PrizeWheel::Tickets() > 0 || PrizeWheel::NextPrice().money == 0);
  if (tasksDot) tasksDot->SetActive(TaskBoard::AnyClaimable());
  if (weekDot) weekDot->SetActive(WeekSignInClaimable());
}

void SettingsPanel::OnMusicButton() {
  SoundPlayer& player = SoundPlayer::Get();
  player.Play("ButtonClick");
  // The new value is the opposite of what the player reports, since the panel holds no copy of its
  // own. ShowState then picks the sprite from the player's answer.
  player.SetMusicOn(!player.musicOn());
  ShowState();
}

void SettingsPanel::OnSoundButton() {
  SoundPlayer& player = SoundPlayer::Get();
  player.SetSoundOn(!player.soundOn());
  // After the switch, so turning effects on is heard and turning them off is not.
  player.Play("ButtonClick");
  ShowState();
}

void LanguagePanel::InitUI() {
  const std::string current(GetLanguageName());
  // Goes through every language and not just the current one, so an earlier tick is switched off
  // as the new one is switched on. A language without a row is passed over.
  for (LanguageType type : AllLanguages()) {
    const std::string name(LanguageName(type));
    if (GameObject* mark = gameObject()->FindDeep(name))
      if (GameObject* check = mark->FindChild("Check")) check->SetActive(name == current);
  }
}

// The ticks are not moved here, because the list closes straight away and InitUI is what places
// them.
void LanguagePanel::Choose(LanguageType type) {
  SoundPlayer::Get().Play("ButtonClick");
  eng::Log::Info("language chosen: " + std::string(LanguageName(type)));
  ChangeLanguage(type);
  OnCloseButton();
}

// Returns the inner button, not the "leftdown" holder that carries the position.
GameObject* AddSettingsCornerButton(GameObject* parent, Vec2 at) {
  // Named as the corner menu is, so a touch on it is a touch on the menu.
  GameObject* corner = eng::CreateUiObject("leftdown", parent, {104, 104});
  corner->GetComponent<eng::RectTransform>()->SetAnchoredPosition(at);
  eng::Image* set = AddImage(corner, "set", "Img/icon/btn_settings", {104, 104});
  ButtonPress::MakePulsingButton(set->gameObject());
  eng::EventTriggerListener::Get(set->gameObject())->onClick = [](GameObject* b) {
    // The map context is found from the pressed button at the time of the click, so nothing is
    // captured. The blocked check comes first, so a press on a blocked map never reaches TryPress.
    if (MapInputBlocked(MapContext::Of(b)) || !ButtonPress::TryPress(b)) return;
    UI::Instance().OpenPanel(UIPanelType::Settings);
  };
  return set->gameObject();
}

// Pairs each panel class's own path with its builder. The settings buttons open the other three
// panels, so all four are registered together.
void RegisterSettingsPanels() {
  RegisterPanelTemplate<SettingsPanel>(SettingsPanel::kTemplatePath, BuildSettings);
  RegisterPanelTemplate<HowToPlayPanel>(HowToPlayPanel::kTemplatePath, BuildHowToPlay);
  RegisterPanelTemplate<LanguagePanel>(LanguagePanel::kTemplatePath, BuildLanguageList);
  RegisterPanelTemplate<TermsPanel>(TermsPanel::kTemplatePath, BuildTerms);
}

}  // namespace hexpop
