#include "platform/overlay_window.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#include <xcb/shape.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "platform/linux/text_lines.h"
#include "platform/linux/xcb_types.h"

namespace platform {
namespace {

struct Font {
  xcb_font_t id;
  std::int16_t ascent;  // pixels, as all of them
  std::int16_t lineHeight;
  std::uint16_t columnWidth;
};

struct State {
  const OverlayLook* look = nullptr;
  OverlayOwner owner = {};
  xcb_connection_t* connection = nullptr;
  const xcb_screen_t* screen = nullptr;
  xcb_window_t window = 0;
  xcb_gcontext_t background = 0;
  xcb_gcontext_t text = 0;
  Font font = {};
  xcb_atom_t processAtom = 0;
  xcb_atom_t stackAtom = 0;
};

// The overlay's thread only.
constinit State theState;

std::uint32_t PixelOf(Colour colour) noexcept {
  const auto wide = [](std::uint8_t part) { return static_cast<std::uint16_t>(part * 0x101); };
  const auto cookie = xcb_alloc_color(theState.connection, theState.screen->default_colormap, wide(colour.red),
                                      wide(colour.green), wide(colour.blue));
  const XcbReply<xcb_alloc_color_reply_t> reply(xcb_alloc_color_reply(theState.connection, cookie, nullptr));
  return reply ? reply->pixel : theState.screen->black_pixel;
}

bool OpenFont(const char* name) noexcept {
  xcb_connection_t* const connection = theState.connection;
  Font& font = theState.font;
  font.id = xcb_generate_id(connection);
  xcb_open_font(connection, font.id, static_cast<std::uint16_t>(std::strlen(name)), name);
  const XcbReply<xcb_query_font_reply_t> measures(
      xcb_query_font_reply(connection, xcb_query_font(connection, font.id), nullptr));
  if (!measures || measures->max_bounds.character_width <= 0) {
    return false;
  }
  font.ascent = measures->font_ascent;
  font.lineHeight = static_cast<std::int16_t>(measures->font_ascent + measures->font_descent);
  font.columnWidth = static_cast<std::uint16_t>(measures->max_bounds.character_width);
  return true;
}

bool OpenNearestFont() noexcept {
  constexpr int kBold = 600;
  const OverlayLook& look = *theState.look;
  const char* const weight = look.fontWeight >= kBold ? "bold" : "medium";
  char name[128];
  for (const char* const family : {look.fontName, "fixed"}) {
    std::snprintf(name, sizeof name, "-*-%s-%s-r-normal-*-%d-*-*-*-*-*-iso8859-1", family, weight, look.fontHeight);
    if (OpenFont(name)) {
      return true;
    }
  }
  return OpenFont("fixed");  // every server has it
}

xcb_gcontext_t MakeDrawing(std::uint32_t foreground, std::uint32_t background) noexcept {
  const xcb_gcontext_t drawing = xcb_generate_id(theState.connection);
  const std::uint32_t values[] = {foreground, background, theState.font.id};
  xcb_create_gc(theState.connection, drawing, theState.window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT,
                values);
  return drawing;
}

void SetProperty(const char* name, xcb_atom_t type, std::uint8_t bits, std::size_t length, const void* data) noexcept {
  xcb_change_property(theState.connection, XCB_PROP_MODE_REPLACE, theState.window, AtomNamed(theState.connection, name),
                      type, bits, static_cast<std::uint32_t>(length), data);
}

void MakeWindow() noexcept {
  xcb_connection_t* const connection = theState.connection;
  const OverlayLook& look = *theState.look;
  const Area& area = look.area;
  const std::uint32_t background = PixelOf(look.background);
  // No window manager is asked: it would frame the window and give it the focus.
  const std::uint32_t values[] = {background, 1, XCB_EVENT_MASK_EXPOSURE};
  theState.window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, theState.window, theState.screen->root,
                    static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                    static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(area.height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  // An input shape without any area lets all clicks through.
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, theState.window, 0,
                       0, 0, nullptr);
  const std::uint32_t opacity = look.alpha * 0x01010101U;
  SetProperty("_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, 32, 1, &opacity);
  // Name and class, each with its 0 byte.
  char names[128];
  const int length = std::snprintf(names, sizeof names, "%s%c%s", look.className, '\0', look.className);
  SetProperty("WM_CLASS", XCB_ATOM_STRING, 8, static_cast<std::size_t>(length) + 1, names);
  theState.background = MakeDrawing(background, background);
  theState.text = MakeDrawing(PixelOf(look.text), background);
  xcb_map_window(connection, theState.window);
  xcb_flush(connection);
}

void DrawText() noexcept {
  const OverlayLook& look = *theState.look;
  const Font& font = theState.font;
  const std::string text = theState.owner.text();
  const auto columns = static_cast<std::size_t>((look.area.width - 2 * look.marginX) / font.columnWidth);
  int top = look.marginTop;
  for (std::string_view rest = text; !rest.empty() && top < look.area.height; top += font.lineHeight) {
    const std::string_view line = TakeLine(rest, columns);
    xcb_image_text_8(theState.connection, static_cast<std::uint8_t>(line.size()), theState.window, theState.text,
                     static_cast<std::int16_t>(look.marginX), static_cast<std::int16_t>(top + font.ascent),
                     line.data());
  }
}

void Draw() noexcept {
  const Area& area = theState.look->area;
  const xcb_rectangle_t all = {0, 0, static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(area.height)};
  xcb_poly_fill_rectangle(theState.connection, theState.window, theState.background, 1, &all);
  DrawText();
  xcb_flush(theState.connection);
}

void AnswerEvents() noexcept {
  bool exposed = false;
  while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(theState.connection)}) {
    constexpr unsigned kSentByAClient = 0x80;
    exposed |= (event->response_type & ~kSentByAClient) == XCB_EXPOSE;
  }
  if (exposed) {
    Draw();
  }
}

void RunEvents() noexcept {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  const milliseconds period(theState.look->tickMs);
  auto next = Clock::now() + period;
  while (xcb_connection_has_error(theState.connection) == 0) {
    AnswerEvents();
    const auto now = Clock::now();
    if (now >= next) {
      theState.owner.tick();
      next = now + period;
      continue;
    }
    pollfd events = {xcb_get_file_descriptor(theState.connection), POLLIN, 0};
    poll(&events, 1, static_cast<int>(std::chrono::ceil<milliseconds>(next - now).count()));
  }
}

XcbReply<xcb_get_property_reply_t> PropertyOf(xcb_get_property_cookie_t cookie) noexcept {
  return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(theState.connection, cookie, nullptr));
}

// A window that has gone meanwhile is described as an invisible one.
TopLevelWindow Describe(xcb_window_t window) noexcept {
  xcb_connection_t* const connection = theState.connection;
  const auto processCookie = xcb_get_property(connection, 0, window, theState.processAtom, XCB_ATOM_CARDINAL, 0, 1);
  const auto attributesCookie = xcb_get_window_attributes(connection, window);
  const auto sizeCookie = xcb_get_geometry(connection, window);
  const auto cornerCookie = xcb_translate_coordinates(connection, window, theState.screen->root, 0, 0);
  const auto process = PropertyOf(processCookie);
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
  const XcbReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, sizeCookie, nullptr));
  const XcbReply<xcb_translate_coordinates_reply_t> corner(
      xcb_translate_coordinates_reply(connection, cornerCookie, nullptr));
  if (!process || !attributes || !size || !corner) {
    return {};
  }
  const bool ofThisProcess =
      process->value_len == 1 &&
      *static_cast<const std::uint32_t*>(xcb_get_property_value(process.get())) == static_cast<std::uint32_t>(getpid());
  return {.ofThisProcess = ofThisProcess,
          .isOverlay = window == theState.window,
          .visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE,
          .client = {corner->dst_x, corner->dst_y, size->width, size->height}};
}

using Matches = bool (*)(const TopLevelWindow& window) noexcept;

std::optional<Area> FindAmong(const xcb_window_t* bottomFirst, std::uint32_t count, Matches matches) noexcept {
  while (count > 0) {
    const TopLevelWindow window = Describe(bottomFirst[--count]);
    if (matches(window)) {
      return window.client;
    }
  }
  return std::nullopt;
}

// A server that goes away must not end the host.
void IgnoreBrokenPipes() noexcept {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
}

}  // namespace

void RunOverlayWindow(const OverlayLook& look, const OverlayOwner& owner) noexcept {
  IgnoreBrokenPipes();
  int screen = 0;
  const XcbConnection connection(xcb_connect(nullptr, &screen));
  if (xcb_connection_has_error(connection.get()) != 0) {
    return;
  }
  theState = {.look = &look, .owner = owner, .connection = connection.get()};
  theState.screen = &ScreenOf(connection.get(), screen);
  theState.processAtom = AtomNamed(connection.get(), "_NET_WM_PID");
  theState.stackAtom = AtomNamed(connection.get(), "_NET_CLIENT_LIST_STACKING");
  if (OpenNearestFont()) {
    MakeWindow();
    RunEvents();
  }
}

std::optional<Area> FindTopLevelWindow(Matches matches) noexcept {
  // A window manager puts its own frames on the screen and keeps a list of what is in them.
  constexpr std::uint32_t kMostWindows = 4096;
  const xcb_window_t root = theState.screen->root;
  const auto managed =
      PropertyOf(xcb_get_property(theState.connection, 0, root, theState.stackAtom, XCB_ATOM_WINDOW, 0, kMostWindows));
  if (managed && managed->value_len > 0) {
    return FindAmong(static_cast<const xcb_window_t*>(xcb_get_property_value(managed.get())), managed->value_len,
                     matches);
  }
  const XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(theState.connection, xcb_query_tree(theState.connection, root), nullptr));
  return tree ? FindAmong(xcb_query_tree_children(tree.get()), tree->children_len, matches) : std::nullopt;
}

void PlaceOverlay(const Area& area) noexcept {
  const std::uint32_t values[] = {static_cast<std::uint32_t>(area.x), static_cast<std::uint32_t>(area.y),
                                  static_cast<std::uint32_t>(area.width), static_cast<std::uint32_t>(area.height),
                                  XCB_STACK_MODE_ABOVE};
  xcb_configure_window(theState.connection, theState.window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT |
                           XCB_CONFIG_WINDOW_STACK_MODE,
                       values);
}

void RedrawOverlay() noexcept {
  Draw();
}

}  // namespace platform
