/*
 * Draws the slip-surface figures into wx windows. WxFigureCanvas carries out the figure drawer's
 * pen, brush, font and line calls on a wxDC, keeping each selected value so the previous one can
 * be handed back. CFigurePanel paints in two layers. The base painter runs only when the cached
 * bitmap is missing or the wrong size, and it draws into that bitmap. The overlay painter runs on
 * every paint and draws straight onto the window's DC, over the copied cache.
 */
#include "dialogs/slip/wx/figure_panel.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "controls/wx/control_helpers.h"

namespace {

// ColorRef keeps red in the low byte, green in the next and blue in the third, so 0x0000FF comes
// out as pure red.
wxColour ToWx(ColorRef c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

wxFont MakeFont(const FigureFont& f) {
  // Rounds tenths of a point to the nearest point, with a floor of 1: 95 gives 10, 90 gives 9 and
  // 4 gives 1.
  const int points = std::max(1, (f.tenthsOfPoint + 5) / 10);
  wxFont font(wxFontInfo(points)
                  .Family(f.mincho ? wxFONTFAMILY_ROMAN : wxFONTFAMILY_SWISS)
                  .FaceName(InstalledFaceName(f.mincho ? "MS Mincho" : "ＭＳ ゴシック")));
  // When the named face cannot be made, it falls back to a font of the same family and size with
  // no face name.
  if (!font.IsOk()) font = wxFont(wxFontInfo(points).Family(f.mincho ? wxFONTFAMILY_ROMAN : wxFONTFAMILY_SWISS));
  return font;
}

}  // namespace

// Sets the DC to match the canvas defaults, including the 9-point gothic font from m_font, so text
// drawn before any Select call looks the same as after one.
WxFigureCanvas::WxFigureCanvas(wxDC& dc) : m_dc(dc) {
  m_dc.SetPen(wxPen(*wxBLACK, 1));
  m_dc.SetBrush(*wxWHITE_BRUSH);
  m_dc.SetFont(MakeFont(m_font));
  m_dc.SetTextForeground(*wxBLACK);
  m_dc.SetBackgroundMode(wxTRANSPARENT);
}

FigurePen WxFigureCanvas::SelectPen(const FigurePen& pen) {
  const FigurePen old = m_pen;
  m_pen = pen;
  const wxPenStyle style = pen.style == FigurePenStyle::Dash  ? wxPENSTYLE_SHORT_DASH
                           : pen.style == FigurePenStyle::Dot ? wxPENSTYLE_DOT
                                                              : wxPENSTYLE_SOLID;
  // Width 0 is raised to 1. Dash maps to a short dash, Dot maps to a dot, and every other style is
  // solid.
  m_dc.SetPen(wxPen(ToWx(pen.color), std::max(pen.width, 1), style));
  return old;
}

FigureBrush WxFigureCanvas::SelectBrush(const FigureBrush& brush) {
  const FigureBrush old = m_brush;
  m_brush = brush;
  m_dc.SetBrush(brush.hollow ? *wxTRANSPARENT_BRUSH : wxBrush(ToWx(brush.color)));
  return old;
}

FigureFont WxFigureCanvas::SelectFont(const FigureFont& font) {
  const FigureFont old = m_font;
  m_font = font;
  m_dc.SetFont(MakeFont(font));
  return old;
}

ColorRef WxFigureCanvas::SetTextColor(ColorRef color) {
  const ColorRef old = m_textColor;
  m_textColor = color;
  m_dc.SetTextForeground(ToWx(color));
  return old;
}

// Only records the pen position. Each LineTo draws from it and moves it on, so a chain of LineTo
// calls draws a polyline.
void WxFigureCanvas::MoveTo(int x, int y) {
  m_x = x;
  m_y = y;
}

void WxFigureCanvas::LineTo(int x, int y) {
  m_dc.DrawLine(m_x, m_y, x, y);
  m_x = x;
  m_y = y;
}

void WxFigureCanvas::Rectangle(int left, int top, int right, int bottom) {
  // Converts the corners to a width and height of at least 1, so a zero-size or inverted rectangle
  // still draws something.
  m_dc.DrawRectangle(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
}

void WxFigureCanvas::TextOut(int x, int y, std::string_view text) {
  m_dc.DrawText(wxString::FromUTF8(text.data(), text.size()), x, y);
}

void WxFigureCanvas::GetTextExtent(std::string_view text, int& cx, int& cy) {
  wxCoord w = 0, h = 0;
  m_dc.GetTextExtent(wxString::FromUTF8(text.data(), text.size()), &w, &h);
  cx = w;
  cy = h;
}

CFigurePanel::CFigurePanel(wxWindow* parent, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_SIMPLE | wxFULL_REPAINT_ON_RESIZE) {
  // Paint-style background is what wxAutoBufferedPaintDC needs; the system never erases the
  // window, so it does not flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CFigurePanel::OnPaint, this);
  Bind(wxEVT_SIZE, &CFigurePanel::OnSize, this);
}

void CFigurePanel::DropCache() {
  m_cache = wxBitmap();
  Refresh(false);
}

void CFigurePanel::OnSize(wxSizeEvent& event) {
  m_cache = wxBitmap();
  Refresh(false);
  // Skip lets the default size handling go on after the cache is dropped.
  event.Skip();
}

void CFigurePanel::Render(wxDC& dc) {
  const wxSize size = GetClientSize();
  // An empty window returns before either painter runs and leaves the cache as it is.
  if (size.x <= 0 || size.y <= 0) return;
  m_figure.SetDeviceRect(0, 0, size.x, size.y);
  if (!m_cache.IsOk() || m_cache.GetWidth() != size.x || m_cache.GetHeight() != size.y) {
    m_cache = wxBitmap(size.x, size.y, 24);
    wxMemoryDC memory(m_cache);
    memory.SetBackground(*wxWHITE_BRUSH);
    memory.Clear();
    WxFigureCanvas canvas(memory);
    // The figure points at the canvas only while a painter runs and is reset to null afterwards,
    // so it never keeps a canvas that has gone out of scope.
    m_figure.m_pDC = &canvas;
    if (m_base) m_base(m_figure);
    m_figure.m_pDC = nullptr;
    // Deselecting the bitmap releases it from the memory DC before it is drawn.
    memory.SelectObject(wxNullBitmap);
  }
  dc.DrawBitmap(m_cache, 0, 0);
  WxFigureCanvas canvas(dc);
  m_figure.m_pDC = &canvas;
  if (m_overlay) m_overlay(m_figure);
  m_figure.m_pDC = nullptr;
}

void CFigurePanel::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  Render(dc);
}

wxBitmap CFigurePanel::Snapshot() {
  const wxSize size = GetClientSize();
  // Kept at least 1×1. For an empty window Render draws nothing into it.
  wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
  wxMemoryDC memory(bitmap);
  Render(memory);
  memory.SelectObject(wxNullBitmap);
  return bitmap;
}
