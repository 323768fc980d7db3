/*
 * Starts a program with a given argument list and an altered copy of this process's environment,
 * then polls it until it ends or its deadline passes. Output goes to files in the work directory
 * rather than to pipes, so a child that prints a lot cannot stall while nobody is reading. The
 * files are read back after the child has been reaped and are truncated by the next run, so
 * overlapping runs need separate directories.
 */
#include "desktop/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace slaptest {

// Changed names are left out of the inherited list first and added back only if they have a value,
// so a variable being set does not appear twice.
std::vector<std::string> BuildEnvironment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!changes.count(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// posix_spawn does not search PATH, so a bare program name has to be resolved here first.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

ChildResult RunChild(const std::vector<std::string>& argv, const EnvChanges& envChanges,
                     const std::filesystem::path& workDir, std::chrono::seconds deadline) {
  ChildResult result;
  const std::filesystem::path outPath = workDir / "child.out";
  const std::filesystem::path errPath = workDir / "child.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // These pointers borrow the strings' storage, so argv and env must stay unchanged until
  // posix_spawn returns.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> env = BuildEnvironment(envChanges);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.err = std::string("could not start ") + argv[0] + ": " + std::strerror(rc);
    return result;
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      // Blocks until the killed child is reaped, so no zombie is left behind.
      waitpid(pid, &status, 0);
      result.out = ReadText(outPath);
      result.err = ReadText(errPath) + "\n(killed at the deadline)";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  result.exited = WIFEXITED(status);
  // A child ended by a signal before the deadline also gets here, with exited false and status -1.
  result.status = result.exited ? WEXITSTATUS(status) : -1;
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}

}  // namespace slaptest
