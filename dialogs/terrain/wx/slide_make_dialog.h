// "すべり面作成手段": the choice between the ellipsoid sections (0) and the
// cut-and-fill settings (1), and the ground page's button that starts the
// chosen editor.
#pragma once

#include <wx/dialog.h>

class COrbeckDoc;
class IViewFrame;
class COrbeckViewCore;
class wxRadioButton;

class CDialogSlideMake : public wxDialog {
 public:
  explicit CDialogSlideMake(wxWindow* parent);
  // OK: the index of the checked radio (the later one wins), -1 with none.
  void OnOK();
  int m_nMethod = -1;
  wxRadioButton* m_ellipse = nullptr;
  wxRadioButton* m_fill = nullptr;
};

// Runs the choice; way 0 opens the ellipsoid editor through the view, way
// 1 the cut-and-fill dialog, after whose OK the open mesh editor shows the
// case again. Cancel starts nothing.
void RunSlideMakeChoice(wxWindow* parent, COrbeckDoc& doc, COrbeckViewCore& view, IViewFrame& frame);
