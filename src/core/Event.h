// A callback list held by the producer of an event; handlers run in the order
// they subscribed. Used for the box release, cube taken and level loaded events.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace cakeants {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = int;

  Token Subscribe(Handler handler) {
    const Token token = nextToken++;
    handlers.push_back({token, std::move(handler)});
    return token;
  }

  void Unsubscribe(Token token) {
    for (Entry& e : handlers)
      if (e.token == token) e.handler = nullptr;
    needsSweep = true;
    if (invokeDepth == 0) Sweep();
  }

  void Clear() {
    for (Entry& e : handlers) e.handler = nullptr;
    needsSweep = true;
    if (invokeDepth == 0) Sweep();
  }
  bool Empty() const { return Count() == 0; }
  std::size_t Count() const {
    std::size_t n = 0;
    for (const Entry& e : handlers) n += e.handler ? 1 : 0;
    return n;
  }

  // Runs every handler subscribed at the time of the call, without copying
  // the list (events fire in the frame loop). A handler may subscribe or
  // unsubscribe others: new ones run from the next call, removed ones no
  // longer run.
  void Invoke(Args... args) {
    const std::size_t count = handlers.size();
    ++invokeDepth;
    for (std::size_t i = 0; i < count; ++i) {
      // The handler runs from a copy: it may subscribe and so move the list.
      // Small handlers (a captured pointer or two) copy without allocating.
      const Handler handler = handlers[i].handler;
      if (handler) handler(args...);
    }
    --invokeDepth;
    if (invokeDepth == 0 && needsSweep) Sweep();
  }

 private:
  struct Entry {
    Token token = 0;
    Handler handler;
  };
  void Sweep() {
    std::erase_if(handlers, [](const Entry& e) { return !e.handler; });
    needsSweep = false;
  }
  std::vector<Entry> handlers;
  Token nextToken = 1;
  int invokeDepth = 0;
  bool needsSweep = false;
};

}  // namespace cakeants
