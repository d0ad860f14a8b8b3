// The lock-on camera. Worker thread.
#pragma once

#include "effects/effect.h"
#include "game/camera_block.h"

// One field of the camera block and the value it has when no effect runs.
struct CameraField {
  game::HostAddress offset;
  float neutral;
};

namespace camera_field {
inline constexpr CameraField kDistance{game::kCameraDistance, 3.8F};
inline constexpr CameraField kHeight{game::kCameraHeight, 1.45F};
inline constexpr CameraField kFieldOfView{game::kCameraFieldOfView, 48.0F};
}  // namespace camera_field

// One field has this value.
struct CameraSetting {
  CameraField field;
  float value;

  bool Apply() const;
  bool Undo() const;
};

// The camera is at the player's eyes, and the player is not drawn.
struct FirstPerson {
  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};
