#include "effects/camera.h"

#include "effects/motion.h"

namespace {

constexpr float kEyeHeight = 1.5F;
constexpr float kEyeDistance = 0.1F;
constexpr Invisibility kInvisibility;

bool Write(const CameraField& field, float value) noexcept {
  return game::write_camera_float(field.offset, value);
}

bool MoveToEyes() noexcept {
  return Write(camera_field::kHeight, kEyeHeight) && Write(camera_field::kDistance, kEyeDistance);
}

}  // namespace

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
  (void)kInvisibility.Apply();
  return DispatchResult::Applied;
}

bool FirstPerson::Apply() const {
  return MoveToEyes() && kInvisibility.Apply();
}

bool FirstPerson::Undo() const {
  return Write(camera_field::kHeight, camera_field::kHeight.neutral) &&
         Write(camera_field::kDistance, camera_field::kDistance.neutral) && kInvisibility.Undo();
}
