#include "overlay/overlay.h"

#include <windows.h>

#include <mutex>
#include <new>

#include "platform/threads.h"
#include "support/config.h"
#include "support/log.h"
#include "support/no_destructor.h"

namespace {

constexpr char kClassName[] = "dhks_debug_overlay";
constexpr int kInset = 10;  // from the top left corner of the game's client area, in pixels
constexpr int kWidth = 430;
constexpr int kHeight = 48;
constexpr UINT_PTR kTimer = 1;
constexpr UINT kTimerMilliseconds = 250;

// Smaller windows are splash screens and the like, not the game's main window.
constexpr int kMinGameWidth = 320;
constexpr int kMinGameHeight = 240;

std::mutex OverlayTextMutex;

std::string& OverlayText() {
  static NoDestructor<std::string> text("DHKS bridge starting...");
  return *text;
}

// Set once, and used only by the overlay's thread.
constinit HWND overlayWindow = nullptr;

struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindGameWindow(HWND window, LPARAM parameter) noexcept {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  RECT client = {};
  GetClientRect(window, &client);
  if (process != search.process || window == overlayWindow || IsWindowVisible(window) == FALSE ||
      client.right < kMinGameWidth || client.bottom < kMinGameHeight) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

void FollowGameWindow() noexcept {
  WindowSearch search = {GetCurrentProcessId(), nullptr};
  EnumWindows(&FindGameWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) {
    return;
  }
  POINT corner = {0, 0};
  ClientToScreen(search.found, &corner);
  SetWindowPos(overlayWindow, HWND_TOPMOST, corner.x + kInset, corner.y + kInset, kWidth, kHeight, SWP_NOACTIVATE);
}

void PaintOverlay(HWND window) noexcept {
  PAINTSTRUCT painting;
  const HDC context = BeginPaint(window, &painting);
  RECT area;
  GetClientRect(window, &area);
  const HBRUSH background = CreateSolidBrush(RGB(12, 12, 16));
  FillRect(context, &area, background);
  DeleteObject(background);

  const HFONT font = CreateFontA(15, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, "Consolas");
  const HGDIOBJ previousFont = SelectObject(context, font);
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, RGB(140, 235, 140));
  area.left += 8;
  area.right -= 8;
  area.top += 6;
  DrawTextA(context, CopyOverlayText().c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(context, previousFont);
  DeleteObject(font);
  EndPaint(window, &painting);
}

LRESULT CALLBACK OverlayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_PAINT:
      PaintOverlay(window);
      return 0;
    case WM_TIMER:
      if (wParam == kTimer) {
        FollowGameWindow();
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_CLOSE:
      return 0;  // ignored: a request to end the process goes to every window, and only the game should obey it
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND CreateOverlayWindow() noexcept {
  WNDCLASSA description = {};
  description.lpfnWndProc = &OverlayWndProc;
  description.hInstance = GetModuleHandleA(nullptr);
  description.lpszClassName = kClassName;
  if (RegisterClassA(&description) == 0) {
    return nullptr;
  }
  constexpr DWORD kExtendedStyle =
      WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;
  return CreateWindowExA(kExtendedStyle, kClassName, "", WS_POPUP, kInset, kInset, kWidth, kHeight, nullptr, nullptr,
                         description.hInstance, nullptr);
}

// Runs the window for the life of the process. Returns at once if the window can't be created.
void OverlayThreadMain() noexcept {
  overlayWindow = CreateOverlayWindow();
  if (overlayWindow == nullptr) {
    return;
  }
  constexpr BYTE kAlpha = 200;
  SetLayeredWindowAttributes(overlayWindow, 0, kAlpha, LWA_ALPHA);
  ShowWindow(overlayWindow, SW_SHOWNOACTIVATE);
  SetTimer(overlayWindow, kTimer, kTimerMilliseconds, nullptr);
  for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

void StartOverlay() {
  if (BridgeConfig::Overlay() && !platform::StartDetached(&OverlayThreadMain)) {
    Log::Write(LogLevel::Error, "start-up: the overlay thread can't be started");
  }
}

void SetOverlayText(const char* text) {
  const std::lock_guard hold(OverlayTextMutex);
  OverlayText() = text != nullptr ? text : "";
}

std::string CopyOverlayText() noexcept {
  try {
    const std::lock_guard hold(OverlayTextMutex);
    return OverlayText();
  } catch (const std::bad_alloc&) {
    return {};
  }
}
