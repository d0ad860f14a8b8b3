#include "standin/duskhollow/system.h"

#include <windows.h>

#include <atomic>
#include <future>
#include <thread>

namespace standin {
namespace {

struct State {
  std::atomic<HWND> window = nullptr;
  std::atomic<unsigned> clicks = 0;
  std::atomic<unsigned> keys = 0;
};

constinit State theState;

constexpr char kName[] = "Duskhollow";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr WindowArea kInitialArea = {100, 100, 800, 450};

LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wide, LPARAM length) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ++theState.clicks;
      return 0;
    case WM_KEYDOWN:
      ++theState.keys;
      return 0;
    case WM_CLOSE:
      return 0;  // closing the window does nothing: only the console ends the host
    default:
      return DefWindowProcA(window, message, wide, length);
  }
}

RECT WithFrame(const WindowArea& client) {
  RECT frame = {client.x, client.y, client.x + client.width, client.y + client.height};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  return frame;
}

HWND MakeWindow() {
  WNDCLASSA description = {};
  description.lpfnWndProc = &Answer;
  description.hInstance = GetModuleHandleA(nullptr);
  description.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  description.hbrBackground = CreateSolidBrush(RGB(52, 68, 92));
  description.lpszClassName = kName;
  if (RegisterClassA(&description) == 0) {
    return nullptr;
  }
  const RECT frame = WithFrame(kInitialArea);
  return CreateWindowExA(0, kName, kName, kStyle | WS_VISIBLE, frame.left, frame.top, frame.right - frame.left,
                         frame.bottom - frame.top, nullptr, nullptr, description.hInstance, nullptr);
}

// Opens the window and runs its message loop. Sets `ready` to 0, or to the system's error code on failure.
void RunWindow(std::promise<DWORD> ready) {
  const HWND window = MakeWindow();
  theState.window = window;
  ready.set_value(window != nullptr ? 0 : GetLastError());
  if (window == nullptr) {
    return;
  }
  for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

bool LoadBridgeLibrary(const std::filesystem::path& path, std::string& error) {
  // An absolute path, since LoadLibrary searches the system's folders for a bare file name.
  if (LoadLibraryW(std::filesystem::absolute(path).c_str()) != nullptr) {
    return true;
  }
  error = path.string() + ": Windows error " + std::to_string(GetLastError());
  return false;
}

bool OpenGameWindow(std::string& error) {
  std::promise<DWORD> ready;
  std::future<DWORD> answer = ready.get_future();
  std::thread(&RunWindow, std::move(ready)).detach();
  if (const DWORD reason = answer.get(); reason != 0) {
    error = "no window: Windows error " + std::to_string(reason);
    return false;
  }
  return true;
}

std::optional<WindowState> GameWindowState() {
  const HWND window = theState.window;
  RECT client;
  POINT corner = {0, 0};
  if (window == nullptr || GetClientRect(window, &client) == 0 || ClientToScreen(window, &corner) == 0) {
    return std::nullopt;
  }
  return WindowState{{static_cast<int>(corner.x), static_cast<int>(corner.y), static_cast<int>(client.right),
                      static_cast<int>(client.bottom)},
                     theState.clicks,
                     theState.keys};
}

bool MoveGameWindow(const WindowArea& client) {
  const HWND window = theState.window;
  const RECT frame = WithFrame(client);
  return window != nullptr && SetWindowPos(window, nullptr, frame.left, frame.top, frame.right - frame.left,
                                           frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

}  // namespace standin
