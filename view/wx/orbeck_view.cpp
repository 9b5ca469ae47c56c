/*
 * Binds the 3D view to a wxWidgets OpenGL canvas. It picks a depth-buffered pixel format, makes
 * the rendering context, installs the factory that builds the message window, and routes paint,
 * size, mouse and menu events to the core's drawing, dragging, picking, wheel and edit-area
 * handlers. Each draw makes the context current, draws into the back buffer at the client size in
 * device pixels, then swaps. RenderForCapture reads colour and depth from that buffer before the
 * swap. m_lastMousePoint and m_bMiddleDrag carry drag state between the button, motion and
 * capture-lost handlers.
 */
#include "view/wx/orbeck_view.h"

#include <GL/gl.h>

#include <cstdlib>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/dcclient.h>
#include <wx/menu.h>

#include "platform/message_box.h"
#include "view/image_output.h"
#include "view/wx/message_window.h"

namespace {

wxGLAttributes CanvasAttributes(int depthBits) {
  wxGLAttributes attrs;
  attrs.PlatformDefaults().RGBA().DoubleBuffer().Depth(depthBits).EndList();
  return attrs;
}

// Tries depth buffers of 32, 24 and then 16 bits and takes the first one the display supports. If
// none is supported, the 16-bit list is still returned, and the constructor's support check then
// shows the error box.
wxGLAttributes ChooseAttributes() {
  for (int depth : {32, 24, 16}) {
    wxGLAttributes attrs = CanvasAttributes(depth);
    if (wxGLCanvas::IsDisplaySupported(attrs)) return attrs;
  }
  return CanvasAttributes(16);
}

}  // namespace

void InitViewGraphics(int argc, char** argv) {
  // freeglut needs an X display; without one the spheres and the stroke
  // labels are left out rather than ending the program.
  if (std::getenv("DISPLAY") == nullptr) return;
  InitGlutOnce(argc, argv);
}

COrbeckView::COrbeckView(wxWindow* parent, COrbeckDoc& doc, IViewFrame& frame)
    : wxGLCanvas(parent, ChooseAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, "COrbeckView"),
      COrbeckViewCore(doc, frame, *this) {
  // Sets up glut with no arguments when the application has not already done so.
  if (!IsGlutInitialised()) InitViewGraphics(0, nullptr);
  if (!wxGLCanvas::IsDisplaySupported(ChooseAttributes())) {
    platform::ShowMessageBox("ERROR : Function ChoosePixelFormat is failed", frame.GetAppTitle(),
                             platform::MsgButtons::Ok, platform::MsgIcon::None);
  } else {
    // If the context cannot be made, m_context stays null, so MakeCurrent fails and nothing is
    // drawn; HasRenderingContext reports this.
    m_context = std::make_unique<wxGLContext>(this);
    if (!m_context->IsOK()) {
      m_context.reset();
      platform::ShowMessageBox("ERROR : Function SetPixelFormat is failed", frame.GetAppTitle(),
                               platform::MsgButtons::Ok, platform::MsgIcon::None);
    }
  }
  // The factory is installed only when none is set, so a factory set beforehand is kept. Each
  // dialog is parented to the top-level window (or to the canvas when there is none) and handed to
  // a CMessageWindowEditor.
  if (!EditorFactory().messageWindow) {
    EditorFactory().messageWindow = [this](COrbeckDoc& d, COrbeckViewCore& v,
                                           const MessageWindowSetup& setup)
        -> std::unique_ptr<IMessageWindow> {
      wxWindow* owner = wxGetTopLevelParent(this);
      auto* dialog = new CDialogShowText(owner != nullptr ? owner : this, d, v, setup);
      return std::make_unique<CMessageWindowEditor>(dialog);
    };
  }
  SetBackgroundStyle(wxBG_STYLE_CUSTOM);
  Bind(wxEVT_PAINT, &COrbeckView::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, &COrbeckView::OnEraseBackground, this);
  Bind(wxEVT_SIZE, &COrbeckView::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &COrbeckView::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &COrbeckView::OnLeftUp, this);
  Bind(wxEVT_MIDDLE_DOWN, &COrbeckView::OnMiddleDown, this);
  Bind(wxEVT_MIDDLE_UP, &COrbeckView::OnMiddleUp, this);
  Bind(wxEVT_MOTION, &COrbeckView::OnMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &COrbeckView::OnWheel, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &COrbeckView::OnCaptureLost, this);
  Bind(wxEVT_CONTEXT_MENU, &COrbeckView::OnContextMenu, this);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditAreaUndoPoint(); }, kCmdEditAreaUndoPoint);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditAreaClearAll(); }, kCmdEditAreaClearAll);
}

COrbeckView::~COrbeckView() {
  if (HasCapture()) ReleaseMouse();
  // The movie is completed and the editors' windows go while this window
  // and its context still exist.
  EndMovie();
  DeleteAllEditors();
  // GL objects are released only with a context and a shown window, the same conditions
  // MakeCurrent requires before SetCurrent.
  if (m_context && IsShownOnScreen()) {
    SetCurrent(*m_context);
    GetRenderer().ReleaseGlObjects();
  }
}

// --- IViewWindow ---------------------------------------------------------------------

void COrbeckView::InvalidateWindow(bool erase) { Refresh(erase); }

void COrbeckView::GetClientSize(int& width, int& height) const {
  // Multiplies the logical size by the content scale so that GL gets device pixels; for example,
  // 400 x 300 at scale 2 gives 800 x 600.
  const wxSize size = wxGLCanvas::GetClientSize() * GetContentScaleFactor();
  width = size.x;
  height = size.y;
}

bool COrbeckView::MakeCurrent() {
  if (!m_context || !IsShownOnScreen()) return false;
  return SetCurrent(*m_context);
}

bool COrbeckView::RenderForCapture(RgbImage* image, int x, int row, float* depth) {
  if (!MakeCurrent()) return false;
  int w = 0, h = 0;
  GetClientSize(w, h);
  if (w <= 0 || h <= 0) return false;
  DrawFrame(w, h, &m_text);
  // Read back from our own back buffer before the swap.
  glReadBuffer(GL_BACK);
  if (image != nullptr) {
    const int alignment = 4;
    // Rows are padded to the 4-byte pack alignment set below. For example, w = 201 gives 603
    // bytes, rounded up to a 604-byte stride.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + alignment - 1) / alignment * alignment;
    std::vector<std::uint8_t> rows(stride * h);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    *image = scene::ImageFromGlRows(rows.data(), w, h, alignment);
  }
  // Depth defaults to 1.0 when the point lies outside the client area. row is counted from the
  // bottom, as GL counts it.
  if (depth != nullptr) {
    *depth = 1.0f;
    if (x >= 0 && row >= 0 && x < w && row < h)
      glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
  }
  SwapBuffers();
  return true;
}

bool COrbeckView::ChooseMovieCodec(MovieCodec& codec) {
  if (m_codecChooser) return m_codecChooser(codec);
  const wxString choices[] = {wxString::FromUTF8("Motion JPEG 圧縮 (MJPG)"),
                              wxString::FromUTF8("無圧縮のフレーム (DIB)")};
  wxSingleChoiceDialog dialog(this, wxString::FromUTF8("動画ファイルの圧縮形式を選んでください:"),
                              wxString::FromUTF8("動画の出力"), 2, choices);
  // On cancel, codec is left untouched and no movie starts.
  if (dialog.ShowModal() != wxID_OK) return false;
  // Index 1 selects DIB; any other selection selects Motion-JPEG.
  codec = dialog.GetSelection() == 1 ? MovieCodec::Dib : MovieCodec::MotionJpeg;
  return true;
}

// --- Events -------------------------------------------------------------------------------

void COrbeckView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (!MakeCurrent()) return;
  int w = 0, h = 0;
  GetClientSize(w, h);
  if (w <= 0 || h <= 0) return;
  DrawFrame(w, h, &m_text);
  SwapBuffers();
}

void COrbeckView::OnEraseBackground(wxEraseEvent& event) {
  // With something to draw the event is consumed, so default erasing does not paint over the GL
  // frame.
  if (!HasSomethingToDraw()) event.Skip();
}

void COrbeckView::OnSize(wxSizeEvent& event) {
  Refresh(false);
  event.Skip();
}

void COrbeckView::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  // A Ctrl+Shift click only picks; it takes no capture, so no drag follows.
  if (event.ControlDown() && event.ShiftDown()) {
    PickAt(event.GetX(), event.GetY());
    return;
  }
  m_lastMousePoint = event.GetPosition();
  if (!HasCapture()) CaptureMouse();
}

void COrbeckView::OnLeftUp(wxMouseEvent&) {
  // While a middle drag goes on, the capture is kept for it.
  if (HasCapture() && !m_bMiddleDrag) ReleaseMouse();
}

void COrbeckView::OnMiddleDown(wxMouseEvent& event) {
  m_bMiddleDrag = true;
  m_lastMousePoint = event.GetPosition();
  if (!HasCapture()) CaptureMouse();
}

void COrbeckView::OnMiddleUp(wxMouseEvent&) {
  if (HasCapture()) ReleaseMouse();
  m_bMiddleDrag = false;
}

void COrbeckView::OnMotion(wxMouseEvent& event) {
  // Drags only while the mouse is captured. A move from (100, 50) to (103, 48) drags by (3, -2).
  if (IsNavigationStopped() || !HasCapture()) return;
  const wxPoint p = event.GetPosition();
  scene::DragKeys keys;
  keys.shift = event.ShiftDown();
  keys.ctrl = event.ControlDown();
  keys.middleDrag = m_bMiddleDrag;
  Drag(p.x - m_lastMousePoint.x, p.y - m_lastMousePoint.y, keys);
  m_lastMousePoint = p;
}

void COrbeckView::OnWheel(wxMouseEvent& event) {
  Wheel(event.GetWheelRotation());
  event.Skip();
}

// Clears the middle-drag flag so that a later left-button release lets go of the capture again.
void COrbeckView::OnCaptureLost(wxMouseCaptureLostEvent&) { m_bMiddleDrag = false; }

void COrbeckView::OnContextMenu(wxContextMenuEvent&) {
  if (!WantsEditAreaMenu()) return;
  // The item ids match the menu bindings made in the constructor.
  wxMenu menu;
  menu.Append(kCmdEditAreaUndoPoint, wxString::FromUTF8("一点戻し"));
  menu.Append(kCmdEditAreaClearAll, wxString::FromUTF8("全消去"));
  PopupMenu(&menu);
}
