/*
 * A label that paints itself: the constructor makes a borderless control on the default GUI font,
 * and OnPaint fills the whole client area with the back colour, framed in black when m_bFrame is
 * set, then draws the label on one line, either through the toolkit's DrawLabel or, with
 * m_bMarkup, run by run from the exp_static layout helpers. The colour and font setters change
 * only the stored values, and only Enable calls Refresh, so a caller changing colour or font must
 * repaint the label itself.
 */
#include "controls/wx/exp_static.h"

#include <wx/dcbuffer.h>
#include <wx/dcscreen.h>

#include "controls/exp_static_rules.h"
#include "controls/wx/control_helpers.h"

CExpStatic::CExpStatic(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, long style)
    : m_crText(SystemColorRef(wxSYS_COLOUR_WINDOWTEXT)),
      m_crBack(SystemColorRef(wxSYS_COLOUR_BTNFACE)),
      m_style(style) {
  // The background style is set before Create, because some toolkit ports require that for a
  // paint-only background; the control then gets no erase events and OnPaint covers every pixel.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The alignment style is kept in m_style rather than passed on; full repaint on resize keeps the
  // centred or right-aligned text from being drawn only in the newly exposed strip.
  Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  SetLabel(label);
  m_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  m_faceName = m_font.GetFaceName().utf8_string();
  // This runs after the label and font are set, so a default size is taken from DoGetBestSize for
  // that text.
  SetInitialSize(size);
  Bind(wxEVT_PAINT, &CExpStatic::OnPaint, this);
}

wxSize CExpStatic::DoGetBestSize() const {
  wxClientDC dc(const_cast<CExpStatic*>(this));
  dc.SetFont(m_font);
  // The best size is the label's extent in m_font plus 2 pixels on each side.
  return dc.GetTextExtent(GetLabel()) + wxSize(4, 4);
}

bool CExpStatic::Enable(bool enable) {
  const bool changed = wxControl::Enable(enable);
  Refresh();
  return changed;
}

void CExpStatic::SetTextColor(ColorRef color) { m_crText = color; }
void CExpStatic::SetBackColor(ColorRef color) { m_crBack = color; }

void CExpStatic::UseDialogFont(wxWindow* window) {
  // A window without a font of its own leaves the label's font as it is.
  if (!window || !window->GetFont().IsOk()) return;
  m_font = window->GetFont();
  m_faceName = m_font.GetFaceName().utf8_string();
}

void CExpStatic::SetFontSize(int points) {
  // A screen that reports no pixels per inch falls back to 96.
  const int dpi = wxScreenDC().GetPPI().y;
  const int height = exp_static::FontHeightForPoints(points, dpi > 0 ? dpi : 96);
  // The height is negated before use, the same sign flip DrawMarkupText applies to
  // SmallFontHeight.
  m_font.SetPixelSize(wxSize(0, -height));
}

void CExpStatic::SetFontName(const std::string& name) {
  m_faceName = exp_static::FitFaceName(name);
  RebuildFont();
}

void CExpStatic::RebuildFont() {
  // The font is changed on a copy, so a face that SetFaceName refuses leaves m_font as it was,
  // while m_faceName keeps the requested name.
  wxFont font = m_font;
  if (font.SetFaceName(InstalledFaceName(m_faceName))) m_font = font;
}

void CExpStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  const wxRect rect(0, 0, size.x, size.y);
  dc.SetFont(m_font);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(IsEnabled() ? ToWxColour(m_crText) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  dc.SetBrush(wxBrush(ToWxColour(m_crBack)));
  // Without a frame, the rectangle only fills the background.
  dc.SetPen(m_bFrame ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);

  int flags = exp_static::kSingleLine;
  // Centring takes precedence when both horizontal flags are set.
  if (m_style & wxALIGN_CENTRE_HORIZONTAL)
    flags |= exp_static::kCenter;
  else if (m_style & wxALIGN_RIGHT)
    flags |= exp_static::kRight;
  if (m_style & wxALIGN_CENTRE_VERTICAL) flags |= exp_static::kVCenter;

  wxString text = GetLabel();
  // Drawing is on one line, so line breaks become spaces.
  text.Replace("\n", " ");
  if (m_bMarkup) {
    DrawMarkupText(dc, text, rect, flags);
    return;
  }
  int align = (flags & exp_static::kCenter)  ? wxALIGN_CENTRE_HORIZONTAL
              : (flags & exp_static::kRight) ? wxALIGN_RIGHT
                                             : wxALIGN_LEFT;
  align |= (flags & exp_static::kVCenter) ? wxALIGN_CENTRE_VERTICAL : wxALIGN_TOP;
  dc.DrawLabel(text, rect, align);
}

void CExpStatic::DrawMarkupText(wxDC& dc, const wxString& text, const wxRect& rect, int flags) {
  const auto runs = exp_static::SplitMarkup(text.utf8_string());
  std::vector<exp_static::Extent> extents;
  for (const auto& run : runs) {
    const wxSize e = dc.GetTextExtent(wxString::FromUTF8(run.text.c_str()));
    extents.push_back({e.x, e.y});
  }
  const auto placed =
      exp_static::LayoutMarkup(runs, extents, rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1,
                               rect.GetBottom() + 1, flags);
  wxFont small = m_font;
  const int pixels = m_font.GetPixelSize().y;
  // The smaller face is derived only from a positive pixel height; otherwise the sub- and
  // superscript runs use m_font unchanged.
  if (pixels > 0) small.SetPixelSize(wxSize(0, std::max(1, -exp_static::SmallFontHeight(-pixels))));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    dc.SetFont(runs[i].kind == exp_static::kNormal ? m_font : small);
    dc.DrawText(wxString::FromUTF8(runs[i].text.c_str()), placed[i].x, placed[i].y);
  }
  dc.SetFont(m_font);
}
