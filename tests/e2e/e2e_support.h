// Runs the slapduel binary in a scratch folder and collects what it said.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace slap::testing {

// exitCode stays at -1 until a process has ended normally, so a default result can't pass for
// success.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that can't be opened gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A newline at the end adds no empty last line, but empty lines in between are kept: "a\n\nb\n"
// gives "a", "" and "b".
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

// A fresh folder per test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    // The process id separates test processes running side by side; the counter separates several
    // folders within one test.
    static std::atomic<int> counter{0};
    // There is a current test only while one is running, so a ScratchDir must be created inside a
    // test, not as a global.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("slapduel-e2e-" + std::to_string(::getpid()) + "-" + info->name() + "-" +
             std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may be left from an earlier run that
    // was killed.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // The overload with an error code doesn't throw; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  // Inside single quotes the shell leaves everything as it is except the quote itself, which has
  // to close, be escaped and open again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the game with `args` (each quoted), stdout and stderr into files of `dir`.
inline RunResult RunGame(const ScratchDir& dir, const std::vector<std::string>& args) {
  std::string cmd = Quote(SLAPDUEL_BINARY);
  for (const auto& a : args) cmd += " " + Quote(a);
  const auto out = dir / "stdout.txt";
  const auto err = dir / "stderr.txt";
  // Empty input keeps the game from waiting on a terminal. The two output files are overwritten by
  // the next run in the same folder, so their text is copied into the result before returning.
  cmd += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
  const int rc = std::system(cmd.c_str());
  RunResult r;
  // std::system returns a wait status, not an exit code, so it has to be unpacked first.
  r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  return r;
}

}  // namespace slap::testing
