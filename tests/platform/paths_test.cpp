// The player's data folder and the log file in it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/log.h"
#include "platform/paths.h"
#include "test_support/temp_dir.h"

using namespace eng;
using testing_support::ReadAll;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvOverride {
 public:
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DataFolderTest : public ::testing::Test {
 protected:
  ~DataFolderTest() override { Log::CloseFile(); }
  TempDir dir;
  EnvOverride env;
};

TEST_F(DataFolderTest, TheSaveFolderIsCreatedPrivateAndHoldsTheLog) {
  const fs::path save = dir / "nested/save";
  fs::path got = OpenDataFolder(save.string());
  EXPECT_EQ(got, save);
  struct stat st {};
  ASSERT_EQ(::stat(save.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  Log::Warning("first run warning");
  Log::Info("first run info");
  Log::Debug("below the level: not written");
  EXPECT_NE(ReadAll(save / "hexpop.log").find("[warning] first run warning"), std::string::npos)
      << "warnings reach the file at once";
  Log::CloseFile();

  OpenDataFolder(save.string());  // a second run appends
  Log::Error("second run");
  Log::CloseFile();
  std::string text = ReadAll(save / "hexpop.log");
  EXPECT_NE(text.find("first run warning"), std::string::npos);
  EXPECT_NE(text.find("[info] first run info"), std::string::npos);
  EXPECT_NE(text.find("[error] second run"), std::string::npos);
  EXPECT_EQ(text.find("below the level"), std::string::npos);
}

TEST_F(DataFolderTest, WithoutASaveFolderTheUsersDataFolderIsUsed) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", (dir / "xdg").string(), dir / "xdg" / "hexpop"},
      {"relative XDG_DATA_HOME is ignored", std::string("relative/xdg"), dir / "home" / ".local/share/hexpop"},
      {"no XDG_DATA_HOME", std::nullopt, dir / "home" / ".local/share/hexpop"},
  };
  env.Set("HOME", (dir / "home").string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.Set("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(DefaultDataFolder(), c.expected);
    EXPECT_EQ(OpenDataFolder(), c.expected);
    EXPECT_TRUE(fs::exists(c.expected / "hexpop.log"));
    Log::CloseFile();
  }
}

TEST_F(DataFolderTest, AFolderThatCantBeUsedIsAnErrorNamingIt) {
  dir.Write("file", "not a folder");
  struct Case {
    const char* name;
    std::string folder;
  };
  const Case cases[] = {{"a file", (dir / "file").string()}, {"below a file", (dir / "file" / "save").string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      OpenDataFolder(c.folder);
      ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find((dir / "file").string()), std::string::npos) << e.what();
    }
  }
  env.Set("HOME", std::nullopt);
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_THROW(OpenDataFolder(), std::runtime_error);
}

}  // namespace
