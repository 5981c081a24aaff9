// The boss's draw from its table: which rows win, and what a broken row or option does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/table.h"
#include "results/boss_reward.h"

using namespace hexpop;

namespace {

TEST(BossReward, TheDrawWinsRowsAboveTheirChanceAndSkipsBrokenOnesNamingThem) {
  // Row 1 always wins, row 4 never; rows 2, 3 and 5 are broken each in their own way.
  const eng::TextTable table = eng::TextTable::Parse("hua6",
                                                     "Boss-level rewards\n"
                                                     "id,inumber,sReward,\n"
                                                     "1,0,3|10F3|10F3|10F3|10,\n"
                                                     "2,x,3|10F3|10F3|10F3|10,\n"
                                                     "3,0,3|10F3|10F3|10,\n"
                                                     "4,100,3|10F3|10F3|10F3|10,\n"
                                                     "5,0,3|10F99|1F3|tenF3,\n");
  std::vector<std::string> errors;
  const int hook = eng::Log::AddHook([&](eng::LogLevel level, const std::string& m, const std::string&) {
    if (level == eng::LogLevel::Error) errors.push_back(m);
  });
  // Several seeds, so row 5's broken options are drawn too.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    eng::Random random(seed);
    const std::vector<BossPrize> won = DrawBossPrizes(table, random);
    ASSERT_GE(won.size(), 1u);
    EXPECT_EQ(won[0], (BossPrize{3, 10})) << "row 1 wins one of its options";
    for (const BossPrize& p : won) EXPECT_EQ(p, (BossPrize{3, 10})) << "nothing from a broken option";
  }
  eng::Log::RemoveHook(hook);
  auto logged = [&](const std::string& part) {
    for (const std::string& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("hua6: row \"2\": no whole number in \"inumber\""));
  EXPECT_TRUE(logged("hua6: row \"3\": \"sReward\" has 3 options"));
  EXPECT_TRUE(logged("hua6: row \"5\": \"sReward\" option \"99|1\""));
  EXPECT_TRUE(logged("hua6: row \"5\": \"sReward\" option \"3|ten\""));
  EXPECT_FALSE(logged("row \"4\"")) << "a row that doesn't win isn't read further";
}

}  // namespace
