// Effects on the lock-on camera. Worker thread.
#pragma once

#include "effects/effect.h"
#include "game/camera_block.h"

// A field of the camera block, and its value while no effect runs.
struct CameraField {
  game::HostAddress offset;
  float neutral;
};

namespace camera_field {
inline constexpr CameraField kDistance{game::kCameraDistance, 3.8F};
inline constexpr CameraField kHeight{game::kCameraHeight, 1.45F};
inline constexpr CameraField kFieldOfView{game::kCameraFieldOfView, 48.0F};
}  // namespace camera_field

// Sets one camera field to `value`.
struct CameraSetting {
  CameraField field;
  float value;

  bool Apply() const;
  bool Undo() const;
};

// Moves the camera to the player's eyes and makes the player invisible.
struct FirstPerson {
  DispatchResult Start() const;
  bool Apply() const;
  bool Undo() const;
};
