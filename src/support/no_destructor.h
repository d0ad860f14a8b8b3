// State that our threads may use while the process ends must outlive every static destructor.
#pragma once

#include <new>
#include <utility>

// Holds a `T` that is constructed in place and never destroyed. As a function's local static, its construction is
// thread-safe.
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
