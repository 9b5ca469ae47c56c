/*
 * Connects the toolkit-independent resize manager to wx. Each control gets an adapter that reads
 * and sets its rectangle in parent coordinates, and the host itself is the parent that repaints
 * areas. Init records the dialog's present rectangle as the set-up size and sets its size limits;
 * each later size event runs Apply, which hands the new rectangle to the manager.
 */
#include "controls/wx/resize_manage_wx.h"

#include <wx/window.h>

namespace {

class WxResizeWindow : public IResizeWindow {
 public:
  explicit WxResizeWindow(wxWindow* w) : m_window(w) {}
  ResizeRect GetRectInParent() const override {
    const wxRect r = m_window->GetRect();
    // wxRect holds a width and a height, while the rules use right and bottom edges: x 10 with
    // width 50 becomes left 10, right 60.
    return {r.x, r.y, r.x + r.width, r.y + r.height};
  }
  void MoveTo(const ResizeRect& r) override {
    m_window->SetSize(r.left, r.top, r.Width(), r.Height());
    m_window->Refresh();
  }
  void Invalidate() override { m_window->Refresh(true); }

 private:
  wxWindow* m_window;
};

}  // namespace

ResizeSize DialogUnitsToPixels(wxWindow* dialog, int cx, int cy) {
  const wxSize px = dialog->ConvertDialogToPixels(wxSize(cx, cy));
  return {px.x, px.y};
}

CResizeHost::CResizeHost(wxWindow* dialog) : m_dialog(dialog) {
  m_dialog->Bind(wxEVT_SIZE, &CResizeHost::OnSize, this);
}

CResizeHost::~CResizeHost() { m_dialog->Unbind(wxEVT_SIZE, &CResizeHost::OnSize, this); }

void CResizeHost::Init(ResizeSize minTrack, ResizeSize maxTrack) {
  const wxRect r = m_dialog->GetRect();
  m_manage.Init({r.x, r.y, r.x + r.width, r.y + r.height}, minTrack, maxTrack);
  m_dialog->SetSizeHints(wxSize(minTrack.cx, minTrack.cy), wxSize(maxTrack.cx, maxTrack.cy));
}

IResizeWindow* CResizeHost::Adapter(wxWindow* control) {
  // One adapter per control, kept for the host's lifetime; adding the same control again reuses
  // its adapter.
  auto& slot = m_adapters[control];
  if (!slot) slot = std::make_unique<WxResizeWindow>(control);
  return slot.get();
}

void CResizeHost::Add(wxWindow* control, bool moveX, bool moveY, bool sizeX, bool sizeY, bool repaint) {
  if (!control) return;
  m_manage.Add(this, Adapter(control), moveX, moveY, sizeX, sizeY, repaint);
}

void CResizeHost::Apply() {
  const wxRect r = m_dialog->GetRect();
  m_manage.Resize({r.x, r.y, r.x + r.width, r.y + r.height});
}

void CResizeHost::InvalidateRect(const ResizeRect& rect) {
  m_dialog->RefreshRect(wxRect(rect.left, rect.top, rect.Width(), rect.Height()), true);
}

void CResizeHost::OnSize(wxSizeEvent& event) {
  event.Skip();
  Apply();
}
