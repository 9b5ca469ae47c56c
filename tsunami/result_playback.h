// The result display of analysis modes 1 and 2: the solver's snapshots
// played back step by step in the 3D view, with the step and time, the
// maximum wave height, pacing, pause and stop. Runs on the user-interface
// thread and pumps messages while it plays, so the Pause, Restart and Stop
// commands reach the movement's flags. No window code.
#pragma once

#include <cstdint>
#include <string>

#include "engine/slide_playback.h"

class COrbeckProperty;
class CTsunamiDisplayHost;
class CTsunamiMovement;

class ITsunamiPlaybackHost : public ISlidePlaybackHost {
 public:
  // Milliseconds of a steady clock.
  virtual std::uint64_t TickCount() const;
  // Lets waiting events through, waiting at most `ms` for one.
  virtual void Wait(int ms);
  virtual void PumpMessages();
  virtual void RefreshPanes() {}
  // Each snapshot file the playback looks for, and whether it was read.
  virtual void SnapshotLookedUp(std::int32_t step, bool read) {
    (void)step;
    (void)read;
  }
};

struct TsunamiPlaybackRequest {
  std::int32_t analysisMode = 2;
  COrbeckProperty* property = nullptr;
  CTsunamiDisplayHost* document = nullptr;
  CTsunamiMovement* tsunami = nullptr;
  std::string caption;
  // How long the first snapshot may take to appear (ms).
  int firstFileTimeoutMs = 20000;
};

// The step text of step s: "Step : s  Time : ..." (hours style or seconds).
std::string TsunamiStepText(std::int32_t step, double dt, bool hoursStyle);
// The maximum text from the mesh's levels.
std::string TsunamiMaxText(const class CTsunamiMesh& mesh);

// Plays the results; returns the number of steps shown (0 when refused).
std::int32_t PlayTsunamiResults(const TsunamiPlaybackRequest& request, ITsunamiPlaybackHost& host);
