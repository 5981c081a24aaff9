// The generated assets in the build tree against the manifest of tools/assetgen: every listed
// file exists and is well formed, and the effect and animation tables only name pictures that
// exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/table.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fs = std::filesystem;

namespace {

struct Manifest {
  std::map<std::string, std::pair<int, int>> pngs;  // name -> texture size
  std::set<std::string> wavs, txts, effects;
  std::map<std::string, std::set<std::string>> anims;     // skeleton -> animation names
  std::map<std::string, std::vector<std::string>> skins;  // skeleton -> skin names
};

Manifest LoadManifest() {
  Manifest m;
  std::ifstream f(HEXPOP_ASSET_MANIFEST);
  EXPECT_TRUE(f) << "cannot read " << HEXPOP_ASSET_MANIFEST;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string kind, name;
    in >> kind >> name;
    if (kind == "png") {
      int w = 0, h = 0;
      in >> w >> h;
      m.pngs[name] = {w, h};
    } else if (kind == "wav")
      m.wavs.insert(name);
    else if (kind == "txt")
      m.txts.insert(name);
    else if (kind == "fx")
      m.effects.insert(name);
    else if (kind == "anim") {
      std::string a;
      in >> a;
      m.anims[name].insert(a);
    } else if (kind == "skin") {
      for (std::string s; in >> s;) m.skins[name].push_back(s);
    } else
      ADD_FAILURE() << "unknown manifest kind '" << kind << "' in: " << line;
  }
  return m;
}

const Manifest& Man() {
  static const Manifest m = LoadManifest();
  return m;
}

fs::path Root() { return fs::path(HEXPOP_GEN_ASSETS); }

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

eng::TextTable LoadTable(const std::string& file) {
  fs::path p = Root() / file;
  EXPECT_TRUE(fs::exists(p)) << p;
  return eng::TextTable::Parse(file, Slurp(p));
}

uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

std::vector<std::string> Split(const std::string& s, char sep = ' ') {
  std::vector<std::string> out;
  std::stringstream ss(s);
  for (std::string part; std::getline(ss, part, sep);)
    if (!part.empty()) out.push_back(part);
  return out;
}

}  // namespace

TEST(GeneratedAssets, EveryPictureDecodesWithItsListedSize) {
  ASSERT_FALSE(Man().pngs.empty());
  for (auto& [name, size] : Man().pngs) {
    fs::path p = Root() / (name + ".png");
    std::string bytes = Slurp(p);
    ASSERT_FALSE(bytes.empty()) << "missing or empty: " << p;
    int w = 0, h = 0, n = 0;
    unsigned char* px =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << name << ": " << stbi_failure_reason();
    // A picture that came out fully transparent is a drawing fault, not art.
    bool anyVisible = false;
    for (size_t i = 3; i < size_t(w) * h * 4 && !anyVisible; i += 4) anyVisible = px[i] > 0;
    stbi_image_free(px);
    EXPECT_EQ(w, size.first) << name;
    EXPECT_EQ(h, size.second) << name;
    EXPECT_TRUE(anyVisible) << name << " has no visible pixel";
  }
}

TEST(GeneratedAssets, EverySoundIsMono16BitPcmAt44100) {
  ASSERT_FALSE(Man().wavs.empty());
  for (auto& name : Man().wavs) {
    std::string b = Slurp(Root() / (name + ".wav"));
    ASSERT_GE(b.size(), 44u) << name;
    EXPECT_EQ(b.substr(0, 4), "RIFF") << name;
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << name;
    EXPECT_EQ(Le32(b, 4), b.size() - 8) << name;
    EXPECT_EQ(Le16(b, 20), 1) << name << ": not PCM";
    EXPECT_EQ(Le16(b, 22), 1) << name << ": not mono";
    EXPECT_EQ(Le32(b, 24), 44100u) << name;
    EXPECT_EQ(Le16(b, 34), 16) << name;
    EXPECT_EQ(b.substr(36, 4), "data") << name;
    uint32_t data = Le32(b, 40);
    EXPECT_EQ(data, b.size() - 44) << name;
    double secs = data / 2.0 / 44100.0;
    if (name.rfind("Audio/music_", 0) == 0) {
      EXPECT_GE(secs, 15.0) << name;
      EXPECT_LE(secs, 31.0) << name;
      // A loop must not click where it wraps: the step from the last sample to the first is
      // no bigger than the steps the music itself takes.
      size_t n = data / 2;
      auto at = [&](size_t i) { return int(int16_t(Le16(b, 44 + i * 2))); };
      std::vector<int> steps;
      for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(at(i) - at(i - 1)));
      std::sort(steps.begin(), steps.end());
      EXPECT_LE(std::abs(at(0) - at(n - 1)), steps[steps.size() * 999 / 1000]) << name << " clicks at the loop point";
    } else {
      EXPECT_GT(secs, 0.05) << name;
      EXPECT_LT(secs, 4.0) << name;
    }
  }
}

TEST(GeneratedAssets, SoundKeysOfTheGameAllHaveClips) {
  // Every key the game plays by name, and the five music tracks (menu, level, level combo,
  // special level, special combo).
  const char* keys[] = {"ButtonClick",
                        "FireworkBurst",
                        "FireworksShoot",
                        "b_air",
                        "b_bingshuang",
                        "b_boom",
                        "b_change",
                        "b_color_ball",
                        "b_enter_buchet",
                        "b_enter_buchet_1",
                        "b_fire",
                        "b_guadian",
                        "b_hit_no_match",
                        "b_ice",
                        "b_lightning",
                        "b_lock_destroy",
                        "b_remain_10_bubbles",
                        "b_shoot",
                        "b_spider_web_attach",
                        "b_spikey",
                        "b_stone",
                        "b_wood",
                        "button",
                        "combo1",
                        "combo2",
                        "combo3",
                        "flower_growing",
                        "item_boom",
                        "item_use",
                        "magic_ball",
                        "role_elf_struggle",
                        "sfx_bubbles_deadlline",
                        "sfx_laser",
                        "sfx_snails_scared",
                        "sfx_snails_shield",
                        "skill_super_1",
                        "skill_super_2",
                        "skill_super_3",
                        "skill_super_4",
                        "skill_use",
                        "ui_Recover_swoop",
                        "ui_button_pinwheel",
                        "ui_coin",
                        "ui_collect",
                        "ui_flower_open",
                        "ui_game_complete",
                        "ui_game_start",
                        "ui_get_seed",
                        "ui_info_swoop",
                        "ui_life",
                        "ui_life_fly",
                        "ui_lose",
                        "ui_reward",
                        "ui_save",
                        "ui_star",
                        "ui_target_item",
                        "ui_wheel_button_down",
                        "ui_wheel_rot_end_1",
                        "ui_wheel_rot_start",
                        "ui_win",
                        "ui_winstar1",
                        "ui_winstar2",
                        "ui_winstar3",
                        "vo_role_cheers",
                        "vo_role_save",
                        "role_girl_happy",
                        "role_girl_wait",
                        "role_girl_cry",
                        "role_girl_worry",
                        "role_girl_anger",
                        "role_girl_win",
                        "b_bounce_bucket_hit",
                        "b_spider_web_destroy",
                        "sfx_snails_hit",
                        "ui_level_unlocked",
                        "ui_popup_start_level_appear",
                        "ui_popup_start_level_disappear",
                        "vo_elf_save1",
                        "vo_elf_save2",
                        "vo_elf_save3",
                        "vo_role_shoot1",
                        "vo_role_shoot2",
                        "vo_role_shoot3",
                        "vo_role_shoot4",
                        "vo_role_despond",
                        "music_menu",
                        "music_play",
                        "music_combo",
                        "music_special",
                        "music_special_combo"};
  for (const char* k : keys) EXPECT_TRUE(Man().wavs.count(std::string("Audio/") + k)) << k;
}

TEST(GeneratedAssets, PictureFamiliesTheGameBuildsByNameAreComplete) {
  struct Family {
    std::string prefix;
    int from, to;
  };
  const Family families[] = {{"Img/bubble/bubble_", 1, 55},
                             {"Img/combo/game_score_", 0, 9},
                             {"Img/combo/game_num_combo_", 0, 9},
                             {"Img/pointer/pointer", 0, 5},
                             {"Img/skillicon/play_icon_prop_", 1, 4},
                             {"Img/gameui/game_icon_elf_", 1, 4},
                             {"Img/levelmap/level_starcatcher_", 0, 3},
                             {"Img/mapChina/", 1, 26},
                             {"Img/map/map_", 1, 26},
                             {"Img/payiconcn/buygem_gem_", 1, 5},
                             {"Img/SigninUI/signin_icon_", 1, 17},
                             {"Img/sale_ad/Bubble_LB", 1, 8},
                             {"Img/game/bucket_", 1, 5},
                             {"Img/fontstyle/", 1, 8}};
  for (auto& f : families)
    for (int i = f.from; i <= f.to; ++i) EXPECT_TRUE(Man().pngs.count(f.prefix + std::to_string(i))) << f.prefix << i;
  for (int lv :
       {1, 2, 5, 11, 16, 18, 21, 24, 27, 28, 36, 41, 44, 46, 51, 56, 76, 81, 101, 126, 151, 301, 401, 501, 601})
    EXPECT_TRUE(Man().pngs.count("Img/guide/guide_bubble_level" + std::to_string(lv))) << lv;
  for (const char* n :
       {"Img/bg/game_img_1", "Img/bubble_add3_3", "Img/bubble_minus3_3", "Img/setting/setting_btn_sound",
        "Img/setting/setting_btn_sound_1", "Img/setting/setting_btn_effect", "Img/setting/setting_btn_effect_1",
        "Img/sale_ad/SaleAdUILoginReward"})
    EXPECT_TRUE(Man().pngs.count(n)) << n;
  // Sizes the game lays out by: the play background and the overview thumbnails.
  EXPECT_EQ(Man().pngs.at("Img/bg/game_img_1"), std::make_pair(2000, 2560));
  EXPECT_EQ(Man().pngs.at("Img/mapChina/1"), std::make_pair(274, 230));
  EXPECT_EQ(Man().pngs.at("Img/bubble/bubble_1"), std::make_pair(128, 128));
}

TEST(GeneratedAssets, EffectTableHasEveryEffectAndOnlyExistingTextures) {
  eng::TextTable t = LoadTable("Fx/effects.txt");
  const std::vector<std::string> cols = {"texture",   "count",       "rate",      "duration",  "loop",    "lifetime",
                                         "speed_min", "speed_max",   "angle_min", "angle_max", "gravity", "size_start",
                                         "size_end",  "color_start", "color_end", "spread"};
  EXPECT_EQ(t.keyColumn(), "name");
  EXPECT_EQ(t.columns(), cols);
  for (auto& fx : Man().effects) EXPECT_TRUE(t.Has(fx)) << "no effect row " << fx;
  EXPECT_EQ(t.rows().size(), Man().effects.size());
  for (auto& row : t.rows()) {
    const std::string& tex = t.Get(row, "texture");
    EXPECT_TRUE(Man().pngs.count(tex)) << row << ": texture " << tex << " is not generated";
    for (const char* c : {"count", "loop"}) EXPECT_TRUE(t.TryGetInt(row, c).has_value()) << row << "." << c;
    for (const char* c : {"rate", "duration", "lifetime", "speed_min", "speed_max", "angle_min", "angle_max", "gravity",
                          "size_start", "size_end", "spread"}) {
      const std::string& v = t.Get(row, c);
      char* end = nullptr;
      std::strtod(v.c_str(), &end);
      EXPECT_TRUE(!v.empty() && end && *end == 0) << row << "." << c << " = '" << v << "'";
    }
    for (const char* c : {"color_start", "color_end"}) {
      const std::string& v = t.Get(row, c);
      EXPECT_EQ(v.size(), 8u) << row << "." << c;
      EXPECT_EQ(v.find_first_not_of("0123456789ABCDEF"), std::string::npos) << row << "." << c << " = " << v;
    }
    EXPECT_TRUE(t.GetInt(row, "count") > 0 || std::stod(t.Get(row, "rate")) > 0) << row << " emits nothing";
  }
}

TEST(GeneratedAssets, AnimationTablesHaveEveryAnimationAndTheirPictures) {
  ASSERT_FALSE(Man().anims.empty());
  const std::vector<std::string> cols = {"duration", "scale", "rotation", "x", "y", "alpha", "picture", "event"};
  for (auto& [skel, names] : Man().anims) {
    SCOPED_TRACE(skel);
    eng::TextTable t = LoadTable("Anim/" + skel + ".txt");
    EXPECT_EQ(t.keyColumn(), "name");
    EXPECT_EQ(t.columns(), cols);
    ASSERT_TRUE(t.Has("_setup"));
    for (auto& a : names) EXPECT_TRUE(t.Has(a)) << "no animation " << a;
    std::vector<std::string> skins = {""};
    if (Man().skins.count(skel)) skins = Man().skins.at(skel);
    for (auto& row : t.rows()) {
      // "_bones" holds bone:position pairs, not keyframes.
      if (row == "_bones") continue;
      double dur = std::stod(t.Get(row, "duration"));
      if (row != "_setup") {
        EXPECT_GT(dur, 0) << row;
      }
      for (const char* c : {"scale", "rotation", "x", "y", "alpha", "picture", "event"}) {
        for (auto& key : Split(t.Get(row, c))) {
          size_t colon = key.find(':');
          ASSERT_NE(colon, std::string::npos) << row << "." << c << ": '" << key << "'";
          double time = std::stod(key.substr(0, colon));
          EXPECT_GE(time, 0) << row << "." << c;
          EXPECT_LE(time, dur + 1e-6) << row << "." << c << " keyframe after the end";
          if (std::string(c) != "picture") continue;
          std::string pic = key.substr(colon + 1);
          for (auto& skin : skins) {
            std::string name = pic;
            size_t at = name.find("{skin}");
            if (at != std::string::npos) name.replace(at, 6, skin);
            EXPECT_TRUE(fs::exists(Root() / ("Img/anim/" + skel + "/" + name + ".png"))) << row << " shows " << name;
          }
        }
      }
    }
  }
}

TEST(GeneratedAssets, NineSliceBordersFitTheirPictures) {
  eng::TextTable t = LoadTable("Img/ui/nineslice.txt");
  ASSERT_FALSE(t.empty());
  for (auto& row : t.rows()) {
    auto it = Man().pngs.find(row);
    ASSERT_NE(it, Man().pngs.end()) << row << " is not a generated picture";
    auto [w, h] = it->second;
    EXPECT_LT(t.GetInt(row, "left") + t.GetInt(row, "right"), w) << row;
    EXPECT_LT(t.GetInt(row, "top") + t.GetInt(row, "bottom"), h) << row;
  }
}

TEST(GeneratedAssets, FontTableNamesInstalledFaces) {
  eng::TextTable t = LoadTable("Font/fonts.txt");
  for (const char* name :
       {"English_GROBOLD_SDF", "MFYueYuan_Noncommercial-Regular SDF", "fadexipue SDF", "hanyu SDF", "taiyu SDF"}) {
    ASSERT_TRUE(t.Has(name)) << name;
    bool any = false;
    for (auto& f : Split(t.Get(name, "files"), ';')) any = any || fs::exists(f);
    EXPECT_TRUE(any) << name << ": none of " << t.Get(name, "files") << " is installed";
  }
}

namespace {

// Resource names written as string literals in the sources and data: "Img/...", "Audio/...",
// "Anim/...", "Fx/...". A literal followed by `+` is a prefix the code completes at run time.
struct Reference {
  std::string file, name;
  bool prefix;
};

std::vector<Reference> FindReferences(const fs::path& dir, const std::vector<std::string>& exts) {
  std::vector<Reference> refs;
  if (!fs::exists(dir)) return refs;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
    std::string text = Slurp(e.path());
    for (const char* root : {"\"Img/", "\"Audio/", "\"Anim/", "\"Fx/"}) {
      for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at + 1)) {
        size_t end = text.find('"', at + 1);
        if (end == std::string::npos) break;
        std::string name = text.substr(at + 1, end - at - 1);
        if (name.find_first_of(" {}<>%\\\n") != std::string::npos || name.find("...") != std::string::npos)
          continue;  // prose or a pattern
        size_t line = text.rfind('\n', at);
        line = line == std::string::npos ? 0 : line + 1;
        if (text.substr(line, at - line).find("//") != std::string::npos) continue;  // a comment
        size_t next = text.find_first_not_of(' ', end + 1);
        bool prefix = next != std::string::npos && text[next] == '+';
        refs.push_back({e.path().string(), name, prefix});
      }
    }
  }
  return refs;
}

bool Generated(const std::string& name) {
  const Manifest& m = Man();
  if (m.pngs.count(name) || m.wavs.count(name) || m.txts.count(name)) return true;
  // A name may carry its file extension.
  size_t dot = name.rfind('.');
  return dot != std::string::npos && Generated(name.substr(0, dot));
}

bool SomeStartWith(const std::string& prefix) {
  auto starts = [&](const auto& set) {
    for (auto& item : set) {
      const std::string& n = [&]() -> const std::string& {
        if constexpr (std::is_same_v<std::decay_t<decltype(item)>, std::string>)
          return item;
        else
          return item.first;
      }();
      if (n.rfind(prefix, 0) == 0) return true;
    }
    return false;
  };
  return starts(Man().pngs) || starts(Man().wavs) || starts(Man().txts);
}

}  // namespace

TEST(GeneratedAssets, EveryResourceTheSourcesAndDataNameIsGenerated) {
  auto refs = FindReferences(fs::path(HEXPOP_SOURCE_ROOT) / "src", {".cpp", ".h"});
  auto data = FindReferences(fs::path(HEXPOP_SOURCE_ROOT) / "assets" / "Data", {".txt", ".json", ""});
  refs.insert(refs.end(), data.begin(), data.end());
  for (auto& r : refs) {
    if (fs::exists(fs::path(HEXPOP_SOURCE_ROOT) / "assets" / r.name)) continue;  // hand-written data
    // A folder ("Img/bubble", "Audio/") is fine when something is generated inside it.
    const bool folder = r.name.back() == '/' || (!Generated(r.name) && SomeStartWith(r.name + "/"));
    if (folder)
      EXPECT_TRUE(SomeStartWith(r.name.back() == '/' ? r.name : r.name + "/"))
          << r.file << " names the folder \"" << r.name << "\" but nothing is generated in it";
    else if (r.prefix)
      EXPECT_TRUE(SomeStartWith(r.name)) << r.file << " builds names from \"" << r.name << "\" but none is generated";
    else
      EXPECT_TRUE(Generated(r.name)) << r.file << " names \"" << r.name << "\" which is not generated";
  }
}

// The game sets a door up with "open_static" when it is shut and with "close_static" when it
// stands open; each rest pose must show the first picture of the move it waits for, and each
// move must end in the state it names, or a door jumps or shows the wrong state on the board.
TEST(GeneratedAssets, DoorRestPosesLeadIntoTheirMoves) {
  eng::TextTable t = LoadTable("Anim/door.txt");
  auto pictures = [&](const std::string& row) {
    std::vector<std::string> names;
    for (auto& key : Split(t.Get(row, "picture"))) names.push_back(key.substr(key.find(':') + 1));
    return names;
  };
  struct Case {
    const char* rest;
    const char* move;
    const char* from;
    const char* to;
  };
  const Case cases[] = {{"open_static", "open", "closed", "open"}, {"close_static", "close", "open", "closed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    ASSERT_TRUE(t.Has(c.rest));
    ASSERT_TRUE(t.Has(c.move));
    EXPECT_EQ(pictures(c.rest), std::vector<std::string>{c.from});
    auto move = pictures(c.move);
    ASSERT_FALSE(move.empty());
    EXPECT_EQ(move.front(), c.from) << c.move << " starts elsewhere than its rest pose";
    EXPECT_EQ(move.back(), c.to) << c.move << " ends in the wrong state";
  }
}

// Files the install rules take straight from the generated folder (the desktop icon) must be
// made, or installing quietly leaves them out.
TEST(GeneratedAssets, FilesTheInstallRulesNameAreGenerated) {
  const std::string marker = "${HEXPOP_GEN_ASSETS}/";
  for (auto& e : fs::recursive_directory_iterator(fs::path(HEXPOP_SOURCE_ROOT) / "src")) {
    if (!e.is_regular_file() || e.path().filename() != "CMakeLists.txt") continue;
    std::string text = Slurp(e.path());
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
      size_t from = at + marker.size();
      size_t end = text.find_first_of(" \t\n)\"", from);
      std::string name = text.substr(from, end - from);
      if (name.empty()) continue;  // the whole folder
      EXPECT_TRUE(fs::is_regular_file(Root() / name)) << e.path() << " installs " << name << " which is not generated";
    }
  }
}

// Sound keys are passed without their "Audio/" root: every key the code plays by its literal
// name must have a clip, or the player hears nothing and the log fills.
TEST(GeneratedAssets, EverySoundTheCodePlaysByNameHasAClip) {
  std::vector<std::pair<std::string, std::string>> missing;
  for (auto& e : fs::recursive_directory_iterator(fs::path(HEXPOP_SOURCE_ROOT) / "src")) {
    if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
    const std::string text = Slurp(e.path());
    for (const char* call :
         {"PlaySound(\"", "PlayMusic(\"", "PlaySoundDelayed(\"", "StartLoop(\"", "PlayCue(\"", "PlaySoundEffect(\""}) {
      const size_t len = std::string(call).size();
      for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        const size_t end = text.find('"', at + len);
        if (end == std::string::npos) break;
        const std::string key = text.substr(at + len, end - at - len);
        if (!Generated("Audio/" + key)) missing.emplace_back(e.path().filename().string(), key);
      }
    }
  }
  for (auto& [file, key] : missing) ADD_FAILURE() << file << " plays \"" << key << "\", which has no clip";
}
