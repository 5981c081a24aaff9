// The settings panel on the shipped map: its corner button, the music and effects switches
// (stored, heard at once and kept across a restart), how to play, the privacy notice and the
// language list; and the numbered notice a desktop player can reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/host_bridge.h"
#include "app/notice_panel.h"
#include "app/panel_stack.h"
#include "data/store.h"
#include "data/user_manager.h"
#include "locale_audio/language.h"
#include "locale_audio/sound.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "map/map_scene.h"
#include "map/settings_panels.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/prefs.h"
#include "platform/ui/ui.h"
#include "test_support/temp_dir.h"

namespace hexpop {
namespace {

// Drives the real map scene with queued pointer and key events, then reads the outcome from the
// panel stack, the labels, the store and the audio output. Start builds an engine on a SQLite
// store in a temporary folder and loads the map; Stop commits and destroys it. The constructor and
// destructor call them, and a test may call Stop then Start midway to play a restart on the same
// folder. UI, sound and progress live in singletons, hence ResetAppState on both sides.
class SettingsOnTheMap : public ::testing::Test {
 protected:
  SettingsOnTheMap() { Start(); }
  ~SettingsOnTheMap() override { Stop(); }

  // Order matters: the store is set on the engine before the progress key is written, and the key
  // is written before LoadProgress and the scene load. A second Start writes 3 again but leaves
  // the other stored keys as the last run left them, which the restart test relies on.
  void Start() {
    ResetAppState();
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(save.path()));
    RegisterScenes(*engine);
    SetKeyInt("DB_iNowPassLevelID", 3);
    UserManager::Instance().LoadProgress();
    engine->LoadSceneNow(kMapSceneName);
    Frames(3);
  }
  // The commit comes before engine.reset(), because the engine owns the store and takes it along.
  // The tick ahead of it gives the last input a frame to finish.
  void Stop() {
    engine->Tick(1.0 / 60);
    engine->prefs()->Commit();
    engine.reset();
    ResetAppState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Tick(1.0 / 60);
  }
  // Sends a position, not the object: the local origin of its rectangle, turned into canvas
  // coordinates. Press and release fall in different frames. On a null object the ASSERT returns
  // from Tap alone, so the test is marked failed but runs on past the call.
  void Tap(eng::GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    const eng::Vec2 at = obj->GetComponent<eng::RectTransform>()->LocalToCanvasPoint({0, 0});
    engine->input().QueuePointerDown(at);
    Frames(1);
    engine->input().QueuePointerUp(at);
    Frames(40);  // the press lock and the panel's slide
  }
  // An object by "name/child/..." path: the first part is searched for anywhere under `root`.
  static eng::GameObject* FindUnder(eng::GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    // For "bg/Title/TitleText" this takes FindDeep("bg") and then FindChild("Title/TitleText"); a
    // path without a slash is the FindDeep result itself. It settles on the one "bg" that FindDeep
    // returns and does not try another if the rest is not under it.
    const size_t slash = path.find('/');
    eng::GameObject* first = root->FindDeep(path.substr(0, slash));
    return first && slash != std::string_view::npos ? first->FindChild(path.substr(slash + 1)) : first;
  }
  // In the panel on top of the stack.
  static eng::GameObject* Find(std::string_view path) {
    BasePanel* top = UI::Instance().TopPanel();
    return FindUnder(top ? top->gameObject() : nullptr, path);
  }
  static eng::GameObject* OnMap(std::string_view path) { return FindUnder(UI::Instance().canvasObject(), path); }
  static std::string TextOf(eng::GameObject* obj) {
    auto* l = obj ? obj->GetComponent<eng::Label>() : nullptr;
    return l ? l->text : "<no label>";
  }
  static UIPanelType Top() { return UI::Instance().GetTopPanelType(); }
  // Null when the tap left another panel on top, or none, so callers assert the result before they
  // use it.
  SettingsPanel* OpenSettings() {
    Tap(OnMap("leftdown/set"));
    BasePanel* top = UI::Instance().TopPanel();
    return top ? top->gameObject()->GetComponent<SettingsPanel>() : nullptr;
  }
  static std::string Sprite(const eng::Ref<eng::Image>& img) { return img ? img->sprite : "<none>"; }

  // Declared before the engine so that it is destroyed after it: the store's file lies in this
  // folder. It also outlives a Stop and Start, which is what carries saved keys over.
  testing_support::TempDir save;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(SettingsOnTheMap, TheCornerButtonOpensTheSettingsAndItsCloseButtonClosesThem) {
  SettingsPanel* panel = OpenSettings();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Top(), UIPanelType::Settings);
  EXPECT_EQ(TextOf(Find("bg/Title/TitleText")), "Settings");
  EXPECT_EQ(Find("S_FaceBookBtn"), nullptr) << "no account entry on the desktop";
  Tap(panel->gameObject()->FindDeep("CloseButton"));
  EXPECT_EQ(UI::Instance().GetPanelCount(), 0);
}

TEST_F(SettingsOnTheMap, EachSwitchWritesItsKeyChangesThePlayerAndSurvivesARestart) {
  struct Case {
    const char* button;
    const char* key;
    const char* onSprite;
    const char* offSprite;
    bool (*playerOn)();
    // Takes the engine as an argument because the restart replaces it; an engine captured when the
    // table was built would be gone by the second check.
    bool (*outputOn)(eng::Engine&);
  };
  const Case cases[] = {
      {"S_MusicBtn", "DB_MusicSwitch", "Img/setting/setting_btn_sound_1", "Img/setting/setting_btn_sound",
       [] { return SoundPlayer::Get().musicOn(); }, [](eng::Engine& e) { return e.audio().musicOn(); }},
      {"S_SoundBtn", "DB_SoundSwitch", "Img/setting/setting_btn_effect_1", "Img/setting/setting_btn_effect",
       [] { return SoundPlayer::Get().soundOn(); }, [](eng::Engine& e) { return e.audio().soundOn(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    SettingsPanel* panel = OpenSettings();
    ASSERT_NE(panel, nullptr);
    auto* button = panel->gameObject()->FindDeep(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetComponent<eng::Image>()->sprite, c.onSprite);
    Tap(button);
    // The fallback is the opposite of the expected value, so a key that was not written fails
    // here: it would read 1. The check after switching back on uses 0 in the same way.
    EXPECT_EQ(GetKeyInt(c.key, 1), 0);
    EXPECT_FALSE(c.playerOn());
    EXPECT_FALSE(c.outputOn(*engine));
    EXPECT_EQ(button->GetComponent<eng::Image>()->sprite, c.offSprite);

    // Muted in one run, muted in the next, and the panel shows it.
    Stop();
    // The old panel and button went with the old engine, so both are looked up again below.
    Start();
    EXPECT_FALSE(c.outputOn(*engine));
    panel = OpenSettings();
    ASSERT_NE(panel, nullptr);
    button = panel->gameObject()->FindDeep(c.button);
    EXPECT_EQ(button->GetComponent<eng::Image>()->sprite, c.offSprite);
    Tap(button);
    EXPECT_EQ(GetKeyInt(c.key, 0), 1);
    EXPECT_TRUE(c.playerOn());
    EXPECT_TRUE(c.outputOn(*engine));
    EXPECT_EQ(button->GetComponent<eng::Image>()->sprite, c.onSprite);
    Tap(panel->gameObject()->FindDeep("CloseButton"));
  }
}

TEST_F(SettingsOnTheMap, HowToPlayListsTheDesktopKeysAndTheBackKeyClosesIt) {
  ASSERT_NE(OpenSettings(), nullptr);
  Tap(Find("S_wanfa"));
  EXPECT_EQ(Top(), UIPanelType::HowToPlay);
  const std::string keys = TextOf(Find("KeysText"));
  for (const char* k : {"A/D", "Space", "Enter", "Tab", "P: pause", "Esc"})
    EXPECT_NE(keys.find(k), std::string::npos) << k;
  engine->input().QueueKey(eng::Key::Back, true);
  Frames(1);
  engine->input().QueueKey(eng::Key::Back, false);
  Frames(40);
  EXPECT_EQ(Top(), UIPanelType::Settings) << "Esc closes the top panel only";
}

TEST_F(SettingsOnTheMap, PrivacyShowsItsTextAsANoticeWithTitleAndOk) {
  ASSERT_NE(OpenSettings(), nullptr);
  Tap(Find("S_zhengce1"));
  EXPECT_EQ(Top(), UIPanelType::NoticePanel);
  EXPECT_NE(TextOf(Find("NoticeText")).find("this device"), std::string::npos);
  EXPECT_EQ(TextOf(Find("bg/Title")), "Notice");
  EXPECT_EQ(TextOf(Find("bg/CloseButton/Text")), "OK");
}

TEST_F(SettingsOnTheMap, ChoosingALanguageStoresItRelabelsTheOpenPanelsAndCloses) {
  ASSERT_NE(OpenSettings(), nullptr);
  Tap(Find("S_yuyan"));
  // Asserted rather than expected, because the lookups below search the top panel and one of them
  // is dereferenced at once.
  ASSERT_EQ(Top(), UIPanelType::Language);
  EXPECT_EQ(TextOf(Find("Japanese/Text")), "日本語") << "each language by its own name";
  EXPECT_TRUE(Find("English/Check")->activeSelf()) << "the current language is marked";
  Tap(Find("Japanese"));
  EXPECT_EQ(GetKeyString("DB_Language"), "Japanese");
  EXPECT_EQ(Top(), UIPanelType::Settings);
  EXPECT_EQ(TextOf(Find("bg/Title/TitleText")), "設定") << "the settings under the list follow the change";
  EXPECT_EQ(TextOf(Find("S_MusicBtnText")), "音楽");
}

TEST_F(SettingsOnTheMap, TheCornerButtonWaitsWhileAnotherPanelIsOpen) {
  UI::Instance().OpenPanel(UIPanelType::MapOverview);
  Frames(40);
  Tap(OnMap("leftdown/set"));
  EXPECT_EQ(Top(), UIPanelType::MapOverview);
}

// Reached on the desktop when the store has no video to show: the numbered notice, in the
// player's language, instead of an English toast.
TEST_F(SettingsOnTheMap, AVideoThatIsNotReadySaysSoInTheNumberedNotice) {
  eng::DesktopHost::Settings noAds;
  noAds.ads_available = false;
  engine->SetHost(std::make_unique<eng::DesktopHost>(noAds));
  HostBridge::Instance().Attach(*engine);
  SetLanguageType(LanguageType::Russian);
  // Starts true so that false afterwards proves the callback ran. It is captured by reference, so
  // the frames that deliver the result must run before the test returns.
  bool rewarded = true;
  HostBridge::Instance().adverts.ShowRewardedVideo(VideoUse::InGameButton, [&](bool r) { rewarded = r; });
  Frames(40);
  EXPECT_FALSE(rewarded);
  ASSERT_EQ(Top(), UIPanelType::NoticePanel);
  // GetLanguage follows the current language, so this line alone would pass in another one too;
  // the literal Russian title and button below pin it.
  EXPECT_EQ(TextOf(Find("NoticeText")), GetLanguage("NoticeText3"));
  EXPECT_EQ(TextOf(Find("bg/Title")), "Внимание");
  EXPECT_EQ(TextOf(Find("bg/CloseButton/Text")), "ОК");
}

// The host's notices: no video to show, and the four cloud results, each its own message; a
// result that arrives over another notice waits for it, at most 5.5 s.
TEST_F(SettingsOnTheMap, HostNoticesShowTheirNumberedMessage) {
  struct Case {
    const char* name;
    const char* arg;
    const char* text;  // nullptr: nothing shown
  };
  for (const Case c : {Case{"adreturn0", "", "NoticeText3"}, Case{"firebasereturn", "1", "NoticeText5"},
                       Case{"firebasereturn", "2", "NoticeText6"}, Case{"firebasereturn", "3", "NoticeText8"},
                       Case{"firebasereturn", "4", "NoticeText9"}, Case{"firebasereturn", "5", nullptr},
                       Case{"firebasereturn", "x", nullptr}}) {
    SCOPED_TRACE(std::string(c.name) + "(" + c.arg + ")");
    HostBridge::Instance().Route(c.name, c.arg);
    Frames(60);
    if (!c.text) {
      EXPECT_EQ(Top(), UIPanelType::NONE);
      continue;
    }
    ASSERT_EQ(Top(), UIPanelType::NoticePanel);
    EXPECT_EQ(TextOf(Find("NoticeText")), GetLanguage(c.text));
    // Without this close, the next result would wait behind the notice still on screen, as the
    // test below shows, and its case would read the old text.
    UI::Instance().ClosePanel();
    Frames(60);
  }
}

// A cloud result that arrives over another notice shows after it: neither message is lost.
TEST_F(SettingsOnTheMap, ACloudResultOverAnotherNoticeShowsAfterIt) {
  ShowNumberedNotice(4);
  Frames(40);
  HostBridge::Instance().Route("firebasereturn", "1");
  // 480 ticks are 8 s of game time, and the first notice must still be on top at the end of them.
  Frames(8 * 60);
  EXPECT_EQ(TextOf(Find("NoticeText")), GetLanguage("NoticeText4")) << "the open notice is not covered";
  UI::Instance().ClosePanel();
  Frames(60);
  ASSERT_EQ(Top(), UIPanelType::NoticePanel);
  EXPECT_EQ(TextOf(Find("NoticeText")), GetLanguage("NoticeText5"));
}

}  // namespace
}  // namespace hexpop
