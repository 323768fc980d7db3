// Services of the device the game runs on: network reachability, opening an address in the
// browser, the app's identifier and the screen orientation.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace slap {

class Log;

enum class Reachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Device {
 public:
  // The app store whose pages the game links to (details of an app, a developer's apps).
  static constexpr const char* kStoreAddress = "https://play.google.com";

  explicit Device(Log& log) : log_(log) {}

  // From the OS network interfaces unless overridden (--offline, tests).
  Reachability reachability() const;
  void SetReachabilityOverride(std::optional<Reachability> r) { override_ = r; }

  // Opens an http or https address in the user's browser, without a shell. Anything else is
  // refused and logged. Headless runs only record the address.
  bool OpenURL(std::string_view url);
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void SetLaunchesBrowser(bool on) { launchesBrowser_ = on; }
  // How an address is opened when the browser is launched: xdg-open unless a front end knows
  // better (the page opens a new tab).
  void SetBrowserOpener(std::function<bool(const std::string&)> opener) {
    browserOpener_ = std::move(opener);
  }

  const std::string& identifier() const { return identifier_; }
  void SetIdentifier(std::string id) { identifier_ = std::move(id); }

  ScreenOrientation orientation() const { return orientation_; }
  void SetOrientation(ScreenOrientation o) { orientation_ = o; }

  // Reads /sys/class/net (or another folder, for tests).
  static Reachability ProbeInterfaces(const std::string& sysClassNet = "/sys/class/net");
  static bool IsOpenableUrl(std::string_view url);

 private:
  Log& log_;
  std::optional<Reachability> override_;
  std::vector<std::string> opened_;
  bool launchesBrowser_ = false;
  std::function<bool(const std::string&)> browserOpener_;
  std::string identifier_ = "org.slapduel.game";
  ScreenOrientation orientation_ = ScreenOrientation::Portrait;
  mutable double lastProbe_ = -1;
  mutable Reachability cached_ = Reachability::NotReachable;
};

}  // namespace slap
