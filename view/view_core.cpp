/*
 * Ties one document to its frame and 3D window: it draws frames through the scene renderer, turns
 * mouse drags, wheel turns and clicks into view changes and picked points, writes JPEG images and
 * an AVI movie of the view during a run, and opens and closes the editor dialogs. The dialogs are
 * made on demand through the callbacks in m_factory and are held in unique pointers, so an absent
 * callback or a null result leaves that editor closed. Closing an editor copies its work into the
 * document only when the dialog reports acceptance, then marks the data modified. Output errors
 * share per-run flags that NoteRunState clears when a calculation starts, so each kind is reported
 * at most once per run.
 */
#include "view/view_core.h"

#include <cmath>
#include <system_error>

#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/pump.h"
#include "platform/user_dirs.h"
#include "view/image_output.h"

namespace {
// Quality passed to scene::WriteJpegFile for every frame image.
constexpr int kJpegQuality = 95;
// Stream name handed to the movie writer when a movie is opened.
const char kStreamName[] = "Simulation Movie";
}  // namespace

COrbeckViewCore::COrbeckViewCore(COrbeckDoc& doc, IViewFrame& frame, IViewWindow& window)
    : m_doc(doc), m_frame(frame), m_window(window) {}

COrbeckViewCore::~COrbeckViewCore() {
  // A movie still being recorded is completed, so that it plays.
  EndMovie();
  DeleteAllEditors();
}

// Destroys the dialogs without hiding them first and without storing any accepted work, unlike the
// Close functions.
void COrbeckViewCore::DeleteAllEditors() {
  m_pViewSliderDlg.reset();
  m_pSectionDlg.reset();
  m_pTriggerGraphDlg.reset();
  m_pEllipseSectionDlg.reset();
  m_pMeshSetDlg.reset();
  m_pControlPointDlg.reset();
  m_pMessageDlg.reset();
}

void COrbeckViewCore::SendDataModified() {
  // The frame is told that the document changed, with a parameter of 1.
  m_frame.SendFrameMessage(FrameMessage::DataModified, 1);
}

void COrbeckViewCore::Report(const std::string& text, platform::MsgIcon icon) {
  // A modal box with an OK button, titled with the application title.
  platform::ShowMessageBox(text, m_frame.GetAppTitle(), platform::MsgButtons::Ok, icon);
}

// --- Drawing -------------------------------------------------------------------

void COrbeckViewCore::DrawFrame(int width, int height, ITextDrawer* text) {
  // Editors not open stay null, and the renderer gets the section flag only while that dialog
  // exists and is visible.
  SceneEditors editors;
  editors.meshSet = m_pMeshSetDlg.get();
  editors.controlPoint = m_pControlPointDlg.get();
  editors.ellipseSection = m_pEllipseSectionDlg.get();
  editors.sectionEditorVisible = m_pSectionDlg && m_pSectionDlg->IsEditorVisible();
  // The renderer's readout of a marked node is forwarded to the frame's run-progress display.
  m_renderer.DrawFrame(m_doc, width, height, editors, text,
                       [this](const std::string& readout) { m_frame.ShowRunProgress(readout); });
}

void COrbeckViewCore::ApplyDrawSettings() { CSceneRenderer::ApplyDrawSettings(m_doc); }

bool COrbeckViewCore::HasSomethingToDraw() const {
  // Selections 3 and 4 draw field 1, all others field 0; the view has content when that field has
  // a mesh or at least one control point.
  const std::int32_t sel = m_doc.m_Property.fieldDraw.surfaceSelection;
  const CField& f = m_doc.GetField((sel == 3 || sel == 4) ? 1 : 0);
  return scene::HasMesh(f) || f.GetControlPointCount() > 0;
}

// --- Mouse -----------------------------------------------------------------------

bool COrbeckViewCore::IsNavigationStopped() const {
  // Navigation is frozen only while both the frame's option is set and a calculation is running.
  return m_frame.IsMouseStoppedDuringRun() && m_doc.m_bCalculating != 0;
}

bool COrbeckViewCore::Drag(int dx, int dy, const scene::DragKeys& keys) {
  if (IsNavigationStopped()) return false;
  // The pan step comes from the calculation area, and plan view is judged from field 0 alone, so
  // that all navigated fields move by the same amount and stay aligned.
  const double step = scene::PanStep(m_doc.m_Property.calcArea);
  const bool plan = m_doc.GetField(0).projectionMode == CField::kPlanView;
  for (int k = 0; k < kNavigatedFields; ++k)
    scene::ApplyDrag(m_doc.GetField(k), dx, dy, keys, plan, step);
  m_window.InvalidateWindow(true);
  return true;
}

bool COrbeckViewCore::Wheel(int delta) {
  if (IsNavigationStopped()) return false;
  for (int k = 0; k < kNavigatedFields; ++k) scene::ApplyWheel(m_doc.GetField(k), delta);
  m_window.InvalidateWindow(true);
  return true;
}

std::optional<Point3D> COrbeckViewCore::PickAt(int x, int y) {
  // A click outside the client area, or a failed render, gives no point, but the window is still
  // repainted.
  int w = 0, h = 0;
  m_window.GetClientSize(w, h);
  std::optional<Point3D> picked;
  // Starts at the far end of the depth range, for when the capture writes no depth.
  float depth = 1.0f;
  if (w > 0 && h > 0 && x >= 0 && y >= 0 && x < w && y < h &&
      m_window.RenderForCapture(nullptr, x, scene::FramebufferRow(h, y), &depth)) {
    const CDataCalcArea& a = m_doc.m_Property.calcArea;
    // Unprojected through the matrices of the last frame drawn, then offset by the minimum corner
    // of the calculation area.
    picked = scene::PickWorldPoint(x, y, depth, h, m_renderer.GetModelview(),
                                   m_renderer.GetProjection(), scene::Viewport{0, 0, w, h},
                                   a.xmin, a.ymin);
  }
  // An open mesh-set editor takes each picked point.
  if (picked && m_pMeshSetDlg) m_pMeshSetDlg->AddClickedPoint(*picked);
  m_window.InvalidateWindow(true);
  return picked;
}

bool COrbeckViewCore::WantsEditAreaMenu() const {
  return m_pMeshSetDlg && m_pMeshSetDlg->IsPolygonMode();
}

void COrbeckViewCore::OnEditAreaUndoPoint() {
  // Acts only in polygon mode and on the selected face; a missing face is ignored.
  if (!m_pMeshSetDlg || !m_pMeshSetDlg->IsPolygonMode()) return;
  CPolyArea* face = m_pMeshSetDlg->GetFace(m_pMeshSetDlg->GetSelectedFace());
  if (face == nullptr) return;
  face->outline.RemoveLast();
  // Marked stale because its outline has changed.
  face->cacheStale = true;
  m_window.InvalidateWindow(false);
}

void COrbeckViewCore::OnEditAreaClearAll() {
  if (!m_pMeshSetDlg || !m_pMeshSetDlg->IsPolygonMode()) return;
  CPolyArea* face = m_pMeshSetDlg->GetFace(m_pMeshSetDlg->GetSelectedFace());
  if (face == nullptr) return;
  face->outline.RemoveAll();
  face->cacheStale = true;
  m_window.InvalidateWindow(false);
}

// --- Refresh during a run ------------------------------------------------------------

std::int32_t COrbeckViewCore::GetOutputStepNumber() const {
  // Mode 0 reads the slide engine's step counter, or 0 while no engine exists; other modes read
  // the tsunami step.
  if (m_doc.m_Property.calcCondition.analysisMode == 0) {
    const CSlideMovement* engine = m_doc.GetMovement();
    return engine != nullptr ? engine->m_nStep : 0;
  }
  return m_doc.m_Tsunami.currentStep;
}

void COrbeckViewCore::RefreshInCalculation(bool captureFrame) {
  // Repaint and editor updates are queued first, and pending messages are pumped, so that the
  // image captured below shows the current step.
  m_window.InvalidateWindow(true);
  if (m_pSectionDlg) m_pSectionDlg->RefreshEditor();
  UpdateTriggerGraph();
  platform::PumpPendingMessages();
  // The output settings are copied before the checks.
  const CDataOutputSetting out = m_doc.m_Property.outputSetting;
  if (!m_doc.IsOutputStep(GetOutputStepNumber())) return;
  // A pass of the run's wait in pause repaints but writes nothing.
  if (!captureFrame) return;
  // An empty path names the image by the current step.
  if (out.itemJpeg != 0) SaveJpegFile("");
  if (out.itemAvi != 0) AddMovieFrame();
}

void COrbeckViewCore::SaveJpegFrame() {
  // Called first so that a new run clears the flags before anything can fail.
  NoteRunState();
  platform::PumpPendingMessages();
  m_window.InvalidateWindow(true);
  // The picture of the start, taken before step 1 while the step counter
  // already reads 1: it is named by step 0, so that the image of step 1
  // does not replace it when every step is an output step.
  if (m_doc.m_Property.outputSetting.itemJpeg != 0) SaveFrameImage(0);
}

// --- Images -----------------------------------------------------------------------------

void COrbeckViewCore::NoteRunState() {
  // Only the change from not calculating to calculating clears the flags; later calls within the
  // run keep them.
  const bool calculating = m_doc.m_bCalculating != 0;
  if (calculating && !m_wasCalculating) {
    m_jpegErrorShown = false;
    m_movieErrorShown = false;
  }
  m_wasCalculating = calculating;
}

void COrbeckViewCore::ReportOutputError(bool& shownFlag, const std::string& text) {
  // During a run a failing output is reported once, not at every step.
  if (m_doc.m_bCalculating != 0) {
    if (shownFlag) return;
    shownFlag = true;
  }
  Report(text, platform::MsgIcon::Error);
}

std::filesystem::path COrbeckViewCore::GetOutputStem() const {
  // The folder of the data file is used when it exists; otherwise an output folder under the data
  // directory is created, and a failure there is ignored.
  std::filesystem::path base;
  if (!m_doc.m_strDataPath.empty())
    base = platform::PathFromText(m_doc.m_strDataPath).parent_path();
  std::error_code ec;
  if (base.empty() || !std::filesystem::is_directory(base, ec)) {
    base = platform::DataDir() / "output";
    std::filesystem::create_directories(base, ec);
  }
  // The output folder setting is made into a stem against that base.
  return scene::NormaliseOutputStem(m_doc.m_Property.outputSetting.outputFolder, base);
}

std::filesystem::path COrbeckViewCore::GetFrameImagePath(std::int32_t step) const {
  std::filesystem::path stem = GetOutputStem();
  // For example step 42 gives the stem followed by "_000042.jpg"; steps above 999999 get more
  // digits.
  stem += platform::Format("_%06d.jpg", step);
  return stem;
}

std::filesystem::path COrbeckViewCore::GetMoviePath() const {
  std::filesystem::path stem = GetOutputStem();
  stem += "_movie.avi";
  return stem;
}

bool COrbeckViewCore::ReadViewImage(RgbImage& image) {
  // A capture with no pixel and no depth request fills the image; an empty image counts as a
  // failure.
  return m_window.RenderForCapture(&image, 0, 0, nullptr) && image.width > 0 &&
         image.height > 0;
}

bool COrbeckViewCore::SaveJpegFile(const std::string& path) {
  // An empty path gives the frame image of the current output step; any other path is written as
  // given.
  if (path.empty()) return SaveFrameImage(GetOutputStepNumber());
  return WriteViewJpeg(platform::PathFromText(path));
}

bool COrbeckViewCore::SaveFrameImage(std::int32_t step) {
  return WriteViewJpeg(GetFrameImagePath(step));
}

bool COrbeckViewCore::WriteViewJpeg(const std::filesystem::path& target) {
  // Both failures below share the JPEG flag, so during a run only the first of them is shown.
  NoteRunState();
  RgbImage image;
  if (!ReadViewImage(image)) {
    ReportOutputError(m_jpegErrorShown,
                      "The picture of the 3D view could not be read: " +
                          platform::PathToText(target));
    return false;
  }
  std::string error;
  if (!scene::WriteJpegFile(target, image, kJpegQuality, error)) {
    ReportOutputError(m_jpegErrorShown, "Can't write the JPEG file.\n" + error);
    return false;
  }
  return true;
}

// --- Movie --------------------------------------------------------------------------------

void COrbeckViewCore::StartMovie() {
  NoteRunState();
  // While a movie is already recording, the call only adds a frame.
  if (m_bRecording == 0) {
    int w = 0, h = 0;
    // The movie size is the client size when it opens; the frame rate must be positive.
    m_window.GetClientSize(w, h);
    const int fps = m_doc.m_Property.outputSetting.aviFrameRate;
    const std::filesystem::path path = GetMoviePath();
    if (fps <= 0 || w <= 0 || h <= 0) {
      ReportOutputError(m_movieErrorShown, "Can't make AVI File.");
      return;
    }
    MovieCodec codec = MovieCodec::MotionJpeg;
    if (!m_window.ChooseMovieCodec(codec)) return;  // cancelled: no movie
    std::string error;
    // The frame limit, path, stream name, codec and rate are fixed here for the whole movie.
    if (!m_movie.Open(w, h, kMovieFrameLimit, path, kStreamName, codec, fps, error)) {
      ReportOutputError(m_movieErrorShown, error);
      return;
    }
    m_bRecording = 1;
  }
  // Pumped and repainted so that the first frame shows the current view.
  platform::PumpPendingMessages();
  m_window.InvalidateWindow(true);
  AddMovieFrame();
}

void COrbeckViewCore::EndMovieAfterFailure(const std::string& text) {
  // The writer is aborted instead of closed, and recording stops, so later frames are not added.
  m_movie.Abort();
  m_bRecording = 0;
  ReportOutputError(m_movieErrorShown, text);
}

void COrbeckViewCore::AddMovieFrame() {
  if (m_bRecording == 0) return;
  RgbImage image;
  if (!ReadViewImage(image)) {
    EndMovieAfterFailure("The picture of the 3D view could not be read; the movie was dropped.");
    return;
  }
  std::string error;
  switch (m_movie.AddFrame(image, error)) {
    // A written or dropped frame keeps the movie going.
    case CAviMovieWriter::AddResult::Written:
    case CAviMovieWriter::AddResult::Dropped:
      break;
    case CAviMovieWriter::AddResult::SizeLimit: {
      // The count is read before EndMovie closes the writer, for the report.
      const int frames = m_movie.GetFrameCount();
      EndMovie();
      ReportOutputError(m_movieErrorShown,
                        platform::Format("The movie has reached the size limit of 1 GiB and "
                                         "was ended after %d frames.",
                                         frames));
      break;
    }
    case CAviMovieWriter::AddResult::Error:
      EndMovieAfterFailure(error + "\nThe movie was dropped; an older movie of that name is "
                                   "kept.");
      break;
  }
}

void COrbeckViewCore::EndMovie() {
  // Close is called only while recording; the flag is cleared even when closing fails.
  if (m_bRecording != 0) {
    std::string error;
    if (!m_movie.Close(error)) ReportOutputError(m_movieErrorShown, error);
  }
  m_bRecording = 0;
}

// --- View point -----------------------------------------------------------------------

void COrbeckViewCore::OpenViewSliderDialog() {
  // Current view values always come from field 0.
  const CDataViewPoint v = scene::ViewPointFromField(m_doc.GetField(0));
  if (m_pViewSliderDlg) {
    // A dialog already open keeps its own saved view points; only the current values are
    // refreshed.
    m_pViewSliderDlg->m_current = v;
    m_pViewSliderDlg->ShowViewValues();
  } else {
    if (!m_factory.viewSlider) return;
    m_pViewSliderDlg = m_factory.viewSlider(m_doc, *this);
    if (!m_pViewSliderDlg) return;
    m_pViewSliderDlg->m_current = v;
    // A new dialog starts from the document's saved view points.
    m_pViewSliderDlg->m_saved = m_doc.m_Property.viewPoints;
  }
  // 1 for every analysis mode other than 0.
  m_pViewSliderDlg->m_nTsunamiMode = m_doc.m_Property.calcCondition.analysisMode != 0 ? 1 : 0;
  m_pViewSliderDlg->ShowEditor(true);
}

void COrbeckViewCore::ApplyViewSlider() {
  if (!m_pViewSliderDlg) return;
  // The slider's view goes to every navigated field, and its saved list back to the document.
  for (int k = 0; k < kNavigatedFields; ++k)
    scene::ApplyViewPoint(m_doc.GetField(k), m_pViewSliderDlg->m_current);
  m_doc.m_Property.viewPoints = m_pViewSliderDlg->m_saved;
  m_window.InvalidateWindow(true);
}

void COrbeckViewCore::ResetViewPoint() {
  const std::int32_t mode = m_doc.m_Property.calcCondition.analysisMode;
  // Each field's placement is reset for the current analysis mode; the slider dialog is closed and
  // destroyed, so that the next open reads the reset view.
  for (int k = 0; k < kNavigatedFields; ++k) scene::ResetFieldPlacement(m_doc.GetField(k), mode);
  if (m_pViewSliderDlg) {
    m_pViewSliderDlg->ShowEditor(false);
    m_pViewSliderDlg.reset();
  }
  m_window.InvalidateWindow(false);
}

// --- Editors ------------------------------------------------------------------------------

void COrbeckViewCore::CloseAllDialogs() {
  // The section and trigger-graph dialogs are only hidden and kept; the others are hidden and
  // destroyed, and none of their work is stored.
  if (m_pSectionDlg) m_pSectionDlg->ShowEditor(false);
  const auto drop = [](auto& slot) {
    if (!slot) return;
    slot->ShowEditor(false);
    slot.reset();
  };
  drop(m_pViewSliderDlg);
  if (m_pTriggerGraphDlg) m_pTriggerGraphDlg->ShowEditor(false);
  drop(m_pEllipseSectionDlg);
  drop(m_pMeshSetDlg);
  drop(m_pControlPointDlg);
  drop(m_pMessageDlg);
}

void COrbeckViewCore::OpenSectionDialog() {
  if (m_pSectionDlg) {
    // An existing dialog applies its section position instead of being made again.
    m_pSectionDlg->ApplySectionPosition();
  } else {
    if (!m_factory.section) return;
    m_pSectionDlg = m_factory.section(m_doc, *this);
    if (!m_pSectionDlg) return;
  }
  m_pSectionDlg->ShowEditor(true);
  // Pumped before the repaint so the dialog appears first.
  platform::PumpPendingMessages();
  m_window.InvalidateWindow(false);
}

void COrbeckViewCore::HideSectionDialog() {
  if (m_pSectionDlg) m_pSectionDlg->ShowEditor(false);
  m_window.InvalidateWindow(false);
}

void COrbeckViewCore::RefreshSectionDialog() {
  // Repaints only when a section dialog exists.
  if (m_pSectionDlg) m_window.InvalidateWindow(false);
}

void COrbeckViewCore::OpenEllipseSectionDialog() {
  // Needs a surface selection other than 0 and a mesh on field 0; otherwise a warning from the
  // message table is shown.
  if (m_doc.m_Property.fieldDraw.surfaceSelection == 0) {
    Report(LoadMessageText(1031, 0), platform::MsgIcon::Warning);
    return;
  }
  if (!scene::HasMesh(m_doc.GetField(0))) {
    Report(LoadMessageText(1024, 0), platform::MsgIcon::Warning);
    return;
  }
  if (!m_pEllipseSectionDlg) {
    if (!m_factory.ellipseSection) return;
    // A new dialog starts from the document's ellipses; an existing one keeps its own.
    m_pEllipseSectionDlg = m_factory.ellipseSection(m_doc, *this, m_doc.m_Property.ellipses);
    if (!m_pEllipseSectionDlg) return;
  }
  m_pEllipseSectionDlg->ShowEditor(true);
}

void COrbeckViewCore::CloseEllipseSectionDialog() {
  if (m_pEllipseSectionDlg) {
    // Work of a dialog that was not accepted is discarded.
    if (m_pEllipseSectionDlg->m_bAccepted) {
      m_doc.m_Property.ellipses = m_pEllipseSectionDlg->m_work;
      // Only when at least one of the two ellipsoids is defined is a slip surface built and the
      // display switched to show it (selection 4 draws field 1) with contours updated.
      if (m_doc.m_Property.ellipses[0].IsEllipsoidDefined() ||
          m_doc.m_Property.ellipses[1].IsEllipsoidDefined()) {
        m_doc.MakeSlipSurfaceFromEllipsoids();
        CDataFieldDraw& d = m_doc.m_Property.fieldDraw;
        d.editedValueKind = 1;
        d.surfaceSelection = 4;
        d.editedSurface = 1;
        m_frame.SetDisplayMode(0);
        m_doc.UpdateContours();
      }
      SendDataModified();
      // The mesh-set editor, if open, reloads so it shows the changed case.
      ReloadMeshSetDialog();
    }
    m_pEllipseSectionDlg->ShowEditor(false);
    m_pEllipseSectionDlg.reset();
  }
  m_window.InvalidateWindow(true);
}

void COrbeckViewCore::OpenMeshSetDialog(std::int32_t item) {
  // Mesh parameters are allocated before any dialog can read them.
  m_doc.m_Property.AllocateMeshParam();
  if (!m_pMeshSetDlg) {
    if (!m_factory.meshSet) return;
    m_pMeshSetDlg = m_factory.meshSet(m_doc, *this);
    if (!m_pMeshSetDlg) return;
  }
  // The item is selected on every call, also for a dialog already open.
  m_pMeshSetDlg->SelectItem(item);
  m_pMeshSetDlg->ShowEditor(true);
}

void COrbeckViewCore::CloseMeshSetDialog() {
  if (m_pMeshSetDlg) {
    // Polygon mode is set before acceptance is checked, on every close.
    m_pMeshSetDlg->SetPolygonMode(1);
    if (m_pMeshSetDlg->m_bAccepted) {
      // Faces are stored before the work parameters are copied into the document, and the unstable
      // page after that.
      m_pMeshSetDlg->StorePolygonFaces();
      m_doc.m_Property.meshParam.Copy(m_pMeshSetDlg->m_workParam);
      m_pMeshSetDlg->StoreUnstablePage();
      SendDataModified();
    }
    m_pMeshSetDlg->ShowEditor(false);
    m_pMeshSetDlg.reset();
  }
  m_window.InvalidateWindow(true);
}

bool COrbeckViewCore::IsMeshSetDialogVisible() const {
  return m_pMeshSetDlg && m_pMeshSetDlg->IsEditorVisible();
}

void COrbeckViewCore::ReloadMeshSetDialog() {
  if (m_pMeshSetDlg) m_pMeshSetDlg->ReloadFromCase();
}

void COrbeckViewCore::OpenControlPointDialog() {
  // A second call while open does nothing and does not show the dialog again.
  if (m_pControlPointDlg) return;
  m_doc.m_Property.AllocateMeshParam();
  if (!m_factory.controlPoint) return;
  m_pControlPointDlg = m_factory.controlPoint(m_doc, *this);
  if (m_pControlPointDlg) m_pControlPointDlg->ShowEditor(true);
}

void COrbeckViewCore::CloseControlPointDialog() {
  if (m_pControlPointDlg) {
    if (m_pControlPointDlg->m_bAccepted) SendDataModified();
    // 0 leaves the selection as it is; a value outside 1 to 4 resets it to 0.
    const std::int32_t saved = m_pControlPointDlg->m_nSavedSelection;
    if (saved != 0)
      m_doc.m_Property.fieldDraw.surfaceSelection = (saved >= 1 && saved <= 4) ? saved : 0;
    m_pControlPointDlg->ShowEditor(false);
    m_pControlPointDlg.reset();
  }
  m_window.InvalidateWindow(true);
}

// --- Trigger graph and message window ------------------------------------------------------

void COrbeckViewCore::ShowTriggerGraph(std::int32_t mode) {
  // A snapshot of the document's trigger data; the dialog does not see later changes until the
  // next call.
  TriggerGraphData data;
  data.calcCondition = m_doc.m_Property.calcCondition;
  data.rain = m_doc.m_Property.rainHistory;
  data.quakeWaves = m_doc.m_Property.quakeWaves;
  data.ru = m_doc.m_Property.ruHistory;
  data.mode = mode;
  if (!m_pTriggerGraphDlg) {
    if (!m_factory.triggerGraph) return;
    m_pTriggerGraphDlg = m_factory.triggerGraph(m_doc, *this, data);
    if (!m_pTriggerGraphDlg) return;
  } else {
    // An existing dialog gets the new data and lays itself out again.
    m_pTriggerGraphDlg->SetGraphData(data);
    m_pTriggerGraphDlg->RefreshLayout();
  }
  m_pTriggerGraphDlg->ShowEditor(true);
}

void COrbeckViewCore::HideTriggerGraph() {
  if (m_pTriggerGraphDlg) m_pTriggerGraphDlg->ShowEditor(false);
  m_window.InvalidateWindow(true);
}

void COrbeckViewCore::UpdateTriggerGraph() {
  if (!m_pTriggerGraphDlg) return;
  // Scale argument 1 for analysis mode 0, otherwise 0.
  m_pTriggerGraphDlg->UpdateGraphScale(m_doc.m_Property.calcCondition.analysisMode == 0 ? 1 : 0);
  m_pTriggerGraphDlg->RefreshEditor();
}

void COrbeckViewCore::OpenMessageWindow(const std::string& caption, const std::string& heading,
                                        std::int32_t stopEnabled,
                                        std::int32_t stopInTsunamiModes) {
  // Only one message window at a time; a call while one is open is ignored, caption included.
  if (m_pMessageDlg || !m_factory.messageWindow) return;
  MessageWindowSetup setup{caption, heading, stopEnabled, stopInTsunamiModes};
  m_pMessageDlg = m_factory.messageWindow(m_doc, *this, setup);
  if (m_pMessageDlg) m_pMessageDlg->ShowEditor(true);
}

void COrbeckViewCore::AddMessageText(const std::string& text) {
  // Lines sent while no window is open are lost.
  if (m_pMessageDlg) m_pMessageDlg->AddLine(text);
}

void COrbeckViewCore::ShowMessageState(const std::string& text, bool ended) {
  if (m_pMessageDlg) m_pMessageDlg->ShowRunState(text, ended);
}

void COrbeckViewCore::CloseMessageWindow() {
  if (m_pMessageDlg) {
    m_pMessageDlg->ShowEditor(false);
    m_pMessageDlg.reset();
  }
  m_window.InvalidateWindow(true);
}
