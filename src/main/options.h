#pragma once
// The command line of the one hexpop binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hexpop {

// The largest window side --size takes.
inline constexpr int kMaxWindowSide = 4096;

struct Options {
  bool help = false;
  bool version = false;
  int frames = -1;  // >= 0: run this many frames headless, then exit
  uint64_t seed = 0;
  bool seed_given = false;
  std::string data_dir;
  std::string save_dir;
  std::string scene;
  std::string panel;  // --panel TYPE[:TAB]: a panel opened over the first scene
  std::string lang;
  int level = 0;
  std::optional<float> aim;  // degrees: hold the launcher's aim (screenshots show the guide)
  bool windowed = false;
  bool fullscreen = false;
  int width = 0, height = 0;
  std::string screenshot;
  std::string capture_dir;  // --capture DIR: in a window, a PNG of it each second
  // --draw-every-frame: frames that change nothing are drawn and presented all the same (to
  // measure the drawing, or to rule the skipping out when a picture looks wrong).
  bool drawEveryFrame = false;
  bool check_data = false;
  // --store none|sandbox: the desktop's stand-in for the phone's store.
  bool sandboxStore = false;
  // --bot --levels A-B [--json]: play the levels headless and print one result line each.
  bool bot = false;
  int levelFirst = 0, levelLast = 0;  // 0: no --levels given
  bool json = false;
  bool botWindow = false;  // --window: the bot plays in a window at real time
  bool fromMap = false;    // --from-map: the bot goes through the title screen and the map
};

// Parses argv; on a bad argument returns nothing and fills `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string HelpText();

}  // namespace hexpop
