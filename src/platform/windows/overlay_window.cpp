#include "platform/overlay_window.h"

#include <windows.h>

namespace platform {
namespace {

constexpr UINT_PTR kTimer = 1;

struct State {
  const OverlayLook* look = nullptr;
  OverlayOwner owner = {};
  HWND window = nullptr;
};

// The overlay's thread only.
constinit State theState;

COLORREF NumberOf(Colour colour) noexcept {
  return RGB(colour.red, colour.green, colour.blue);
}

HFONT MakeFont(const OverlayLook& look) noexcept {
  return CreateFontA(look.fontHeight, 0, 0, 0, look.fontWeight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN,
                     look.fontName);
}

void DrawOwnersText(HDC context, RECT area) noexcept {
  const OverlayLook& look = *theState.look;
  const HFONT font = MakeFont(look);
  const HGDIOBJ previous = SelectObject(context, font);
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, NumberOf(look.text));
  area.left += look.marginX;
  area.right -= look.marginX;
  area.top += look.marginTop;
  const std::string text = theState.owner.text();
  DrawTextA(context, text.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(context, previous);
  DeleteObject(font);
}

void Paint(HWND window) noexcept {
  PAINTSTRUCT painting;
  const HDC context = BeginPaint(window, &painting);
  RECT area;
  GetClientRect(window, &area);
  const HBRUSH background = CreateSolidBrush(NumberOf(theState.look->background));
  FillRect(context, &area, background);
  DeleteObject(background);
  DrawOwnersText(context, area);
  EndPaint(window, &painting);
}

LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wide, LPARAM length) noexcept {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_TIMER:
      if (wide == kTimer) {
        theState.owner.tick();
      }
      return 0;
    case WM_CLOSE:
      return 0;  // asked of every window of the process, by one who would end it: that is for the game to decide
    default:
      return DefWindowProcA(window, message, wide, length);
  }
}

HWND MakeWindow(const OverlayLook& look) noexcept {
  WNDCLASSA description = {};
  description.lpfnWndProc = &Answer;
  description.hInstance = GetModuleHandleA(nullptr);
  description.lpszClassName = look.className;
  if (RegisterClassA(&description) == 0) {
    return nullptr;
  }
  constexpr DWORD kAboveAllAndOutOfTheWay =
      WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;
  return CreateWindowExA(kAboveAllAndOutOfTheWay, look.className, "", WS_POPUP, look.area.x, look.area.y,
                         look.area.width, look.area.height, nullptr, nullptr, description.hInstance, nullptr);
}

TopLevelWindow Describe(HWND window) noexcept {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT client = {};
  GetClientRect(window, &client);
  POINT corner = {0, 0};
  ClientToScreen(window, &corner);
  return {.ofThisProcess = process == GetCurrentProcessId(),
          .isOverlay = window == theState.window,
          .visible = IsWindowVisible(window) != FALSE,
          .client = {static_cast<int>(corner.x), static_cast<int>(corner.y), static_cast<int>(client.right),
                     static_cast<int>(client.bottom)}};
}

struct Search {
  bool (*matches)(const TopLevelWindow& window) noexcept;
  std::optional<Area> found;
};

BOOL CALLBACK Look(HWND window, LPARAM parameter) noexcept {
  auto& search = *reinterpret_cast<Search*>(parameter);
  const TopLevelWindow description = Describe(window);
  if (!search.matches(description)) {
    return TRUE;
  }
  search.found = description.client;
  return FALSE;
}

}  // namespace

void RunOverlayWindow(const OverlayLook& look, const OverlayOwner& owner) noexcept {
  theState = {&look, owner, nullptr};
  theState.window = MakeWindow(look);
  if (theState.window == nullptr) {
    return;
  }
  SetLayeredWindowAttributes(theState.window, 0, look.alpha, LWA_ALPHA);
  ShowWindow(theState.window, SW_SHOWNOACTIVATE);
  SetTimer(theState.window, kTimer, look.tickMs, nullptr);
  for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

std::optional<Area> FindTopLevelWindow(bool (*matches)(const TopLevelWindow& window) noexcept) noexcept {
  Search search{matches, std::nullopt};
  EnumWindows(&Look, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PlaceOverlay(const Area& area) noexcept {
  SetWindowPos(theState.window, HWND_TOPMOST, area.x, area.y, area.width, area.height, SWP_NOACTIVATE);
}

void RedrawOverlay() noexcept {
  InvalidateRect(theState.window, nullptr, FALSE);
}

}  // namespace platform
