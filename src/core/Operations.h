// Operations by name: what a scene binds to a control or a clip event. A behaviour type lists the
// operations it offers in a small constant table; the engine calls them by name. An unknown name
// is logged, never fatal.
//
//   class PlayerManager : public Behaviour {
//    public:
//     void OnSlapHit();
//     bool Invoke(std::string_view op, const OpArg& a) override {
//       static constexpr Operation<PlayerManager> kOps[] = {{"OnSlapHit",
//       &PlayerManager::OnSlapHit}}; return InvokeFromTable(*this, kOps, op, a);
//     }
//   };
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace slap {

class Behaviour;
class SceneObject;

// The one simple argument an operation may take.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

template <class T>
struct Operation {
  const char* name;
  std::variant<void (T::*)(), void (T::*)(int), void (T::*)(float), void (T::*)(bool),
               void (T::*)(std::string)>
      fn;
};

// "nothing", "an int", "a float", "a bool", "a string": for log lines.
std::string_view OpArgKindName(const OpArg& arg);

// Logs that `name` on `self` was not called because `arg` does not fit what it takes, and lets the
// running SendOperation know the operation exists (so it does not also call it unknown).
void ReportOperationArgMismatch(Behaviour& self, std::string_view name, std::string_view takes,
                                const OpArg& arg);

namespace detail {

// Calls fn on self when arg fits its parameter. An int also serves a float parameter, so a scene
// can write 2 where it means 2.0; nothing else converts.
template <class T, class Fn>
bool CallIfFits(T& self, Fn fn, const OpArg& arg, std::string_view& takes) {
  if constexpr (std::is_same_v<Fn, void (T::*)()>) {
    takes = "nothing";
    if (!std::holds_alternative<std::monostate>(arg)) return false;
    (self.*fn)();
  } else if constexpr (std::is_same_v<Fn, void (T::*)(int)>) {
    takes = "an int";
    const int* v = std::get_if<int>(&arg);
    if (!v) return false;
    (self.*fn)(*v);
  } else if constexpr (std::is_same_v<Fn, void (T::*)(float)>) {
    takes = "a float";
    if (const float* f = std::get_if<float>(&arg)) {
      (self.*fn)(*f);
    } else if (const int* i = std::get_if<int>(&arg)) {
      (self.*fn)(static_cast<float>(*i));
    } else {
      return false;
    }
  } else if constexpr (std::is_same_v<Fn, void (T::*)(bool)>) {
    takes = "a bool";
    const bool* v = std::get_if<bool>(&arg);
    if (!v) return false;
    (self.*fn)(*v);
  } else {
    static_assert(std::is_same_v<Fn, void (T::*)(std::string)>);
    takes = "a string";
    const std::string* v = std::get_if<std::string>(&arg);
    if (!v) return false;
    (self.*fn)(*v);
  }
  return true;
}

}  // namespace detail

// Calls `name` on `self` from `table`; false when the table has no such operation or the
// argument does not fit (that case is logged here).
template <class T, size_t N>
bool InvokeFromTable(T& self, const Operation<T> (&table)[N], std::string_view name,
                     const OpArg& arg) {
  for (const Operation<T>& op : table) {
    if (name != op.name) continue;
    std::string_view takes;
    const bool ran =
        std::visit([&](auto fn) { return detail::CallIfFits(self, fn, arg, takes); }, op.fn);
    if (!ran) ReportOperationArgMismatch(self, name, takes, arg);
    return ran;
  }
  return false;
}

// Calls the operation on every behaviour of the object that offers it (in component order).
// Returns how many ran; logs a line when none did.
int SendOperation(SceneObject& target, std::string_view name, const OpArg& arg = {});

}  // namespace slap
