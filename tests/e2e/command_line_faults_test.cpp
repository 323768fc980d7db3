// Ways to break a run from the command line: each must end with a clear message and a status
// that says it failed, never with a crash, a hang or a silent exit 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e_support.h"

namespace slap::testing {
namespace {

namespace fs = std::filesystem;

// One command line that must be refused: a label for the failure trace, the arguments, and a piece
// of the message.
struct Refused {
  const char* what;
  std::vector<std::string> args;  // after --headless --save-dir DIR
  const char* says;               // on stderr
};

TEST(CommandLineFaults, BadScriptsFilesAndNumbersAreRefusedWithExitTwo) {
  ScratchDir dir;
  {
    // 1e308 still fits in a double, but at 60 frames a second the frame count would not. 1e17
    // seconds gives a finite count of 6e18 frames, which no run would ever reach. Both must meet
    // the length limit instead.
    std::ofstream(dir / "huge-time.script") << "1e308 tap\n";
    std::ofstream(dir / "endless.script") << "1e17 tap\n";
  }
  const std::string save = (dir / "save").string();
  // /dev/zero can be read without end, so the reader needs a size limit of its own. /dev/full
  // opens normally and fails only when written to, so those cases run two frames and test the
  // write. 18446744073709551616 is 2^64, one more than the largest seed.
  const Refused cases[] = {
      {"time that overflows", {"--script", (dir / "huge-time.script").string()}, "longest script"},
      {"time that never ends", {"--script", (dir / "endless.script").string()}, "longest script"},
      {"a directory as script", {"--script", dir.path().string()}, "is a directory"},
      {"a script without end", {"--script", "/dev/zero"}, "longer than"},
      {"a missing script", {"--script", (dir / "none").string()}, "No such file"},
      {"scene dump on a full disk",
       {"--frames", "2", "--dump-scene", "/dev/full"},
       "could not write the scene dump to /dev/full"},
      {"log on a full disk",
       {"--frames", "2", "--log", "/dev/full"},
       "could not write the log to /dev/full"},
      {"negative seed", {"--frames", "2", "--seed", "-1"}, "--seed"},
      {"seed past 64 bits", {"--frames", "2", "--seed", "18446744073709551616"}, "--seed"},
      {"frames past the range", {"--frames", "99999999999999999999"}, "--frames"},
      {"no frames", {"--frames", "0"}, "--frames"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--headless", "--save-dir", save};
    // The common arguments come first and the case's own follow, so each case only has to name
    // what it breaks.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunGame(dir, args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // The largest seed is a seed.
  EXPECT_EQ(RunGame(dir, {"--headless", "--save-dir", save, "--frames", "2", "--seed",
                          "18446744073709551615"})
                .exitCode,
            0);
}

TEST(CommandLineFaults, ARunWhoseProgressCouldNotBeSavedDoesNotExitZero) {
  ScratchDir dir;
  // A directory stands where the lock file belongs, so it can't be opened for writing as a file.
  // Unlike removed permissions, this also works when the tests run as root.
  fs::create_directories(dir / "save" / "prefs.lock");
  const RunResult r = RunGame(dir, {"--headless", "--save-dir", (dir / "save").string(), "--scene",
                                    "Main", "--frames", "5"});
  // 1 and not 2: the command line was fine and the game ran, but its progress was lost.
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const std::string said = "prefs.lock is a directory); progress cannot be saved";
  EXPECT_NE(r.out.find(said), std::string::npos) << r.out;
  // The first and the last occurrence are at the same place only when the text appears once. The
  // message must not come back with every attempt to save.
  EXPECT_EQ(r.out.find(said), r.out.rfind(said)) << "said more than once:\n" << r.out;
}

// With a limit of 0, writing to a regular file raises SIGXFSZ, signal 25, which by default kills
// the process; the shell would report 128 + 25 = 153. PIPESTATUS[0] takes the game's status
// instead of cat's, and it exists only in bash, hence the explicit bash.
TEST(CommandLineFaults, AFileSizeLimitIsAFailedSaveNotAKill) {
  ScratchDir dir;
  // The game's output goes through pipes, which the limit does not reach.
  const std::string cmd = "ulimit -f 0; " + Quote(SLAPDUEL_BINARY) + " --headless --save-dir " +
                          Quote((dir / "save").string()) +
                          " --scene Main --frames 5 2>&1 | cat >/dev/null; exit ${PIPESTATUS[0]}";
  // Quoted a second time because two shells read it: the one started by std::system removes the
  // outer quotes, bash the inner ones around the paths.
  const int rc = std::system(("bash -c " + Quote(cmd)).c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);  // played, said it could not save, not killed (153)
}

TEST(CommandLineFaults, ControlCharactersOfAClickNameAreEscapedInTheLog) {
  ScratchDir dir;
  // The name holds a terminal sequence that clears the screen, and the line ends in a carriage
  // return. The expected text has the closing quote right after "name", so the carriage return
  // must not become part of the name.
  std::ofstream(dir / "click.script") << "0.1 click Bad\x1b[2Jname\r\n0.2 quit\n";
  const RunResult r = RunGame(dir, {"--headless", "--save-dir", (dir / "save").string(), "--script",
                                    (dir / "click.script").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("click \"Bad\\x1b[2Jname\": no active UI object"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace slap::testing
