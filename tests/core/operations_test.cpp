// Operations by name: a behaviour's table, argument kinds, and SendOperation across an object.
#include "core/Operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "support/Names.h"

namespace slap::optest {
namespace {

// Notes every call as "Name arg" into a list the test reads.
class Panel : public Behaviour {
 public:
  // Borrowed from the fixture and set by AddPanel. The handlers use it without a null check, so it
  // must be set before any operation is sent.
  std::vector<std::string>* calls = nullptr;
  std::string tag = "Panel";

  void Ping() { calls->push_back(tag + ".Ping"); }
  void SetLevel(int v) { calls->push_back(tag + ".SetLevel " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, so 2.5f is noted as "2.500000" and the int 2,
  // once converted, as "2.000000". The expected strings rely on that.
  void SetSpeed(float v) { calls->push_back(tag + ".SetSpeed " + std::to_string(v)); }
  void SetFlag(bool v) { calls->push_back(tag + ".SetFlag " + std::string(v ? "true" : "false")); }
  void Say(std::string v) { calls->push_back(tag + ".Say " + v); }

  // The table is one static constant shared by all panels and holds only names and member
  // pointers. That is why *this is passed along: it supplies the instance whose tag and list are
  // used.
  bool Invoke(std::string_view op, const OpArg& a) override {
    static constexpr Operation<Panel> kOps[] = {
        {"Ping", &Panel::Ping},         {"SetLevel", &Panel::SetLevel},
        {"SetSpeed", &Panel::SetSpeed}, {"SetFlag", &Panel::SetFlag},
        {"Say", &Panel::Say},
    };
    return InvokeFromTable(*this, kOps, op, a);
  }
};

// Offers only Ping.
class Bell : public Behaviour {
 public:
  std::vector<std::string>* calls = nullptr;
  void Ping() { calls->push_back("Bell.Ping"); }
  // Shares the name Ping with Panel but has no SetLevel, so a test can tell an operation offered
  // by both kinds of behaviour from one offered by panels alone.
  bool Invoke(std::string_view op, const OpArg& a) override {
    static constexpr Operation<Bell> kOps[] = {{"Ping", &Bell::Ping}};
    return InvokeFromTable(*this, kOps, op, a);
  }
};

// Offers nothing at all.
class Plain : public Behaviour {};

// Gives each test an engine with one object, "Board", whose name appears in the expected log
// lines. The behaviours share one call list, so the order across components can be checked too.
class OperationsTest : public ::testing::Test {
 protected:
  // The sink goes in before anything is sent. Several tests compare the complete list of captured
  // lines, so extra logging during setup would fail them.
  OperationsTest() : log(std::make_shared<CaptureSink>()) {
    engine.log().AddSink(log);
    target = &engine.CreateObject("Board");
  }
  Panel& AddPanel(SceneObject& on, std::string tag = "Panel") {
    Panel& p = on.AddComponent<Panel>();
    p.calls = &calls;
    p.tag = std::move(tag);
    return p;
  }

  Engine engine;
  std::shared_ptr<CaptureSink> log;
  SceneObject* target = nullptr;
  // Declared last and therefore destroyed first, before the engine. Test behaviours must not touch
  // their calls pointer while being destroyed.
  std::vector<std::string> calls;
};

// One send of one argument. A case that runs has ran = 1 and a call text; a refused one has ran =
// 0 and a log line instead.
struct ArgCase {
  const char* op;
  OpArg arg;
  int ran;
  std::string call;  // expected call, or "" for none
  std::string line;  // expected log line, or "" for none
};

// googletest finds this by argument-dependent lookup, so it has to stay in ArgCase's namespace. It
// prints the operation and the kind of argument, not its value: a second int case for SetLevel
// would print the same as the first.
void PrintTo(const ArgCase& c, std::ostream* os) {
  *os << c.op << " with " << OpArgKindName(c.arg);
}

class OperationArgTest : public OperationsTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(OperationArgTest, CallsWhatFitsAndLogsWhatDoesNot) {
  const ArgCase& c = GetParam();
  AddPanel(*target);
  // Send first, then compare both lists whole: an extra call or a surplus log line fails the case
  // just as a lacking one does.
  EXPECT_EQ(SendOperation(*target, c.op, c.arg), c.ran);
  EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  const std::vector<std::string> lines = log->Lines();
  EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
}

// An int widens to a float, but 1.5f is refused for an int and 1 for a bool. The two kinds of log
// line differ on purpose: "takes ..., not ..." means the name was found with another argument
// kind, "not found" that no behaviour has the name. "ping" shows that case matters.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationArgTest,
    ::testing::Values(
        ArgCase{"Ping", {}, 1, "Panel.Ping", ""}, ArgCase{"SetLevel", 7, 1, "Panel.SetLevel 7", ""},
        ArgCase{"SetSpeed", 2.5f, 1, "Panel.SetSpeed 2.500000", ""},
        ArgCase{"SetSpeed", 2, 1, "Panel.SetSpeed 2.000000", ""},  // an int serves a float
        ArgCase{"SetFlag", true, 1, "Panel.SetFlag true", ""},
        ArgCase{"Say", std::string("hello"), 1, "Panel.Say hello", ""},
        ArgCase{"SetLevel", std::string("7"), 0, "",
                "Operation \"SetLevel\" on \"Board\" takes an int, not a string"},
        ArgCase{"SetLevel", 1.5f, 0, "",
                "Operation \"SetLevel\" on \"Board\" takes an int, not a float"},
        ArgCase{"Ping", 3, 0, "", "Operation \"Ping\" on \"Board\" takes nothing, not an int"},
        ArgCase{"SetFlag", 1, 0, "", "Operation \"SetFlag\" on \"Board\" takes a bool, not an int"},
        ArgCase{"Say", {}, 0, "", "Operation \"Say\" on \"Board\" takes a string, not nothing"},
        ArgCase{"ping", {}, 0, "", "Operation \"ping\" not found on \"Board\""},
        ArgCase{"Missing", {}, 0, "", "Operation \"Missing\" not found on \"Board\""}),
    slap::testing::PrintedName());

// Four components sit on the board, with Plain between two that answer, so a behaviour without
// operations must not end the walk. The child's panel has its own tag, which would show up in the
// list if the send went down the hierarchy.
TEST_F(OperationsTest, SendReachesEveryBehaviourThatOffersItInComponentOrder) {
  AddPanel(*target, "First");
  target->AddComponent<Plain>();
  Bell& bell = target->AddComponent<Bell>();
  bell.calls = &calls;
  AddPanel(*target, "Last");
  SceneObject& child = engine.CreateObject("Child", target);
  AddPanel(child, "Child");

  // First, Bell and Last make 3; the result counts behaviours that ran the operation.
  EXPECT_EQ(SendOperation(*target, "Ping"), 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"First.Ping", "Bell.Ping", "Last.Ping"}));
  // Offered by the panels only: the bell neither runs nor complains.
  calls.clear();
  EXPECT_EQ(SendOperation(*target, "SetLevel", 2), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"First.SetLevel 2", "Last.SetLevel 2"}));
  // One taker is enough to keep the log quiet, even though Plain and Bell did not take SetLevel.
  EXPECT_TRUE(log->Lines().empty());
}

// Having a component is not enough: with no taker the result is 0 and a single line names both the
// operation and the object.
TEST_F(OperationsTest, ObjectWithoutOperationsLogsNotFound) {
  target->AddComponent<Plain>();
  EXPECT_EQ(SendOperation(*target, "Ping"), 0);
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"Operation \"Ping\" not found on \"Board\""}));
}

// Operations with several arguments: overloads picked by the arguments' kinds, enumerations
// from their int, object references; a dry run calls nothing.
class Mixer : public Behaviour {
 public:
  enum class Mode : int32_t { Soft = 0, Loud = 1 };
  std::vector<std::string>* calls = nullptr;
  // The mode is noted as its number, so a test can see which int became which enumerator: 1 gives
  // "Set a 1 0.500000".
  void Set(std::string name, Mode mode, float level) {
    calls->push_back("Set " + name + " " + std::to_string(static_cast<int>(mode)) + " " +
                     std::to_string(level));
  }
  void Set(std::string name, int steps) {
    calls->push_back("Set " + name + " x" + std::to_string(steps));
  }
  // A Ref that tests false is noted as "none" rather than followed.
  void Wire(Ref<SceneObject> to, bool on) {
    calls->push_back("Wire " + (to ? to->name() : std::string("none")) + (on ? " on" : " off"));
  }
  void Reset() { calls->push_back("Reset"); }

  // Set is overloaded, so a cast to the exact member type has to choose one before it can be a
  // template argument. Both overloads are listed under the same name, so the lookup may not stop
  // at the first "Set": {"b", 3} does not fit the three-parameter entry and must go on to the
  // two-parameter one.
  bool InvokeWithArgs(std::string_view op, std::span<const OpArg> args) override {
    using SetLevel = void (Mixer::*)(std::string, Mode, float);
    using SetSteps = void (Mixer::*)(std::string, int);
    static constexpr OperationWithArgs<Mixer> kOps[] = {
        OperationOf<static_cast<SetLevel>(&Mixer::Set)>("Set"),
        OperationOf<static_cast<SetSteps>(&Mixer::Set)>("Set"),
        OperationOf<&Mixer::Wire>("Wire"),
        OperationOf<&Mixer::Reset>("Reset"),
    };
    return InvokeFromTable(*this, kOps, op, args);
  }
};

TEST_F(OperationsTest, SeveralArgumentsPickTheOverloadThatFits) {
  target->AddComponent<Mixer>().calls = &calls;
  SceneObject& lamp = engine.CreateObject("Lamp");
  struct Case {
    const char* op;
    OpArgs args;
    int ran;
    std::string call;
  };
  // The order matters at the end: the log check after the loop reads the last line, so the refused
  // one-string "Set" has to remain the final case.
  const Case cases[] = {
      {"Set", {std::string("a"), 1, 0.5f}, 1, "Set a 1 0.500000"},
      {"Set", {std::string("a"), 0, 2}, 1, "Set a 0 2.000000"},  // an int serves the float
      {"Set", {std::string("b"), 3}, 1, "Set b x3"},
      {"Wire", {Ref<SceneObject>(&lamp), true}, 1, "Wire Lamp on"},
      {"Reset", {}, 1, "Reset"},
      {"Set", {std::string("a"), 1.5f, 0.5f}, 0, ""},  // no enumeration from a float
      {"Wire", {std::string("Lamp"), true}, 0, ""},    // a name is no reference
      {"Set", {std::string("a")}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + OpArgKindNames(c.args));
    calls.clear();
    // The dry run must agree with the real send that follows, for fitting and refused arguments
    // alike.
    EXPECT_EQ(OffersOperation(*target, c.op, c.args), c.ran == 1);
    EXPECT_TRUE(calls.empty()) << "the dry run called it";
    EXPECT_EQ(SendOperation(*target, c.op, c.args), c.ran);
    EXPECT_EQ(calls,
              c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }
  // With several arguments the refusal names no expected kinds, since overloads may differ; it
  // lists the kinds that were given.
  EXPECT_EQ(log->Lines().back(), "Operation \"Set\" on \"Board\" takes no arguments (a string)");
  // One argument reaches the single-argument tables too; the dry run asks them as well.
  AddPanel(*target);
  // Panel overrides only the single-argument Invoke and Mixer has no SetLevel, so a yes here must
  // come from Panel's table. The string "4" is not converted to an int.
  EXPECT_TRUE(OffersOperation(*target, "SetLevel", OpArgs{4}));
  EXPECT_FALSE(OffersOperation(*target, "SetLevel", OpArgs{std::string("4")}));
  // The last loop case ran nothing and left the list empty, so any entry here would come from the
  // two dry runs.
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(SendOperation(*target, "SetLevel", OpArgs{4}), 1);
}

TEST_F(OperationsTest, RequireOperationStopsWithTheMissingObjectFault) {
  AddPanel(*target);
  // Guard returns true when its callback runs to the end and false when a fault stops it, so the
  // pair shows a known name passing and an unknown one stopping.
  EXPECT_TRUE(engine.Guard("bind", [&] { RequireOperation(*target, "SetLevel", OpArgs{1}); }));
  // The name is misspelt on purpose.
  EXPECT_FALSE(engine.Guard("bind", [&] { RequireOperation(*target, "SetLevle", OpArgs{1}); }));
  // Only this part of the line is compared: the operation, the kinds of its arguments and the
  // object, which is what is needed to find a wrong binding.
  EXPECT_NE(log->Lines().back().find("operation \"SetLevle\" taking (an int) on \"Board\""),
            std::string::npos)
      << log->Lines().back();
}

}  // namespace
}  // namespace slap::optest
