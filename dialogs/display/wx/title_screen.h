// The title screen shown once at start-up: three pictures drawn by the
// program (title banner, a short explanation, a slope-and-wave diagram),
// the Start button and the check box "この画面は次回から表示しない", whose
// state goes into the settings store's skip-title flag on Start.
#pragma once

#include <array>
#include <functional>

#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxCheckBox;
class CSystemData;

class CDialogOpeningSelvora : public wxDialog {
 public:
  CDialogOpeningSelvora(wxWindow* parent, CSystemData& settings);

  // Set by the opener before the run; Start and Escape end the dialog only
  // when closing is allowed.
  bool m_bCanClose = false;

  wxCheckBox* SkipCheckBox() const { return m_skip; }
  // Start (OK): stores the check box into the skip-title flag.
  void Start();

  // The three pictures at their resource sizes (720x60, 1036x123, 1042x427).
  static std::array<wxBitmap, 3> MakePictures();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnCharHook(wxKeyEvent& event);

  CSystemData& m_settings;
  wxCheckBox* m_skip = nullptr;
  std::array<wxBitmap, 3> m_pictures;
  std::array<wxRect, 3> m_areas;
};

// The form view's title screen (controls/wx/form_view.h TitleScreen): runs
// the screen modally with closing allowed; true when it ended with Start.
std::function<bool(wxWindow*)> MakeTitleScreen(CSystemData& settings);
