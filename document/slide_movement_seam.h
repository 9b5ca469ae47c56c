// The seam between the document and the landslide engine.
//
// The document owns two engines (the interactive run and the batch run) but
// must build and test without the engine library. It therefore holds them
// through this handle: the engine library installs the hooks once (before
// the document is created), and a document made without them simply has no
// engines (GetMovement() answers null).
#pragma once

#include <cstdint>
#include <memory>

class CSlideMovement;
class COrbeckDoc;

struct SlideMovementHooks {
  // A new engine for the document; may answer null.
  CSlideMovement* (*create)(COrbeckDoc& document) = nullptr;
  // Resets the engine with its per-mesh arrays freed and deletes it.
  void (*destroy)(CSlideMovement* movement) = nullptr;
  // Resets the engine (arrays freed) and binds it to the document, its
  // simulation input and the main view.
  void (*attach)(CSlideMovement* movement, COrbeckDoc& document) = nullptr;
  // Runs the simulation to its end; false when it could not be carried out.
  bool (*run)(CSlideMovement* movement) = nullptr;
  // Takes the document's current inputs into a running engine.
  void (*refreshInputs)(CSlideMovement* movement) = nullptr;
  // The engine's current step.
  std::int32_t (*currentStep)(const CSlideMovement* movement) = nullptr;
  // Maximum speed reached at mesh (column, row), rows counted from the
  // south edge; 0 without results.
  double (*maxSpeedAt)(const CSlideMovement* movement, std::int32_t column,
                       std::int32_t row) = nullptr;
};

// Installs the hooks used by documents created afterwards; returns the
// previous ones.
SlideMovementHooks SetSlideMovementHooks(SlideMovementHooks hooks);
const SlideMovementHooks& GetSlideMovementHooks();

struct SlideMovementDeleter {
  void operator()(CSlideMovement* movement) const;
};
using SlideMovementPtr = std::unique_ptr<CSlideMovement, SlideMovementDeleter>;
