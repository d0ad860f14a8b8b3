#include "effects/camera.h"

#include "effects/player_flags.h"

namespace {

constexpr float kEyeHeight = 1.5F;
constexpr float kEyeDistance = 0.1F;

bool Write(const CameraField& field, float value) noexcept {
  return game::write_camera_float(field.offset, value);
}

bool MoveToEyes() noexcept {
  return Write(camera_field::kHeight, kEyeHeight) && Write(camera_field::kDistance, kEyeDistance);
}

}  // namespace

DispatchResult CameraSetting::Start() const {
  return AppliedIf(Apply());
}

bool CameraSetting::Apply() const {
  return Write(field, value);
}

bool CameraSetting::Undo() const {
  return Write(field, field.neutral);
}

DispatchResult FirstPerson::Start() const {
  if (!MoveToEyes()) {
    return DispatchResult::Failed;
  }
  (void)SetPlayerFlag(kDrawn, false);
  return DispatchResult::Applied;
}

bool FirstPerson::Apply() const {
  return MoveToEyes() && SetPlayerFlag(kDrawn, false);
}

bool FirstPerson::Undo() const {
  return Write(camera_field::kHeight, camera_field::kHeight.neutral) &&
         Write(camera_field::kDistance, camera_field::kDistance.neutral) && SetPlayerFlag(kDrawn, true);
}
