// CPaneDrawDlg: the lower pane of the left form view with the display
// options of the 3D view. It changes no setting itself: each click sends
// one message to the main frame, which stores the value and redraws. The
// controls carry their dialog ids as window ids (8141 axes ... 8164
// sliding surface, 8140 reset view). A pane lower than its controls
// scrolls vertically.
#pragma once

#include <array>

#include <wx/scrolwin.h>

#include "controls/frame_messages.h"
#include "controls/pane_draw_rules.h"

class COrbeckProperty;
class CExpStatic;
class wxButton;
class wxCheckBox;
class wxRadioButton;

class CPaneDrawDlg : public wxScrolledWindow {
 public:
  static constexpr int kIdAxes = 8141, kIdGrid = 8142, kIdContour = 8143, kId2D = 8144;
  static constexpr int kIdUnstable = 8151, kIdPlane = 8152, kIdStatic = 8153;
  static constexpr int kIdLayerGround = 8163, kIdLayerSlide = 8164;
  static constexpr int kIdMassSphere = 8160, kIdMassNormal = 8161, kIdMassMesh = 8162;
  static constexpr int kIdResetView = 8140, kIdCaption = 8150;

  CPaneDrawDlg(wxWindow* parent, IFrameMessageSink& frame);

  // Every check box and radio button from the settings; sends nothing.
  void SetChecksFromSettings(const COrbeckProperty& property);
  // Enables the options that the display mode allows.
  void EnableControls(int displayMode, const COrbeckProperty& property);

 private:
  void OnCheck(pane_draw::Control control, wxCheckBox* box);
  void OnRadio(pane_draw::Control control);
  void Send(pane_draw::Control control, bool checked);
  void OnSize(wxSizeEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void BindRadio(wxRadioButton* radio, pane_draw::Control control);

  IFrameMessageSink& m_frame;
  wxCheckBox* m_chkAxes = nullptr;
  wxCheckBox* m_chkGrid = nullptr;
  wxCheckBox* m_chkContour = nullptr;
  wxCheckBox* m_chk2D = nullptr;
  wxCheckBox* m_chkUnstable = nullptr;
  wxCheckBox* m_chkPlane = nullptr;
  wxCheckBox* m_chkStatic = nullptr;
  std::array<wxRadioButton*, 2> m_rdoLayer{};
  std::array<wxRadioButton*, 3> m_rdoMass{};
  CExpStatic* m_stCaption = nullptr;
  bool m_radioChanged = false;
};
