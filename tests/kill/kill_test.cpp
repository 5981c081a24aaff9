// The shipped game killed at random moments: the executable plays through the map with the bot
// (wins, a pack bought in the sandbox store, lives bought when they run out, the map's claims)
// on one save folder, gets SIGKILL at a random time, and is started again. After every kill the
// store must hold everything that was finished and nothing twice: it opens without damage,
// progress and best scores never go down, every level the log says was won is passed, every
// order the log says was granted is marked granted and granted once, and the diamonds never
// exceed what the granted orders brought. A last round runs to its end, and the bot's own ledger
// (each spend once, the store against the purchases) must agree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/prefs.h"
#include "platform/table.h"
#include "test_support/temp_dir.h"

namespace {

constexpr unsigned kSeed = 20270101;
constexpr int kKillRounds = 16;
constexpr const char* kLevels = "1-14";
const std::string kPrefix = "168";

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the game on `save` with the bot; its output goes to `out`.
pid_t StartGame(const std::filesystem::path& save, int gameSeed, const std::filesystem::path& out) {
  const std::string seed = std::to_string(gameSeed), dir = save.string(), file = out.string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(HEXPOP_EXE, HEXPOP_EXE, "--bot", "--from-map", "--levels", kLevels, "--seed", seed.c_str(), "--save",
          dir.c_str(), "--store", "sandbox", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// What the store held after a round.
struct Snapshot {
  int passed = 0;
  int diamonds = 0;
  std::map<int, int> bestScores;
  std::set<std::string> grantedOrders;
};

class KilledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string text = ReadFile(std::string(HEXPOP_SOURCE_ASSETS) + "/Data/ChinaPay.txt");
    products_ = eng::TextTable::Parse("Data/ChinaPay", text);
  }

  // Reads the store as the next start will, and checks it against the last round and the log.
  Snapshot Check(const std::filesystem::path& save, const Snapshot& before) {
    Snapshot now;
    eng::SqlitePrefs store(save);
    EXPECT_TRUE(store.recoveredFromCorruption().empty()) << "the kill damaged the store: " << store.corruptionReason();
    now.passed = store.GetInt(kPrefix + "DB_iNowPassLevelID", 0);
    now.diamonds = store.GetInt(kPrefix + "DB_GOLD", 0);
    const std::string scoreKey = kPrefix + "DB_LevelScore_", grantedKey = kPrefix + "DB_PayOrderGranted_";
    for (const auto& [key, value] : store.values()) {
      if (key.rfind(scoreKey, 0) == 0) now.bestScores[std::stoi(key.substr(scoreKey.size()))] = store.GetInt(key);
      if (key.rfind(grantedKey, 0) == 0 && store.GetInt(key) == 1)
        now.grantedOrders.insert(key.substr(grantedKey.size()));
    }
    EXPECT_GE(now.passed, before.passed) << "progress went down";
    for (const auto& [level, score] : before.bestScores)
      EXPECT_GE(now.bestScores[level], score) << "the best score of level " << level << " went down";
    for (const std::string& order : before.grantedOrders)
      EXPECT_TRUE(now.grantedOrders.count(order)) << "order " << order << " lost its grant";
    int brought = 0;
    for (const std::string& order : now.grantedOrders)
      if (!before.grantedOrders.count(order)) {
        const std::string product = store.GetString(kPrefix + "DB_PayOrder_" + order);
        brought += products_.TryGetInt(product, "igold").value_or(0);
      }
    EXPECT_LE(now.diamonds, before.diamonds + brought)
        << "diamonds grew by more than the orders granted since the last round brought";

    // The log is written after the store commits, so whatever it reports finished is stored.
    const std::string log = ReadFile(save / "hexpop.log");
    static const std::regex won(R"(\] level (\d+) won:)"), granted(R"(\] purchase: order (\S+) granted )");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), won); it != std::sregex_iterator(); ++it) {
      const int level = std::stoi((*it)[1]);
      if (level <= 9999) EXPECT_GE(now.passed, level) << "level " << level << " was won, but is not stored passed";
    }
    std::map<std::string, int> grants;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), granted); it != std::sregex_iterator(); ++it)
      ++grants[(*it)[1]];
    for (const auto& [order, times] : grants) {
      EXPECT_EQ(times, 1) << "order " << order << " was granted " << times << " times";
      EXPECT_TRUE(now.grantedOrders.count(order)) << "order " << order << " was granted, but is not stored granted";
    }
    return now;
  }

  eng::TextTable products_;
};

TEST_F(KilledGame, NothingFinishedIsLostAndNothingIsGrantedTwice) {
  testing_support::TempDir save, outputs;
  std::mt19937 random(kSeed);
  // The bot plays a level in a few tens of milliseconds, so kills between 20 ms and 0.7 s fall
  // on the title, the map, levels, wins, the shop's purchase and the lives' purchase.
  std::uniform_int_distribution<int> killAfterMs(20, 700);
  Snapshot last;
  int killed = 0;
  for (int round = 1; round <= kKillRounds + 1; ++round) {
    const bool final = round > kKillRounds;
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round));
    const std::filesystem::path out = outputs.path() / ("round" + std::to_string(round) + ".txt");
    const pid_t pid = StartGame(save.path(), round, out);
    ASSERT_GT(pid, 0);
    int status = 0;
    if (final) {
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      const std::string said = ReadFile(out);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
      EXPECT_NE(said.find("each spend once: agrees"), std::string::npos) << said;
      EXPECT_NE(said.find("store: "), std::string::npos) << said;
      EXPECT_EQ(said.find("DISAGREES"), std::string::npos) << said;
    } else {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(random));
      while (std::chrono::steady_clock::now() < deadline && waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ++killed;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
      }
    }
    last = Check(save.path(), last);
    if (HasFailure()) {
      ADD_FAILURE() << "stopped at round " << round << " (seed " << kSeed << "); the game said:\n" << ReadFile(out);
      return;
    }
  }
  std::cout << kKillRounds + 1 << " rounds (seed " << kSeed << "), " << killed << " killed; " << last.passed
            << " levels passed, " << last.grantedOrders.size() << " orders granted, " << last.diamonds << " diamonds\n";
  EXPECT_GE(killed, kKillRounds / 2) << "most rounds should have been killed mid-run";
  EXPECT_GT(last.passed, 0);
}

}  // namespace
