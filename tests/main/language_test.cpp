// The player's language: the first-run choice, what is stored, the lookup's fallbacks and
// markers, and the shipped screens drawn in every language.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/panel_stack.h"
#include "app/panel_types.h"
#include "board/game_scene.h"
#include "data/data_manager.h"
#include "data/store.h"
#include "locale_audio/language.h"
#include "locale_audio/texts.h"
#include "main/game_wiring.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/table.h"
#include "platform/ui/label.h"
#include "results/game_context.h"
#include "results/result_flow.h"

namespace hexpop {
namespace {

// Checks how a language is chosen, stored and turned into label text, first through the lookup
// functions and then on whole screens. The fixture gives each of its tests empty in-memory
// preferences and freshly loaded tables, because the tables sit in a process-wide DataManager and
// some tests replace them. Tests set a stored name or a language, then read back the preference,
// the looked-up text or the label. The screen tests build their own engine for each case, load a
// scene and search its labels for text that was left untranslated.
class Language : public ::testing::Test {
 protected:
  // The roots are set before the tables load, and the reset drops any table an earlier test put in
  // place.
  Language() {
    engine.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    engine.resources().SetRoots({HEXPOP_SOURCE_ASSETS});
    DataManager::ResetForTests();
    DataManager::Instance().LoadAllTables();
  }
  eng::Engine engine;
};

TEST_F(Language, FirstRunTakesTheDesktopLocale) {
  struct Case {
    const char* locale;
    const char* chosen;
  };
  // Chinese is split by region, with TW and HK giving the traditional script. Endings such as
  // .UTF-8 and @euro make no difference, and a locale with no matching language, like it_IT, gives
  // English, as do C and an empty one.
  for (const Case& c :
       {Case{"zh_CN.UTF-8", "Simplified_Chinese"}, Case{"zh_TW.UTF-8", "Traditional_Chinese"},
        Case{"zh_HK", "Traditional_Chinese"}, Case{"ja_JP.UTF-8", "Japanese"}, Case{"pt_BR.UTF-8", "Portuguese"},
        Case{"ru_RU", "Russian"}, Case{"th_TH", "Thai"}, Case{"de_DE@euro", "German"}, Case{"it_IT.UTF-8", "English"},
        Case{"C", "English"}, Case{"", "English"}}) {
    // Clearing both the name and the flag makes every case a first run; otherwise the flag set by
    // the case before would keep the choice from being made.
    SetKeyString("DB_Language", "");
    SetKeyInt("DB_FirstLanguage2", 0);
    ChooseLanguageOnFirstRun(c.locale);
    EXPECT_EQ(GetKeyString("DB_Language"), c.chosen) << c.locale;
    EXPECT_EQ(GetKeyInt("DB_FirstLanguage2"), 1) << c.locale;
  }
  // Asked once: a later run keeps the player's choice whatever the desktop says.
  SetLang("Thai");
  // The flag is still 1 from the last case, so the French locale is ignored and Thai stays.
  ChooseLanguageOnFirstRun("fr_FR.UTF-8");
  EXPECT_EQ(GetLanguageType(), LanguageType::Thai);
}

TEST_F(Language, DesktopLocaleReadsLcAllThenLcMessagesThenLang) {
  // Builds a replacement for getenv that returns null for a variable not in the list. The inner
  // lambda copies the list because it is called after the outer one has returned.
  auto env = [](std::vector<std::pair<const char*, const char*>> vars) {
    return [vars](const char* name) -> const char* {
      for (auto& [n, v] : vars)
        if (std::string(n) == name) return v;
      return nullptr;
    };
  };
  EXPECT_EQ(DesktopLocale(env({{"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}})), "ru_RU");
  // A variable that is set but empty counts as unset, so the search goes on to the next one.
  EXPECT_EQ(DesktopLocale(env({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}})), "ja_JP");
  EXPECT_EQ(DesktopLocale(env({{"LANG", "de_DE"}})), "de_DE");
  // With nothing set the result is an empty string, which the first-run choice turns into English.
  EXPECT_EQ(DesktopLocale(env({})), "");
}

TEST_F(Language, StoredNamesAreOnlyTheEleven) {
  SetKeyString("DB_Language", "Thai");
  LoadLanguage();
  EXPECT_EQ(GetLanguageType(), LanguageType::Thai);
  EXPECT_EQ(GetKeyString("DB_Language"), "Thai");

  // A two-letter code or a broken value is never kept: English, logged with the key.
  for (const char* bad : {"it", "thai", "Klingon"}) {
    // Counts restart for each value, so the single error expected below belongs to this value
    // alone.
    eng::Log::ResetCounts();
    SetKeyString("DB_Language", bad);
    LoadLanguage();
    EXPECT_EQ(GetKeyString("DB_Language"), "English") << bad;
    EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 1) << bad;
    // Setting a bad name directly must end in English too, not only loading one from the
    // preferences.
    SetLang(bad);
    EXPECT_EQ(GetKeyString("DB_Language"), "English") << bad;
  }
}

TEST_F(Language, MissingTextsFallBackToEnglishThenTheKey) {
  // A small table takes the place of the loaded one: a title line, a header line, then rows split
  // at the bar. OnlyEnglish has an empty Russian cell, which is what triggers the fallback.
  DataManager::Instance().textTable = eng::TextTable::Parse(
      "Language", "texts\nKey|English|Russian|\nWinLevelText1|Level|Уровень|\nOnlyEnglish|Only in English||\n", '|');
  SetLang("Russian");
  EXPECT_EQ(GetLanguage("WinLevelText1"), "Уровень");
  eng::Log::ResetCounts();
  EXPECT_EQ(GetLanguage("OnlyEnglish"), "Only in English");
  EXPECT_EQ(GetLanguage("NoSuchTextAnywhere"), "NoSuchTextAnywhere");
  GetLanguage("OnlyEnglish");
  GetLanguage("NoSuchTextAnywhere");
  // Four lookups of two keys give two errors, since the second lookup of each key logs nothing.
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 2) << "once per key, not once a frame";
}

TEST_F(Language, MarkersAreFilledIn) {
  EXPECT_EQ(FillMarkers("Level LEVELID", "12"), "Level 12");
  EXPECT_EQ(FillMarkers("Level LEVELID"), "Level LEVELID") << "no level id: the marker stays";
  // A bar becomes a comma and <BR> a line break, even when no level id is given.
  EXPECT_EQ(FillMarkers("red|green<BR>blue"), "red,green\nblue");
  SetLang("English");
  // Goes through the loaded text table, so lookup and marker filling are checked together.
  EXPECT_EQ(LocalisedText("LoseUILevelTitle", "7"), "Level 7");
}

TEST_F(Language, StyleAppliesAndABrokenRowKeepsTheLabelsLook) {
  eng::GameObject* o = eng::GameObject::Create("label");
  auto* label = o->AddComponent<eng::Label>();
  SetLanguageFont(*label, "ComboText", {}, true);
  EXPECT_EQ(label->fontSize, 64);
  EXPECT_TRUE(label->gradient);
  // The lower gradient colour has a green part of 214 out of 255, stored as a fraction.
  EXPECT_FLOAT_EQ(label->gradientBottom.g, 214 / 255.f);
  EXPECT_TRUE(label->outline);

  // The font size in this row is a word instead of a number, so it cannot be read.
  DataManager::Instance().textStyleTable = eng::TextTable::Parse(
      "LanguageStyle_Simplified_Chinese", "styles\nKey,Color,FontSize,\nComboText,255-255-255|255-214-92,big,\n");
  // 10 differs from the 64 applied earlier, so a size that is kept can be told from one that is
  // applied again.
  label->fontSize = 10;
  eng::Log::ResetCounts();
  SetLanguageFont(*label, "ComboText", {}, true);
  EXPECT_EQ(label->fontSize, 10);
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 1);
}

TEST_F(Language, AChangeRefillsEveryTranslatedLabel) {
  SetLang("English");
  eng::GameObject* o = eng::GameObject::Create("label");
  auto* label = o->AddComponent<eng::Label>();
  SetLanguageFont(*label, "LoseUILevelTitle", "3");
  EXPECT_EQ(label->text, "Level 3");
  // The label is not touched again here; the change itself must look up its text anew and fill in
  // the same level number, 3.
  ChangeLanguage(LanguageType::Japanese);
  EXPECT_EQ(label->text, "レベル3");
}

// Every label of the map, the play screen and the win presentation, in every language, shows a
// text, never a text id.
TEST(LanguageScreens, NoScreenShowsARawTextId) {
  for (LanguageType lang : AllLanguages()) {
    // "win" is not a scene of its own: it loads the game scene and then starts the win
    // presentation on it.
    for (const std::string scene : {"MapScene", "game", "win"}) {
      eng::Engine e;
      e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
      RegisterScenes(e);
      SetGameSceneLevel(5);
      DataManager::Instance().LoadAllTables();
      // Set before the scene loads, so its labels are built in this language from the start.
      SetLanguageType(lang);
      e.LoadSceneNow(scene == "win" ? "game" : scene);
      for (int i = 0; i < 5; ++i) e.Tick(1.0 / 60);
      if (scene == "win") {
        GameContext* game = GameContext::Now();
        ASSERT_TRUE(game && game->presentation);
        // The presentation gets five more frames afterwards, so that its labels are there when
        // they are collected.
        game->presentation->BeginPresentation();
        for (int i = 0; i < 5; ++i) e.Tick(1.0 / 60);
      }
      const eng::TextTable& texts = DataManager::Instance().textTable;
      std::vector<eng::Label*> labels;
      // Both the active and the kept scene are searched, so labels outside the loaded scene are
      // checked as well.
      for (eng::Scene* s : {&e.activeScene(), &e.keptScene()})
        for (eng::GameObject* root : s->roots()) root->GetComponentsInChildren(labels, true);
      ASSERT_FALSE(labels.empty());
      for (eng::Label* l : labels) {
        // A label fails when its whole text is a key of the table. The English column is used
        // whatever language is being tested.
        EXPECT_FALSE(texts.TryGet(l->text, "English"))
            << LanguageName(lang) << " " << scene << ": " << l->gameObject()->name << " shows the id " << l->text;
        // English words left in a screen whose script has none of them (German writes "Level" too).
        const bool latin = lang == LanguageType::English || lang == LanguageType::French ||
                           lang == LanguageType::German || lang == LanguageType::Spanish ||
                           lang == LanguageType::Portuguese;
        // Languages in Latin script are left out, as they may share these words. For the others,
        // one of the words anywhere in a text is a failure.
        if (!latin) {
          for (const char* english : {"Level", "Maps", "Ready", "SHOTS", "Boss"})
            EXPECT_EQ(l->text.find(english), std::string::npos)
                << LanguageName(lang) << " " << scene << ": " << l->gameObject()->name << " shows " << l->text;
        }
      }
    }
  }
}

// Labels the player can see now, with the scene's objects or a panel's.
std::vector<eng::Label*> VisibleLabels(eng::Engine& e) {
  // Gathers from both scenes into one list, then keeps labels that are active in the hierarchy and
  // have text. The pointers are not owned, so collect again after frames in which objects may have
  // gone.
  std::vector<eng::Label*> all, shown;
  for (eng::Scene* s : {&e.activeScene(), &e.keptScene()})
    for (eng::GameObject* root : s->roots()) root->GetComponentsInChildren(all, false);
  for (eng::Label* l : all)
    if (l->gameObject()->activeInHierarchy() && !l->text.empty()) shown.push_back(l);
  return shown;
}

// Two Latin letters in a row: a word of English (or a text id) left in a Japanese screen.
bool HasLatinWord(const std::string& text) {
  // Counts letters in a row and starts over at any other character: "OK" is a word, while "x3" and
  // "レベル3" are not. The bytes of Japanese characters in UTF-8 lie outside the ASCII letter ranges,
  // so they also reset the count.
  int run = 0;
  for (char c : text) {
    run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

// A language change while a screen and its panels are open re-lays every text at once, without
// reopening anything.
TEST(LanguageScreens, AChangeWithPanelsOpenRelaysEveryLabel) {
  // Panels open in the order listed, each on top of the ones before it.
  struct Case {
    const char* what;
    const char* scene;
    std::vector<UIPanelType> panels;
  };
  for (const Case& c :
       {Case{"the map", "MapScene", {}}, Case{"the pre-play panel", "MapScene", {UIPanelType::PrePlay}},
        Case{"the map list and its star rewards", "MapScene", {UIPanelType::MapOverview, UIPanelType::StarRewards}},
        Case{"the shop", "MapScene", {UIPanelType::Shop}},
        Case{"the lives shop", "MapScene", {UIPanelType::BuyLivesChinaUI}},
        Case{"the play screen and the lose panel", "game", {UIPanelType::Lose}}}) {
    eng::Engine e;
    e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
    RegisterScenes(e);
    SetGameSceneLevel(5);
    DataManager::Instance().LoadAllTables();
    // Every case begins in English before its scene loads, whatever the previous case left.
    SetLanguageType(LanguageType::English);
    e.LoadSceneNow(c.scene);
    for (int i = 0; i < 5; ++i) e.Tick(1.0 / 60);
    for (UIPanelType p : c.panels) {
      UI::Instance().OpenPanel(p);
      // 40 frames, about two thirds of a second, let each panel build and settle before the next
      // one opens.
      for (int i = 0; i < 40; ++i) e.Tick(1.0 / 60);
    }
    size_t english = 0;
    for (eng::Label* l : VisibleLabels(e)) english += HasLatinWord(l->text);
    // Without some English on screen beforehand, the check after the change would pass without
    // proving anything.
    ASSERT_GT(english, 0u) << c.what << ": nothing in English to change";

    ChangeLanguage(LanguageType::Japanese);
    e.Tick(1.0 / 60);  // rows a refresh rebuilt leave at the end of the frame
    // The labels are collected afresh, since a refresh may have replaced those counted before the
    // change.
    for (eng::Label* l : VisibleLabels(e))
      EXPECT_FALSE(HasLatinWord(l->text)) << c.what << ": " << l->gameObject()->name << " still shows " << l->text;
    SetLanguageType(LanguageType::English);
  }
}

}  // namespace
}  // namespace hexpop
