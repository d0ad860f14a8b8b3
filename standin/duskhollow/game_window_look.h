// How the host's window looks, on either system.
#pragma once

#include "standin/duskhollow/game_window.h"

namespace standin {

inline constexpr char kWindowName[] = "Duskhollow";
inline constexpr WindowArea kWindowAtFirst = {100, 100, 800, 450};
inline constexpr unsigned char kWindowColour[] = {52, 68, 92};  // red, green, blue

}  // namespace standin
