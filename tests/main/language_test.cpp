// The player's language: the first-run choice, what is stored, the lookup's fallbacks and
// markers, and the shipped screens drawn in every language.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

namespace hexpop {
namespace {

class Language : public ::testing::Test {
 protected:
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
  for (const Case& c :
       {Case{"zh_CN.UTF-8", "Simplified_Chinese"}, Case{"zh_TW.UTF-8", "Traditional_Chinese"},
        Case{"zh_HK", "Traditional_Chinese"}, Case{"ja_JP.UTF-8", "Japanese"}, Case{"pt_BR.UTF-8", "Portuguese"},
        Case{"ru_RU", "Russian"}, Case{"th_TH", "Thai"}, Case{"de_DE@euro", "German"}, Case{"it_IT.UTF-8", "English"},
        Case{"C", "English"}, Case{"", "English"}}) {
    SetKeyString("DB_Language", "");
    SetKeyInt("DB_FirstLanguage2", 0);
    ChooseLanguageOnFirstRun(c.locale);
    EXPECT_EQ(GetKeyString("DB_Language"), c.chosen) << c.locale;
    EXPECT_EQ(GetKeyInt("DB_FirstLanguage2"), 1) << c.locale;
  }
  // Asked once: a later run keeps the player's choice whatever the desktop says.
  SetLang("Thai");
  ChooseLanguageOnFirstRun("fr_FR.UTF-8");
  EXPECT_EQ(GetLanguageType(), LanguageType::Thai);
}

TEST_F(Language, DesktopLocaleReadsLcAllThenLcMessagesThenLang) {
  auto env = [](std::vector<std::pair<const char*, const char*>> vars) {
    return [vars](const char* name) -> const char* {
      for (auto& [n, v] : vars)
        if (std::string(n) == name) return v;
      return nullptr;
    };
  };
  EXPECT_EQ(DesktopLocale(env({{"LC_ALL", "ru_RU"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}})), "ru_RU");
  EXPECT_EQ(DesktopLocale(env({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "de_DE"}})), "ja_JP");
  EXPECT_EQ(DesktopLocale(env({{"LANG", "de_DE"}})), "de_DE");
  EXPECT_EQ(DesktopLocale(env({})), "");
}

TEST_F(Language, StoredNamesAreOnlyTheEleven) {
  SetKeyString("DB_Language", "Thai");
  LoadLanguage();
  EXPECT_EQ(GetLanguageType(), LanguageType::Thai);
  EXPECT_EQ(GetKeyString("DB_Language"), "Thai");

  // A two-letter code or a broken value is never kept: English, logged with the key.
  for (const char* bad : {"it", "thai", "Klingon"}) {
    eng::Log::ResetCounts();
    SetKeyString("DB_Language", bad);
    LoadLanguage();
    EXPECT_EQ(GetKeyString("DB_Language"), "English") << bad;
    EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 1) << bad;
    SetLang(bad);
    EXPECT_EQ(GetKeyString("DB_Language"), "English") << bad;
  }
}

TEST_F(Language, MissingTextsFallBackToEnglishThenTheKey) {
  DataManager::Instance().textTable = eng::TextTable::Parse(
      "Language", "texts\nKey|English|Russian|\nWinLevelText1|Level|Уровень|\nOnlyEnglish|Only in English||\n", '|');
  SetLang("Russian");
  EXPECT_EQ(GetLanguage("WinLevelText1"), "Уровень");
  eng::Log::ResetCounts();
  EXPECT_EQ(GetLanguage("OnlyEnglish"), "Only in English");
  EXPECT_EQ(GetLanguage("NoSuchTextAnywhere"), "NoSuchTextAnywhere");
  GetLanguage("OnlyEnglish");
  GetLanguage("NoSuchTextAnywhere");
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 2) << "once per key, not once a frame";
}

TEST_F(Language, MarkersAreFilledIn) {
  EXPECT_EQ(FillMarkers("Level LEVELID", "12"), "Level 12");
  EXPECT_EQ(FillMarkers("Level LEVELID"), "Level LEVELID") << "no level id: the marker stays";
  EXPECT_EQ(FillMarkers("red|green<BR>blue"), "red,green\nblue");
  SetLang("English");
  EXPECT_EQ(LocalisedText("LoseUILevelTitle", "7"), "Level 7");
}

TEST_F(Language, StyleAppliesAndABrokenRowKeepsTheLabelsLook) {
  eng::GameObject* o = eng::GameObject::Create("label");
  auto* label = o->AddComponent<eng::Label>();
  SetLanguageFont(*label, "ComboText", {}, true);
  EXPECT_EQ(label->fontSize, 64);
  EXPECT_TRUE(label->gradient);
  EXPECT_FLOAT_EQ(label->gradientBottom.g, 214 / 255.f);
  EXPECT_TRUE(label->outline);

  DataManager::Instance().textStyleTable = eng::TextTable::Parse(
      "LanguageStyle_Simplified_Chinese", "styles\nKey,Color,FontSize,\nComboText,255-255-255|255-214-92,big,\n");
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
  ChangeLanguage(LanguageType::Japanese);
  EXPECT_EQ(label->text, "レベル3");
}

// Every label of the map and the play screen, in every language, shows a text, never a text id.
TEST(LanguageScreens, NoScreenShowsARawTextId) {
  for (LanguageType lang : AllLanguages()) {
    for (const char* scene : {"MapScene", "game"}) {
      eng::Engine e;
      e.SetPrefs(std::make_unique<eng::MemoryPrefs>());
      RegisterScenes(e);
      SetGameSceneLevel(5);
      DataManager::Instance().LoadAllTables();
      SetLanguageType(lang);
      e.LoadSceneNow(scene);
      for (int i = 0; i < 5; ++i) e.Tick(1.0 / 60);
      const eng::TextTable& texts = DataManager::Instance().textTable;
      std::vector<eng::Label*> labels;
      for (eng::Scene* s : {&e.activeScene(), &e.keptScene()})
        for (eng::GameObject* root : s->roots()) root->GetComponentsInChildren(labels, true);
      ASSERT_FALSE(labels.empty());
      for (eng::Label* l : labels) {
        EXPECT_FALSE(texts.TryGet(l->text, "English"))
            << LanguageName(lang) << " " << scene << ": " << l->gameObject()->name << " shows the id " << l->text;
        // English words left in a screen whose script has none of them (German writes "Level" too).
        const bool latin = lang == LanguageType::English || lang == LanguageType::French ||
                           lang == LanguageType::German || lang == LanguageType::Spanish ||
                           lang == LanguageType::Portuguese;
        if (!latin) {
          for (const char* english : {"Level", "Maps", "Ready", "SHOTS", "Boss"})
            EXPECT_EQ(l->text.find(english), std::string::npos)
                << LanguageName(lang) << " " << scene << ": " << l->gameObject()->name << " shows " << l->text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace hexpop
