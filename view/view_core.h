// Everything the 3D view does apart from being a window: the frame drawing
// through CSceneRenderer, mouse navigation and picking, the editor slots and
// their open/close protocol, the refresh during a run or playback, JPEG
// images and the AVI movie. COrbeckView (view/wx) derives from it and adds
// the wxGLCanvas; tests drive it with a recording window.
//
// The engine and the tsunami playback reach it as ISlideHost.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/image.h"
#include "engine/slide_host.h"
#include "platform/message_box.h"
#include "view/avi_writer.h"
#include "view/scene_math.h"
#include "view/scene_renderer.h"
#include "view/view_editors.h"
#include "view/view_frame.h"

class COrbeckDoc;

// What the view needs of its window.
class IViewWindow {
 public:
  virtual ~IViewWindow() = default;
  virtual void InvalidateWindow(bool erase) = 0;
  virtual void GetClientSize(int& width, int& height) const = 0;
  // Draws a frame of the current state into the back buffer and reads it
  // back before any swap: the picture into `image` (when not null) and the
  // depth at framebuffer pixel (x, row) into `depth` (when not null).
  // False when the window has no rendering context.
  virtual bool RenderForCapture(RgbImage* image, int x, int row, float* depth) = 0;
  // The compressor choice of a new movie; false when the user cancelled.
  virtual bool ChooseMovieCodec(MovieCodec& codec) = 0;
};

class COrbeckViewCore : public ISlideHost {
 public:
  static constexpr int kNavigatedFields = 6;
  static constexpr int kMovieFrameLimit = CAviMovieWriter::kDefaultFrameLimit;

  COrbeckViewCore(COrbeckDoc& doc, IViewFrame& frame, IViewWindow& window);
  ~COrbeckViewCore() override;
  COrbeckViewCore(const COrbeckViewCore&) = delete;
  COrbeckViewCore& operator=(const COrbeckViewCore&) = delete;

  COrbeckDoc& GetDocument() { return m_doc; }
  IViewFrame& GetFrame() { return m_frame; }
  // The creators of the editors; each dialog registers its own.
  CViewEditorFactory& EditorFactory() { return m_factory; }

  // --- Drawing -------------------------------------------------------------------
  // One frame into the current GL context (no swap).
  void DrawFrame(int width, int height, ITextDrawer* text);
  // The model range box (every frame does this too; New and Close call it).
  void ApplyDrawSettings();
  const CSceneRenderer& GetRenderer() const { return m_renderer; }
  CSceneRenderer& GetRenderer() { return m_renderer; }
  // The surface that the background-erase test looks at: true when it has
  // a mesh or control points (the frame then paints everything itself).
  bool HasSomethingToDraw() const;

  // --- Mouse -----------------------------------------------------------------------
  // A drag step of (dx, dy) pixels; false when navigation is stopped.
  bool Drag(int dx, int dy, const scene::DragKeys& keys);
  bool Wheel(int delta);
  bool IsNavigationStopped() const;
  // Ctrl+Shift click at client pixel (x, y): the picked point goes to the
  // mesh editor; nothing when the unprojection fails. Returns the point.
  std::optional<Point3D> PickAt(int x, int y);
  // The edit-area popup is offered while the mesh editor edits polygons.
  bool WantsEditAreaMenu() const;
  void OnEditAreaUndoPoint();
  void OnEditAreaClearAll();

  // --- ISlideHost --------------------------------------------------------------------
  void InvalidateView() override { m_window.InvalidateWindow(true); }
  void RefreshInCalculation(bool captureFrame) override;
  void SaveJpegFrame() override;
  void StartMovie() override;
  void EndMovie() override;
  void ShowRunProgress(const std::string& text) override { m_frame.ShowRunProgress(text); }
  void AddMessageText(const std::string& text) override;
  void ShowTriggerGraph(std::int32_t mode) override;
  void UpdateTriggerGraph() override;

  // --- Images and movie -----------------------------------------------------------------
  // Writes the view as a JPEG file; an empty path means the frame image
  // name of the current step. False when nothing was written (reported
  // once per run while a run is going on, at every call otherwise).
  bool SaveJpegFile(const std::string& path);
  // Writes the view as the frame image of the given step.
  bool SaveFrameImage(std::int32_t step);
  void AddMovieFrame();
  // The view's picture, read back before the swap.
  bool ReadViewImage(RgbImage& image);
  bool IsRecording() const { return m_bRecording != 0; }
  const CAviMovieWriter& GetMovieWriter() const { return m_movie; }
  CAviMovieWriter& GetMovieWriter() { return m_movie; }
  // Output paths of the current case: the stem of the output settings
  // normalised inside the case folder (or the per-user result folder).
  std::filesystem::path GetOutputStem() const;
  std::filesystem::path GetFrameImagePath(std::int32_t step) const;
  std::filesystem::path GetMoviePath() const;
  // The step that names images and decides the output range.
  std::int32_t GetOutputStepNumber() const;

  // --- View point -----------------------------------------------------------------------
  void OpenViewSliderDialog();
  void ApplyViewSlider();
  void ResetViewPoint();

  // --- Editors ---------------------------------------------------------------------------
  void CloseAllDialogs();
  void OpenSectionDialog();
  void HideSectionDialog();
  void RefreshSectionDialog();
  void OpenEllipseSectionDialog();
  void CloseEllipseSectionDialog();
  void OpenMeshSetDialog(std::int32_t item);
  void CloseMeshSetDialog();
  bool IsMeshSetDialogVisible() const;
  // After a command that changed the case's surfaces: the open mesh editor
  // shows the case as it now is.
  void ReloadMeshSetDialog();
  void OpenControlPointDialog();
  void CloseControlPointDialog();
  void HideTriggerGraph();
  void OpenMessageWindow(const std::string& caption, const std::string& heading,
                         std::int32_t stopEnabled, std::int32_t stopInTsunamiModes);
  // Shows in the open message window the state of its operation or, ended,
  // how it ended.
  void ShowMessageState(const std::string& text, bool ended);
  void CloseMessageWindow();

  IViewSliderEditor* GetViewSliderDialog() const { return m_pViewSliderDlg.get(); }
  ISectionEditor* GetSectionDialog() const { return m_pSectionDlg.get(); }
  ITriggerGraphEditor* GetTriggerGraphDialog() const { return m_pTriggerGraphDlg.get(); }
  IEllipseSectionEditor* GetEllipseSectionDialog() const { return m_pEllipseSectionDlg.get(); }
  IMeshSetEditor* GetMeshSetDialog() const { return m_pMeshSetDlg.get(); }
  IControlPointEditor* GetControlPointDialog() const { return m_pControlPointDlg.get(); }
  IMessageWindow* GetMessageWindow() const { return m_pMessageDlg.get(); }

 protected:
  // Deletes every editor (the destructor of the window part calls it while
  // the windows still exist).
  void DeleteAllEditors();

 private:
  void SendDataModified();
  void Report(const std::string& text, platform::MsgIcon icon);
  // A new run starts the once-per-run reports again.
  void NoteRunState();
  void ReportOutputError(bool& shownFlag, const std::string& text);
  void EndMovieAfterFailure(const std::string& text);
  bool WriteViewJpeg(const std::filesystem::path& target);

  COrbeckDoc& m_doc;
  IViewFrame& m_frame;
  IViewWindow& m_window;
  CViewEditorFactory m_factory;
  CSceneRenderer m_renderer;

  std::int32_t m_bRecording = 0;
  CAviMovieWriter m_movie;
  bool m_wasCalculating = false;
  bool m_jpegErrorShown = false;
  bool m_movieErrorShown = false;

  std::unique_ptr<IViewSliderEditor> m_pViewSliderDlg;
  std::unique_ptr<ISectionEditor> m_pSectionDlg;
  std::unique_ptr<ITriggerGraphEditor> m_pTriggerGraphDlg;
  std::unique_ptr<IEllipseSectionEditor> m_pEllipseSectionDlg;
  std::unique_ptr<IMeshSetEditor> m_pMeshSetDlg;
  std::unique_ptr<IControlPointEditor> m_pControlPointDlg;
  std::unique_ptr<IMessageWindow> m_pMessageDlg;
};
