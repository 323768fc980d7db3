// Operations by name: what a scene binds to a control or a clip event, with the arguments the
// binding stores. A behaviour type lists the operations it offers in a small constant table; the
// engine calls them by name. An unknown name is logged, never fatal; a binding made while a scene
// is built is checked with RequireOperation, so a wrong name stops the build instead.
//
//   class PlayerManager : public Behaviour {
//    public:
//     void OnSlapHit();
//     bool Invoke(std::string_view op, const OpArg& a) override {
//       static constexpr Operation<PlayerManager> kOps[] = {
//           {"OnSlapHit", &PlayerManager::OnSlapHit}};
//       return InvokeFromTable(*this, kOps, op, a);
//     }
//   };
//
// Operations with several arguments answer from InvokeWithArgs instead:
//
//     bool InvokeWithArgs(std::string_view op, std::span<const OpArg> args) override {
//       static constexpr OperationWithArgs<Helper> kOps[] = {
//           OperationOf<&Helper::MoveObject>("MoveObject")};
//       return InvokeFromTable(*this, kOps, op, args);
//     }
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/Object.h"

namespace slap {

class Behaviour;
class SceneObject;

// The one simple argument an operation may take. An object reference serves the few operations
// that must reach an object a name lookup cannot find (a switched-off one).
using OpArg = std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>>;
// The arguments a binding stores with the scene, in the operation's order.
using OpArgs = std::vector<OpArg>;

template <class T>
struct Operation {
  const char* name;
  std::variant<void (T::*)(), void (T::*)(int), void (T::*)(float), void (T::*)(bool),
               void (T::*)(std::string)>
      fn;
};

// "nothing", "an int", "a float", "a bool", "a string", "an object": for log lines.
std::string_view OpArgKindName(const OpArg& arg);
// "(a string, a float)": the kinds of a list of arguments, for log lines.
std::string OpArgKindNames(std::span<const OpArg> args);

// Logs that `name` on `self` was not called because `arg` does not fit what it takes, and lets the
// running SendOperation know the operation exists (so it does not also call it unknown).
void ReportOperationArgMismatch(Behaviour& self, std::string_view name, std::string_view takes,
                                const OpArg& arg);

namespace detail {

// True while OffersOperation asks the behaviours of `self`'s engine whether they offer an
// operation: the tables then answer without calling anything or logging.
bool ProbingOperations(const Behaviour& self);

// Calls fn on self when arg fits its parameter (only checks, while probing). An int also serves
// a float parameter, so a scene can write 2 where it means 2.0; nothing else converts.
template <class T, class Fn>
bool CallIfFits(T& self, Fn fn, const OpArg& arg, std::string_view& takes, bool run) {
  if constexpr (std::is_same_v<Fn, void (T::*)()>) {
    takes = "nothing";
    if (!std::holds_alternative<std::monostate>(arg)) return false;
    if (run) (self.*fn)();
  } else if constexpr (std::is_same_v<Fn, void (T::*)(int)>) {
    takes = "an int";
    const int* v = std::get_if<int>(&arg);
    if (!v) return false;
    if (run) (self.*fn)(*v);
  } else if constexpr (std::is_same_v<Fn, void (T::*)(float)>) {
    takes = "a float";
    if (const float* f = std::get_if<float>(&arg)) {
      if (run) (self.*fn)(*f);
    } else if (const int* i = std::get_if<int>(&arg)) {
      if (run) (self.*fn)(static_cast<float>(*i));
    } else {
      return false;
    }
  } else if constexpr (std::is_same_v<Fn, void (T::*)(bool)>) {
    takes = "a bool";
    const bool* v = std::get_if<bool>(&arg);
    if (!v) return false;
    if (run) (self.*fn)(*v);
  } else {
    static_assert(std::is_same_v<Fn, void (T::*)(std::string)>);
    takes = "a string";
    const std::string* v = std::get_if<std::string>(&arg);
    if (!v) return false;
    if (run) (self.*fn)(*v);
  }
  return true;
}

// One parameter of an operation with several: the same kinds as above, plus enumerations
// (stored as their int value) and object references.
template <class A>
bool ArgFits(const OpArg& arg) {
  if constexpr (std::is_same_v<A, float>) {
    return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
  } else if constexpr (std::is_enum_v<A>) {
    return std::holds_alternative<int>(arg);
  } else {
    return std::holds_alternative<A>(arg);
  }
}

template <class A>
A ArgValue(const OpArg& arg) {
  if constexpr (std::is_same_v<A, float>) {
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    return std::get<float>(arg);
  } else if constexpr (std::is_enum_v<A>) {
    return static_cast<A>(std::get<int>(arg));
  } else {
    return std::get<A>(arg);
  }
}

template <class Fn>
struct MemberOperation;
template <class T, class... A>
struct MemberOperation<void (T::*)(A...)> {
  using Class = T;
  static constexpr size_t kArity = sizeof...(A);
  template <auto Fn, size_t... I>
  static bool Call(T& self, std::span<const OpArg> args, bool run, std::index_sequence<I...>) {
    if (args.size() != kArity) return false;
    if (!(ArgFits<std::decay_t<A>>(args[I]) && ...)) return false;
    if (run) (self.*Fn)(ArgValue<std::decay_t<A>>(args[I])...);
    return true;
  }
};

}  // namespace detail

// Calls `name` on `self` from `table`; false when the table has no such operation or the
// argument does not fit (that case is logged here).
template <class T, size_t N>
bool InvokeFromTable(T& self, const Operation<T> (&table)[N], std::string_view name,
                     const OpArg& arg) {
  const bool run = !detail::ProbingOperations(self);
  for (const Operation<T>& op : table) {
    if (name != op.name) continue;
    std::string_view takes;
    const bool ran =
        std::visit([&](auto fn) { return detail::CallIfFits(self, fn, arg, takes, run); }, op.fn);
    if (!ran && run) ReportOperationArgMismatch(self, name, takes, arg);
    return ran;
  }
  return false;
}

// An entry of a table of operations that take several arguments, or arguments that the
// single-argument table cannot hold (enumerations, object references). Make entries with
// OperationOf; overloads are entries of the same name, and the first whose parameters fit the
// arguments runs.
template <class T>
struct OperationWithArgs {
  const char* name;
  bool (*call)(T& self, std::span<const OpArg> args, bool run);
};

template <auto Fn>
constexpr auto OperationOf(const char* name) {
  using M = detail::MemberOperation<decltype(Fn)>;
  using T = typename M::Class;
  return OperationWithArgs<T>{name, [](T& self, std::span<const OpArg> args, bool run) {
                                return M::template Call<Fn>(self, args, run,
                                                            std::make_index_sequence<M::kArity>{});
                              }};
}

// Logs that `name` on `self` has no overload taking arguments of these kinds.
void ReportOperationArgsMismatch(Behaviour& self, std::string_view name,
                                 std::span<const OpArg> args);

// Calls `name` on `self` from a table of operations with several arguments; false when the table
// has no such operation or none of its overloads takes these arguments (that case is logged).
template <class T, size_t N>
bool InvokeFromTable(T& self, const OperationWithArgs<T> (&table)[N], std::string_view name,
                     std::span<const OpArg> args) {
  const bool run = !detail::ProbingOperations(self);
  bool named = false;
  for (const OperationWithArgs<T>& op : table) {
    if (name != op.name) continue;
    named = true;
    if (op.call(self, args, run)) return true;
  }
  if (named && run) ReportOperationArgsMismatch(self, name, args);
  return false;
}

// Calls the operation on every behaviour of the object that offers it (in component order).
// Returns how many ran; logs a line when none did.
int SendOperation(SceneObject& target, std::string_view name, const OpArg& arg = {});
int SendOperation(SceneObject& target, std::string_view name, std::span<const OpArg> args);

// Whether a behaviour of the object offers the operation for arguments of these kinds; nothing
// runs and nothing is logged.
bool OffersOperation(SceneObject& target, std::string_view name, std::span<const OpArg> args = {});
// A binding made while a scene is built checks its operation with this: a wrong name or wrong
// arguments raise the missing-object fault, which stops the scene build with a log line, instead
// of a click that quietly does nothing later.
void RequireOperation(SceneObject& target, std::string_view name, std::span<const OpArg> args = {});

}  // namespace slap
