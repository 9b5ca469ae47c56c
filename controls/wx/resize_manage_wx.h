// The resize rules (controls/resize_manage.h) bound to a wx dialog: the
// host adapts the dialog and its controls to the rules' interfaces, keeps
// the manager, applies it on every size event and sets the dialog's
// smallest and largest size. Sizes given in dialog units go through the
// dialog's own conversion (wxWindow::ConvertDialogToPixels).
#pragma once

#include <map>
#include <memory>

#include "controls/resize_manage.h"

class wxWindow;
class wxSizeEvent;

// A size given in the dialog's dialog units, in pixels.
ResizeSize DialogUnitsToPixels(wxWindow* dialog, int cx, int cy);

class CResizeHost : public IResizeParent {
 public:
  // Binds to the dialog's size events; the dialog must outlive the host.
  explicit CResizeHost(wxWindow* dialog);
  ~CResizeHost() override;

  // Takes the dialog's present window rectangle as the set-up size, with
  // the limits in pixels (the largest 9999 x 9999 when not given).
  void Init(ResizeSize minTrack, ResizeSize maxTrack = {9999, 9999});
  // One rule for a control of the dialog.
  void Add(wxWindow* control, bool moveX, bool moveY, bool sizeX, bool sizeY, bool repaint);
  // Applies the rules for the dialog's present size.
  void Apply();

  CResizeManage& Manager() { return m_manage; }

  // IResizeParent
  void InvalidateRect(const ResizeRect& rect) override;
  void ValidateRect(const ResizeRect&) override {}

 private:
  void OnSize(wxSizeEvent& event);
  IResizeWindow* Adapter(wxWindow* control);

  wxWindow* m_dialog;
  CResizeManage m_manage;
  std::map<wxWindow*, std::unique_ptr<IResizeWindow>> m_adapters;
};
