// Grants and their marks reach the disk together: a batch holds the frame's commit, a kill
// before its end leaves neither, a kill after it leaves both, and a mark already set grants
// nothing however often the grant is asked for.
#include <gtest/gtest.h>

#include <memory>

#include "data/store.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "test_support/temp_dir.h"

using namespace hexpop;

namespace {

class GrantOnceTest : public ::testing::Test {
 protected:
  GrantOnceTest() {
    engine = std::make_unique<eng::Engine>();
    engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
  }
  // What a killed process leaves: the file as another process reads it now.
  int OnDisk(const std::string& key) {
    eng::SqlitePrefs other(dir.path());
    return other.GetInt(StoredName(key), -1);
  }
  testing_support::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(GrantOnceTest, ACommitInsideABatchWaitsForItsEnd) {
  eng::Prefs& p = Store();
  p.BeginBatch();
  SetKeyInt("DB_GOLD", 30);
  p.Commit();  // a frame ends in the middle of the grant
  EXPECT_EQ(OnDisk("DB_GOLD"), -1) << "a kill now loses the half-made grant whole";
  p.BeginBatch();
  SetKeyInt("DB_GB", 5);
  p.EndBatch();
  EXPECT_EQ(OnDisk("DB_GOLD"), -1) << "an inner batch doesn't commit";
  p.EndBatch();
  EXPECT_EQ(OnDisk("DB_GOLD"), 30);
  EXPECT_EQ(OnDisk("DB_GB"), 5);
}

TEST_F(GrantOnceTest, GrantsOnceAndTheMarkIsOnDiskWithTheGrant) {
  int grants = 0;
  auto grant = [&] {
    ++grants;
    AddKeyInt("DB_GB", 100);
  };
  EXPECT_TRUE(GrantOnce("DB_iMaxGuideReward_13", grant));
  // Killed right after: a new process finds both.
  EXPECT_EQ(OnDisk("DB_GB"), 100);
  EXPECT_EQ(OnDisk("DB_iMaxGuideReward_13"), 1);
  EXPECT_FALSE(GrantOnce("DB_iMaxGuideReward_13", grant));
  // The restarted game on the same folder.
  engine->SetPrefs(std::make_unique<eng::SqlitePrefs>(dir.path()));
  EXPECT_FALSE(GrantOnce("DB_iMaxGuideReward_13", grant));
  EXPECT_EQ(grants, 1);
  EXPECT_EQ(GetKeyInt("DB_GB"), 100);
}

// Attempt-numbered marks: each new attempt grants once, a repeat of the same attempt never.
TEST_F(GrantOnceTest, AMarkHoldingAnAttemptGrantsOncePerAttempt) {
  int grants = 0;
  auto grant = [&] { ++grants; };
  const int attempts[] = {1, 1, 2, 2, 2, 3};
  for (int a : attempts) GrantOnce("DB_WinGrantedAttempt", grant, a);
  EXPECT_EQ(grants, 3);
}

TEST_F(GrantOnceTest, AMarkOfAnotherTypeGrantsNothing) {
  SetKeyString("DB_iMaxGuideReward_17", "yes");
  int grants = 0;
  EXPECT_FALSE(GrantOnce("DB_iMaxGuideReward_17", [&] { ++grants; }));
  EXPECT_EQ(grants, 0);
}

}  // namespace
