// Placeholder in-memory store; the durable store replaces this file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slap {

class Log;

class Prefs {
 public:
  explicit Prefs(Log& log) : log_(log) {}
  int32_t GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void SetInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
      values_.emplace(std::string(key), value);
    } else {
      it->second = value;
    }
  }
  bool Open(const std::filesystem::path&) { return true; }
  void EndFrame() {}
  bool Flush(std::chrono::milliseconds) { return true; }
  std::vector<std::pair<std::string, int32_t>> Entries() const {
    return {values_.begin(), values_.end()};
  }
  bool saving() const { return false; }

 private:
  Log& log_;
  std::map<std::string, int32_t, std::less<>> values_;
};

std::filesystem::path DefaultSaveFolder();

}  // namespace slap
