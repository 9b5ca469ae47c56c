// COrbeckView: the 3D view in the right-hand pane of the main frame's
// splitter. A wxGLCanvas (fixed-function OpenGL, double-buffered with a
// depth buffer) bound to COrbeckViewCore, which draws the frames, keeps the
// editors and writes images and movies. The main frame builds it with
//   new COrbeckView(splitter, doc, frameLink)
// and hands it (as ISlideHost) to the document and the engines.
#pragma once

#include <functional>
#include <memory>

#include <wx/glcanvas.h>

#include "view/view_core.h"
#include "view/wx/gl_text.h"

class COrbeckView : public wxGLCanvas, private IViewWindow, public COrbeckViewCore {
 public:
  // Context menu commands of the edit-area popup.
  static constexpr int kCmdEditAreaUndoPoint = 32853;
  static constexpr int kCmdEditAreaClearAll = 32854;

  COrbeckView(wxWindow* parent, COrbeckDoc& doc, IViewFrame& frame);
  ~COrbeckView() override;
  using wxGLCanvas::GetClientSize;

  // The compressor choice of StartMovie; by default a dialog offering
  // Motion-JPEG and uncompressed frames. Tests and batch tools set their own.
  void SetMovieCodecChooser(std::function<bool(MovieCodec&)> chooser) {
    m_codecChooser = std::move(chooser);
  }
  // False when no rendering context could be made (a box said so).
  bool HasRenderingContext() const { return m_context != nullptr; }

 private:
  // IViewWindow
  void InvalidateWindow(bool erase) override;
  void GetClientSize(int& width, int& height) const override;
  bool RenderForCapture(RgbImage* image, int x, int row, float* depth) override;
  bool ChooseMovieCodec(MovieCodec& codec) override;

  bool MakeCurrent();
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMiddleDown(wxMouseEvent& event);
  void OnMiddleUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);

  std::unique_ptr<wxGLContext> m_context;
  CGlTextDrawer m_text;
  wxPoint m_lastMousePoint{0, 0};
  bool m_bMiddleDrag = false;
  std::function<bool(MovieCodec&)> m_codecChooser;
};

// glutInit for the process (the spheres and the axis labels need it); the
// application calls it once at start-up, before the first view is drawn.
void InitViewGraphics(int argc, char** argv);
