// The view without a window: the editor slots and their protocol, picking
// hand-over, the refresh of a run with its JPEG images and movie frames,
// the once-per-run reports, and a landslide run with both outputs on.
#include "view/view_core.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "view/test_tools.h"

namespace {

namespace fs = std::filesystem;

using view_testing::RunTool;

// Runs ffprobe to decode and count the frames of the movie's first video stream; empty output
// (tool missing or unreadable file) gives -1, so a count check then fails instead of passing by
// accident.
int ProbeFrames(const fs::path& file) {
  const std::string out = RunTool("ffprobe -v error -count_frames -select_streams v:0 "
                                  "-show_entries stream=nb_read_frames -of csv=p=0 '" +
                                  file.string() + "'");
  return out.empty() ? -1 : std::stoi(out);
}

// Stands in for the wxGLCanvas: it counts invalidations and render requests and lets a test switch
// off rendering or refuse the codec choice.
class FakeWindow : public IViewWindow {
 public:
  // Erasing and plain invalidations are counted apart so a test can tell which kind the view asked
  // for.
  void InvalidateWindow(bool erase) override { ++(erase ? erased : plain); }
  void GetClientSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  // Counts every request, including failed ones; with canRender false it behaves like a window
  // with no rendering context.
  bool RenderForCapture(RgbImage* image, int, int, float* depth) override {
    ++renders;
    if (!canRender) return false;
    if (image != nullptr) {
      image->width = width;
      image->height = height;
      // A uniform grey picture of width*height RGB bytes, for the default 40x30 window 3600 bytes,
      // enough for JPEG and AVI encoding.
      image->pixels.assign(static_cast<std::size_t>(width) * height * 3, 128);
    }
    // A fixed depth inside the 0..1 range so the unprojection in PickAt succeeds whenever
    // rendering does.
    if (depth != nullptr) *depth = 0.5f;
    return true;
  }
  bool ChooseMovieCodec(MovieCodec& codec) override {
    // The codec is set even when the choice is refused; the view must go by the return value
    // alone.
    codec = MovieCodec::Dib;
    return acceptCodec;
  }
  int width = 40, height = 30;
  int erased = 0, plain = 0, renders = 0;
  bool canRender = true;
  bool acceptCodec = true;
};

class FakeFrame : public IViewFrame {
 public:
  // Only a DataModified message with w == 1 counts, so frame.modified is the number of times the
  // case was marked changed.
  std::intptr_t SendFrameMessage(FrameMessage m, std::intptr_t w) override {
    if (m == FrameMessage::DataModified && w == 1) ++modified;
    return 0;
  }
  // Tests compare message-box captions with this title.
  std::string GetAppTitle() const override { return "MORVANE"; }
  void ShowRunProgress(const std::string& text) override { progress.push_back(text); }
  void SetDisplayMode(std::int32_t mode) override { displayMode = mode; }
  int modified = 0;
  // -1 means SetDisplayMode was never called.
  int displayMode = -1;
  std::vector<std::string> progress;
};

// Shared record of what the fake editors were asked.
struct Log {
  // One Log per editor kind outlives the editors it records, so counts of creations and deletions
  // show whether the view reused, hid or deleted an editor.
  int created = 0, deleted = 0, shown = 0, hidden = 0;
  // scaleFlag stays -1 until UpdateGraphScale is called.
  int stored = 0, layouts = 0, scaleFlag = -1, applied = 0;
  std::vector<Point3D> clicks;
};

// Adds the visibility and lifetime bookkeeping shared by every fake editor on top of the editor
// interface Base.
template <typename Base>
class Fake : public Base {
 public:
  explicit Fake(Log& log) : m_log(log) { ++m_log.created; }
  ~Fake() override { ++m_log.deleted; }
  void ShowEditor(bool show) override {
    m_visible = show;
    ++(show ? m_log.shown : m_log.hidden);
  }
  bool IsEditorVisible() const override { return m_visible; }

 protected:
  Log& m_log;
  bool m_visible = false;
};

// A mesh editor with exactly one face (index 0, always selected), so edit-area commands and picks
// have a known target.
class FakeMesh : public Fake<IMeshSetEditor> {
 public:
  using Fake::Fake;
  void SelectItem(std::int32_t item) override { this->item = item; }
  bool IsPolygonMode() const override { return polygon; }
  // Mode 1 leaves polygon editing; any other mode turns it on.
  void SetPolygonMode(std::int32_t mode) override { polygon = mode != 1; }
  std::int32_t GetFaceCount() const override { return 1; }
  std::int32_t GetSelectedFace() const override { return 0; }
  // Any index other than 0 gives null, as a face list of one would.
  CPolyArea* GetFace(std::int32_t i) override { return i == 0 ? &face : nullptr; }
  // Both store calls bump the same counter, so stored == 2 after one accepted close means both
  // pages were taken.
  void StorePolygonFaces() override { ++m_log.stored; }
  void StoreUnstablePage() override { ++m_log.stored; }
  void AddClickedPoint(const Point3D& p) override { m_log.clicks.push_back(p); }
  // A fixed active cell of column 3, row 1.
  void GetActiveCell(std::int32_t& c, std::int32_t& r) const override { c = 3, r = 1; }
  void ReloadFromCase() override { ++reloads; }
  bool polygon = false;
  int reloads = 0;
  int item = -1;
  CPolyArea face;
};

class FakeControlPoints : public Fake<IControlPointEditor> {
 public:
  using Fake::Fake;
  void GetSelectedRows(std::int32_t& f, std::int32_t& l) const override { f = l = 1; }
};

class FakeSection : public Fake<ISectionEditor> {
 public:
  using Fake::Fake;
  void ApplySectionPosition() override { ++m_log.applied; }
  void RefreshEditor() override {}
};

class FakeGraph : public Fake<ITriggerGraphEditor> {
 public:
  using Fake::Fake;
  void SetGraphData(const TriggerGraphData& d) override { mode = d.mode; }
  void RefreshLayout() override { ++m_log.layouts; }
  void UpdateGraphScale(std::int32_t flag) override { m_log.scaleFlag = flag; }
  void RefreshEditor() override {}
  int mode = 0;
};

class FakeSlider : public Fake<IViewSliderEditor> {
 public:
  FakeSlider(Log& log, COrbeckViewCore& view) : Fake(log), m_view(view) {}
  // Showing the editor applies its values straight back to the view, which is how reopening an
  // existing slider applies them in the view-point test.
  void ShowViewValues() override { m_view.ApplyViewSlider(); }
  COrbeckViewCore& m_view;
};

class FakeMessages : public Fake<IMessageWindow> {
 public:
  // The caption is kept so a test can tell which OpenMessageWindow call built the window.
  FakeMessages(Log& log, std::string caption) : Fake(log), caption(std::move(caption)) {}
  void AddLine(const std::string& text) override { lines.push_back(text); }
  std::string caption;
  std::vector<std::string> lines;
};

// Every test gets a document with a 5x5 grid of 10-unit cells and a filled ground surface, so
// HasSomethingToDraw and picking have a mesh, plus factories that make fakes recording into the
// Log members.
struct ViewCore : ::testing::Test {
  ViewCore() {
    CDataCalcArea& a = doc.m_Property.calcArea;
    a.nx = a.ny = 5;
    a.dx = a.dy = 10.0;
    // The grid maximum is recomputed after nx and dx change.
    a.UpdateMaximum();
    // Each field is linked to the shared property before it is filled or drawn.
    for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) doc.GetField(k).SetProperty(&doc.m_Property);
    // Field 0 gets a mesh so the ellipse-section editor's checks pass and picking has a surface.
    doc.GetField(0).FillMesh(10.0);
    doc.m_strDataPath = (dir.path() / "case.svt").string();
    // Files appear as dir/caseA_000007.jpg and dir/caseA_movie.avi, so this value acts as a name
    // stem inside the case folder rather than as a folder of its own.
    doc.m_Property.outputSetting.outputFolder = (dir.path() / "caseA").string();
    CViewEditorFactory& f = view.EditorFactory();
    f.meshSet = [this](COrbeckDoc&, COrbeckViewCore&) { return std::make_unique<FakeMesh>(mesh); };
    f.controlPoint = [this](COrbeckDoc&, COrbeckViewCore&) {
      auto e = std::make_unique<FakeControlPoints>(points);
      // The fake notes the selection at creation; the control-point test sees it back in the
      // document after an accepted close.
      e->m_nSavedSelection = doc.m_Property.fieldDraw.surfaceSelection;
      return e;
    };
    f.section = [this](COrbeckDoc&, COrbeckViewCore&) { return std::make_unique<FakeSection>(section); };
    f.triggerGraph = [this](COrbeckDoc&, COrbeckViewCore&, const TriggerGraphData& d) {
      auto g = std::make_unique<FakeGraph>(graph);
      // The mode from the data that created the window; later SetGraphData calls overwrite it.
      g->mode = d.mode;
      return g;
    };
    f.viewSlider = [this](COrbeckDoc&, COrbeckViewCore& v) { return std::make_unique<FakeSlider>(slider, v); };
    f.ellipseSection = [this](COrbeckDoc&, COrbeckViewCore&, const std::array<CEllipseSystem, 2>& e) {
      auto d = std::make_unique<Fake<IEllipseSectionEditor>>(ellipse);
      // The working copy of the two ellipse systems handed over at creation.
      d->m_work = e;
      return d;
    };
    f.messageWindow = [this](COrbeckDoc&, COrbeckViewCore&, const MessageWindowSetup& s) {
      return std::make_unique<FakeMessages>(messages, s.caption);
    };
  }
  // Valid only while an editor made by the meshSet factory is open; null otherwise.
  FakeMesh* Mesh() { return static_cast<FakeMesh*>(view.GetMeshSetDialog()); }

  // Declared before doc and view so the temporary folder outlives every file the view writes.
  platform::testing_support::TempDir dir;
  COrbeckDoc doc;
  FakeFrame frame;
  FakeWindow window;
  // Built after doc, frame and window because it keeps references to all three.
  COrbeckViewCore view{doc, frame, window};
  Log mesh, points, section, graph, slider, ellipse, messages;
};

// CloseAllDialogs hides the section editor and the trigger graph but deletes the other four, and
// marks nothing as modified.
TEST_F(ViewCore, CloseAllDialogsKeepsOnlyTheSectionEditorAndTheGraph) {
  view.OpenSectionDialog();
  view.ShowTriggerGraph(1);
  view.OpenMeshSetDialog(0);
  view.OpenControlPointDialog();
  view.OpenViewSliderDialog();
  view.OpenMessageWindow("Landslide Simulation running...", "Current", 1, 0);
  view.CloseAllDialogs();
  EXPECT_NE(view.GetSectionDialog(), nullptr);
  EXPECT_FALSE(view.GetSectionDialog()->IsEditorVisible());
  EXPECT_NE(view.GetTriggerGraphDialog(), nullptr);
  EXPECT_FALSE(view.GetTriggerGraphDialog()->IsEditorVisible());
  EXPECT_EQ(view.GetMeshSetDialog(), nullptr);
  EXPECT_EQ(view.GetControlPointDialog(), nullptr);
  EXPECT_EQ(view.GetViewSliderDialog(), nullptr);
  EXPECT_EQ(view.GetMessageWindow(), nullptr);
  // One deletion each for mesh, control points, slider and messages.
  EXPECT_EQ(mesh.deleted + points.deleted + slider.deleted + messages.deleted, 4);
  EXPECT_EQ(frame.modified, 0);
  // The section editor comes back with its state; opening re-applies it.
  view.OpenSectionDialog();
  // Still the single instance created at the start, shown again.
  EXPECT_EQ(section.created, 1);
  EXPECT_EQ(section.applied, 1);
  EXPECT_TRUE(view.GetSectionDialog()->IsEditorVisible());
}

// Opening a second time only reselects the item; closing copies the work back only when
// m_bAccepted is set.
TEST_F(ViewCore, MeshEditorTakesDataBackOnlyWhenAccepted) {
  view.OpenMeshSetDialog(4);
  view.OpenMeshSetDialog(5);  // switches the item of the same editor
  EXPECT_EQ(mesh.created, 1);
  EXPECT_EQ(Mesh()->item, 5);
  EXPECT_TRUE(view.IsMeshSetDialogVisible());
  // Escape: nothing reaches the document.
  Mesh()->m_workParam.motionCohesion = 7.5;
  view.CloseMeshSetDialog();
  EXPECT_EQ(frame.modified, 0);
  // The work value 7.5 did not reach the document after a close without acceptance.
  EXPECT_NE(doc.m_Property.meshParam.motionCohesion, 7.5);
  EXPECT_EQ(mesh.stored, 0);
  // Close: faces, record and grid page are taken, and the case is modified.
  view.OpenMeshSetDialog(0);
  Mesh()->m_workParam.motionCohesion = 7.5;
  Mesh()->m_bAccepted = true;
  Mesh()->polygon = true;
  view.CloseMeshSetDialog();
  EXPECT_EQ(frame.modified, 1);
  EXPECT_EQ(doc.m_Property.meshParam.motionCohesion, 7.5);
  // Polygon faces and the unstable page were both stored.
  EXPECT_EQ(mesh.stored, 2);
  EXPECT_EQ(view.GetMeshSetDialog(), nullptr);
  // A close without an open editor does nothing.
  view.CloseMeshSetDialog();  // harmless
}

TEST_F(ViewCore, EditAreaCommandsAndPickingGoToThePolygonBeingEdited) {
  view.OpenMeshSetDialog(0);
  // The popup follows IsPolygonMode of the open mesh editor; polygon is still false here.
  EXPECT_FALSE(view.WantsEditAreaMenu());
  Mesh()->polygon = true;
  EXPECT_TRUE(view.WantsEditAreaMenu());
  Mesh()->face.outline.Add(1, 1);
  Mesh()->face.outline.Add(2, 2);
  // Undo drops the last of the two points of face 0 and marks its cache stale for the next draw.
  view.OnEditAreaUndoPoint();
  EXPECT_EQ(Mesh()->face.outline.GetCount(), 1);
  EXPECT_TRUE(Mesh()->face.cacheStale);
  view.OnEditAreaClearAll();
  // Clear All emptied the outline, so this undo finds no point to drop and the count stays 0.
  view.OnEditAreaUndoPoint();  // on an empty outline: stays empty
  EXPECT_EQ(Mesh()->face.outline.GetCount(), 0);

  // A pick goes to the mesh editor; a pick without a picture gives nothing.
  ASSERT_TRUE(view.PickAt(20, 15).has_value());
  EXPECT_EQ(mesh.clicks.size(), 1u);
  // Without a picture there is no depth, the unprojection fails, and no click reaches the editor.
  window.canRender = false;
  EXPECT_FALSE(view.PickAt(20, 15).has_value());
  EXPECT_EQ(mesh.clicks.size(), 1u);
}

// An accepted close restores the surface selection saved at opening, here 2, over the tab
// selection 3.
TEST_F(ViewCore, ControlPointEditorRestoresTheSurfaceSelection) {
  doc.m_Property.fieldDraw.surfaceSelection = 2;
  view.OpenControlPointDialog();
  // A second open while an editor exists creates nothing.
  view.OpenControlPointDialog();  // ignored while one exists
  EXPECT_EQ(points.created, 1);
  doc.m_Property.fieldDraw.surfaceSelection = 3;  // its sliding-surface tab
  static_cast<IControlPointEditor*>(view.GetControlPointDialog())->m_bAccepted = true;
  view.CloseControlPointDialog();
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 2);
  EXPECT_EQ(frame.modified, 1);
  // Opened with selection 0: the tabs' selection stays.
  doc.m_Property.fieldDraw.surfaceSelection = 0;
  view.OpenControlPointDialog();
  doc.m_Property.fieldDraw.surfaceSelection = 3;
  // This editor was not accepted, so frame.modified stays at 1.
  view.CloseControlPointDialog();
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 3);
  EXPECT_EQ(frame.modified, 1);
}

// Both refused opens show a box and create no editor: one with selection 0, one with selection 2
// and an empty field 0, each with its own message text.
TEST_F(ViewCore, EllipseSectionEditorChecksAndTakesBack) {
  platform::ScopedMessageBoxHook hook;
  doc.m_Property.fieldDraw.surfaceSelection = 0;
  view.OpenEllipseSectionDialog();
  doc.m_Property.fieldDraw.surfaceSelection = 2;
  doc.GetField(0).Clear();
  view.OpenEllipseSectionDialog();
  ASSERT_EQ(hook.Shown().size(), 2u);
  EXPECT_EQ(hook.Shown()[0].text, LoadMessageText(1031, 0));
  EXPECT_EQ(hook.Shown()[1].text, LoadMessageText(1024, 0));
  // The warning's caption is the frame's application title.
  EXPECT_EQ(hook.Shown()[1].caption, "MORVANE");
  EXPECT_EQ(hook.Shown()[1].icon, platform::MsgIcon::Warning);
  EXPECT_EQ(ellipse.created, 0);

  doc.GetField(0).FillMesh(10.0);
  view.OpenEllipseSectionDialog();
  ASSERT_NE(view.GetEllipseSectionDialog(), nullptr);
  // OK with no ellipsoid: stored and modified, display untouched.
  view.GetEllipseSectionDialog()->m_bAccepted = true;
  view.CloseEllipseSectionDialog();
  EXPECT_EQ(frame.modified, 1);
  EXPECT_EQ(frame.displayMode, -1);
  EXPECT_EQ(doc.m_Property.fieldDraw.surfaceSelection, 2);
  EXPECT_EQ(view.GetEllipseSectionDialog(), nullptr);
}

// The ellipsoid editor's OK changes the case under an open mesh editor,
// which then reads the case again; Cancel changes nothing.
TEST_F(ViewCore, AcceptedEllipsoidReloadsTheOpenMeshEditor) {
  // With no mesh editor open this does nothing.
  view.ReloadMeshSetDialog();  // no editor: nothing
  doc.m_Property.fieldDraw.surfaceSelection = 2;
  view.OpenMeshSetDialog(0);
  ASSERT_NE(Mesh(), nullptr);
  view.OpenEllipseSectionDialog();
  ASSERT_NE(view.GetEllipseSectionDialog(), nullptr);
  // A close without acceptance leaves the open mesh editor unreloaded.
  view.CloseEllipseSectionDialog();
  EXPECT_EQ(Mesh()->reloads, 0);
  view.OpenEllipseSectionDialog();
  view.GetEllipseSectionDialog()->m_bAccepted = true;
  view.CloseEllipseSectionDialog();
  EXPECT_EQ(Mesh()->reloads, 1);
}

// UpdateTriggerGraph needs an open graph window; the message window ignores text until opened and
// keeps its first setup while open.
TEST_F(ViewCore, TriggerGraphAndMessageWindowLinks) {
  view.UpdateTriggerGraph();  // without a window: nothing
  view.ShowTriggerGraph(1);
  doc.m_Property.calcCondition.analysisMode = 0;
  view.ShowTriggerGraph(2);
  // Two ShowTriggerGraph calls make one window; the second passes mode 2 to it.
  EXPECT_EQ(graph.created, 1);
  EXPECT_EQ(graph.layouts, 1);
  EXPECT_EQ(static_cast<FakeGraph*>(view.GetTriggerGraphDialog())->mode, 2);
  view.UpdateTriggerGraph();
  // In analysis mode 0 the scale update is called with flag 1.
  EXPECT_EQ(graph.scaleFlag, 1);
  view.HideTriggerGraph();
  EXPECT_NE(view.GetTriggerGraphDialog(), nullptr);

  view.AddMessageText("ignored");
  view.OpenMessageWindow("Landslide Simulation running...", "Current", 1, 0);
  // A second open while one exists keeps the first window and caption.
  view.OpenMessageWindow("MORVANE -> Selvora  File making...", "Current", 1, 1);
  view.AddMessageText("(1 / 2) Making File a.dat");
  auto* w = static_cast<FakeMessages*>(view.GetMessageWindow());
  EXPECT_EQ(w->caption, "Landslide Simulation running...");
  EXPECT_EQ(w->lines, std::vector<std::string>{"(1 / 2) Making File a.dat"});
  view.CloseMessageWindow();
  // A second close finds nothing; only one window was deleted.
  view.CloseMessageWindow();
  EXPECT_EQ(messages.deleted, 1);
}

TEST_F(ViewCore, ViewPointEditorAppliesRoundedValuesAndResetDeletesIt) {
  // All seven fields get 12.6 so the test can see which of them the slider moves.
  for (int k = 0; k < 7; ++k) doc.GetField(k).origin.x = 12.6;
  view.OpenViewSliderDialog();
  // The offset is the origin rounded and negated: 12.6 gives -13.0.
  EXPECT_EQ(view.GetViewSliderDialog()->m_current.offsetX, -13.0);
  EXPECT_EQ(doc.GetField(0).origin.x, 12.6);  // a new editor applies nothing yet
  view.OpenViewSliderDialog();                // an existing one shows and applies
  // Only the first six fields (kNavigatedFields) move to the rounded 13.0; field 6 keeps 12.6.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(doc.GetField(k).origin.x, 13.0);
  EXPECT_EQ(doc.GetField(6).origin.x, 12.6);
  doc.m_Property.calcCondition.analysisMode = 1;
  // In analysis mode 1 the reset deletes the slider and puts field 3 back to rotation 80 and
  // origin 0.
  view.ResetViewPoint();
  EXPECT_EQ(view.GetViewSliderDialog(), nullptr);
  EXPECT_EQ(doc.GetField(3).rotationX, 80.0);
  EXPECT_EQ(doc.GetField(3).origin.x, 0.0);
}

// Images and frames are written only on captureFrame refreshes whose step lies in the output
// range; a last step of 0 lifts the upper bound.
TEST_F(ViewCore, RefreshWritesImagesAndFramesOnlyWhenDue) {
  CDataOutputSetting& o = doc.m_Property.outputSetting;
  o.itemJpeg = 1;
  o.itemAvi = 1;
  o.firstOutputStep = 5;
  o.lastOutputStep = 10;
  doc.m_Property.calcCondition.analysisMode = 1;  // the tsunami step decides
  doc.m_Tsunami.currentStep = 120;
  view.StartMovie();
  ASSERT_TRUE(view.IsRecording());
  // StartMovie already writes the first frame.
  EXPECT_EQ(view.GetMovieWriter().GetFrameCount(), 1);
  // Step 120 is past lastOutputStep 10, so no image and no frame.
  view.RefreshInCalculation(true);  // step 120: outside the range
  EXPECT_FALSE(fs::exists(dir.path() / "caseA_000120.jpg"));
  doc.m_Tsunami.currentStep = 7;
  // Step 7 is in range but captureFrame is false, so nothing is written.
  view.RefreshInCalculation(false);  // a pass of the wait in pause
  EXPECT_FALSE(fs::exists(dir.path() / "caseA_000007.jpg"));
  view.RefreshInCalculation(true);
  EXPECT_TRUE(fs::exists(dir.path() / "caseA_000007.jpg"));
  EXPECT_EQ(view.GetMovieWriter().GetFrameCount(), 2);
  doc.m_Tsunami.currentStep = 1234567;
  o.lastOutputStep = 0;
  view.RefreshInCalculation(true);
  // Names pad steps to six digits; a seven-digit step simply widens the name.
  EXPECT_TRUE(fs::exists(dir.path() / "caseA_1234567.jpg"));
  view.EndMovie();
  view.EndMovie();  // harmless
  // The start frame plus the frames of steps 7 and 1234567.
  EXPECT_EQ(ProbeFrames(dir.path() / "caseA_movie.avi"), 3);
}

// A refused codec is silent and keeps the old file; real failures show one box per run, while
// interactive saves report every time.
TEST_F(ViewCore, CancelledMovieLeavesTheOldOneAndFailuresAreReportedOncePerRun) {
  platform::ScopedMessageBoxHook hook;
  const fs::path movie = dir.path() / "caseA_movie.avi";
  // A three-byte file stands for an earlier movie whose survival the size checks prove.
  platform::WriteFileAtomically(movie, std::string("old"));
  window.acceptCodec = false;
  view.StartMovie();
  EXPECT_FALSE(view.IsRecording());
  view.AddMovieFrame();
  view.EndMovie();
  EXPECT_EQ(fs::file_size(movie), 3u);
  EXPECT_TRUE(hook.Shown().empty());

  // A frame rate of 0: one message, no movie, the old file kept.
  doc.m_Property.outputSetting.aviFrameRate = 0;
  doc.m_bCalculating = 1;
  view.StartMovie();
  ASSERT_EQ(hook.Shown().size(), 1u);
  EXPECT_EQ(hook.Shown()[0].text, "Can't make AVI File.");
  EXPECT_EQ(fs::file_size(movie), 3u);

  // JPEG output that cannot read the picture: one box for the whole run.
  doc.m_Property.outputSetting.itemJpeg = 1;
  window.canRender = false;
  view.SaveJpegFrame();
  // One box for the SaveJpegFrame and five failing refreshes together, so two in all.
  for (int k = 0; k < 5; ++k) view.RefreshInCalculation(true);
  EXPECT_EQ(hook.Shown().size(), 2u);
  // The next run reports again.
  doc.m_bCalculating = 0;
  // With no run going on, the failure is reported again.
  view.RefreshInCalculation(true);  // an interactive save reports every time
  EXPECT_EQ(hook.Shown().size(), 3u);
  doc.m_bCalculating = 1;
  // Calculating again counts as a new run, so its first failure reports once more.
  view.SaveJpegFrame();
  view.RefreshInCalculation(true);
  EXPECT_EQ(hook.Shown().size(), 4u);
}

// Destroying the view while recording ends the movie, leaving a playable file.
TEST_F(ViewCore, DestroyingTheViewWhileRecordingLeavesAPlayableMovie) {
  const fs::path movie = dir.path() / "caseA_movie.avi";
  {
    COrbeckViewCore other(doc, frame, window);
    other.StartMovie();
    other.AddMovieFrame();
    other.AddMovieFrame();
    // While recording, nothing sits at the final movie path yet.
    EXPECT_FALSE(fs::exists(movie));
  }
  // The start frame plus the two added frames.
  EXPECT_EQ(ProbeFrames(movie), 3);
}

// --- A landslide run with both outputs on ---------------------------------------------------

TEST(LandslideRun, WritesOneImageAndOneFramePerOutputStepPlusTheFirst) {
  platform::testing_support::TempDir dir;
  {
    SlideEngines engines;
    engines.interactive = std::make_unique<CSlideMovement>();
    COrbeckDoc doc(std::move(engines));
    FakeFrame frame;
    FakeWindow window;
    COrbeckViewCore view(doc, frame, window);
    COrbeckProperty& p = doc.m_Property;
    CDataCalcArea& a = p.calcArea;
    // A 12x12 grid of 5-unit cells, 144 nodes, matching the ground and slip arrays below.
    a.nx = a.ny = 12;
    a.dx = a.dy = 5.0;
    a.UpdateMaximum();
    for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) doc.GetField(k).SetProperty(&p);
    p.calcCondition.analysisMode = 0;
    p.calcCondition.correctionVolumeRatio = 1e9;
    p.meshParam.Allocate(a.nx, a.ny);
    p.meshParam.motionCohesion = p.meshParam.innerCohesion = 0.0;
    p.meshParam.apparentFrictionMode = 0;
    auto arrays = p.meshParam.Arrays();
    const double soil[10] = {0, 0.2, 0.5, 0.2, 0, 0.2, 0, 0, 0.5, 18.0};
    // Each of the ten mesh-parameter arrays is filled with one uniform value.
    for (int k = 0; k < 10; ++k) std::fill(arrays[k]->begin(), arrays[k]->end(), soil[k]);
    std::vector<double> ground(144), slip(144);
    for (int j = 0; j < 12; ++j)
      for (int i = 0; i < 12; ++i) {
        // Row-major index: i = 4, j = 2 gives 28.
        const std::size_t k = static_cast<std::size_t>(j) * 12 + i;
        // Row 0 is at 40 - 22 = 18 and row 11 at 40, two units per row.
        ground[k] = 40.0 - 2.0 * (11 - j);  // rising to the north
        const bool mass = i >= 4 && i <= 7 && j >= 2 && j <= 5;
        // The slip surface lies 3 below the ground only in the 4x4 block i 4..7, j 2..5; elsewhere
        // it equals the ground.
        slip[k] = ground[k] - (mass ? 3.0 : 0.0);
      }
    doc.GetField(0).SetMeshValues(ground.data());
    doc.GetField(1).SetMeshValues(slip.data());
    CDataOutputSetting& o = p.outputSetting;
    o.saveResults = 0;
    o.intervalByTime = 0;
    // Output every 2 steps up to 10, giving images at steps 2, 4, 6, 8 and 10.
    o.outputInterval = 2;
    o.stepLimit = 10;
    o.minSimulationTime = 1e9;
    o.itemJpeg = 1;
    o.itemAvi = 1;
    o.outputFolder = (dir.path() / "run").string();
    p.timeStep.useConstantStep = 1;
    p.timeStep.constantTimeStep = 0.01;
    doc.m_strDataPath = (dir.path() / "case.svt").string();

    CSlideMovement* engine = doc.GetMovement();
    ASSERT_NE(engine, nullptr);
    engine->ResetMovement(false);
    // The view is attached as the ISlideHost, so the engine's refreshes write images and movie
    // frames.
    engine->AttachDocument(&p, &doc, &view);
    // The calculating flag is set around the run so output failures count as a run's.
    doc.m_bCalculating = 1;
    ASSERT_TRUE(engine->SimulationReadyGo());
    doc.m_bCalculating = 0;
    // Recording has stopped by the time the run returns.
    EXPECT_FALSE(view.IsRecording());
  }
  int images = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".jpg") ++images;
  // The first image before step 1, then steps 2, 4, 6, 8 and 10.
  EXPECT_EQ(images, 6);
  EXPECT_TRUE(fs::exists(dir.path() / "run_000010.jpg"));
  EXPECT_EQ(ProbeFrames(dir.path() / "run_movie.avi"), 6);
}

}  // namespace
