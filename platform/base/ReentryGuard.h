#pragma once
// Marks a section that must not feed back into itself for the guard's lifetime and unmarks it on
// every path out, an exception included. Over a depth counter (int) the marks nest: the count is
// back where it was when the guard goes. Over a flag (bool) the guard sets it and then clears it,
// inner guard included, as the data-bound tree's documented guard fields behave.
//
//   if (FSyncing) return;
//   TReentryGuard syncing(FSyncing);  // FSyncing an int or a bool
#include <type_traits>

template <typename T>
class TReentryGuard {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int>, "a flag or a depth counter");

public:
  explicit TReentryGuard(T& Mark) : FMark(Mark) {
    if constexpr (std::is_same_v<T, bool>)
      FMark = true;
    else
      ++FMark;
  }
  ~TReentryGuard() {
    if constexpr (std::is_same_v<T, bool>)
      FMark = false;
    else
      --FMark;
  }
  TReentryGuard(const TReentryGuard&) = delete;
  TReentryGuard& operator=(const TReentryGuard&) = delete;

private:
  T& FMark;
};
