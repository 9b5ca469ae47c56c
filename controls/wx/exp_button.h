// CExpButton: the program's own push button, painted by itself in one of
// nine styles (seven painted faces, a centred and a stretched bitmap), with
// a checked look, a mouse-over look that the owner switches, and an option
// that makes a double click count as a second click. A click sends the
// ordinary wxEVT_BUTTON command to the parent.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

#include "controls/exp_button_rules.h"

class wxDC;

class CExpButton : public wxControl {
 public:
  // `multiLine`: the caption breaks at its line breaks (the multi-line
  // button style).
  CExpButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, bool multiLine = false);

  void SetGreyStyle();
  void SetBlueStyle();
  // Style 8 with the normal and the pressed bitmap.
  void SetBitmaps(const wxBitmap& normal, const wxBitmap& pressed, bool toggle);
  // The bitmap of styles 7 and 8 while the button is disabled.
  void SetDisabledBitmap(const wxBitmap& disabled);
  // Selects any of the styles 0 to 8 (styles 1, 4, 5, 6 and 7 have no
  // preset).
  void SetDrawStyle(int style, bool redraw = true);
  void SetToggle(bool toggle) { m_state.m_bToggle = toggle; }

  void SetCheck(int state);
  int GetCheck() const { return m_state.m_bChecked ? 1 : 0; }
  void SetHover(bool hover);
  bool GetHover() const { return m_state.m_bHover; }
  void SetTextColor(ColorRef color, bool redraw = true);
  void SetFaceColor(ColorRef color, bool redraw = true);
  void SetFaceColor2(ColorRef color, bool redraw = true);
  void SetActiveFaceColor(ColorRef color, bool redraw = true);
  void SetActiveFaceColor2(ColorRef color, bool redraw = true);
  void SetEdgeColors(int red, int green, int blue, bool redraw = true);
  void SetAlignment(int hAlign, int vAlign);

  const CExpButtonState& State() const { return m_state; }
  bool IsPressed() const { return m_pressed; }

  bool AcceptsFocus() const override { return IsEnabled(); }
  bool Enable(bool enable = true) override;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void SendClick();
  void Press();

  void Paint(wxDC& dc);
  void DrawStandard(wxDC& dc, const exp_button::Rect& r, bool pressed, bool enabled);
  void DrawTab(wxDC& dc, const exp_button::Rect& r, bool pressed, bool enabled);
  void DrawGradient(wxDC& dc, const exp_button::Rect& r, bool pressed, bool enabled);
  void DrawFlat(wxDC& dc, const exp_button::Rect& r, bool pressed, bool enabled);
  void DrawSlant(wxDC& dc, const exp_button::Rect& r, bool pressed, bool enabled, bool lamp);
  void DrawGradientFrame(wxDC& dc, const exp_button::Rect& r, bool pressed, bool enabled);
  void DrawBitmapFace(wxDC& dc, const exp_button::Rect& r, bool pressed, bool stretch);
  void DrawButtonText(wxDC& dc, const wxString& text, const exp_button::Rect& r, bool enabled);
  void DrawEdge(wxDC& dc, exp_button::Edge edge, const exp_button::Rect& r, ColorRef color);

  CExpButtonState m_state;
  bool m_multiLine = false;
  bool m_pressed = false;   // the mouse is down inside the button
  bool m_tracking = false;  // the mouse went down on the button
  wxBitmap m_bmpNormal, m_bmpPressed, m_bmpDisabled;
};
