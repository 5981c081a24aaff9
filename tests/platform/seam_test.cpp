// Seams: a call nobody connected is an error in the log, never a silent skip.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/seam.h"

namespace {

struct Calls : eng::SeamSet {
  Calls() : SeamSet("test") {}
  eng::Seam<int(int)> twice{*this, "twice"};
  eng::Seam<void(const std::string&)> said{*this, "said"};
  eng::Seam<std::string()> name{*this, "name"};
};

TEST(Seam, ConnectedSeamCallsThrough) {
  Calls c;
  c.twice = [](int v) { return 2 * v; };
  std::string heard;
  c.said = [&](const std::string& s) { heard = s; };
  EXPECT_EQ(c.twice(21), 42);
  c.said("hello");
  EXPECT_EQ(heard, "hello");
  EXPECT_EQ(c.Unconnected(), std::vector<std::string>{"test.name"});
}

TEST(Seam, UnconnectedCallLogsOnceAndGivesTheDefault) {
  Calls c;
  eng::Log::ResetCounts();
  EXPECT_EQ(c.twice(3), 0);
  EXPECT_EQ(c.twice(4), 0);
  EXPECT_EQ(c.name(), "");
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 2);  // one per seam, not per call
}

TEST(Seam, OffSeamsAreConnectedAndSayWhy) {
  Calls c;
  int standIns = 0;
  c.said.Off("speech", [&](const std::string&) { ++standIns; });
  c.twice.Off("arithmetic", nullptr);
  EXPECT_TRUE(c.said.connected());
  EXPECT_TRUE(c.said.off());
  EXPECT_EQ(c.said.offReason(), "speech");
  c.said("x");
  EXPECT_EQ(standIns, 1);
  EXPECT_EQ(c.twice(5), 0);
  // Connecting for real takes a seam off the edition's list.
  c.twice = [](int v) { return v; };
  EXPECT_FALSE(c.twice.off());
}

TEST(Seam, RestToNothingLeavesConnectedSeamsAlone) {
  Calls c;
  c.twice = [](int v) { return v + 1; };
  c.ConnectRestToNothing();
  eng::Log::ResetCounts();
  EXPECT_EQ(c.twice(1), 2);
  c.said("quiet");
  EXPECT_EQ(c.name(), "");
  EXPECT_TRUE(c.Unconnected().empty());
  EXPECT_EQ(eng::Log::Count(eng::LogLevel::Error), 0);
  EXPECT_EQ(c.Find("said"), &c.said);
  EXPECT_EQ(c.Find("nope"), nullptr);
}

}  // namespace
