// A list of report handlers, as an SDK keeps them. Handlers are attached and detached on the frame
// loop; a report copies the handlers attached at that moment and runs the copies on whichever
// thread the SDK reports from, so the two threads never share a list.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace slap::sdk {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    entries_.push_back({++lastToken_, std::move(handler)});
    return lastToken_;
  }
  void Remove(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  size_t size() const { return entries_.size(); }

  // A report of this event with these arguments, ready to run on any thread.
  std::function<void()> Bind(Args... args) const {
    std::vector<Handler> handlers;
    handlers.reserve(entries_.size());
    for (const Entry& e : entries_) handlers.push_back(e.handler);
    return [handlers = std::move(handlers), ... args = std::move(args)] {
      for (const Handler& h : handlers) h(args...);
    };
  }

 private:
  struct Entry {
    int token;
    Handler handler;
  };
  std::vector<Entry> entries_;
  int lastToken_ = 0;
};

}  // namespace slap::sdk
