// Helpers shared by the preference store tests: scratch folders, file peeking, a capturing log,
// and private tmpfs mounts for real full-disk and read-only faults.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "core/Prefs.h"
#include "core/PrefsFile.h"
#include "support/FaultyPrefsFileOps.h"

namespace slap::prefs_testing {

namespace fs = std::filesystem;

inline constexpr const char* kSlotA = "prefs-a.txt";
inline constexpr const char* kSlotB = "prefs-b.txt";

// A fresh folder under the system temp dir, removed (after unmounting anything on it) at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "slapduel-prefs-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TempDir() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

  // Mounts a tmpfs of `bytes` on `dir` (created if needed) in a mount namespace private to this
  // process, so nothing leaks to the host even if the test dies. False when the machine does
  // not allow mounting; the caller then falls back to injected faults.
  bool MountTmpfs(const fs::path& dir, size_t bytes) {
    static const bool privateNamespace = [] {
      // Affects this thread and the threads it starts afterwards, which is all we need.
      if (::unshare(CLONE_NEWNS) != 0) return false;
      return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }();
    if (!privateNamespace) return false;
    fs::create_directories(dir);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(dir);
    return true;
  }

  // Read-only or writable again, without unmounting. Retries while a write is in flight.
  static bool Remount(const fs::path& dir, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    for (int i = 0; i < 400; ++i) {
      if (::mount(nullptr, dir.c_str(), nullptr, flags, nullptr) == 0) return true;
      if (errno != EBUSY) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  fs::path path_;
  std::vector<fs::path> mounts_;
};

inline std::vector<std::string> ListNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::string> NamesContaining(const fs::path& dir, std::string_view part) {
  std::vector<std::string> out;
  for (const std::string& n : ListNames(dir)) {
    if (n.find(part) != std::string::npos) out.push_back(n);
  }
  return out;
}

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline PrefsFileData ParseOrDie(const fs::path& file) {
  PrefsParseResult r = ParsePrefsFile(ReadAll(file));
  EXPECT_TRUE(r.ok) << file << ": " << r.error;
  return r.data;
}

// Polls `done` until it holds; gives up after a deadline far beyond any sane machine, so a
// broken build fails instead of hanging. Not a speed check.
inline bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A Log with a capture sink attached.
struct CapturedLog {
  CapturedLog() { log.AddSink(sink); }
  size_t CountContaining(std::string_view part) const {
    size_t n = 0;
    for (const std::string& line : sink->Lines()) n += line.find(part) != std::string::npos;
    return n;
  }
  std::string Dump() const {
    std::string all;
    for (const std::string& line : sink->Lines()) all += line + "\n";
    return all;
  }
  Log log;
  std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
};

inline constexpr std::chrono::milliseconds kLongWait{20000};

// Suites that run once for each way the store writes: on a thread of its own, and between frames
// (the browser's way). Their tests give every store they make the parameter's way of writing.
class EachPrefsWriting : public ::testing::TestWithParam<PrefsWriting> {};

inline std::string PrefsWritingName(const ::testing::TestParamInfo<PrefsWriting>& info) {
  return info.param == PrefsWriting::Thread ? "OnAThread" : "BetweenFrames";
}

#define SLAPDUEL_FOR_EACH_PREFS_WRITING(suite)                                                   \
  class suite : public ::slap::prefs_testing::EachPrefsWriting {};                               \
  INSTANTIATE_TEST_SUITE_P(Writing, suite,                                                       \
                           ::testing::Values(PrefsWriting::Thread, PrefsWriting::BetweenFrames), \
                           ::slap::prefs_testing::PrefsWritingName)

}  // namespace slap::prefs_testing

namespace slap {
// Test listings name the way of writing rather than its bytes.
inline void PrintTo(PrefsWriting writing, std::ostream* out) {
  *out << (writing == PrefsWriting::Thread ? "OnAThread" : "BetweenFrames");
}
}  // namespace slap
