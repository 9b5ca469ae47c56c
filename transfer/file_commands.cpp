/*
 * Runs the File menu's save, import and export commands against the controller's document. Most
 * commands take the document from the controller, and several return false at once while the
 * controller is busy. Many of them finish by sending the document's modified flag to the frame
 * through RefreshTitle. Changes to document state that are only temporary, such as the save-format
 * selector or the JPEG capture area, are restored when the command ends, even if it throws.
 */
#include "transfer/file_commands.h"

#include "controls/frame_messages.h"
#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "transfer/quilla_import.h"
#include "transfer/text_export.h"

namespace {

// Stores the flag as it stands and refreshes the title from it.
void RefreshTitle(CMainFrameController& controller) {
  // Sends 1 or 0 from the document's flag as it stands, whatever the preceding save or import left
  // there.
  controller.SendFrameMessage(FrameMessage::DataModified,
                              controller.Document().IsModified() ? 1 : 0);
}

// Restores the save-format selector when the save ends, however it ends.
class SelectorScope {
 public:
  // Keeps the current selector before overwriting it. Copying is deleted, so exactly one
  // destructor restores it, including when the save throws.
  SelectorScope(COrbeckDoc& doc, std::int32_t selector)
      : m_doc(doc), m_previous(doc.m_nSaveFormat) {
    doc.m_nSaveFormat = selector;
  }
  ~SelectorScope() { m_doc.m_nSaveFormat = m_previous; }
  SelectorScope(const SelectorScope&) = delete;
  SelectorScope& operator=(const SelectorScope&) = delete;

 private:
  COrbeckDoc& m_doc;
  std::int32_t m_previous;
};

CField* Surface(COrbeckDoc& doc, int surface) {
  // Only indices 0 to 2 give a field. For example, a surface of 3 or -1 returns null, so callers
  // stop before touching the document, and the kSurfaceNames lookup below never goes out of range.
  if (surface < 0 || surface > 2) return nullptr;
  return &doc.GetField(surface);
}

}  // namespace

bool SaveInFormat(CMainFrameController& controller, std::int32_t selector) {
  if (controller.IsBusy()) return false;
  COrbeckDoc& doc = controller.Document();
  bool ok = false;
  {
    // The inner block ends the scope, so the selector is restored before the title refresh and
    // before returning.
    SelectorScope scope(doc, selector);
    // An empty path: the dialog offers the layout's own extension.
    ok = doc.SaveDocumentFile(std::string()) == 1;
  }
  // Runs whether the save succeeded, failed or was cancelled.
  RefreshTitle(controller);
  return ok;
}

void ToggleSaveFormat(COrbeckDoc& doc) {
  // A selector of 0 becomes 2, and any other value becomes 0. For example, 1 becomes 0 and shows
  // message 1227.
  const bool toOld = doc.m_nSaveFormat == 0;
  doc.m_nSaveFormat = toOld ? 2 : 0;
  platform::ShowMessageBox(LoadMessageText(toOld ? 1228 : 1227, 0),
                           CMainFrameController::kAppTitle, platform::MsgButtons::Ok,
                           platform::MsgIcon::Information);
}

bool ImportTerrainControlPoints(CMainFrameController& controller, int surface) {
  COrbeckDoc& doc = controller.Document();
  CField* field = Surface(doc, surface);
  if (field == nullptr) return false;
  // For this call a nonzero result means failure, unlike ImportMeshData, where 1 means success. On
  // failure nothing is refreshed.
  if (doc.ImportControlPoints(*field) != 0) return false;
  // Extents are recomputed before the panes and view are refreshed, so those refreshes see the new
  // points.
  field->UpdateExtents();
  controller.RefreshPanes();
  controller.NotifyDataModified();
  controller.InvalidateView();
  // The points are not drawn unless the view shows control points: the
  // user is told what was read.
  static const char* const kSurfaceNames[] = {"地表面標高", "すべり面標高", "不安定土塊厚さ"};
  // Reports the field's control-point count after the import.
  platform::ShowMessageBox(platform::Format("%s の Control Point を %d 点読み込みました。", kSurfaceNames[surface],
                                            field->GetControlPointCount()),
                           CMainFrameController::kAppTitle, platform::MsgButtons::Ok,
                           platform::MsgIcon::Information);
  return true;
}

bool ImportTerrainMesh(CMainFrameController& controller, int surface) {
  COrbeckDoc& doc = controller.Document();
  CField* field = Surface(doc, surface);
  if (field == nullptr) return false;
  // The size check runs before the view dialogs close. If it fails, they stay open, and this
  // function shows no message.
  if (doc.CheckMeshDataSize() != 1) return false;
  controller.CloseViewDialogs();
  if (doc.ImportMeshData(*field) != 1) {
    ShowDocumentWarning(LoadMessageText(1001, 0));
    return false;
  }
  // The interval from the draw settings is applied before BuildContours, so the new contours use
  // it.
  field->SetContourInterval(doc.m_Property.fieldDraw.contour.interval);
  field->BuildContours();
  doc.ApplyFieldDrawSetting(0);
  controller.RefreshPanes();
  controller.NotifyDataModified();
  controller.InvalidateView();
  return true;
}

bool RunQuillaImport(CMainFrameController& controller, IQuillaSource& source) {
  if (controller.IsBusy()) return false;
  COrbeckDoc& doc = controller.Document();
  controller.CloseViewDialogs();
  // The import shows its own warnings. On failure only the title is refreshed, and the display
  // mode and view stay as they were.
  if (ImportQuillaData(doc, source) != 1) {
    RefreshTitle(controller);
    return false;
  }
  // Switches to display mode 0 and lets the controller handle the replaced case before the view
  // reset.
  controller.SetDisplayMode(0);
  controller.AfterCaseReplaced();
  // The new area: the view looks at the whole model again.
  controller.ExecuteCommand(cmd::kResetViewPoint);
  controller.NotifyDataModified();
  return true;
}

int ExportAllText(CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  FileDialogRequest request;
  request.defaultExtension = ".txt";
  request.filter = "Data Output Text File(*.txt)|*.txt||";
  // A folder and name are offered only when the document has a data name. For example, a data path
  // ending in site.mvx offers its folder and the name site.
  if (!doc.m_strDataName.empty()) {
    const std::filesystem::path data(doc.m_strDataPath);
    request.initialFolder = data.parent_path();
    request.initialName = data.stem().string();
  }
  const std::optional<std::filesystem::path> chosen = controller.ChooseSaveFile(request);
  // Cancelling writes nothing and leaves the title alone.
  if (!chosen) return 0;
  // Returns the number of files written as reported by WriteTextExport.
  const int written = WriteTextExport(doc, true, TextExportPrefix(chosen->string()), -1);
  RefreshTitle(controller);
  return written;
}

bool ExportExchange(CMainFrameController& controller) {
  if (controller.IsBusy()) return false;
  const bool ok = controller.Document().ExportExchangeFile() == 1;
  RefreshTitle(controller);
  return ok;
}

bool ImportExchange(CMainFrameController& controller) {
  if (controller.IsBusy()) return false;
  // If the user declines the prompt, the command returns before any import or title refresh.
  if (!controller.ConfirmDiscardChanges()) return false;
  COrbeckDoc& doc = controller.Document();
  const bool ok = doc.ImportExchangeFile() == 1;
  if (ok) {
    // The three mesh-value arrays from the imported surfaces (unset where a
    // surface came without a mesh).
    const CDataCalcArea area = doc.m_Property.GetCalcArea();
    // Negative counts are clamped to 0 before the size_t conversion. For example, nx -3 with ny 5
    // gives n 0, not a huge product.
    const std::size_t n = static_cast<std::size_t>(std::max(area.nx, 0)) *
                          static_cast<std::size_t>(std::max(area.ny, 0));
    for (int k = 0; k < COrbeckProperty::kMeshValueSurfaces; ++k) {
      std::vector<double> values = doc.GetField(k).GetMeshValues();
      // A surface whose value count differs from nx times ny is replaced by n unset values, so
      // every stored array matches the area.
      if (values.size() != n) values.assign(n, kUnsetMeshValue);
      doc.m_Property.meshValues[k] = std::move(values);
    }
    // The import replaced the whole case, so it starts clean.
    doc.SetModified(false);
    controller.AfterCaseReplaced();
  }
  // Runs on failure too, so the title and view reflect whatever state the failed import left.
  RefreshTitle(controller);
  controller.InvalidateView();
  return ok;
}

bool ExportViewAsJpeg(CMainFrameController& controller,
                      const std::function<bool(const std::string&)>& writeJpeg) {
  COrbeckDoc& doc = controller.Document();
  FileDialogRequest request;
  request.defaultExtension = ".jpg";
  request.filter = "JPEG File(*.jpg)|*.jpg||";
  if (!doc.m_strDataName.empty()) {
    const std::filesystem::path data(doc.m_strDataPath);
    request.initialFolder = data.parent_path();
    request.initialName = data.stem().string();
  }
  const std::optional<std::filesystem::path> chosen = controller.ChooseSaveFile(request);
  // Cancelling returns before the capture area is touched.
  if (!chosen) return false;
  std::int32_t& area = doc.m_Property.outputSetting.clipApplicationArea;
  const std::int32_t saved = area;
  // Capture area 0 applies only while writeJpeg runs. It is restored on a normal return and on an
  // exception, which is rethrown.
  area = 0;
  bool ok = false;
  try {
    ok = writeJpeg(chosen->string());
  } catch (...) {
    area = saved;
    throw;
  }
  area = saved;
  return ok;
}
