/*
 * Paints the colour button and the gradient box and handles their mouse and key input. The shapes
 * come from ComputeSwatch and ComputeGradientRows. A button tracks a press with mouse capture, and
 * a release inside opens the colour dialog. A confirmed colour is pushed into the tied box's stop
 * colours. Box and button hold raw pointers to each other, and each side's destructor or untie
 * step clears the other's link.
 */
#include "core/wx/color_controls.h"

#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

wxColour ToWx(ColorRef c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

ColorRef FromWx(const wxColour& c) { return MakeColorRef(c.Red(), c.Green(), c.Blue()); }

std::vector<wxPoint> ToWx(const std::vector<SwatchPoint>& points) {
  std::vector<wxPoint> out;
  out.reserve(points.size());
  for (const SwatchPoint& p : points) out.emplace_back(p.x, p.y);
  return out;
}

SwatchRect ClientItemRect(const wxWindow& w) {
  const wxSize s = w.GetClientSize();
  return {0, 0, s.GetWidth(), s.GetHeight()};
}

// The custom colours of the colour dialog, kept for the whole session.
wxColourData& SessionColourData() {
  // A function-local static, so the dialog's custom colours stay between openings for the rest of
  // the process.
  static wxColourData data;
  return data;
}

}  // namespace

// ---- CColorButton ------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CColorButton, wxControl)
  EVT_PAINT(CColorButton::OnPaint)
  EVT_LEFT_DOWN(CColorButton::OnLeftDown)
  EVT_LEFT_DCLICK(CColorButton::OnLeftDown)
  EVT_LEFT_UP(CColorButton::OnLeftUp)
  EVT_MOTION(CColorButton::OnMotion)
  EVT_MOUSE_CAPTURE_LOST(CColorButton::OnCaptureLost)
  EVT_KEY_UP(CColorButton::OnKeyUp)
wxEND_EVENT_TABLE()

CColorButton::CColorButton(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long windowStyle) {
  Create(parent, id, pos, size, windowStyle);
}

CColorButton::~CColorButton() {
  // Clears every slot of the box that still points at this button, so the box keeps no dangling
  // pointer.
  if (box != nullptr) box->ForgetButton(this);
}

bool CColorButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                          const wxSize& size, long windowStyle) {
  // Full repaint on resize, because the swatch shape is computed from the whole client rectangle.
  if (!wxControl::Create(parent, id, pos, size, windowStyle | wxFULL_REPAINT_ON_RESIZE))
    return false;
  SetInitialSize(size);
  return true;
}

void CColorButton::OnClicked() {
  wxColourData& data = SessionColourData();
  data.SetColour(ToWx(color));
  data.SetChooseFull(false);
  wxColourDialog dialog(wxGetTopLevelParent(this), &data);
  if (dialog.ShowModal() != wxID_OK) return;
  data = dialog.GetColourData();  // keeps the custom colours for the next time
  TakeChosenColor(FromWx(data.GetColour()));
}

void CColorButton::TakeChosenColor(ColorRef chosen) {
  color = chosen;
  if (box != nullptr) {
    box->TakeButtonColors();
    box->Refresh(true);
  }
  Refresh(true);
}

void CColorButton::DrawItem(wxDC& dc, SwatchRect rect, bool pressed, bool disabled) const {
  const SwatchDrawing d = ComputeSwatch(style, rect, pressed, disabled);
  // The changers restore the DC's pen and brush on return. The fill polygon gets a black outline,
  // and each polyline then draws with its own pen; a polyline with fewer than two points draws
  // nothing.
  wxDCPenChanger penChanger(dc, *wxBLACK_PEN);
  wxDCBrushChanger brushChanger(dc, wxBrush(ToWx(color)));
  if (!d.fill.empty()) {
    const std::vector<wxPoint> polygon = ToWx(d.fill);
    dc.DrawPolygon(static_cast<int>(polygon.size()), polygon.data());
  }
  for (const SwatchPolyline& line : d.lines) {
    dc.SetPen(wxPen(ToWx(line.pen.color), line.pen.width));
    for (std::size_t i = 1; i < line.points.size(); ++i) {
      dc.DrawLine(line.points[i - 1].x, line.points[i - 1].y, line.points[i].x,
                  line.points[i].y);
    }
  }
}

void CColorButton::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DrawItem(dc, ClientItemRect(*this), m_pressed, !IsEnabled());
}

void CColorButton::OnLeftDown(wxMouseEvent&) {
  // Double clicks are routed here too, so a quick second click still presses the button.
  if (!IsEnabled()) return;
  SetFocus();
  // Capture makes the release arrive even when it happens outside the control.
  if (!HasCapture()) CaptureMouse();
  m_tracking = true;
  m_pressed = true;
  Refresh(true);
}

void CColorButton::OnMotion(wxMouseEvent& event) {
  if (!m_tracking) return;
  const bool inside = GetClientRect().Contains(event.GetPosition());
  // While tracking, the pressed look follows whether the pointer is inside.
  if (inside != m_pressed) {
    m_pressed = inside;
    Refresh(true);
  }
}

void CColorButton::OnLeftUp(wxMouseEvent& event) {
  if (!m_tracking) return;
  m_tracking = false;
  // Capture is released and the button repainted unpressed before OnClicked opens the modal
  // dialog.
  if (HasCapture()) ReleaseMouse();
  const bool clicked = GetClientRect().Contains(event.GetPosition());
  m_pressed = false;
  Refresh(true);
  if (clicked) OnClicked();
}

void CColorButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // Losing capture ends tracking without a click.
  m_tracking = false;
  m_pressed = false;
  Refresh(true);
}

void CColorButton::OnKeyUp(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_SPACE && IsEnabled()) {
    OnClicked();
    return;
  }
  // Other keys go on to the parent's handlers.
  event.Skip();
}

// ---- CSmoothColorBox -------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CSmoothColorBox, wxControl)
  EVT_PAINT(CSmoothColorBox::OnPaint)
wxEND_EVENT_TABLE()

CSmoothColorBox::CSmoothColorBox()
    : m_stopColors(5, MakeColorRef(255, 255, 255)) {
  // Stop colours and stop buttons always hold m_stopCount entries, starting at five white stops
  // with no buttons.
  m_stopButtons.assign(5, nullptr);
}

CSmoothColorBox::CSmoothColorBox(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long windowStyle)
    : CSmoothColorBox() {
  Create(parent, id, pos, size, windowStyle);
}

CSmoothColorBox::~CSmoothColorBox() {
  // The buttons belong to the dialog; only their link back is cut.
  for (CColorButton* button : m_stopButtons)
    if (button != nullptr && button->box == this) button->box = nullptr;
  m_stopButtons.clear();
  m_stopColors.clear();
}

bool CSmoothColorBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long windowStyle) {
  if (!wxControl::Create(parent, id, pos, size, windowStyle | wxFULL_REPAINT_ON_RESIZE))
    return false;
  SetInitialSize(size);
  return true;
}

void CSmoothColorBox::SetStopCount(int n) {
  if (n == m_stopCount) return;
  // A negative n gives no stops.
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  m_stopCount = static_cast<int>(count);
  std::vector<CColorButton*> dropped;
  if (m_stopButtons.size() > count)
    dropped.assign(m_stopButtons.begin() + static_cast<std::ptrdiff_t>(count), m_stopButtons.end());
  m_stopColors.resize(count, MakeColorRef(255, 255, 255));
  m_stopButtons.resize(count, nullptr);
  for (CColorButton* button : dropped) UntieIfUnused(button);
}

void CSmoothColorBox::UntieIfUnused(CColorButton* button) {
  // A button that edits none of the stops any more must not keep a link to
  // this box, which may go away before it.
  if (button == nullptr || button->box != this) return;
  if (std::find(m_stopButtons.begin(), m_stopButtons.end(), button) == m_stopButtons.end())
    button->box = nullptr;
}

void CSmoothColorBox::SetColorButton(int index, CColorButton* button) {
  if (index < 0 || index >= m_stopCount) return;
  CColorButton* previous = m_stopButtons[static_cast<std::size_t>(index)];
  m_stopButtons[static_cast<std::size_t>(index)] = button;
  // The replaced button loses its link only when no other stop here still uses it.
  UntieIfUnused(previous);
  if (button != nullptr) {
    // A button edits the stops of one box at a time.
    if (button->box != nullptr && button->box != this) button->box->ForgetButton(button);
    button->box = this;
  }
}

void CSmoothColorBox::SetButtonColor(int index, ColorRef color) {
  CColorButton* button = GetStopButton(index);
  // The stop colour changes only on a later TakeButtonColors.
  if (button != nullptr) button->color = color;
}

void CSmoothColorBox::TakeButtonColors() {
  for (std::size_t i = 0; i < m_stopButtons.size(); ++i)
    if (m_stopButtons[i] != nullptr) m_stopColors[i] = m_stopButtons[i]->color;
}

ColorRef CSmoothColorBox::GetStopColor(int index) const {
  // An index out of range gives 0.
  if (index < 0 || index >= m_stopCount) return 0;
  return m_stopColors[static_cast<std::size_t>(index)];
}

CColorButton* CSmoothColorBox::GetStopButton(int index) const {
  if (index < 0 || index >= m_stopCount) return nullptr;
  return m_stopButtons[static_cast<std::size_t>(index)];
}

void CSmoothColorBox::ForgetButton(CColorButton* button) {
  // Clears every slot holding the button, not just the first.
  for (CColorButton*& b : m_stopButtons)
    if (b == button) b = nullptr;
}

void CSmoothColorBox::DrawItem(wxDC& dc, SwatchRect rect) const {
  // With a transparent pen, each row rectangle fills exactly its pixels, adding no outline.
  wxDCPenChanger penChanger(dc, *wxTRANSPARENT_PEN);
  wxDCBrushChanger brushChanger(dc, *wxWHITE_BRUSH);
  // Each row is one pixel high and spans left up to (not including) right,
  // the pixels that a one-pixel line from (left, y) to (right, y) covers.
  for (const GradientRow& row : ComputeGradientRows(rect, m_stopColors)) {
    dc.SetBrush(wxBrush(ToWx(row.color)));
    dc.DrawRectangle(rect.left, row.y, rect.right - rect.left, 1);
  }
}

void CSmoothColorBox::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  DrawItem(dc, ClientItemRect(*this));
}
