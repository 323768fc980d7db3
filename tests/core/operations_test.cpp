// Operations by name: a behaviour's table, argument kinds, and SendOperation across an object.
#include "core/Operations.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Engine.h"

namespace slap::optest {
namespace {

// Notes every call as "Name arg" into a list the test reads.
class Panel : public Behaviour {
 public:
  std::vector<std::string>* calls = nullptr;
  std::string tag = "Panel";

  void Ping() { calls->push_back(tag + ".Ping"); }
  void SetLevel(int v) { calls->push_back(tag + ".SetLevel " + std::to_string(v)); }
  void SetSpeed(float v) { calls->push_back(tag + ".SetSpeed " + std::to_string(v)); }
  void SetFlag(bool v) { calls->push_back(tag + ".SetFlag " + std::string(v ? "true" : "false")); }
  void Say(std::string v) { calls->push_back(tag + ".Say " + v); }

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
  bool Invoke(std::string_view op, const OpArg& a) override {
    static constexpr Operation<Bell> kOps[] = {{"Ping", &Bell::Ping}};
    return InvokeFromTable(*this, kOps, op, a);
  }
};

// Offers nothing at all.
class Plain : public Behaviour {};

class OperationsTest : public ::testing::Test {
 protected:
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
  std::vector<std::string> calls;
};

struct ArgCase {
  const char* op;
  OpArg arg;
  int ran;
  std::string call;  // expected call, or "" for none
  std::string line;  // expected log line, or "" for none
};

void PrintTo(const ArgCase& c, std::ostream* os) {
  *os << c.op << " with " << OpArgKindName(c.arg);
}

class OperationArgTest : public OperationsTest, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(OperationArgTest, CallsWhatFitsAndLogsWhatDoesNot) {
  const ArgCase& c = GetParam();
  AddPanel(*target);
  EXPECT_EQ(SendOperation(*target, c.op, c.arg), c.ran);
  EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  const std::vector<std::string> lines = log->Lines();
  EXPECT_EQ(lines, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
}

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
        ArgCase{"Missing", {}, 0, "", "Operation \"Missing\" not found on \"Board\""}));

TEST_F(OperationsTest, SendReachesEveryBehaviourThatOffersItInComponentOrder) {
  AddPanel(*target, "First");
  target->AddComponent<Plain>();
  Bell& bell = target->AddComponent<Bell>();
  bell.calls = &calls;
  AddPanel(*target, "Last");
  SceneObject& child = engine.CreateObject("Child", target);
  AddPanel(child, "Child");

  EXPECT_EQ(SendOperation(*target, "Ping"), 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"First.Ping", "Bell.Ping", "Last.Ping"}));
  // Offered by the panels only: the bell neither runs nor complains.
  calls.clear();
  EXPECT_EQ(SendOperation(*target, "SetLevel", 2), 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"First.SetLevel 2", "Last.SetLevel 2"}));
  EXPECT_TRUE(log->Lines().empty());
}

TEST_F(OperationsTest, ObjectWithoutOperationsLogsNotFound) {
  target->AddComponent<Plain>();
  EXPECT_EQ(SendOperation(*target, "Ping"), 0);
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{"Operation \"Ping\" not found on \"Board\""}));
}

}  // namespace
}  // namespace slap::optest
