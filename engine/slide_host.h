// What the landslide engine asks of the program around it.
//
// The engine includes no GUI code. The 3D view and the main frame reach it
// through ISlideHost (redraw, status line, progress, message window, JPEG
// and AVI capture); the document through ISlideDocument (its surfaces and
// its output step range). Every operation of ISlideHost has an empty
// default, so a console tool or a test implements only what it watches.
#pragma once

#include <cstdint>
#include <string>

class CField;

class ISlideHost {
 public:
  virtual ~ISlideHost() = default;
  // Invalidates the whole 3D view (with erasing).
  virtual void InvalidateView() {}
  // Redraws the view and the open section dialog, updates the trigger
  // graph and pumps messages. With captureFrame set the view then saves
  // the JPEG frame and adds the AVI frame of the current step, as the
  // output settings and the document's output step range ask.
  virtual void RefreshInCalculation(bool captureFrame) { (void)captureFrame; }
  // Saves the current picture as the JPEG frame of the current step.
  virtual void SaveJpegFrame() {}
  // Starts the AVI recording of the view and adds its first frame.
  virtual void StartMovie() {}
  // Ends the AVI recording; harmless when none runs.
  virtual void EndMovie() {}
  // Status bar text and progress bar of the main frame; an empty text
  // clears both.
  virtual void ShowRunProgress(const std::string& text) { (void)text; }
  // Appends a row to the message window of a batch run (when it is open).
  virtual void AddMessageText(const std::string& text) { (void)text; }
  // Opens (when needed) and shows the trigger-factor graph in the given mode.
  virtual void ShowTriggerGraph(std::int32_t mode) { (void)mode; }
  virtual void UpdateTriggerGraph() {}
};

// The document as the engine uses it. COrbeckDoc implements it.
class ISlideDocument {
 public:
  virtual ~ISlideDocument() = default;
  // Surface 0 ground, 1 sliding surface, 3 moving surface, 4 thickness
  // after a run, 6 tsunami and section surface.
  virtual CField& GetField(int index) = 0;
  // Empties surfaces 3 to 6.
  virtual void ClearDerivedFields() = 0;
  // Whether the step lies in the output step range of the output settings.
  virtual bool IsOutputStep(std::int32_t step) const = 0;
};
