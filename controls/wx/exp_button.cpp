/*
 * Implements a push button that paints itself, on wxWidgets. The constructor binds the paint,
 * mouse and key handlers. Mouse-down captures the mouse and marks the button as tracking and
 * pressed. Motion keeps the pressed look in step with whether the pointer is inside, and mouse-up
 * releases the capture, may flip the checked flag and sends wxEVT_BUTTON. Painting goes through a
 * buffered DC into Paint, which clears to the parent's colour and dispatches on
 * m_state.m_nDrawStyle to one Draw* method that finishes with DrawButtonText. Colours, flags,
 * alignment and style all live in m_state, which the setters change.
 */
#include "controls/wx/exp_button.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "controls/wx/control_helpers.h"

using namespace exp_button;

namespace {

// Fills with no outline; a zero or negative width or height draws nothing, so empty DrawEdge spans
// and a zero-sized client area are skipped.
void FillRect(wxDC& dc, int x, int y, int w, int h, ColorRef color) {
  if (w <= 0 || h <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(color)));
  dc.DrawRectangle(x, y, w, h);
}

// Draws a closed polygon with a one-pixel outline and a solid fill; the polygon closes from the
// last point back to the first.
void DrawShape(wxDC& dc, const std::vector<Point>& points, ColorRef outline, ColorRef fill) {
  std::vector<wxPoint> pts;
  for (const auto& p : points) pts.emplace_back(p.x, p.y);
  dc.SetPen(wxPen(ToWxColour(outline), 1));
  dc.SetBrush(wxBrush(ToWxColour(fill)));
  dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
}

void Gradient(wxDC& dc, const Rect& r, ColorRef top, ColorRef bottom) {
  // A vertical blend from `top` at the top edge to `bottom` at the bottom.
  dc.GradientFillLinear(wxRect(r.left, r.top, r.Width(), r.Height()), ToWxColour(top), ToWxColour(bottom),
                        wxSOUTH);
}

}  // namespace

CExpButton::CExpButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size, bool multiLine)
    : m_state(ButtonSystemColors()), m_multiLine(multiLine) {
  // The paint handler covers the whole client area itself, which wxAutoBufferedPaintDC relies on;
  // wx requires this style to be set before Create.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Every layout here depends on the client size, so a resize must repaint the whole face and not
  // just the newly exposed strip.
  Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  SetLabel(label);
  // With wxDefaultSize, this falls back to DoGetBestSize for the missing dimensions.
  SetInitialSize(size);
  Bind(wxEVT_PAINT, &CExpButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CExpButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CExpButton::OnLeftDClick, this);
  Bind(wxEVT_LEFT_UP, &CExpButton::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CExpButton::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CExpButton::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &CExpButton::OnKeyDown, this);
}

wxSize CExpButton::DoGetBestSize() const {
  // wxClientDC takes a non-const window, hence the cast in this const method.
  wxClientDC dc(const_cast<CExpButton*>(this));
  dc.SetFont(GetFont());
  const wxSize text = dc.GetMultiLineTextExtent(GetLabel());
  // Adds 16 px of width and 10 px of height around the caption; a 60x13 label gives 76x23. The
  // extent counts every line of a multi-line label.
  return wxSize(text.x + 16, text.y + 10);
}

// wxControl::Enable returns true only when the state really changed, so an unchanged call causes
// no repaint.
bool CExpButton::Enable(bool enable) {
  const bool changed = wxControl::Enable(enable);
  if (changed) Refresh();
  return changed;
}

// These two setters change colours in m_state without repainting.
void CExpButton::SetGreyStyle() { m_state.SetGreyStyle(); }
void CExpButton::SetBlueStyle() { m_state.SetBlueStyle(); }

// Switches to the stretched-bitmap style and drops any disabled bitmap, so SetDisabledBitmap must
// come after this call. There is no repaint.
void CExpButton::SetBitmaps(const wxBitmap& normal, const wxBitmap& pressed, bool toggle) {
  m_state.m_nDrawStyle = kStretchedBitmap;
  m_state.m_bHasDisabledBitmap = false;
  m_state.m_bToggle = toggle;
  m_bmpNormal = normal;
  m_bmpPressed = pressed;
}

void CExpButton::SetDisabledBitmap(const wxBitmap& disabled) {
  m_bmpDisabled = disabled;
  // An invalid bitmap turns off the disabled-bitmap choice in DrawBitmapFace.
  m_state.m_bHasDisabledBitmap = disabled.IsOk();
}

void CExpButton::SetDrawStyle(int style, bool redraw) {
  // The value is not checked; an unknown style leaves only the background fill from Paint.
  m_state.m_nDrawStyle = style;
  if (redraw) Refresh(false);
}

void CExpButton::SetCheck(int state) {
  // Any non-zero state counts as checked, and GetCheck reports it back as 1.
  m_state.m_bChecked = state != 0;
  Refresh(false);
}

void CExpButton::SetHover(bool hover) {
  // Returns early when nothing changed, so repeated hover updates do not queue repaints.
  if (hover == m_state.m_bHover) return;
  m_state.m_bHover = hover;
  Refresh();
}

void CExpButton::SetTextColor(ColorRef color, bool redraw) {
  m_state.m_crText = color;
  if (redraw) Refresh(false);
}
void CExpButton::SetFaceColor(ColorRef color, bool redraw) {
  m_state.m_crFace1 = color;
  if (redraw) Refresh(false);
}
void CExpButton::SetFaceColor2(ColorRef color, bool redraw) {
  m_state.m_crFace2 = color;
  if (redraw) Refresh(false);
}
void CExpButton::SetActiveFaceColor(ColorRef color, bool redraw) {
  m_state.m_crActiveFace1 = color;
  if (redraw) Refresh(false);
}
void CExpButton::SetActiveFaceColor2(ColorRef color, bool redraw) {
  m_state.m_crActiveFace2 = color;
  if (redraw) Refresh(false);
}
void CExpButton::SetEdgeColors(int red, int green, int blue, bool redraw) {
  m_state.SetEdgeColors(red, green, blue);
  if (redraw) Refresh(false);
}
void CExpButton::SetAlignment(int hAlign, int vAlign) {
  // DrawButtonText tests these values against kCenter/kRight and kVCenter/kBottom; any other value
  // means left or top.
  m_state.m_nHAlign = hAlign;
  m_state.m_nVAlign = vAlign;
  Refresh(false);
}

// Mouse and keyboard --------------------------------------------------------

void CExpButton::Press() {
  // Disabled buttons ignore presses. Capturing makes the release reach OnLeftUp even outside the
  // button. wx stacks captures and OnLeftUp releases only once, so a second capture is avoided.
  if (!IsEnabled()) return;
  if (!HasCapture()) CaptureMouse();
  m_tracking = true;
  m_pressed = true;
  Refresh(false);
}

void CExpButton::OnLeftDown(wxMouseEvent&) {
  // AcceptsFocus is IsEnabled, so only an enabled button takes focus.
  if (AcceptsFocus()) SetFocus();
  Press();
}

void CExpButton::OnLeftDClick(wxMouseEvent&) {
  // With the toggle option a quick second click is a click; without it the
  // double click is swallowed.
  if (m_state.m_bToggle) Press();
}

void CExpButton::OnMotion(wxMouseEvent& event) {
  // Motion matters only after a press began on this button.
  if (!m_tracking) return;
  const bool inside = GetClientRect().Contains(event.GetPosition());
  // Repaints only when the pointer crosses the edge, not on every move.
  if (inside != m_pressed) {
    m_pressed = inside;
    Refresh(false);
  }
}

void CExpButton::OnLeftUp(wxMouseEvent& event) {
  // The capture is released first and the flags are cleared before the click, so a click handler
  // sees an idle button.
  if (HasCapture()) ReleaseMouse();
  const bool wasTracking = m_tracking;
  m_tracking = false;
  m_pressed = false;
  const bool inside = GetClientRect().Contains(event.GetPosition());
  // Only the standard and centred-bitmap styles flip m_bChecked on a toggle release; other styles
  // keep whatever SetCheck set.
  if (inside && m_state.m_bToggle &&
      (m_state.m_nDrawStyle == kStandard || m_state.m_nDrawStyle == kCenteredBitmap))
    m_state.m_bChecked = !m_state.m_bChecked;
  Refresh(false);
  // A click needs both a press that began here and a release inside; a press dragged out and
  // released outside sends nothing.
  if (wasTracking && inside) SendClick();
}

void CExpButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Losing capture cancels the press without a click.
  m_tracking = false;
  m_pressed = false;
  Refresh(false);
}

void CExpButton::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Space, Enter and keypad Enter click at once on key-down, with no pressed look; other keys are
  // skipped so default handling such as focus navigation still runs.
  if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    SendClick();
    return;
  }
  event.Skip();
}

void CExpButton::SendClick() {
  // A disabled button sends nothing. The command event is handled here first and then propagates
  // to the parent.
  if (!IsEnabled()) return;
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  ProcessWindowEvent(click);
}

// Painting ------------------------------------------------------------------

void CExpButton::OnPaint(wxPaintEvent&) {
  // Draws into an off-screen buffer and copies it to the window at once, avoiding flicker.
  wxAutoBufferedPaintDC dc(this);
  Paint(dc);
}

void CExpButton::Paint(wxDC& dc) {
  const wxSize size = GetClientSize();
  const Rect r{0, 0, size.x, size.y};
  // What a face does not cover shows the parent's background.
  const wxWindow* parent = GetParent();
  // Without a parent, the system button-face colour is used.
  FillRect(dc, 0, 0, size.x, size.y,
           FromWxColour(parent ? parent->GetBackgroundColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.SetFont(GetFont());
  const bool enabled = IsEnabled();
  switch (m_state.m_nDrawStyle) {
    case kStandard:
      // Standard and tab faces show the sunken look while checked; the other painted faces read
      // m_bChecked themselves.
      DrawStandard(dc, r, m_pressed || m_state.m_bChecked, enabled);
      break;
    case kTab:
      DrawTab(dc, r, m_pressed || m_state.m_bChecked, enabled);
      break;
    case kGradient:
      DrawGradient(dc, r, m_pressed, enabled);
      break;
    case kFlat:
      DrawFlat(dc, r, m_pressed, enabled);
      break;
    case kSlant:
      DrawSlant(dc, r, m_pressed, enabled, false);
      break;
    case kSlantLamp:
      DrawSlant(dc, r, m_pressed, enabled, true);
      break;
    case kGradientFrame:
      DrawGradientFrame(dc, r, m_pressed, enabled);
      break;
    case kCenteredBitmap:
      DrawBitmapFace(dc, r, m_pressed, false);
      break;
    case kStretchedBitmap:
      DrawBitmapFace(dc, r, m_pressed, true);
      break;
    default:
      break;  // an unknown style paints nothing
  }
}

void CExpButton::DrawEdge(wxDC& dc, Edge edge, const Rect& r, ColorRef color) {
  // PolylineSpans gives spans with inclusive end points, hence the +1: a span from x 0 to 9 on one
  // row fills a 10x1 rectangle.
  for (const Span& s : PolylineSpans(EdgePolyline(edge, r)))
    FillRect(dc, s.x0, s.y0, s.x1 - s.x0 + 1, s.y1 - s.y0 + 1, color);
}

void CExpButton::DrawStandard(wxDC& dc, const Rect& r, bool pressed, bool enabled) {
  const auto& s = m_state;
  FillRect(dc, r.left, r.top, r.Width(), r.Height(), s.m_crFace1);
  // Raised: dark bottom-right and light top-left edges. Pressed swaps them, so the face looks
  // sunken.
  if (!pressed) {
    DrawEdge(dc, Edge::OuterBottomRight, r, s.m_crDarkShadow);
    DrawEdge(dc, Edge::InnerBottomRight, r, s.m_crShadow);
    DrawEdge(dc, Edge::OuterTopLeft, r, s.m_crLight);
    DrawEdge(dc, Edge::InnerTopLeft, r, s.m_crHighlight);
  } else {
    DrawEdge(dc, Edge::OuterBottomRight, r, s.m_crHighlight);
    DrawEdge(dc, Edge::InnerBottomRight, r, s.m_crLight);
    DrawEdge(dc, Edge::OuterTopLeft, r, s.m_crShadow);
    DrawEdge(dc, Edge::InnerTopLeft, r, s.m_crDarkShadow);
  }
  DrawButtonText(dc, GetLabel(), CaptionRect(kStandard, r, pressed), enabled);
  // The dotted focus frame sits 4 px inside; an 80x24 button gets a 72x16 frame at (4,4).
  if (HasFocus()) {
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r.left + 4, r.top + 4, r.Width() - 8, r.Height() - 8);
  }
}

void CExpButton::DrawTab(wxDC& dc, const Rect& r, bool pressed, bool enabled) {
  const auto& s = m_state;
  FillRect(dc, r.left, r.top, r.Width(), r.Height(), SystemColorRef(wxSYS_COLOUR_BTNFACE));
  // Two copies of the tab shape, one pixel apart: shrunk keeps the top-left corner, and moved is
  // shifted one pixel right and down. The copy drawn second lies on top.
  const Rect shrunk{r.left, r.top, r.right - 1, r.bottom - 1};
  const Rect moved{r.left + 1, r.top + 1, r.right, r.bottom};
  // Raised draws the dark shadow down-right under the face; pressed puts the active face on the
  // shifted copy, so it appears to sink by one pixel.
  if (!pressed) {
    DrawShape(dc, TabShape(moved), s.m_crDarkShadow, s.m_crDarkShadow);
    DrawShape(dc, TabShape(shrunk), s.m_crShadow, s.m_crFace1);
  } else {
    DrawShape(dc, TabShape(shrunk), s.m_crDarkShadow, s.m_crShadow);
    DrawShape(dc, TabShape(moved), s.m_crShadow, s.m_crActiveFace1);
  }
  DrawButtonText(dc, GetLabel(), CaptionRect(kTab, r, pressed), enabled);
  if (HasFocus()) {
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r.left + 4, r.top + 4, r.Width() - 8, r.Height() - 8);
  }
}

void CExpButton::DrawGradient(wxDC& dc, const Rect& r, bool pressed, bool enabled) {
  const auto& s = m_state;
  // A checked button uses the active pair of gradient colours; pressing only swaps the two outer
  // edge colours.
  if (s.m_bChecked)
    Gradient(dc, r, s.m_crActiveFace1, s.m_crActiveFace2);
  else
    Gradient(dc, r, s.m_crFace1, s.m_crFace2);
  DrawEdge(dc, Edge::OuterBottomRight, r, pressed ? s.m_crLight : s.m_crShadow);
  DrawEdge(dc, Edge::OuterTopLeft, r, pressed ? s.m_crShadow : s.m_crLight);
  DrawButtonText(dc, GetLabel(), CaptionRect(kGradient, r, pressed), enabled);
}

void CExpButton::DrawFlat(wxDC& dc, const Rect& r, bool pressed, bool enabled) {
  auto& s = m_state;
  // This changes state during painting: a press clears the hover look and queues another paint, so
  // a pressed flat button shows its plain face.
  if (pressed && s.m_bHover) {
    s.m_bHover = false;
    Refresh();
  }
  // Disabled uses the highlight colour, hover uses active face 2, and otherwise face 1.
  const ColorRef face = !enabled ? s.m_crHighlight : s.m_bHover ? s.m_crActiveFace2 : s.m_crFace1;
  FillRect(dc, r.left, r.top, r.Width(), r.Height(), face);
  // Checked adds two inner rings in face colour 2 inside the outer frame.
  if (s.m_bChecked) {
    for (Edge e : {Edge::InnerBottomRight, Edge::InnerTopLeft, Edge::SecondInnerBottomRight,
                   Edge::SecondInnerTopLeft})
      DrawEdge(dc, e, r, s.m_crFace2);
  }
  const ColorRef frame = enabled ? s.m_crFace2 : s.m_crDarkShadow;
  DrawEdge(dc, Edge::OuterBottomRight, r, frame);
  DrawEdge(dc, Edge::OuterTopLeft, r, frame);
  DrawButtonText(dc, GetLabel(), CaptionRect(kFlat, r, pressed), enabled);
}

void CExpButton::DrawSlant(wxDC& dc, const Rect& r, bool pressed, bool enabled, bool lamp) {
  const auto& s = m_state;
  // The fill follows the checked flag, while the outline and top-left edge colours follow pressed.
  const ColorRef fill = s.m_bChecked ? s.m_crActiveFace1 : s.m_crFace1;
  DrawShape(dc, SlantShape(r), pressed ? s.m_crLight : s.m_crShadow, fill);
  DrawEdge(dc, Edge::OuterTopLeft, r, pressed ? s.m_crShadow : s.m_crLight);
  // The lamp is a dark frame from x+3 to x+11 with an inner lit area from x+4 to x+10, coloured by
  // hover; with r.left 0 it spans x 3 to 11.
  if (lamp) {
    DrawShape(dc, {{r.left + 3, r.bottom - 4}, {r.left + 3, r.top + 3}, {r.left + 11, r.top + 3},
                   {r.left + 11, r.bottom - 4}},
              s.m_crDarkShadow, fill);
    DrawShape(dc, {{r.left + 4, r.bottom - 5}, {r.left + 4, r.top + 4}, {r.left + 10, r.top + 4},
                   {r.left + 10, r.bottom - 5}},
              s.m_crHighlight, s.m_bHover ? s.m_crActiveFace2 : s.m_crFace2);
  }
  DrawButtonText(dc, GetLabel(), CaptionRect(lamp ? kSlantLamp : kSlant, r, pressed), enabled);
}

void CExpButton::DrawGradientFrame(wxDC& dc, const Rect& r, bool pressed, bool enabled) {
  const auto& s = m_state;
  Gradient(dc, r, s.m_crFace1, s.m_crFace2);
  // Unlike DrawGradient, the face colours never change here; checked adds highlight rings instead.
  if (s.m_bChecked) {
    for (Edge e : {Edge::InnerBottomRight, Edge::InnerTopLeft, Edge::SecondInnerBottomRight,
                   Edge::SecondInnerTopLeft})
      DrawEdge(dc, e, r, s.m_crHighlight);
  }
  DrawEdge(dc, Edge::OuterBottomRight, r, pressed ? s.m_crLight : s.m_crShadow);
  DrawEdge(dc, Edge::OuterTopLeft, r, pressed ? s.m_crShadow : s.m_crLight);
  DrawButtonText(dc, GetLabel(), CaptionRect(kGradientFrame, r, pressed), enabled);
}

void CExpButton::DrawBitmapFace(wxDC& dc, const Rect& r, bool pressed, bool stretch) {
  const wxBitmap* bmp = &m_bmpNormal;
  // The disabled bitmap wins only when one was given; otherwise pressed or checked shows the
  // pressed bitmap.
  if (m_state.m_bHasDisabledBitmap && !IsEnabled())
    bmp = &m_bmpDisabled;
  else if (pressed || m_state.m_bChecked)
    bmp = &m_bmpPressed;
  // An invalid or empty bitmap leaves just the background fill.
  if (!bmp->IsOk() || bmp->GetWidth() <= 0 || bmp->GetHeight() <= 0) return;
  if (stretch) {
    const wxSize size = GetSize();
    if (size.x <= 0 || size.y <= 0) return;
    // The bitmap is rescaled to the full window size on every paint.
    const wxImage scaled = bmp->ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), 0, 0);
    return;
  }
  // CenteredBitmap gives the destination point, the source offset and the size to copy.
  const BitmapPlacement p = CenteredBitmap(r, bmp->GetWidth(), bmp->GetHeight());
  wxMemoryDC mem;
  mem.SelectObjectAsSource(*bmp);
  dc.Blit(p.dstX, p.dstY, p.width, p.height, &mem, p.srcX, p.srcY);
  // Deselects the bitmap so the memory DC no longer holds it.
  mem.SelectObject(wxNullBitmap);
}

void CExpButton::DrawButtonText(wxDC& dc, const wxString& label, const Rect& r, bool enabled) {
  wxString text = label;
  int align = 0;
  // Horizontal alignment applies in both caption modes.
  align |= m_state.m_nHAlign == kCenter ? wxALIGN_CENTER_HORIZONTAL
           : m_state.m_nHAlign == kRight ? wxALIGN_RIGHT
                                         : wxALIGN_LEFT;
  wxRect rect(r.left, r.top, r.Width(), r.Height());
  if (!m_multiLine) {
    // In single-line mode, line breaks become spaces and wx aligns vertically.
    text.Replace("\n", " ");
    align |= m_state.m_nVAlign == kVCenter ? wxALIGN_CENTER_VERTICAL
             : m_state.m_nVAlign == kBottom ? wxALIGN_BOTTOM
                                            : wxALIGN_TOP;
  } else {
    // Several lines: the rectangle moves by the height of one line.
    const int cy = dc.GetTextExtent(text).y;
    if (m_state.m_nVAlign == kVCenter) {
      // With cy 13, the rectangle starts 6 px lower and is 6 px shorter.
      rect.y += cy / 2;
      rect.height -= cy / 2;
    } else if (m_state.m_nVAlign == kBottom) {
      // Bottom alignment shrinks the rectangle to cy pixels ending at r.bottom.
      rect.y = r.bottom - cy;
      rect.height = cy;
    }
    align |= wxALIGN_TOP;
  }
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Disabled text is embossed: a light copy one pixel down and right, then the shadow copy drawn
  // over it.
  if (enabled) {
    dc.SetTextForeground(ToWxColour(m_state.m_crText));
    dc.DrawLabel(text, rect, align);
  } else {
    dc.SetTextForeground(ToWxColour(m_state.m_crLight));
    dc.DrawLabel(text, wxRect(rect.x + 1, rect.y + 1, rect.width, rect.height), align);
    dc.SetTextForeground(ToWxColour(m_state.m_crShadow));
    dc.DrawLabel(text, rect, align);
  }
}
