// Resumable routines: C++20 coroutines stepped by the frame loop. A routine
// is a function returning Routine that waits with
//   co_await NextFrame{};            // resumes on the next frame
//   co_await EndOfFrame{};           // resumes after this frame has been drawn
//   co_await WaitSeconds{s};         // game time (follows the time scale)
//   co_await WaitRealSeconds{s};     // unscaled real time
//   co_await WaitUntil{[] { return cond; }};  // checked once per frame
//   co_await OtherRoutine();         // runs a nested routine to its end
// A RoutineRunner (every scene owns one, the application owns another for
// objects that outlive scenes) starts them and resumes them from the loop.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace cakeants {

class Clock;
class RoutineRunner;

namespace routine_detail {

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Condition, Child };

struct PromiseBase {
  RoutineRunner* runner = nullptr;
  WaitKind wait = WaitKind::None;
  std::int64_t waitFrame = 0;       // frame on which the wait began
  bool waitedAtEndOfFrame = false;  // the wait began while end-of-frame routines ran
  double waitUntil = 0.0;           // for the time waits
  std::function<bool()> condition;
  std::coroutine_handle<> child;  // the nested routine being awaited
  PromiseBase* childPromise = nullptr;
  std::coroutine_handle<> continuation;  // the routine awaiting this one
  std::exception_ptr error;
};

}  // namespace routine_detail

// The coroutine type. Owns its frame until handed to a runner or awaited.
class [[nodiscard]] Routine {
 public:
  struct promise_type : routine_detail::PromiseBase {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (h.promise().continuation) return h.promise().continuation;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle = std::exchange(other.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Done() const { return !handle || handle.done(); }
  Handle Release() { return std::exchange(handle, {}); }

  // Awaiting a routine runs it as a child: it starts at once and the parent
  // resumes the moment the child ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <typename ParentPromise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<ParentPromise> parent) noexcept {
      routine_detail::PromiseBase& p = parent.promise();
      p.wait = routine_detail::WaitKind::Child;
      p.child = child;
      p.childPromise = &child.promise();
      child.promise().runner = p.runner;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() const& noexcept { return Awaiter{handle}; }
  Awaiter operator co_await() const&& noexcept { return Awaiter{handle}; }

 private:
  void Reset() {
    if (handle) handle.destroy();
    handle = {};
  }
  Handle handle;
};

// Identifies a started routine for Stop; 0 is no routine.
struct RoutineHandle {
  std::uint64_t id = 0;
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class RoutineRunner {
 public:
  RoutineRunner() = default;
  explicit RoutineRunner(const Clock* clock) : clock(clock) {}
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // The clock the waits read; without one, time stands at 0 and frames are
  // counted by StepEndOfFrame.
  void SetClock(const Clock* newClock) { clock = newClock; }

  // Runs the routine at once up to its first wait, then keeps it until it ends.
  RoutineHandle Start(Routine routine);
  // Ends the routine and destroys its frame (and those of the routines it
  // awaits). A routine may stop itself; its frame goes when it next waits.
  void Stop(RoutineHandle handle);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount() const;

  // Called by the loop once per frame after the scene's update: resumes the
  // routines whose frame, time or condition wait is over.
  void StepFrame();
  // Called by the loop after the frame has been drawn: resumes the routines
  // waiting for the end of the frame.
  void StepEndOfFrame();

  // Used by the awaitables.
  std::int64_t CurrentFrame() const;
  double GameTime() const;
  double RealTime() const;
  bool InEndOfFrameStep() const { return inEndOfFrameStep; }

 private:
  struct Entry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    bool stopped = false;
  };
  void Step(bool endOfFrame);
  bool Ready(const routine_detail::PromiseBase& leaf, bool endOfFrame) const;
  // Resumes the entry's innermost routine; returns false once the entry is over.
  bool Resume(Entry& entry);
  void Sweep();

  const Clock* clock = nullptr;
  std::vector<Entry> entries;
  std::uint64_t nextId = 1;
  std::vector<std::uint64_t> running;  // entries being resumed right now, innermost last
  std::int64_t ownFrame = 0;
  bool inEndOfFrameStep = false;
  int stepDepth = 0;
};

namespace routine_detail {

// Common part of the awaitables: they record their wait in the promise.
template <typename Self>
struct WaitAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> h) {
    PromiseBase& p = h.promise();
    p.waitFrame = p.runner ? p.runner->CurrentFrame() : 0;
    p.waitedAtEndOfFrame = p.runner && p.runner->InEndOfFrameStep();
    static_cast<Self*>(this)->Record(p);
  }
  void await_resume() const noexcept {}
};

}  // namespace routine_detail

struct NextFrame : routine_detail::WaitAwaiter<NextFrame> {
  void Record(routine_detail::PromiseBase& p) { p.wait = routine_detail::WaitKind::NextFrame; }
};

struct EndOfFrame : routine_detail::WaitAwaiter<EndOfFrame> {
  void Record(routine_detail::PromiseBase& p) { p.wait = routine_detail::WaitKind::EndOfFrame; }
};

struct WaitSeconds : routine_detail::WaitAwaiter<WaitSeconds> {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds = 0.0;
  void Record(routine_detail::PromiseBase& p) {
    p.wait = routine_detail::WaitKind::GameTime;
    p.waitUntil = (p.runner ? p.runner->GameTime() : 0.0) + seconds;
  }
};

struct WaitRealSeconds : routine_detail::WaitAwaiter<WaitRealSeconds> {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  double seconds = 0.0;
  void Record(routine_detail::PromiseBase& p) {
    p.wait = routine_detail::WaitKind::RealTime;
    p.waitUntil = (p.runner ? p.runner->RealTime() : 0.0) + seconds;
  }
};

// Goes on at once when the condition already holds; otherwise it is checked
// once per frame from the next frame on.
struct WaitUntil : routine_detail::WaitAwaiter<WaitUntil> {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return !condition || condition(); }
  void Record(routine_detail::PromiseBase& p) {
    p.wait = routine_detail::WaitKind::Condition;
    p.condition = std::move(condition);
  }
};

}  // namespace cakeants
