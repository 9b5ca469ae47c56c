// The playback of a finished landslide run from the files in its result
// folder: frame by frame it rebuilds the moving and thickness surfaces of
// the document, loads the velocities, maxima and thickness of the frame
// into the interactive engine and drives the view as a live run does, so
// that the view's capture records the replay and the monitors show it.
#pragma once

#include <cstdint>

#include "engine/slide_host.h"

class COrbeckProperty;
class CSlideMovement;

// What the playback needs of the main frame besides a run's services.
class ISlidePlaybackHost : public ISlideHost {
 public:
  // Marks the document as calculating (or not) and refreshes the panes.
  virtual void SetCalculating(bool calculating) { (void)calculating; }
  virtual void SetDisplayMode(std::int32_t mode) { (void)mode; }
  virtual void SetRunToolbarState(std::int32_t running, std::int32_t kind) {
    (void)running;
    (void)kind;
  }
  // Sets the document's results-available flag.
  virtual void SetHasResults() {}
  // The document's ApplyFieldDrawSetting.
  virtual void ApplyFieldDrawSetting(std::int32_t contourMode) { (void)contourMode; }
};

// Replays the run whose files lie in the output settings' result folder of
// `property` (the case's simulation input). Returns when the replay ended,
// was stopped through the engine's stop flag, or could not start (a box
// says why). The case's inputs are put back afterwards, except for the
// terrain drawing settings. The number of frames shown is returned.
std::int32_t PlayLandslideResults(COrbeckProperty& property, ISlideDocument& doc,
                                  CSlideMovement& engine, ISlidePlaybackHost& host);
