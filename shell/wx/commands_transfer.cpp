// The File menu's imports and exports and the older-format saves: the
// commands of transfer/ bound to the frame, its view and QldLoader.
#include "shell/wx/command_modules.h"

#include "core/ui_helpers.h"
#include "dialogs/display/wx/output_text_dialog.h"
#include "dialogs/terrain/terrain_case_ops.h"
#include "dialogs/texture/texture_setting.h"
#include "dialogs/texture/wx/texture_dialog.h"
#include "document/orbeck_doc.h"
#include "shell/command_ids.h"
#include "shell/main_frame_controller.h"
#include "shell/wx/main_frame.h"
#include "transfer/file_commands.h"
#include "transfer/quilla_import.h"
#include "transfer/text_export.h"
#include "view/wx/orbeck_view.h"

namespace {

// The background image: the dialog over a record of the ground's texture;
// after OK the texture goes to the ground, the sliding surface and surface
// 3, and the case is re-mapped and marked modified. Cancel changes nothing
// (the dialog keeps the bitmaps it made aside).
void ReadBackgroundImage(CMainFrame& frame, CMainFrameController& controller) {
  COrbeckDoc& doc = controller.Document();
  CDataTextureSetting record = MakeTextureSetting(doc);
  TextureDialogPaths paths{doc.m_strDataPath, doc.m_strProgramFolder, doc.m_strTexturePath,
                           doc.m_strPreviewPath};
  if (!RunTextureSettingDialog(nullptr, record, paths)) return;
  if (!ApplyTextureSetting(doc, record)) return;
  frame.RecalcAreaAfterImport();
  frame.View().Refresh(false);
  PumpWaitingMessages();
  controller.SendFrameMessage(FrameMessage::DataModified, 1);
}

}  // namespace

void RegisterTransferCommands(CMainFrame& frame, CMainFrameController& controller) {
  CMainFrameController* c = &controller;
  const auto idle = [c] { return !c->IsBusy(); };

  // Older layouts: the Ver2.0 entry, Ctrl+Shift+L for the selector, and
  // one save in layout 1 or 2 with Ctrl+Shift+1 and Ctrl+Shift+2.
  controller.RegisterCommand(cmd::kExportVer20, [c] { SaveInFormat(*c, 1); }, idle);
  controller.RegisterCommand(cmd::kSaveFormatOnce1, [c] { SaveInFormat(*c, 1); }, idle);
  controller.RegisterCommand(cmd::kSaveFormatOnce2, [c] { SaveInFormat(*c, 2); }, idle);
  controller.RegisterCommand(cmd::kToggleOldFormat, [c] { ToggleSaveFormat(c->Document()); },
                             idle);

  // Control points and meshes of the three surfaces.
  const struct {
    int points;
    int mesh;
    int surface;
  } terrain[] = {{cmd::kImportGroundPoints, cmd::kImportGroundMesh, 0},
                 {cmd::kImportSlipPoints, cmd::kImportSlipMesh, 1},
                 {cmd::kImportThicknessPoints, cmd::kImportThicknessMesh, 2}};
  for (const auto& t : terrain) {
    const int surface = t.surface;
    controller.RegisterCommand(t.points, [c, surface] { ImportTerrainControlPoints(*c, surface); },
                               idle);
    controller.RegisterCommand(t.mesh, [c, surface] { ImportTerrainMesh(*c, surface); }, idle);
  }

  controller.RegisterCommand(
      cmd::kImportQuilla,
      [c] {
        CQldLoaderSource loader;
        RunQuillaImport(*c, loader);
      },
      idle);

  // The exchange file (replacing the shell's basic handlers).
  controller.RegisterCommand(cmd::kImportExchangeFile, [c] { ImportExchange(*c); }, idle);
  controller.RegisterCommand(cmd::kExportExchangeFile, [c] { ExportExchange(*c); }, idle);

  controller.RegisterCommand(cmd::kExportAllText, [c] { ExportAllText(*c); }, idle);

  CMainFrame* f = &frame;
  // One item: the text-export choice dialog, then that slot of the writer.
  controller.RegisterCommand(
      cmd::kExportSelectedText,
      [c, f] {
        RunSelectedTextExport(c->Document(), f, [c](const output_text::TextExportChoice& choice) {
          WriteTextExport(c->Document(), false, choice.outputPath, choice.itemIndex);
        });
      },
      idle);

  controller.RegisterCommand(cmd::kReadBackgroundImage, [f, c] { ReadBackgroundImage(*f, *c); }, idle);

  controller.RegisterCommand(
      cmd::kExportJpeg,
      [c, f] {
        ExportViewAsJpeg(*c, [f](const std::string& path) {
          f->View().Refresh(false);
          f->View().Update();
          return f->View().SaveJpegFile(path);
        });
      },
      idle);
}
