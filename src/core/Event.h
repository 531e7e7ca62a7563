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
    std::erase_if(handlers, [token](const Entry& e) { return e.token == token; });
  }

  void Clear() { handlers.clear(); }
  bool Empty() const { return handlers.empty(); }
  std::size_t Count() const { return handlers.size(); }

  // Runs every handler subscribed at the time of the call. A handler may
  // subscribe or unsubscribe others; those changes apply from the next call.
  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = handlers;
    for (const Entry& e : snapshot) e.handler(args...);
  }

 private:
  struct Entry {
    Token token = 0;
    Handler handler;
  };
  std::vector<Entry> handlers;
  Token nextToken = 1;
};

}  // namespace cakeants
