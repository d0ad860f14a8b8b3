#include "standin/duskhollow/game_window.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>
#include <thread>

#include "platform/linux/xcb_types.h"
#include "standin/duskhollow/game_window_look.h"

namespace standin {
namespace {

using platform::XcbReply;

// The connection lives as long as the process, like the thread that reads from it.
struct State {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_window_t window = 0;
  std::atomic<unsigned> clicks = 0;
  std::atomic<unsigned> keys = 0;
};

constinit State theState;

void SetProperty(xcb_atom_t property, xcb_atom_t type, std::uint8_t bits, std::size_t length, const void* data) {
  xcb_change_property(theState.connection, XCB_PROP_MODE_REPLACE, theState.window, property, type, bits,
                      static_cast<std::uint32_t>(length), data);
}

void MakeWindow(const xcb_screen_t& screen) {
  xcb_connection_t* const connection = theState.connection;
  const std::uint32_t colour = kWindowColour[0] << 16U | kWindowColour[1] << 8U | kWindowColour[2];
  constexpr std::uint32_t kEvents =
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  const std::uint32_t values[] = {colour, kEvents};
  const auto& [x, y, width, height] = kWindowAtFirst;
  theState.window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, theState.window, screen.root, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  SetProperty(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof kWindowName - 1, kWindowName);
  const auto process = static_cast<std::uint32_t>(getpid());
  SetProperty(platform::AtomNamed(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &process);
  xcb_map_window(connection, theState.window);
  xcb_flush(connection);
}

// False when the connection is gone.
bool AwaitMapped() {
  while (const XcbReply<xcb_generic_event_t> event{xcb_wait_for_event(theState.connection)}) {
    if (event->response_type == XCB_MAP_NOTIFY) {
      return true;
    }
  }
  return false;
}

void CountEvents() {
  while (const XcbReply<xcb_generic_event_t> event{xcb_wait_for_event(theState.connection)}) {
    if (event->response_type == XCB_BUTTON_PRESS) {
      ++theState.clicks;
    } else if (event->response_type == XCB_KEY_PRESS) {
      ++theState.keys;
    }
  }
}

}  // namespace

bool OpenGameWindow(std::string& error) {
  std::signal(SIGPIPE, SIG_IGN);  // a server that goes away is no reason to end
  int screenNumber = 0;
  platform::XcbConnection connection(xcb_connect(nullptr, &screenNumber));
  if (xcb_connection_has_error(connection.get()) != 0) {
    error = "no window: no X display can be reached";
    return false;
  }
  const xcb_screen_t& screen = platform::ScreenOf(connection.get(), screenNumber);
  theState.root = screen.root;
  theState.connection = connection.release();
  MakeWindow(screen);
  if (!AwaitMapped()) {
    error = "no window: the X display is gone";
    return false;
  }
  std::thread(&CountEvents).detach();
  return true;
}

std::optional<WindowState> GameWindowState() {
  xcb_connection_t* const connection = theState.connection;
  if (connection == nullptr) {
    return std::nullopt;
  }
  const auto sizeCookie = xcb_get_geometry(connection, theState.window);
  const auto cornerCookie = xcb_translate_coordinates(connection, theState.window, theState.root, 0, 0);
  const XcbReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, sizeCookie, nullptr));
  const XcbReply<xcb_translate_coordinates_reply_t> corner(
      xcb_translate_coordinates_reply(connection, cornerCookie, nullptr));
  if (!size || !corner) {
    return std::nullopt;
  }
  return WindowState{{corner->dst_x, corner->dst_y, size->width, size->height}, theState.clicks, theState.keys};
}

bool PlaceGameWindow(const WindowArea& client) {
  xcb_connection_t* const connection = theState.connection;
  if (connection == nullptr) {
    return false;
  }
  const std::uint32_t values[] = {static_cast<std::uint32_t>(client.x), static_cast<std::uint32_t>(client.y),
                                  static_cast<std::uint32_t>(client.width), static_cast<std::uint32_t>(client.height)};
  const auto cookie = xcb_configure_window_checked(
      connection, theState.window,
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
  return !error && xcb_connection_has_error(connection) == 0;
}

}  // namespace standin
