#include "dialogs/slip/wx/slip_dialogs.h"

#include "core/messages.h"
#include "dialogs/slip/kirimori_rules.h"
#include "dialogs/slip/slip_common.h"
#include "dialogs/slip/wx/ellipse_section_dialog.h"
#include "dialogs/slip/wx/free_section_dialog.h"
#include "dialogs/slip/wx/kirimori_dialog.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "view/view_core.h"

namespace {

// The refusals of the slip dialogs' openers: nothing set up, no ground mesh.
bool Refused(COrbeckDoc& doc, IViewFrame& frame) {
  if (doc.m_Property.fieldDraw.surfaceSelection == 0) {
    platform::ShowMessageBox(LoadMessageText(1031, 0), frame.GetAppTitle(), platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return true;
  }
  if (!slip::HasNodeMesh(doc.GetField(0))) {
    platform::ShowMessageBox(LoadMessageText(1024, 0), frame.GetAppTitle(), platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);
    return true;
  }
  return false;
}

}  // namespace

bool RunFillExcavateDialog(wxWindow* parent, COrbeckDoc& doc, IViewFrame& frame) {
  if (Refused(doc, frame)) return false;
  CDialogKirimori dialog(parent, doc, doc.m_Property.cutAndFill);
  if (dialog.ShowModal() != wxID_OK) return false;
  // A refused application (a ground node without a value, a height out of
  // range) changes no surface and says why; the marks and depths stay for
  // another try. The case is marked modified only when something changed.
  const kirimori::StoreOutcome out =
      kirimori::StoreInCase(doc, dialog.m_work, dialog.m_bApplied, dialog.m_nClearAreas != 0);
  if (out.applied) frame.SetDisplayMode(0);
  if (!out.refusal.empty())
    platform::ShowMessageBox(out.refusal, frame.GetAppTitle(), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  if (out.changed) frame.SendFrameMessage(FrameMessage::DataModified, 1);
  return true;
}

bool RunFreeSectionDialog(wxWindow* parent, COrbeckDoc& doc, IViewFrame& frame) {
  if (Refused(doc, frame)) return false;
  CDialogFreeSection dialog(parent, doc, doc.m_Property.freeSection);
  if (dialog.ShowModal() != wxID_OK) return false;
  doc.m_Property.freeSection = dialog.m_work;
  return true;
}

void RegisterSlipEditors(COrbeckViewCore& view, wxWindow* owner) {
  view.EditorFactory().ellipseSection = [owner](COrbeckDoc& doc, COrbeckViewCore& v,
                                                const std::array<CEllipseSystem, 2>& systems)
      -> std::unique_ptr<IEllipseSectionEditor> {
    return std::make_unique<CEllipseSectionEditor>(owner, doc, v, systems);
  };
}
