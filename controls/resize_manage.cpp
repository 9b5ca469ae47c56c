/*
 * Keeps one resize rule per child control, each holding the control's rectangle from its own Init
 * and which edges follow the dialog. Resize measures the size change against the rectangle given
 * to CResizeManage::Init and passes it to every rule. Each rule places its control from its
 * recorded rectangle, so changes never add up across calls.
 */
#include "controls/resize_manage.h"

#include <stdexcept>

void CResizeCtrl::Init(IResizeParent* parent, IResizeWindow* ctrl, bool moveX, bool moveY, bool sizeX,
                       bool sizeY, bool repaint) {
  m_pParent = parent;
  m_pCtrl = ctrl;
  m_bMoveX = moveX;
  m_bMoveY = moveY;
  m_bSizeX = sizeX;
  m_bSizeY = sizeY;
  m_bRepaint = repaint;
  // A null control records an empty rectangle, and Apply then returns at once.
  m_rcOrg = ctrl ? ctrl->GetRectInParent() : ResizeRect{};
}

void CResizeCtrl::Apply(int dx, int dy) {
  if (!m_pCtrl) return;
  const int x = m_rcOrg.left + (m_bMoveX ? dx : 0);
  const int y = m_rcOrg.top + (m_bMoveY ? dy : 0);
  const int w = m_rcOrg.Width() + (m_bSizeX ? dx : 0);
  const int h = m_rcOrg.Height() + (m_bSizeY ? dy : 0);
  const ResizeRect old = m_bRepaint ? m_pCtrl->GetRectInParent() : ResizeRect{};
  m_pCtrl->MoveTo({x, y, x + w, y + h});
  if (!m_bRepaint) {
    m_pCtrl->Invalidate();
    return;
  }
  const ResizeRect now = m_pCtrl->GetRectInParent();
  // A control shrinking from 200 to 150 wide invalidates its old rectangle and validates the new
  // one, leaving only the 50 pixel strip to repaint.
  if (m_pParent && (now.Width() < old.Width() || now.Height() < old.Height())) {
    // Repaint only the strip that the control gave up.
    m_pParent->InvalidateRect(old);
    m_pParent->ValidateRect(now);
  }
}

std::unique_ptr<CResizeCtrl> CResizeCtrl::Clone() const { return std::make_unique<CResizeCtrl>(*this); }

void CResizeManage::Init(ResizeRect rect, ResizeSize minTrack, ResizeSize maxTrack) {
  m_rcInit = rect;
  m_szMinTrack = minTrack;
  m_szMaxTrack = maxTrack;
}

void CResizeManage::Add(IResizeParent* dialog, IResizeWindow* ctrl, bool moveX, bool moveY, bool sizeX,
                        bool sizeY, bool repaint) {
  auto rule = std::make_unique<CResizeCtrl>();
  rule->Init(dialog, ctrl, moveX, moveY, sizeX, sizeY, repaint);
  m_arrCtrl.push_back(std::move(rule));
}

void CResizeManage::Resize(const ResizeRect& rect) {
  // A dialog grown from 400 x 300 to 450 x 280 gives every rule dx 50 and dy -20.
  const int dx = rect.Width() - m_rcInit.Width();
  const int dy = rect.Height() - m_rcInit.Height();
  for (auto& rule : m_arrCtrl) rule->Apply(dx, dy);
}

void CResizeManage::RemoveAll() { m_arrCtrl.clear(); }

void CResizeManage::CopyFrom(const CResizeManage& other) {
  // Without this check, the clear below would empty the source as well.
  if (&other == this) return;
  m_arrCtrl.clear();
  for (const auto& rule : other.m_arrCtrl) m_arrCtrl.push_back(rule->Clone());
}

CResizeCtrl& CResizeManage::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) throw std::invalid_argument("CResizeManage::GetAt: index out of range");
  return *m_arrCtrl[static_cast<std::size_t>(index)];
}
