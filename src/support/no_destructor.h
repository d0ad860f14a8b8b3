// For state that the bridge's threads may still use while the process ends and static destructors run.
#pragma once

#include <new>
#include <utility>

// Holds a `T` that is constructed in place and never destroyed. Make it a function's local static, so that its
// construction is thread-safe.
template <class T>
class NoDestructor {
 public:
  template <class... Arguments>
  explicit NoDestructor(Arguments&&... arguments) {
    new (storage) T(std::forward<Arguments>(arguments)...);
  }
  NoDestructor(const NoDestructor&) = delete;
  NoDestructor& operator=(const NoDestructor&) = delete;

  T& operator*() noexcept { return *std::launder(reinterpret_cast<T*>(storage)); }
  T* operator->() noexcept { return &**this; }

 private:
  alignas(T) unsigned char storage[sizeof(T)];
};
