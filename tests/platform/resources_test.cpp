// Resource lookup: which root wins, which file a path names, and what a miss says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/resources.h"
#include "test_support/temp_dir.h"

using namespace eng;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    first.Write("Data/Bubble.txt", "first bubble");
    second.Write("Data/Bubble.txt", "second bubble");
    second.Write("Data/Only.txt", "only in second");
    second.Write("Img/ball/A.png", "png bytes");
    second.Write("Audio/pop.ogg", "ogg bytes");
    second.Write("Audio/pop.wav", "wav bytes");
    second.Write("Data/level/Level_1", "exact name");
    second.Write("Data/level/Level_1.txt", "with extension");
    second.Write("Data/Both.json", "json");
    second.Write("Data/Both.txt", "txt");
  }
  TempDir first, second, data;
};

TEST_F(ResourcesTest, TheFirstRootHoldingTheFileWins) {
  Resources r({first.path(), second.path()});
  EXPECT_EQ(r.LoadText("Data/Bubble"), "first bubble");
  EXPECT_EQ(r.LoadText("Data/Only"), "only in second");
  Resources reversed({second.path(), first.path()});
  EXPECT_EQ(reversed.LoadText("Data/Bubble"), "second bubble");
}

TEST_F(ResourcesTest, TheDataFolderGoesInFrontOfEveryRoot) {
  data.Write("Data/Bubble.txt", "modded bubble");
  Resources r({first.path(), second.path(), data.path()});
  EXPECT_EQ(r.LoadText("Data/Bubble"), "first bubble");
  r.AddRootFirst(data.path());
  EXPECT_EQ(r.LoadText("Data/Bubble"), "modded bubble") << "the cache of the old order is dropped";
  ASSERT_EQ(r.roots().size(), 3u) << "the root is moved, not listed twice";
  EXPECT_EQ(r.roots()[0], fs::weakly_canonical(data.path()));
  EXPECT_EQ(r.LoadText("Data/Only"), "only in second");

  try {
    r.AddRootFirst(data / "missing");
    FAIL() << "accepted a folder that doesn't exist";
  } catch (const ResourceError& e) {
    EXPECT_NE(std::string(e.what()).find((data / "missing").string()), std::string::npos) << e.what();
  }
}

TEST_F(ResourcesTest, APathFindsItsExactNameFirstThenItsKindsExtensions) {
  Resources r({first.path(), second.path()});
  struct Case {
    const char* path;
    ResourceKind kind;
    std::optional<std::string> file;  // below the second root
  };
  const Case cases[] = {
      {"Data/level/Level_1", ResourceKind::Text, "Data/level/Level_1"},
      {"Data/Both", ResourceKind::Text, "Data/Both.txt"},
      {"Data/Both.json", ResourceKind::Text, "Data/Both.json"},
      {"Img/ball/A", ResourceKind::Image, "Img/ball/A.png"},
      {"Img/ball/A", ResourceKind::Text, std::nullopt},
      {"Img/ball/A", ResourceKind::Any, "Img/ball/A.png"},
      {"Audio/pop", ResourceKind::Audio, "Audio/pop.wav"},
      {"Img/ball", ResourceKind::Any, std::nullopt},  // a folder is not a resource
      {"../outside", ResourceKind::Any, std::nullopt},
      {"/etc/passwd", ResourceKind::Any, std::nullopt},
      {"", ResourceKind::Any, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = r.Resolve(c.path, c.kind);
    if (c.file) {
      ASSERT_TRUE(got) << c.path;
      EXPECT_EQ(*got, fs::weakly_canonical(second.path()) / *c.file) << c.path;
    } else {
      EXPECT_FALSE(got) << c.path << " -> " << got.value_or("");
    }
  }
}

TEST_F(ResourcesTest, AMissingResourceNamesThePathAndTheRootsSearched) {
  Resources r({first.path(), second.path()});
  struct Case {
    const char* path;
    std::string mention;
  };
  const Case cases[] = {{"Data/NoSuchTable", "Data/NoSuchTable"}, {"../up", "bad resource path"}};
  for (const auto& c : cases) {
    try {
      r.LoadText(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const ResourceError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(c.mention), std::string::npos) << m;
    }
    EXPECT_THROW(r.LoadBytes(c.path), ResourceError);
  }
  try {
    r.LoadBytes("Img/none", ResourceKind::Image);
    ADD_FAILURE() << "Img/none loaded";
  } catch (const ResourceError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("Img/none"), std::string::npos) << m;
    EXPECT_NE(m.find(fs::weakly_canonical(second.path()).string()), std::string::npos) << m;
  }
  EXPECT_EQ(r.TryLoadText("Data/NoSuchTable"), std::nullopt);
}

TEST_F(ResourcesTest, TextIsCachedUntilTheCacheIsCleared) {
  Resources r({second.path()});
  EXPECT_EQ(r.LoadText("Data/Only"), "only in second");
  second.Write("Data/Only.txt", "changed");
  EXPECT_EQ(r.LoadText("Data/Only"), "only in second");
  r.ClearCache();
  EXPECT_EQ(r.LoadText("Data/Only"), "changed");
  EXPECT_EQ(r.LoadBytes("Audio/pop", ResourceKind::Audio),
            (std::vector<uint8_t>{'w', 'a', 'v', ' ', 'b', 'y', 't', 'e', 's'}));
}

// Reading file after file (a level each) keeps only the latest; an evicted one is read again.
TEST_F(ResourcesTest, TheTextCacheKeepsTheLatestTextsOnly) {
  Resources r({second.path()});
  const size_t n = Resources::kTextsKept + 40;
  for (size_t i = 0; i < n; ++i) second.Write("Level/" + std::to_string(i) + ".txt", "level " + std::to_string(i));
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(r.LoadText("Level/" + std::to_string(i)), "level " + std::to_string(i));
  EXPECT_EQ(r.cachedTexts(), Resources::kTextsKept);
  second.Write("Level/0.txt", "changed");
  second.Write("Level/" + std::to_string(n - 1) + ".txt", "changed");
  EXPECT_EQ(r.LoadText("Level/0"), "changed") << "evicted, so read again";
  EXPECT_EQ(r.LoadText("Level/" + std::to_string(n - 1)), "level " + std::to_string(n - 1)) << "still kept";
}

TEST_F(ResourcesTest, TheEnvironmentListsRootsBeforeTheBuiltInOnes) {
  const char* old = std::getenv("HEXPOP_ASSETS");
  std::string saved = old ? old : "";
  ::setenv("HEXPOP_ASSETS",
           (second.path().string() + ":" + first.path().string() + ":" + (data / "missing").string()).c_str(), 1);
  Resources r;
  if (old)
    ::setenv("HEXPOP_ASSETS", saved.c_str(), 1);
  else
    ::unsetenv("HEXPOP_ASSETS");
  ASSERT_GE(r.roots().size(), 2u);
  EXPECT_EQ(r.roots()[0], fs::weakly_canonical(second.path()));
  EXPECT_EQ(r.roots()[1], fs::weakly_canonical(first.path()));
  for (const auto& root : r.roots()) EXPECT_NE(root, data / "missing") << "folders that don't exist are left out";
}

}  // namespace
