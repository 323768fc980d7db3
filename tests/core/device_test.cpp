// Device services: only http and https addresses are opened (and never through a shell), refused
// ones are logged; reachability comes from the network interfaces unless overridden.
#include "core/Device.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "core/Log.h"
#include "gtest/gtest.h"

namespace slap {
namespace {

// One address and the verdict expected for it. The url is a std::string rather than a C string so
// that a case can carry a NUL byte. The name becomes the test's suffix, so it must be unique in
// the list and made of letters, digits or underscores.
struct UrlCase {
  const char* name;
  std::string url;
  bool opened;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the short name, which
// keeps control characters in a url out of the test output.
void PrintTo(const UrlCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

// Each address goes through both OpenURL and the static IsOpenableUrl, which must agree. An
// accepted one is recorded unchanged and logs nothing; a refused one leaves no record and exactly
// one log line.
TEST_P(OpenUrl, OpensOnlyHttpAndHttps) {
  const UrlCase& c = GetParam();
  Log log;
  auto capture = std::make_shared<CaptureSink>();
  log.AddSink(capture);
  Device device(log);  // headless: records instead of starting a browser
  EXPECT_EQ(device.OpenURL(c.url), c.opened);
  EXPECT_EQ(Device::IsOpenableUrl(c.url), c.opened);
  if (c.opened) {
    // ASSERT rather than EXPECT, because the next line indexes the first element.
    ASSERT_EQ(device.openedUrls().size(), 1u);
    EXPECT_EQ(device.openedUrls()[0], c.url);
    EXPECT_TRUE(capture->Lines().empty());
  } else {
    EXPECT_TRUE(device.openedUrls().empty());
    const auto lines = capture->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Refused to open address"), std::string::npos) << lines[0];
    // The refused text is quoted on one line: a newline in it cannot forge a second log line.
    EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
  }
}

// NulByte passes its length explicitly: 19 characters of address, the NUL and the x make 21.
// Without the length the string would end at the NUL and become a plain address that is accepted.
// The scheme is matched without regard to case, but only at the very start, so a leading space or
// an extra letter before it is refused.
INSTANTIATE_TEST_SUITE_P(
    Core, OpenUrl,
    ::testing::Values(UrlCase{"Https", "https://example.org/privacy", true},
                      UrlCase{"Http", "http://example.org", true},
                      UrlCase{"UpperCaseScheme", "HTTP://x", true},
                      UrlCase{"MixedCaseScheme", "Https://Example.org/App?id=1&x=%20", true},
                      UrlCase{"Javascript", "javascript:alert(1)", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Market", "market://details?id=org.slapduel.game", false},
                      UrlCase{"Ftp", "ftp://example.org", false}, UrlCase{"Empty", "", false},
                      UrlCase{"SchemeOnly", "https://", false},
                      UrlCase{"NoSlashes", "http:example.org", false},
                      UrlCase{"LeadingSpace", " https://example.org", false},
                      UrlCase{"InnerSpace", "https://example.org/a b", false},
                      UrlCase{"Newline", "https://example.org\nrm -rf ~", false},
                      UrlCase{"Tab", "https://example.org\t", false},
                      UrlCase{"NulByte", std::string("https://example.org\0x", 21), false},
                      UrlCase{"OptionLike", "--help", false},
                      UrlCase{"SchemeInPath", "xhttps://example.org", false}),
    [](const auto& info) { return std::string(info.param.name); });

// After the override is cleared, the expected value is probed from the machine running the test,
// since its network state cannot be known in advance.
TEST(DeviceTest, ReachabilityOverrideWinsUntilCleared) {
  Log log;
  Device device(log);
  for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                         Reachability::ReachableViaLocalAreaNetwork}) {
    device.SetReachabilityOverride(r);
    EXPECT_EQ(device.reachability(), r);
  }
  device.SetReachabilityOverride(std::nullopt);
  EXPECT_EQ(device.reachability(), Device::ProbeInterfaces());
}

struct ProbeCase {
  const char* name;
  // An empty map is a valid case: the folder then exists but holds nothing.
  std::map<std::string, std::string> interfaces;  // name -> operstate ("" = no operstate file)
  Reachability expected;
};
void PrintTo(const ProbeCase& c, std::ostream* os) {
  *os << c.name;
}

// Gives each case its own temporary folder standing in for the system's list of network
// interfaces, with one subfolder per interface.
class ProbeInterfaces : public ::testing::TestWithParam<ProbeCase> {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the test name keeps cases apart. For a
    // parameterised test that name contains a slash, as in
    // "ReadsOperstateOfEachInterface/EthernetUp", so the path gains a nested level and needs
    // create_directories.
    folder_ = std::filesystem::temp_directory_path() /
              ("slapduel-net-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an interrupted run under the same process id would count as extra interfaces.
    // Removing a path that does not exist is not an error.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_P(ProbeInterfaces, ReadsOperstateOfEachInterface) {
  for (const auto& [name, state] : GetParam().interfaces) {
    std::filesystem::create_directories(folder_ / name);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the probe reads it. The state is written with a trailing newline, so the probe
    // has to recognise "up" despite it.
    if (!state.empty()) std::ofstream(folder_ / name / "operstate") << state << "\n";
  }
  EXPECT_EQ(Device::ProbeInterfaces(folder_.string()), GetParam().expected);
}

// Loopback never counts, even when its state is "up". A local network wins over a carrier one when
// both are up, but an ethernet interface that is down does not hide a working carrier.
INSTANTIATE_TEST_SUITE_P(
    Core, ProbeInterfaces,
    ::testing::Values(
        ProbeCase{"LoopbackOnly", {{"lo", "unknown"}}, Reachability::NotReachable},
        ProbeCase{"LoopbackUp", {{"lo", "up"}}, Reachability::NotReachable},
        ProbeCase{"EthernetUp",
                  {{"lo", "unknown"}, {"eth0", "up"}},
                  Reachability::ReachableViaLocalAreaNetwork},
        ProbeCase{
            "EthernetDown", {{"lo", "unknown"}, {"eth0", "down"}}, Reachability::NotReachable},
        ProbeCase{"WirelessUp", {{"wlan0", "up"}}, Reachability::ReachableViaLocalAreaNetwork},
        ProbeCase{"CarrierUp",
                  {{"lo", "unknown"}, {"wwan0", "up"}},
                  Reachability::ReachableViaCarrierDataNetwork},
        ProbeCase{"CarrierAndEthernet",
                  {{"wwan0", "up"}, {"eth0", "up"}},
                  Reachability::ReachableViaLocalAreaNetwork},
        ProbeCase{"CarrierUpEthernetDown",
                  {{"wwan0", "up"}, {"eth0", "down"}},
                  Reachability::ReachableViaCarrierDataNetwork},
        ProbeCase{"NoOperstate", {{"eth0", ""}}, Reachability::NotReachable},
        ProbeCase{"NoInterfaces", {}, Reachability::NotReachable}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the NoInterfaces case, the folder itself is absent here, and the probe must still return
// a result instead of throwing.
TEST(DeviceTest, MissingInterfaceFolderMeansNotReachable) {
  EXPECT_EQ(Device::ProbeInterfaces("/nonexistent/slapduel/net"), Reachability::NotReachable);
}

}  // namespace
}  // namespace slap
