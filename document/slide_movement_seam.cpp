/*
 * Holds one process-wide hook table in a function-local static, read by every getter and by the
 * deleter.
 */
#include "document/slide_movement_seam.h"

namespace {
SlideMovementHooks& Hooks() {
  static SlideMovementHooks hooks;
  return hooks;
}
}  // namespace

SlideMovementHooks SetSlideMovementHooks(SlideMovementHooks hooks) {
  // Copied before being overwritten, so a caller can reinstall it later.
  SlideMovementHooks previous = Hooks();
  Hooks() = hooks;
  return previous;
}

const SlideMovementHooks& GetSlideMovementHooks() { return Hooks(); }

void SlideMovementDeleter::operator()(CSlideMovement* movement) const {
  if (movement != nullptr && Hooks().destroy != nullptr) Hooks().destroy(movement);
}
