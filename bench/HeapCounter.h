// Replaces the global allocation functions to count heap bytes in use and
// their peak, so a benchmark can report what one call needs at most, and the
// allocations made, so it can show that a warm frame makes none. Include it
// from exactly one source file of a benchmark program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap {
std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};
std::atomic<long long> allocations{0};
constexpr std::size_t HEADER = alignof(std::max_align_t);
}  // namespace heap

[[gnu::noinline]] void* operator new(std::size_t size) {
  heap::allocations.fetch_add(1, std::memory_order_relaxed);
  void* raw = std::malloc(size + heap::HEADER);
  if (!raw) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = size;
  const long long now = heap::inUse += static_cast<long long>(size);
  long long seen = heap::peak.load();
  while (now > seen && !heap::peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(raw) + heap::HEADER;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  void* raw = static_cast<char*>(p) - heap::HEADER;
  heap::inUse -= static_cast<long long>(*static_cast<std::size_t*>(raw));
  std::free(raw);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
