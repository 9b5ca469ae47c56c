// CExpStatic: the program's label, with its own text colour, background
// colour and font, and two optional looks: a framed label (m_bFrame) and a
// label whose text carries superscript and subscript markup (m_bMarkup,
// "m{^3}", "H{_2}O"). It always paints itself, off-screen.
#pragma once

#include <string>

#include <wx/control.h>

#include "core/color.h"

class CExpStatic : public wxControl {
 public:
  // style: wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL or wxALIGN_RIGHT, plus
  // wxALIGN_CENTRE_VERTICAL for vertical centring.
  CExpStatic(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxALIGN_LEFT);

  void SetTextColor(ColorRef color);
  void SetBackColor(ColorRef color);
  // Takes the window's font as a whole (face, size, weight).
  void UseDialogFont(wxWindow* window);
  // The size in points (the face stays).
  void SetFontSize(int points);
  // The face (a name longer than 31 code page 932 bytes is cut there; the
  // Japanese dialog faces map to the installed Japanese face).
  void SetFontName(const std::string& name);

  ColorRef GetTextColor() const { return m_crText; }
  ColorRef GetBackColor() const { return m_crBack; }
  const std::string& GetFontName() const { return m_faceName; }
  const wxFont& GetLabelFont() const { return m_font; }

  bool m_bFrame = false;
  bool m_bMarkup = false;

  bool AcceptsFocus() const override { return false; }
  bool Enable(bool enable = true) override;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnPaint(wxPaintEvent& event);
  void DrawMarkupText(wxDC& dc, const wxString& text, const wxRect& rect, int flags);
  void RebuildFont();

  ColorRef m_crText;
  ColorRef m_crBack;
  wxFont m_font;
  std::string m_faceName;
  long m_style;
};
