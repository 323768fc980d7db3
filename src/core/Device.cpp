#include "core/Device.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace slap {

Reachability Device::ProbeInterfaces(const std::string& sysClassNet) {
  std::error_code ec;
  Reachability best = Reachability::NotReachable;
  for (const auto& entry : std::filesystem::directory_iterator(sysClassNet, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == "lo") continue;
    std::ifstream state(entry.path() / "operstate");
    std::string value;
    state >> value;
    if (value != "up") continue;
    // Mobile broadband interfaces are named ww*; everything else counts as a local network.
    if (name.rfind("ww", 0) == 0) {
      if (best == Reachability::NotReachable) best = Reachability::ReachableViaCarrierDataNetwork;
    } else {
      best = Reachability::ReachableViaLocalAreaNetwork;
    }
  }
  return best;
}

Reachability Device::reachability() const {
  if (override_) return *override_;
  // The ads code asks often; the interfaces change rarely. Probe at most once a second.
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (lastProbe_ < 0 || now - lastProbe_ > 1.0) {
    cached_ = ProbeInterfaces();
    lastProbe_ = now;
  }
  return cached_;
}

bool Device::IsOpenableUrl(std::string_view url) {
  auto startsWith = [&](std::string_view p) {
    return url.size() > p.size() && std::equal(p.begin(), p.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  // No control characters or spaces: the address goes to another program as one argument.
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

bool Device::OpenURL(std::string_view url) {
  if (!IsOpenableUrl(url)) {
    log_.Warning("Refused to open address \"" + Log::Printable(url) +
                 "\": only http and https addresses are opened");
    return false;
  }
  opened_.emplace_back(url);
  if (!launchesBrowser_) return true;
  std::string arg(url);
  if (browserOpener_) return browserOpener_(arg);
#ifdef __EMSCRIPTEN__
  // The page sets its own opener; there is no program to start in a browser.
  log_.Warning("No way to open " + arg + " here");
  return false;
#else
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    log_.Warning("Could not start xdg-open to open " + arg);
    return false;
  }
  // Reap it off the frame loop so no zombie stays behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
#endif
}

}  // namespace slap
