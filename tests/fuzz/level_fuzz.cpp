// Level documents: the reader's two passes must agree (the quick pass only takes what the full
// reader reads without a problem, and reads it the same), an accepted document must survive the
// contents check and write back to a text that reads as the same document, and nothing may
// throw but the reader's own error.
#include <fstream>
#include <sstream>

#include "board/bubble_kinds.h"
#include "board/level_check.h"
#include "board/level_data.h"
#include "fuzz_target.h"
#include "platform/log.h"

namespace hexpop::fuzz {
namespace {

const BubbleKinds* ShippedKinds() {
  static const BubbleKinds* kinds = [] {
    eng::Log::SetConsoleLevel(eng::LogLevel::Exception);
    std::ifstream in(std::string(HEXPOP_SOURCE_ASSETS) + "/Data/Bubble.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
      return new BubbleKinds(BubbleKinds::Parse(text.str()));
    } catch (const std::exception&) {
      return static_cast<BubbleKinds*>(nullptr);
    }
  }();
  return kinds;
}

void SameDocument(const LevelDocument& a, const LevelDocument& b, const char* what) {
  auto same = [&](bool ok, const char* field) {
    if (!ok) Fail(std::string(what) + ": the documents differ in " + field);
  };
  same(a.shotBudget == b.shotBudget, "BallNumber");
  same(std::equal(a.starScores, a.starScores + 3, b.starScores), "Star");
  same(std::equal(a.presetShots, a.presetShots + 4, b.presetShots), "ReadyBubble");
  same(std::equal(a.bucketBoosters, a.bucketBoosters + 5, b.bucketBoosters), "Gang");
  same(a.objectiveType == b.objectiveType && a.objectiveTarget == b.objectiveTarget, "LevelType");
  same(a.palette == b.palette, "ObjChance");
  same(a.bubble == b.bubble, "bubble");
  same(a.overlays == b.overlays, "sub");
  same(a.flyingElves == b.flyingElves, "kvsub");
  same(a.energy == b.energy, "down");
}

std::string WithoutCarriageReturnPairs(const std::string& text) {
  std::string out;
  for (size_t k = 0; k < text.size(); ++k)
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out.push_back(text[k]);
  return out;
}

}  // namespace

std::vector<std::string> GeneratedInputs() {
  // A document nested far deeper than any level needs (it overflowed the stack once).
  const size_t depth = 66581;
  std::vector<std::string> out{"{\"BallNumber\":" + std::string(depth, '[') + std::string(depth, ']') + "}",
                               "{\"bubble\":" + std::string(depth, '[') + "}"};
  // Very many keys, which the repeated-key check once took quadratic time over.
  std::string keys = "{\"BallNumber\":10";
  for (int k = 0; k < 200000; ++k) keys += ",\"k" + std::to_string(k) + "\":1";
  out.push_back(keys + "}");
  return out;
}

}  // namespace hexpop::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hexpop;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const BubbleKinds* kinds = fuzz::ShippedKinds();
  std::vector<std::string> problems;
  const LevelDocument doc = ParseLevelDocument(text, "Level_fuzz", problems);
  try {
    (void)ParseLevelDocument(text, "Level_fuzz");
    if (!problems.empty()) fuzz::Fail("the throwing reader took a document the other refused");
  } catch (const LevelError& e) {
    if (problems.empty() || problems.front() != e.what())
      fuzz::Fail("the throwing reader's error is not the first problem");
  }
  if (!problems.empty()) return 0;

  std::vector<std::string> fullProblems;
  const LevelDocument full =
      ParseLevelDocumentFully(fuzz::WithoutCarriageReturnPairs(text), "Level_fuzz", fullProblems);
  if (!fullProblems.empty()) fuzz::Fail("the full reader refuses a document the reader took: " + fullProblems.front());
  fuzz::SameDocument(doc, full, "the quick and the full reader");

  std::vector<std::string> contents;
  CheckLevelContents(doc, "Level_fuzz", kinds, contents);
  (void)CheckLevelText(text, "Level_fuzz", kinds);

  std::vector<std::string> again;
  const LevelDocument reread = ParseLevelDocument(WriteLevelDocument(doc), "Level_fuzz", again);
  if (!again.empty()) fuzz::Fail("a written document doesn't read back: " + again.front());
  fuzz::SameDocument(doc, reread, "a document and its written text");
  return 0;
}
