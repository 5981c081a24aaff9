#pragma once
// Shared pieces of the board tests: an in-memory store, a scratch asset root and a small
// valid level document to break in one place at a time.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "board/board_context.h"
#include "platform/object.h"
#include "platform/prefs.h"

namespace hexpop::test {

class MemoryPrefs : public eng::Prefs {
 public:
  int32_t GetInt(std::string_view k, int32_t def) override {
    auto it = ints.find(std::string(k));
    return it == ints.end() ? def : it->second;
  }
  float GetFloat(std::string_view, float def) override { return def; }
  std::string GetString(std::string_view, std::string_view def) override { return std::string(def); }
  void SetInt(std::string_view k, int32_t v) override { ints[std::string(k)] = v; }
  void SetFloat(std::string_view, float) override {}
  void SetString(std::string_view, std::string_view) override {}
  bool HasKey(std::string_view k) override { return ints.count(std::string(k)) != 0; }
  void DeleteKey(std::string_view k) override { ints.erase(std::string(k)); }
  void Commit() override {}
  std::map<std::string, int32_t> ints;
};

// A fresh folder under the system temp folder, removed again at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            ("hexpop-board-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& rel, const std::string& text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

inline nlohmann::json Entry(const std::string& key, int row, int col, int i = 0) {
  return {{"key", key}, {"x", std::to_string(row)}, {"y", std::to_string(col)}, {"s", "0"}, {"i", std::to_string(i)}};
}

// A small level that every rule accepts: two rows of colours, one small elf in the top row.
inline nlohmann::json ValidLevel() {
  nlohmann::json d;
  d["BallNumber"] = 20;
  d["Star"] = {{"star1", 100}, {"star2", 200}, {"star3", 300}};
  d["ReadyBubble"] = {{"R1", 0}, {"R2", 0}, {"R3", 0}, {"R4", 0}};
  d["Gang"] = {{"Gang1", 0}, {"Gang2", 1}, {"Gang3", 0}, {"Gang4", 0}, {"Gang5", 0}};
  d["LevelType"] = {{"Type", 1}, {"Number", 1}};
  d["ObjChance"] = nlohmann::json::array({{{"Key", "A"}, {"P", "30"}}, {{"Key", "B"}, {"P", 30}}});
  d["bubble"] = nlohmann::json::array(
      {Entry("AJ", 0, 0), Entry("A", 0, 1), Entry("B", 0, 2), Entry("@", 1, 0), Entry("C", 1, 1)});
  d["sub"] = nlohmann::json::array();
  d["kvsub"] = nlohmann::json::array();
  d["down"] = nlohmann::json::array();
  return d;
}

// The board layer alone on `root`: its context, with the seams into the layers above answered
// by nothing, on purpose (what the shipped game connects is the wiring test's business).
inline BoardContext& BoardLayerAlone(eng::GameObject* root) {
  auto* ctx = root->AddComponent<BoardContext>();
  ctx->boardSeams.ConnectRestToNothing();
  return *ctx;
}

}  // namespace hexpop::test
