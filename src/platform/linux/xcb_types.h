// Owners of what the X client library hands out. Unlike the older library, it ends no process when an error comes.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

struct Free {
  void operator()(void* block) const noexcept { std::free(block); }
};

// Null when the request failed.
template <class T>
using XcbReply = std::unique_ptr<T, Free>;

struct Disconnect {
  void operator()(xcb_connection_t* connection) const noexcept { xcb_disconnect(connection); }
};

using XcbConnection = std::unique_ptr<xcb_connection_t, Disconnect>;

// The screen that the display's name asks for, or the first one. `connection` must have no error.
inline const xcb_screen_t& ScreenOf(xcb_connection_t* connection, int number) noexcept {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (; number > 0 && screens.rem > 1; --number) {
    xcb_screen_next(&screens);
  }
  return *screens.data;
}

// 0 when the server has none to give.
inline xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name) noexcept {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace platform
