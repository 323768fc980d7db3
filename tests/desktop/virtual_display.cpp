/*
 * Runs an Xvfb server as a child process and turns the display number it reports into a name for
 * DISPLAY. Start hands the server one end of a pipe, waits for the number on the other, and sets
 * the name only once it has arrived. The process id is kept from the spawn on, so the destructor
 * stops the server even when Start gave up waiting.
 */
#include "desktop/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "desktop/child_process.h"

namespace slaptest {

VirtualDisplay::~VirtualDisplay() {
  // Without this check, kill with a pid of -1 would signal every process this user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

bool VirtualDisplay::Start(int width, int height, std::string& why) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    why = "Xvfb is not installed (Debian package xvfb)";
    return false;
  }
  // Xvfb picks a free display number itself and writes it to this pipe: no races with other
  // test programs running at the same time.
  int fds[2];
  if (pipe(fds) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  // A width of 1280 and a height of 1024 give "1280x1024x24", the last part being the colour
  // depth.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> argv = {xvfb,        "-displayfd", std::to_string(fds[1]),
                                   "-screen",   "0",          screen,
                                   "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  // Xvfb is not one of ours: it must not inherit sanitizer preloads meant for the game.
  const std::vector<std::string> env = BuildEnvironment({{"LD_PRELOAD", std::nullopt}});
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the write end closed, read returns 0 if Xvfb exits early, instead of
  // poll waiting out its timeout.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = -1;
    why = std::string("could not start Xvfb: ") + std::strerror(rc);
    return false;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until its newline; 99 and a newline end up
  // as ":99".
  while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    why = "Xvfb started but reported no display within 15 s";
    return false;
  }
  name_ = ":" + number;
  return true;
}

}  // namespace slaptest
