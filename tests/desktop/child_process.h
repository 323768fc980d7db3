// Runs another program with a changed environment, its output captured to files, and waits for
// it with a deadline. The window tests run the game this way, on a display of their own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace slaptest {

struct ChildResult {
  bool exited = false;  // false: killed at the deadline, or could not start
  int status = -1;      // exit status when it exited
  std::string out, err;
};

// Variables to set (value) or remove (nullopt) on top of this process's environment.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

std::vector<std::string> BuildEnvironment(const EnvChanges& changes);

ChildResult RunChild(const std::vector<std::string>& argv, const EnvChanges& env,
                     const std::filesystem::path& workDir, std::chrono::seconds deadline);

// Finds a program on PATH; empty when it is not there.
std::string FindProgram(const std::string& name);

std::string ReadText(const std::filesystem::path& path);

}  // namespace slaptest
