// The customization screen and the practice duel started straight from the command line, driven
// by a script, checked from the outside.
#include <nlohmann/json.hpp>

#include "e2e_support.h"

namespace slap::testing {
namespace {

using nlohmann::json;

struct ScreenCase {
  const char* scene;
  const char* script;
  const char* expectedLine;  // "" when none is expected
};

TEST(CommandLine, StartsInTheCustomizationScreenAndThePracticeDuel) {
  const ScreenCase cases[] = {
      {"Customization",
       "0.2 click BtnSuitNext\n0.4 click BtnAnimNext\n0.6 down 540 700\n"
       "0.7 down 480 700\n0.8 up 480 700\n1 quit\n",
       ""},
      {"Practice", "0.2 click BtnPowerBooster\n0.5 click BtnTabToPlay\n5 quit\n", "SLAP"}};
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.scene);
    ScratchDir dir;
    const auto script = dir / "play.txt";
    std::ofstream(script) << c.script;
    const auto dump = dir / "dump.json";
    const RunResult r =
        RunGame(dir, {"--headless", "--scene", c.scene, "--script", script.string(), "--save-dir",
                      (dir / "save").string(), "--dump-scene", dump.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Script line"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Customization screen"), std::string::npos) << r.out;
    if (*c.expectedLine) {
      EXPECT_NE(r.out.find(c.expectedLine), std::string::npos) << r.out;
    }
    std::ifstream in(dump);
    const json d = json::parse(in);
    EXPECT_EQ(d["scene"], c.scene);
  }
}

}  // namespace
}  // namespace slap::testing
