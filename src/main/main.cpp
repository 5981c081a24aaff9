/*
 * Turns the command line into one action and an exit code: bad arguments end with 2, then the
 * first request that is set wins, in the order help, version, data check, bot, game.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "board/level_check.h"
#include "main/bot.h"
#include "main/options.h"
#include "main/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = hexpop::ParseOptions(args, error);
  if (!opts) {
    std::fprintf(stderr, "hexpop: %s\n", error.c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(hexpop::HelpText().c_str(), stdout);
    return 0;
  }
  if (opts->version) {
    std::printf("hexpop %s\n", HEXPOP_VERSION);
    return 0;
  }
  if (opts->check_data) {
    // Stays unset without --data, so the check can tell the two cases apart.
    std::optional<std::string> dir;
    if (!opts->data_dir.empty()) dir = opts->data_dir;
    return hexpop::CheckDataCommand(dir, std::cout, std::cerr);
  }
  if (opts->bot) return hexpop::bot::RunBot(*opts, std::cout, std::cerr);
  return hexpop::Run(*opts);
}
