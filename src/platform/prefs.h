#pragma once
// Persistent typed preferences by name: 32-bit int, 32-bit float, string.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int32_t GetInt(std::string_view key, int32_t def = 0) = 0;
  virtual float GetFloat(std::string_view key, float def = 0) = 0;
  virtual std::string GetString(std::string_view key, std::string_view def = {}) = 0;
  virtual void SetInt(std::string_view key, int32_t v) = 0;
  virtual void SetFloat(std::string_view key, float v) = 0;
  virtual void SetString(std::string_view key, std::string_view v) = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Writes everything set so far to disk now (pause, quit, and the end of every frame).
  virtual void Commit() = 0;
};

}  // namespace eng
