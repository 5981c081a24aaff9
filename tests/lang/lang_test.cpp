// The shipped text tables: every text in every language, the placeholders the game fills in,
// and a style for every text. Read from the source tree through the resource lookup the game
// uses, so a file that is missing, misnamed or broken fails here first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/table.h"

namespace {

// Column order is the language type order of the game (type 0 .. 10).
const std::vector<std::string> kLanguages = {"Simplified_Chinese",
                                             "English",
                                             "French",
                                             "German",
                                             "Japanese",
                                             "Korean",
                                             "Spanish",
                                             "Portuguese",
                                             "Russian",
                                             "Thai",
                                             "Traditional_Chinese"};

const std::vector<std::string> kStyleColumns = {
    "Color",         "outColor",           "VerifyLocal",      "outline",      "FontSize",
    "ID_FaceDilate", "ID_OutlineSoftness", "characterSpacing", "FaceTexture2D"};

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  out.push_back(cur);
  return out;
}

bool IsDecimal(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

// "r-g-b" with each channel a whole number 0..255.
bool IsColour(const std::string& s) {
  auto parts = Split(s, '-');
  if (parts.size() != 3) return false;
  for (const auto& p : parts) {
    auto v = eng::TextTable::ParseInt(p);
    if (!v || *v < 0 || *v > 255 || p.find(' ') != std::string::npos) return false;
  }
  return true;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// The ids the game looks up, kept next to this test; a quoted line keeps its spaces.
std::vector<std::string> ListedIds() {
  std::ifstream in(HEXPOP_LANG_TEST_DIR "/text_ids.txt");
  EXPECT_TRUE(in) << "cannot open " << HEXPOP_LANG_TEST_DIR "/text_ids.txt";
  std::vector<std::string> ids;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    ids.push_back(line);
  }
  return ids;
}

class TextTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    eng::Resources res({HEXPOP_SOURCE_ASSETS});
    language_ = eng::TextTable::Parse("Language", res.LoadText("Data/Language"), '|');
    login_ = eng::TextTable::Parse("LanguageLogin", res.LoadText("Data/LanguageLogin"), '|');
    style_ = eng::TextTable::Parse("LanguageStyle_Simplified_Chinese",
                                   res.LoadText("Data/LanguageStyle_Simplified_Chinese"), ',');
  }

  static eng::TextTable language_, login_, style_;
};

eng::TextTable TextTables::language_;
eng::TextTable TextTables::login_;
eng::TextTable TextTables::style_;

TEST_F(TextTables, ColumnsAreTheElevenLanguagesInTypeOrder) {
  for (const eng::TextTable* t : {&language_, &login_}) {
    SCOPED_TRACE(t->name());
    EXPECT_EQ(t->columns(), kLanguages);
    EXPECT_FALSE(t->empty());
  }
  EXPECT_EQ(style_.columns(), kStyleColumns);
}

TEST_F(TextTables, EveryTextIsFilledInEveryLanguage) {
  std::vector<std::string> problems;
  for (const eng::TextTable* t : {&language_, &login_}) {
    for (const auto& id : t->rows()) {
      if (id.empty()) problems.push_back(t->name() + ": a row with an empty id");
      for (const auto& lang : kLanguages) {
        const std::string& text = t->Get(id, lang);
        const std::string where = t->name() + " \"" + id + "\" " + lang;
        if (text.empty()) {
          problems.push_back(where + " is empty");
        } else if (text.front() == ' ' || text.back() == ' ') {
          problems.push_back(where + " starts or ends with a space: \"" + text + "\"");
        }
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// A placeholder missing in one language leaves the level number or price out of that
// language's label; one that English lacks shows up as the raw word on screen.
TEST_F(TextTables, PlaceholdersMatchTheEnglishText) {
  const std::vector<std::string> counted = {"LEVELID", "A1", "A2", "%s"};
  std::vector<std::string> problems;
  for (const auto& id : language_.rows()) {
    const std::string& english = language_.Get(id, "English");
    for (const auto& lang : kLanguages) {
      const std::string& text = language_.Get(id, lang);
      for (const auto& ph : counted) {
        if (Count(text, ph) != Count(english, ph))
          problems.push_back("\"" + id + "\" " + lang + ": " + std::to_string(Count(text, ph)) + "x " + ph +
                             ", English has " + std::to_string(Count(english, ph)));
      }
      // Line breaks may fall differently per language, but a text that breaks in English
      // is laid out for more than one line everywhere.
      if ((Count(text, "<BR>") > 0) != (Count(english, "<BR>") > 0))
        problems.push_back("\"" + id + "\" " + lang + ": <BR> in one of it and English only");
      if (Count(text, "<BR") != Count(text, "<BR>"))
        problems.push_back("\"" + id + "\" " + lang + ": a broken <BR> tag");
    }
  }
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Line-breaking marks a later edit easily loses: French keeps a no-break space before its
// tall punctuation (a plain one lets a wrapped line start with "!"), and a Japanese text that
// marks its phrases marks all of them (it breaks only at its marks, so an unmarked stretch
// would be cut between letters).
TEST_F(TextTables, LineBreakMarksAreKept) {
  const std::string mark = "\xe2\x80\x8b";
  constexpr size_t kLongestPhraseBytes = 14 * 3;  // 14 kana or kanji
  std::vector<std::string> problems;
  for (const auto& id : language_.rows()) {
    const std::string& french = language_.Get(id, "French");
    for (const char* p : {" !", " ?", " :", " ;", " %", " \xc2\xbb"})
      if (french.find(p) != std::string::npos)
        problems.push_back("\"" + id + "\" French: a plain space before \"" + std::string(p + 1) + "\"");
    const std::string& japanese = language_.Get(id, "Japanese");
    if (japanese.find(mark) == std::string::npos) continue;
    std::string phrase;
    for (size_t at = 0; at <= japanese.size(); ++at) {
      const bool end = at == japanese.size() || japanese.compare(at, mark.size(), mark) == 0 ||
                       japanese.compare(at, 4, "<BR>") == 0 || japanese[at] == ' ';
      if (!end) {
        phrase += japanese[at];
        continue;
      }
      if (phrase.size() > kLongestPhraseBytes)
        problems.push_back("\"" + id + "\" Japanese: \"" + phrase + "\" is one phrase; mark its breaks");
      phrase.clear();
      if (at < japanese.size() && japanese[at] != ' ') at += japanese[at] == '<' ? 3 : mark.size() - 1;
    }
  }
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(TextTables, EveryIdTheGameUsesExists) {
  const auto ids = ListedIds();
  ASSERT_FALSE(ids.empty());
  std::vector<std::string> missing;
  for (const auto& id : ids)
    if (!language_.Has(id)) missing.push_back("\"" + id + "\"");
  EXPECT_TRUE(missing.empty()) << "ids listed in tests/lang/text_ids.txt but not in Data/Language:" << Join(missing);
}

// The first scene shows its texts before the main table is loaded and the challenge screen
// shows "Login_Play" from the main table: both must read the same.
TEST_F(TextTables, FirstSceneTextsMatchTheMainTable) {
  for (const char* id : {"Login_Loading", "Login_Play"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(login_.Has(id));
    ASSERT_TRUE(language_.Has(id));
    for (const auto& lang : kLanguages) EXPECT_EQ(login_.Get(id, lang), language_.Get(id, lang)) << lang;
  }
}

// A rich label without a style row stays blank, so every text needs one; a style row
// without a text is a typo in one of the two files.
TEST_F(TextTables, EveryTextHasAStyleAndEveryStyleAText) {
  std::vector<std::string> problems;
  for (const auto& id : language_.rows())
    if (!style_.Has(id)) problems.push_back("no style for \"" + id + "\"");
  for (const auto& id : style_.rows())
    if (!language_.Has(id)) problems.push_back("style for unknown text \"" + id + "\"");
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Values the label setters parse; a bad one makes the setter give up on the whole style.
TEST_F(TextTables, StyleValuesParse) {
  std::vector<std::string> problems;
  for (const auto& id : style_.rows()) {
    auto bad = [&](const std::string& col, const std::string& why) {
      problems.push_back("\"" + id + "\" " + col + " = \"" + style_.Get(id, col) + "\": " + why);
    };
    auto gradient = Split(style_.Get(id, "Color"), '|');
    if (gradient.size() != 2 || !IsColour(gradient[0]) || !IsColour(gradient[1]))
      bad("Color", "want top|bottom, each r-g-b");
    if (!IsColour(style_.Get(id, "outColor"))) bad("outColor", "want r-g-b");
    auto offset = Split(style_.Get(id, "VerifyLocal"), '|');
    if (offset.size() != 2 || !IsDecimal(offset[0]) || !IsDecimal(offset[1])) bad("VerifyLocal", "want x|y");
    for (const char* col : {"outline", "ID_FaceDilate", "ID_OutlineSoftness", "characterSpacing"})
      if (!IsDecimal(style_.Get(id, col))) bad(col, "want a decimal number");
    auto size = eng::TextTable::ParseInt(style_.Get(id, "FontSize"));
    if (!size || *size < 8 || *size > 128) bad("FontSize", "want a whole size 8..128");
    const std::string& face = style_.Get(id, "FaceTexture2D");
    if (!face.empty()) {
      auto n = eng::TextTable::ParseInt(face);
      if (!n || *n < 1) bad("FaceTexture2D", "want empty or a picture number");
    }
  }
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

}  // namespace
