// The command line: what each flag sets, and that a bad value is refused with a message naming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/options.h"

namespace {

using hexpop::Options;
using hexpop::ParseOptions;

TEST(Options, FlagsSetTheirFields) {
  std::string error;
  auto o = ParseOptions({"--frames", "30",      "--seed",       "7",     "--level",      "80000",   "--size",
                         "720x1280", "--scene", "game",         "--aim", "60",           "--save",  "/tmp/s",
                         "--data",   "/tmp/d",  "--screenshot", "a.png", "--check-data", "--store", "sandbox"},
                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->frames, 30);
  EXPECT_TRUE(o->seed_given);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->level, 80000);
  EXPECT_EQ(o->width, 720);
  EXPECT_EQ(o->height, 1280);
  EXPECT_EQ(o->scene, "game");
  ASSERT_TRUE(o->aim);
  EXPECT_FLOAT_EQ(*o->aim, 60);
  EXPECT_EQ(o->save_dir, "/tmp/s");
  EXPECT_EQ(o->data_dir, "/tmp/d");
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_TRUE(o->check_data);
  EXPECT_TRUE(o->sandboxStore);
  EXPECT_FALSE(ParseOptions({}, error)->sandboxStore) << "no store is the default";
}

TEST(Options, BadValuesAreRefusedNamingTheFlag) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "-1"},  {"--frames"},   {"--seed", "x"},           {"--level", "one"},     {"--size", "720"},
      {"--size", "axb"},   {"--aim", "0"}, {"--aim", "180"},          {"--aim", "up"},        {"--no-such-flag"},
      {"--store", "paid"}, {"--store"},    {"--size", "46341x46341"}, {"--size", "4097x960"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error)) << args[0];
    EXPECT_NE(error.find(args[0]), std::string::npos) << "\"" << error << "\" should name " << args[0];
  }
}

}  // namespace
