// Colour controls of the display and colour dialogs: CColorButton, a
// bevelled colour swatch that opens the colour dialog when clicked, and
// CSmoothColorBox, a vertical gradient through equally spaced stops whose
// colours can be tied to colour buttons. The shapes come from
// core/color_swatch.h; these classes only paint them and handle the mouse.
#pragma once

#include <wx/control.h>
#include <wx/dc.h>

#include <vector>

#include "core/color.h"
#include "core/color_swatch.h"

class CSmoothColorBox;

class CColorButton : public wxControl {
 public:
  CColorButton() = default;
  CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long windowStyle = wxBORDER_NONE);
  ~CColorButton() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long windowStyle = wxBORDER_NONE);

  // Opens the colour dialog on the current colour and, when the user
  // confirms, takes the chosen colour (TakeChosenColor). Cancelling
  // changes nothing.
  void OnClicked();
  // What a confirmed choice does: the colour becomes `chosen`; a tied box
  // takes the colours of all its stop buttons and is repainted; then the
  // button is repainted.
  void TakeChosenColor(ColorRef chosen);
  // Paints the swatch into the rectangle.
  void DrawItem(wxDC& dc, SwatchRect rect, bool pressed, bool disabled) const;

  // 0: wedge swatch; any other value: hexagon swatch.
  int style = 0;
  ColorRef color = MakeColorRef(255, 255, 255);
  // The gradient box whose stop this button edits (not owned); set by
  // CSmoothColorBox::SetColorButton.
  CSmoothColorBox* box = nullptr;

 protected:
  wxSize DoGetBestSize() const override { return FromDIP(wxSize(24, 16)); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKeyUp(wxKeyEvent& event);

  bool m_tracking = false;  // the left button went down on the control
  bool m_pressed = false;   // drawn pressed: tracking and the mouse is inside

  wxDECLARE_EVENT_TABLE();
};

// The box's list of stop buttons; it owns nothing it points to.
class CColorButtonAry : public std::vector<CColorButton*> {};

class CSmoothColorBox : public wxControl {
 public:
  CSmoothColorBox();
  CSmoothColorBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long windowStyle = wxBORDER_NONE);
  ~CSmoothColorBox() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long windowStyle = wxBORDER_NONE);

  // Resizes to n stops: existing stops keep colour and button, dropped
  // stops vanish from the end, new stops are white without a button.
  void SetStopCount(int n);
  // Ties the button to stop `index` (0 <= index < n; otherwise nothing).
  void SetColorButton(int index, CColorButton* button);
  // Sets the colour of the button tied to the stop; nothing is repainted
  // and the stop colours stay as they are.
  void SetButtonColor(int index, ColorRef color);
  // Copies every tied button's colour into the stop colours.
  void TakeButtonColors();
  // Paints the gradient into the rectangle.
  void DrawItem(wxDC& dc, SwatchRect rect) const;

  int GetStopCount() const { return m_stopCount; }
  ColorRef GetStopColor(int index) const;
  CColorButton* GetStopButton(int index) const;

  // Called by a tied button that is being destroyed.
  void ForgetButton(CColorButton* button);

 protected:
  wxSize DoGetBestSize() const override { return FromDIP(wxSize(24, 80)); }

 private:
  void OnPaint(wxPaintEvent& event);
  void UntieIfUnused(CColorButton* button);

  int m_stopCount = 5;
  std::vector<ColorRef> m_stopColors;
  CColorButtonAry m_stopButtons;

  wxDECLARE_EVENT_TABLE();
};
