/*
 * Creates and tears down the document's seven surfaces and two landslide engines, and carries its
 * small shared services: copying surface placement, emptying derived surfaces, testing output
 * steps, naming the analysis mode, applying drawing and contour settings, filling the working
 * paths and resetting the case. Every surface is bound to m_Property by the constructor,
 * SyncFieldGeometry and ResetDocument, so all surfaces read the calculation area from that one
 * object.
 */
#include "document/orbeck_doc.h"

#include <filesystem>
#include <system_error>

#include "core/file_helpers.h"
#include "core/numeric.h"
#include "platform/message_box.h"
#include "platform/user_dirs.h"

void ShowDocumentWarning(const std::string& text) {
  platform::ShowMessageBox(text, "Selvora", platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

COrbeckDoc::COrbeckDoc() : COrbeckDoc(SlideEngines{}) {}

COrbeckDoc::COrbeckDoc(SlideEngines engines)
    : m_Movement(std::move(engines.interactive)), m_BatchMovement(std::move(engines.batch)) {
  for (auto& f : m_Fields) {
    f = std::make_unique<CField>();
    f->SetProperty(&m_Property);
  }
  // Surfaces 2 and 4 are the two thickness surfaces named in the header; only they are flagged as
  // value surfaces.
  m_Fields[2]->valueSurface = true;
  m_Fields[4]->valueSurface = true;
  m_Tsunami.Clear(false);
}

COrbeckDoc::~COrbeckDoc() {
  // The engines go first (they point at the surfaces and the simulation
  // input), then the tsunami meshes.
  m_Movement.reset();
  m_BatchMovement.reset();
  m_Tsunami.Clear(false);
}

void COrbeckDoc::SyncFieldGeometry(bool fromSlipSurface) {
  // The source is bound first; surface 6, the tsunami playback surface, is never touched by the
  // loop.
  CField& source = *m_Fields[fromSlipSurface ? 1 : 0];
  source.SetProperty(&m_Property);
  for (int k = 0; k <= 5; ++k) {
    CField& target = *m_Fields[k];
    if (&target == &source) continue;
    target.origin = source.origin;
    target.scaleX = source.scaleX;
    target.scaleY = source.scaleY;
    target.scaleZ = source.scaleZ;
    target.rotationX = source.rotationX;
    target.rotationY = source.rotationY;
    target.rotationZ = source.rotationZ;
    target.SetProperty(&m_Property);
  }
}

void COrbeckDoc::ClearDerivedFields() {
  for (int k = 3; k <= 6; ++k) m_Fields[k]->Clear();
}

bool COrbeckDoc::IsOutputStep(std::int32_t step) const {
  const std::int32_t first = m_Property.outputSetting.firstOutputStep;
  const std::int32_t last = m_Property.outputSetting.lastOutputStep;
  // A bound of 0 leaves that side open: with first 0 and last 100, step 150 is refused and step 0
  // accepted; both 0 accept every step.
  if (first == 0 && last == 0) return true;
  if (first == 0) return step <= last;
  if (last == 0) return first <= step;
  return IsBetween(first, last, step);
}

std::string COrbeckDoc::GetSimulationModeName() const {
  switch (m_Property.calcCondition.analysisMode) {
    case 0:
      return "Landslide";
    case 1:
      return "Landslide-Tsunami";
    case 2:
      return "Tsunami";
    default:
      return {};
  }
}

void COrbeckDoc::ApplyFieldDrawSetting(std::int32_t contourMode) {
  // Surface 6 is left out; with contour mode 0 only the display flag of the contours changes.
  const CDataFieldDraw draw = m_Property.fieldDraw;
  for (int k = 0; k <= 5; ++k) {
    CField& f = *m_Fields[k];
    f.projectionMode = draw.draw2D != 0 ? CField::kPlanView : CField::kPerspective;
    f.controlPointDisplay = draw.drawControlPoints != 0 ? 1 : 0;
    f.meshLineMode = draw.drawGridLines != 0 ? CField::kMeshLinesBoth : CField::kMeshLinesNone;
    if (draw.drawContours != 0) {
      f.contourDisplay = 1;
      if (contourMode != 0) {
        f.SetContourInterval(draw.contour.interval);
        if (contourMode == 1)
          f.BuildContours();
        else
          f.EnsureContours();
      }
    } else {
      f.contourDisplay = 0;
    }
  }
}

void COrbeckDoc::UpdateContours() {
  const double interval = m_Property.fieldDraw.contour.interval;
  for (int k = 0; k <= 5; ++k) {
    CField& f = *m_Fields[k];
    f.SetContourInterval(interval);
    // Only surfaces with a mesh and contours on are rebuilt; the others just take the new
    // interval.
    if (f.GetMesh().GetNx() != 0 && f.contourDisplay == 1) f.BuildContours();
  }
}

void COrbeckDoc::EnsureWorkingPaths() {
  if (m_strWorkFolder.empty()) m_strWorkFolder = platform::DataDir().string();
  std::error_code ec;
  // The error_code overloads keep a failed check, create or permission change from throwing; the
  // bitmap paths below are filled either way, and the owner-only permissions are set only on a
  // newly made folder.
  if (!std::filesystem::exists(m_strWorkFolder, ec)) {
    std::filesystem::create_directories(m_strWorkFolder, ec);
    std::filesystem::permissions(m_strWorkFolder, std::filesystem::perms::owner_all, ec);
  }
  if (m_strTexturePath.empty())
    m_strTexturePath = (std::filesystem::path(m_strWorkFolder) / "texture.bmp").string();
  if (m_strPreviewPath.empty())
    m_strPreviewPath = (std::filesystem::path(m_strWorkFolder) / "preview.bmp").string();
}

std::filesystem::path COrbeckDoc::TsunamiSystemFolder() {
  EnsureWorkingPaths();
  return std::filesystem::path(m_strWorkFolder) / "TsunamiSys";
}

std::string COrbeckDoc::GetFolderOfPathText(const std::string& path) {
  return GetFolderOfPath(path);
}

std::int32_t COrbeckDoc::ResetDocument() {
  for (auto& f : m_Fields) {
    f->SetDefaultHeightPalette(0);
    f->Clear();
  }
  m_Tsunami.Clear(true);
  // Surfaces are cleared before the settings reset, then take the default drawing settings without
  // contour work, are bound again and given the default contour interval.
  m_Property.Reset();
  ApplyFieldDrawSetting(0);
  for (auto& f : m_Fields) {
    f->SetProperty(&m_Property);
    f->SetContourInterval(m_Property.fieldDraw.contour.interval);
  }
  m_strDataPath.clear();
  m_strDataName.clear();
  m_nDisplayMode = 0;
  m_bPolygonEdit = 0;
  // The area is fitted after the paths are cleared, and the result is always 1.
  FitDataToCalcArea();
  m_GridWindow = CGridWindow();
  m_bModified = false;
  return 1;
}
