// The service's registration and its three outgoing links: defaults, log lines, the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects_fixture.h"

namespace slap::testing {
namespace {

// Runs the three link operations by name on a staged service, then compares what the log sink
// captured and what the device recorded as opened. Each test gets a new fixture, so both records
// start empty. Two tests work differently: one reads the addresses of a bare Helper without a
// scene, the other follows Helper::Instance() through a load, a reload and a second engine.
class HelperLinks : public EffectsFixture {};

TEST_F(HelperLinks, DefaultsUseTheFixedPathsAndKeys) {
  const Helper h;
  const std::string store = Device::kStoreAddress;
  // With a start of 0, rfind can match at index 0 alone, so this is a prefix test; whatever
  // follows "id=" is left open.
  EXPECT_EQ(h.RateLink.rfind(store + "/store/apps/details?id=", 0), 0u) << h.RateLink;
  EXPECT_EQ(h.MoreGameLink.rfind(store + "/store/apps/developer?id=", 0), 0u) << h.MoreGameLink;
  EXPECT_NE(h.PolicyLink.find("/privacypolicy/"), std::string::npos) << h.PolicyLink;
  for (const std::string& link : {h.RateLink, h.MoreGameLink, h.PolicyLink}) {
    EXPECT_TRUE(Device::IsOpenableUrl(link)) << link;
  }
}

TEST_F(HelperLinks, EachLinkLogsItsLineAndOpensItsAddress) {
  Stage();
  Helper& h = service();
  // Set after Stage(), because a load builds a new Helper with its default addresses.
  h.PolicyLink = "https://a.example/privacypolicy/";
  h.MoreGameLink = "https://b.example/store/apps/developer?id=Maker";
  h.RateLink = "https://b.example/store/apps/details?id=org.maker.app";
  Call("CallBackPolicyLink");
  Call("CallBackMoreLink");
  Call("CallBackRateLink");
  EXPECT_EQ(log->Lines(),
            (std::vector<std::string>{
                "_QV Privacy Policy Link {https://a.example/privacypolicy/}",
                "_QV More Games Link {https://b.example/store/apps/developer?id=Maker}",
                "_QV More Games Link {https://b.example/store/apps/details?id=org.maker.app}",
            }));
  EXPECT_EQ(engine.device().openedUrls(),
            (std::vector<std::string>{h.PolicyLink, h.MoreGameLink, h.RateLink}));
}

TEST_F(HelperLinks, OnlyWebAddressesOpenAndTheLineStaysOneLine) {
  Stage();
  Helper& h = service();
  h.PolicyLink = "file:///etc/passwd";
  h.RateLink = "https://x.example/\n_QV Privacy Policy Link {forged}";
  Call("CallBackPolicyLink");
  Call("CallBackRateLink");
  EXPECT_TRUE(engine.device().openedUrls().empty());
  const std::vector<std::string> lines = log->Lines();
  // Two lines per call: the operation's own at 0 and 2, each with one more after it. The count is
  // asserted first because the indexing below relies on it.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "_QV Privacy Policy Link {file:///etc/passwd}");
  // The line break in the address comes out as the four characters \x0a.
  EXPECT_EQ(lines[2],
            "_QV More Games Link {https://x.example/\\x0a_QV Privacy Policy Link {forged}}");
  for (const std::string& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
}

TEST_F(HelperLinks, TheFirstLiveServiceIsRegistered) {
  EXPECT_EQ(Helper::Instance(), nullptr);
  // The scene adds "Service" before it runs this builder, so "Second" is the later Helper and must
  // not take over.
  Stage([](Engine& e) { e.CreateObject("Second").AddComponent<Helper>(); });
  Helper* first = &service();
  EXPECT_EQ(Helper::Instance(), first);
  // A reload destroys it; the new scene's first service takes its place.
  Stage([](Engine& e) { e.CreateObject("Second").AddComponent<Helper>(); });
  EXPECT_EQ(Helper::Instance(), &service());
  // Engines side by side each have their own.
  Engine other;
  other.CreateObject("Elsewhere").AddComponent<Helper>();
  Engine::Scope scope(other);
  EXPECT_EQ(Helper::Instance(), &other.Require("Elsewhere").Require<Helper>());
}

}  // namespace
}  // namespace slap::testing
