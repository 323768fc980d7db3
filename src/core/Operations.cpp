#include "core/Operations.h"

#include <string>

#include "core/Engine.h"
#include "core/SceneObject.h"

namespace slap {

namespace {

// Per-engine note of the operation sends in progress: lets SendOperation tell "nobody offers it"
// from "it exists but the argument did not fit" (already logged), so one mistake gives one line.
// Runs at no phase; it only lives with the engine.
class OperationSends : public EngineSystem {
 public:
  static constexpr uint8_t kPhases = 0;
  explicit OperationSends(Engine&) {}
  void Run(Phase) override {}
  int mismatches = 0;
  bool probing = false;  // OffersOperation is asking; nothing runs
};

}  // namespace

std::string_view OpArgKindName(const OpArg& arg) {
  switch (arg.index()) {
    case 0:
      return "nothing";
    case 1:
      return "an int";
    case 2:
      return "a float";
    case 3:
      return "a bool";
    case 4:
      return "a string";
    default:
      return "an object";
  }
}

std::string OpArgKindNames(std::span<const OpArg> args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += OpArgKindName(args[i]);
  }
  return out + ")";
}

bool detail::ProbingOperations(const Behaviour& self) {
  return self.engine().System<OperationSends>().probing;
}

void ReportOperationArgMismatch(Behaviour& self, std::string_view name, std::string_view takes,
                                const OpArg& arg) {
  Engine& engine = self.engine();
  ++engine.System<OperationSends>().mismatches;
  std::string line = "Operation \"";
  line += name;
  line += "\" on \"";
  line += self.name();
  line += "\" takes ";
  line += takes;
  line += ", not ";
  line += OpArgKindName(arg);
  engine.log().Warning(line);
}

void ReportOperationArgsMismatch(Behaviour& self, std::string_view name,
                                 std::span<const OpArg> args) {
  Engine& engine = self.engine();
  ++engine.System<OperationSends>().mismatches;
  engine.log().Warning("Operation \"" + std::string(name) + "\" on \"" + self.name() +
                       "\" takes no arguments " + OpArgKindNames(args));
}

int SendOperation(SceneObject& target, std::string_view name, const OpArg& arg) {
  if (std::holds_alternative<std::monostate>(arg))
    return SendOperation(target, name, std::span<const OpArg>());
  return SendOperation(target, name, std::span<const OpArg>(&arg, 1));
}

int SendOperation(SceneObject& target, std::string_view name, std::span<const OpArg> args) {
  Engine& engine = target.engine();
  OperationSends& sends = engine.System<OperationSends>();
  // An operation may send another one; keep the outer send's count apart.
  const int outer = sends.mismatches;
  sends.mismatches = 0;
  int ran = 0;
  // Index loop: an operation may add components to its own object.
  const auto& components = target.components();
  for (size_t i = 0; i < components.size(); ++i) {
    auto* b = AsBehaviour(components[i].get());
    if (b && b->InvokeWithArgs(name, args)) ++ran;
  }
  const int mismatches = sends.mismatches;
  sends.mismatches = outer;
  if (ran == 0 && mismatches == 0) {
    engine.log().Warning("Operation \"" + std::string(name) + "\" not found on \"" + target.name() +
                         "\"");
  }
  return ran;
}

bool OffersOperation(SceneObject& target, std::string_view name, std::span<const OpArg> args) {
  OperationSends& sends = target.engine().System<OperationSends>();
  const bool outer = sends.probing;
  sends.probing = true;
  bool offered = false;
  for (const auto& component : target.components()) {
    auto* b = AsBehaviour(component.get());
    if (b && b->InvokeWithArgs(name, args)) {
      offered = true;
      break;
    }
  }
  sends.probing = outer;
  return offered;
}

void RequireOperation(SceneObject& target, std::string_view name, std::span<const OpArg> args) {
  if (OffersOperation(target, name, args)) return;
  RaiseMissing("operation \"" + std::string(name) + "\" taking " + OpArgKindNames(args) + " on \"" +
               target.name() + "\"");
}

}  // namespace slap
