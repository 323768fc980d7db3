/*
 * Checks how the simulated ad options are read from text and how they reach a running engine.
 * ParseAdFill and ParseAdUser each turn one value into a typed result, ParseAdOptions walks a
 * whole argument list and gathers the results in an AdOptions, and ApplyAdOptions carries those
 * into the device and the AdSim of one engine. The tests follow the same path, from single values
 * through command lines to the settings an engine ends up with.
 */
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "platform/adsim/AdOptions.h"

namespace slap::adsim {
namespace {

TEST(AdOptions, FillRatesFromZeroToOneAreTaken) {
  for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
           {"0", 0.0}, {"1", 1.0}, {"0.25", 0.25}, {"1.0", 1.0}, {"0.000", 0.0}}) {
    // Starts outside the accepted range, so the cases that expect 0.0 also prove that the parser
    // wrote its result.
    double fill = -1;
    std::string error;
    EXPECT_TRUE(ParseAdFill(text, fill, error)) << text;
    EXPECT_EQ(fill, value) << text;
    EXPECT_TRUE(error.empty());
  }
}

TEST(AdOptions, BadFillRatesAreRefusedWithAMessage) {
  // "nan" compares false with both bounds, so a plain test for below 0 or above 1 would let it
  // through. " 0.5" and "0.5x" would pass a strtod-style read, which skips leading space and stops
  // at the first character it cannot use.
  for (const char* text : {"", "-0.1", "1.01", "2", "abc", "0.5x", " 0.5", "nan", "inf", "1e9"}) {
    double fill = 0.5;
    std::string error;
    EXPECT_FALSE(ParseAdFill(text, fill, error)) << text;
    EXPECT_EQ(fill, 0.5) << "left alone on a bad value: " << text;
    EXPECT_NE(error.find("--ad-fill"), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
  }
}

TEST(AdOptions, UserPoliciesByName) {
  const std::pair<const char*, UserPolicy> good[] = {{"watch", UserPolicy::Watch},
                                                     {"skip", UserPolicy::Skip},
                                                     {"close", UserPolicy::Close},
                                                     {"random", UserPolicy::Random}};
  for (const auto& [text, policy] : good) {
    // No accepted word yields Manual, so a match below can only come from the parser having set
    // it.
    UserPolicy user = UserPolicy::Manual;
    std::string error;
    EXPECT_TRUE(ParseAdUser(text, user, error)) << text;
    EXPECT_EQ(user, policy) << text;
  }
  // Words must match exactly, including case and trailing space. Manual exists as a policy but
  // cannot be chosen by text.
  for (const char* text : {"", "Watch", "manual", "skip ", "watched"}) {
    UserPolicy user = UserPolicy::Manual;
    std::string error;
    EXPECT_FALSE(ParseAdUser(text, user, error)) << text;
    EXPECT_EQ(user, UserPolicy::Manual);
    EXPECT_NE(error.find("watch, skip, close or random"), std::string::npos) << error;
  }
}

TEST(AdOptions, CommandLineWordsLeaveTheRestAlone) {
  AdOptions options;
  std::string error;
  std::vector<std::string> rest;
  // Mixes both spellings, a value in the next word and a value after "=". The "0.4" is consumed
  // together with its option, while "10" stays in rest because it follows a word that is not an ad
  // option.
  ASSERT_TRUE(ParseAdOptions({"--headless", "--ad-fill", "0.4", "--offline", "--ad-user=skip",
                              "--frames", "10", "--ad-faults", "--ad-unlocked"},
                             options, error, &rest))
      << error;
  EXPECT_TRUE(options.offline);
  EXPECT_TRUE(options.faults);
  EXPECT_TRUE(options.unlocked);
  EXPECT_EQ(options.fill, 0.4);
  EXPECT_EQ(options.user, UserPolicy::Skip);
  EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--frames", "10"}));

  AdOptions none;
  ASSERT_TRUE(ParseAdOptions({}, none, error));
  // fill and user test false when they were not given, which keeps "not given" apart from a chosen
  // policy.
  EXPECT_FALSE(none.offline);
  EXPECT_FALSE(none.fill);
  EXPECT_FALSE(none.user);
  EXPECT_FALSE(none.faults);
  EXPECT_FALSE(none.unlocked);
}

TEST(AdOptions, BadCommandLinesSayWhatIsWrong) {
  // In the second row the word after --ad-fill is taken as its value even though it looks like an
  // option, so the complaint is about a bad fill rate and not about a missing value.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--ad-fill"}, "--ad-fill: a value is missing"},
      {{"--ad-fill", "--offline"}, "--ad-fill: expected a fill rate"},
      {{"--ad-fill=1.5"}, "--ad-fill: expected a fill rate"},
      {{"--ad-user", "maybe"}, "--ad-user: expected watch, skip, close or random"},
      {{"--ad-user"}, "--ad-user: a value is missing"},
      {{"--offline=yes"}, "--offline: takes no value"},
      {{"--ad-faults=1"}, "--ad-faults: takes no value"},
      {{"--ad-unlocked=on"}, "--ad-unlocked: takes no value"},
  };
  for (const auto& [args, message] : bad) {
    AdOptions options;
    std::string error;
    EXPECT_FALSE(ParseAdOptions(args, options, error)) << args[0];
    // rfind with position 0 matches only at the start, so the message may go on after the expected
    // text.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

TEST(AdOptions, ApplyingThemSetsTheDeviceAndEveryNetwork) {
  Engine engine;
  AdOptions options;
  options.offline = true;
  options.fill = 0.3;
  options.user = UserPolicy::Close;
  options.faults = true;
  ApplyAdOptions(engine, options);
  EXPECT_EQ(engine.device().reachability(), Reachability::NotReachable);
  AdSim& sim = AdSim::Of(engine);
  EXPECT_EQ(sim.userPolicy(), UserPolicy::Close);
  for (Network n : {Network::Admob, Network::Orvia, Network::Chartboost, Network::Applovin,
                    Network::AudienceNetwork}) {
    const NetworkConfig& c = sim.config(n);
    EXPECT_EQ(c.fillRate, 0.3) << NetworkName(n);
    EXPECT_GT(c.faults.duplicateReports, 0) << NetworkName(n);
    EXPECT_GT(c.faults.rewardAfterClose, 0);
    EXPECT_GT(c.faults.rewardNever, 0);
    EXPECT_GT(c.faults.reversedOrder, 0);
    EXPECT_GT(c.faults.rewardAfterNextShow, 0);
    EXPECT_GT(c.faults.showFailures, 0);
    EXPECT_GT(c.faults.advertLifetime, 0);
    // An upper bound as well, since a rate near 1 would make nearly every report a duplicate.
    EXPECT_LT(c.faults.duplicateReports, 0.5) << "moderate, not always";
  }

  // A second engine has its own AdSim, so nothing applied above shows here, and empty options must
  // leave the defaults as they are.
  Engine plain;
  ApplyAdOptions(plain, AdOptions{});
  EXPECT_FALSE(AdSim::Of(plain).config(Network::Admob).faults.any());
  EXPECT_EQ(AdSim::Of(plain).config(Network::Admob).fillRate, NetworkConfig{}.fillRate);
  EXPECT_EQ(AdSim::Of(plain).userPolicy(), UserPolicy::Watch);
}

}  // namespace
}  // namespace slap::adsim
