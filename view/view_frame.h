// What the 3D view needs of the main frame. The frame implements it (its
// IFrameMessageSink part takes FrameMessage::DataModified and the other private
// messages); tests record.
#pragma once

#include <cstdint>
#include <string>

#include "controls/frame_messages.h"

class IViewFrame : public IFrameMessageSink {
 public:
  // The application title: the caption of the view's message boxes.
  virtual std::string GetAppTitle() const = 0;
  // Status bar text with the run's progress; an empty text clears both.
  virtual void ShowRunProgress(const std::string& text) = 0;
  // Stores the document's display mode, refreshes the panes and the view.
  virtual void SetDisplayMode(std::int32_t mode) = 0;
  // The system setting STOP_MOUSEMOVE: no mouse navigation during a run.
  virtual bool IsMouseStoppedDuringRun() const { return false; }
};
