/*
 * Drives coroutines in two steps per frame. Start takes over a routine and runs it at once; later,
 * Step asks Ready about the innermost routine of each chain and continues it through Resume.
 * Routines may start or stop others while running, so entries are found by id, a running routine
 * is merely marked as stopped, and Sweep waits until stepDepth is 0. StepEndOfFrame must come
 * after StepFrame, as it advances ownFrame when there is no clock.
 */
#include "core/Routine.h"

#include <algorithm>
#include <string>

#include "core/Clock.h"
#include "core/Log.h"

namespace cakeants {

using routine_detail::PromiseBase;
using routine_detail::WaitKind;

namespace {

void LogFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended with an error: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended with an unknown error");
  }
}

}  // namespace

RoutineRunner::~RoutineRunner() {
  for (Entry& e : entries) {
    if (e.handle) e.handle.destroy();
  }
}

std::int64_t RoutineRunner::CurrentFrame() const {
  return clock ? clock->FrameCount() : ownFrame;
}
// Without a clock time stands at 0, so a wait until a later time does not end.
double RoutineRunner::GameTime() const {
  return clock ? clock->Time() : 0.0;
}
double RoutineRunner::RealTime() const {
  return clock ? clock->RealTime() : 0.0;
}

RoutineHandle RoutineRunner::Start(Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h || h.done()) {
    // Release handed over ownership, so a routine that is already finished must be destroyed here.
    if (h) h.destroy();
    return {};
  }
  h.promise().runner = this;
  const std::uint64_t id = nextId++;
  entries.push_back(Entry{id, h, false});
  // A raised depth holds off Sweep, so a Start or Stop made by the routine cannot erase entries
  // under this loop.
  ++stepDepth;
  // Resume by id: the vector may grow while the routine runs.
  for (Entry& e : entries) {
    if (e.id == id) {
      Resume(e);
      break;
    }
  }
  --stepDepth;
  if (stepDepth == 0) Sweep();
  return RoutineHandle{id};
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (handle.id == 0) return;
  for (Entry& e : entries) {
    if (e.id != handle.id || e.stopped) continue;
    e.stopped = true;
    // Destroying a coroutine while it executes is undefined. One on the running stack is only
    // marked, and Resume destroys it once it has suspended.
    if (std::find(running.begin(), running.end(), e.id) == running.end() && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  if (stepDepth == 0) Sweep();
}

void RoutineRunner::StopAll() {
  // Keeps Stop from sweeping, which would shift the entries and make the index loop skip some.
  ++stepDepth;
  for (std::size_t i = 0; i < entries.size(); ++i) Stop(RoutineHandle{entries[i].id});
  --stepDepth;
  if (stepDepth == 0) Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  if (handle.id == 0) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const Entry& e) { return e.id == handle.id && !e.stopped && e.handle; });
}

int RoutineRunner::RunningCount() const {
  return static_cast<int>(
      std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped && e.handle; }));
}

void RoutineRunner::StepFrame() {
  Step(false);
}

void RoutineRunner::StepEndOfFrame() {
  Step(true);
  if (!clock) ++ownFrame;
}

bool RoutineRunner::Ready(const PromiseBase& leaf, bool endOfFrame) const {
  const std::int64_t frame = CurrentFrame();
  switch (leaf.wait) {
    case WaitKind::None: return !endOfFrame;
    case WaitKind::NextFrame: return !endOfFrame && frame > leaf.waitFrame;
    // With waitedAtEndOfFrame set in frame 5, the wait ends at the end of frame 6; without it, at
    // the end of frame 5.
    case WaitKind::EndOfFrame: return endOfFrame && (frame > leaf.waitFrame || !leaf.waitedAtEndOfFrame);
    // A time wait lasts at least until the next frame, even for 0 seconds.
    case WaitKind::GameTime: return !endOfFrame && frame > leaf.waitFrame && GameTime() >= leaf.waitUntil;
    case WaitKind::RealTime: return !endOfFrame && frame > leaf.waitFrame && RealTime() >= leaf.waitUntil;
    case WaitKind::Condition:
      // An empty condition counts as met.
      return !endOfFrame && frame > leaf.waitFrame && (!leaf.condition || leaf.condition());
    case WaitKind::Child: return false;
  }
  return false;
}

bool RoutineRunner::Resume(Entry& entry) {
  // The innermost routine of the chain is the one that waits.
  PromiseBase* leafPromise = &entry.handle.promise();
  std::coroutine_handle<> leaf = entry.handle;
  while (leafPromise->wait == WaitKind::Child && leafPromise->child && !leafPromise->child.done()) {
    leaf = leafPromise->child;
    leafPromise = leafPromise->childPromise;
  }
  // Cleared before resuming, because the routine sets its next wait while it runs and clearing
  // afterwards would wipe that.
  leafPromise->wait = WaitKind::None;
  leafPromise->condition = nullptr;
  const std::uint64_t id = entry.id;
  Routine::Handle top = entry.handle;
  // A stack, since a routine can start another that runs inside it; Stop must spare both.
  running.push_back(id);
  leaf.resume();
  running.pop_back();
  // `entry` may have moved if routines were started meanwhile; work by id.
  if (top.done()) {
    // The error lives in the promise, so it is logged before the handle is destroyed.
    if (top.promise().error) LogFailure(top.promise().error);
    for (Entry& e : entries) {
      if (e.id == id) {
        e.handle.destroy();
        e.handle = {};
        e.stopped = true;
      }
    }
    return false;
  }
  for (Entry& e : entries) {
    // The routine was stopped during its own run; now that it is suspended it can be destroyed.
    if (e.id == id && e.stopped && e.handle) {
      e.handle.destroy();
      e.handle = {};
      return false;
    }
  }
  return true;
}

void RoutineRunner::Step(bool endOfFrame) {
  ++stepDepth;
  const bool wasEnd = inEndOfFrameStep;
  // The old value is put back at the end, so a nested step leaves the outer one's flag intact.
  inEndOfFrameStep = endOfFrame;
  // Routines started during this step wait for the next one.
  const std::size_t count = entries.size();
  for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
    if (entries[i].stopped || !entries[i].handle) continue;
    PromiseBase* leaf = &entries[i].handle.promise();
    while (leaf->wait == WaitKind::Child && leaf->childPromise) leaf = leaf->childPromise;
    if (!Ready(*leaf, endOfFrame)) continue;
    Resume(entries[i]);
  }
  inEndOfFrameStep = wasEnd;
  --stepDepth;
  if (stepDepth == 0) Sweep();
}

// Erasing moves entries, so this runs only at stepDepth 0, when no loop is walking them.
void RoutineRunner::Sweep() {
  std::erase_if(entries, [](const Entry& e) { return !e.handle; });
}

}  // namespace cakeants
