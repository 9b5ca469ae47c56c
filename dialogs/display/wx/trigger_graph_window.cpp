/*
 * Shows the trigger-factor graph in a dialog. The constructor copies the records and open mode
 * into the model, builds the controls at fixed dialog-unit positions, reads the screen's pixels
 * per inch into the model's scale factors and binds the handlers. RefreshLayout, ArrangeControls
 * and OnPaint each give CTriggerGraphModel fresh measurements, then apply what it computed: box
 * rectangles, label texts and visibility, and the close button's place. Painting goes through
 * DcCanvas, which turns the model's fills, pens and text calls into wxDC calls.
 * CTriggerGraphEditor forwards the view's calls through a weak reference, so each call is skipped
 * once the window is gone.
 */
#include "dialogs/display/wx/trigger_graph_window.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/wx/control_helpers.h"
#include "view/view_core.h"
#include "platform/wx/utf8_text.h"

namespace {


// Shared by the canvas and by ArrangeControls, so the text metrics the model lays out with are
// taken in the same font the graph text is drawn in.
wxFont GraphFont() { return wxFont(wxFontInfo(9).FaceName(InstalledFaceName("MS Mincho"))); }

// The window's canvas over a device context.
class DcCanvas : public trigger_graph::ICanvas {
 public:
  // The font is selected before measuring, so CharWidth and CharHeight report the extent of "0" in
  // the drawing font.
  explicit DcCanvas(wxDC& dc) : m_dc(dc) {
    m_dc.SetFont(GraphFont());
    const wxSize extent = m_dc.GetTextExtent("0");
    m_cw = extent.x;
    m_ch = extent.y;
    // Solid background mode makes DrawText paint the colour set in Text behind each string.
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
  }
  int CharWidth() const override { return m_cw; }
  int CharHeight() const override { return m_ch; }

  // Pen and brush get the same colour, so the outline cannot differ from the fill.
  void FillRect(const trigger_graph::Rect& r, trigger_graph::Fill fill) override {
    const wxColour c = Colour(fill);
    m_dc.SetPen(wxPen(c));
    m_dc.SetBrush(wxBrush(c));
    m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
  }
  // wxDC intersects a new clipping region with the existing one, so the old region is destroyed
  // first and each call replaces the clip.
  void SetClip(const trigger_graph::Rect& r) override {
    m_dc.DestroyClippingRegion();
    m_dc.SetClippingRegion(r.left, r.top, r.Width(), r.Height());
  }
  void ClearClip() override { m_dc.DestroyClippingRegion(); }
  void Line(int x1, int y1, int x2, int y2, trigger_graph::Pen pen) override {
    m_dc.SetPen(PenOf(pen));
    m_dc.DrawLine(x1, y1, x2, y2);
  }
  // The model's {x, y} pairs become wxPoints; every curve is drawn with the Curve pen.
  void Polyline(const std::vector<std::array<int, 2>>& points) override {
    std::vector<wxPoint> pts;
    pts.reserve(points.size());
    for (const auto& p : points) pts.emplace_back(p[0], p[1]);
    m_dc.SetPen(PenOf(trigger_graph::Pen::Curve));
    m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
  }
  void Bar(const trigger_graph::Rect& r) override {
    m_dc.SetPen(PenOf(trigger_graph::Pen::Curve));
    m_dc.SetBrush(wxBrush(Colour(trigger_graph::Fill::RainBar)));
    m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
  }
  // A circle 9 pixels across (x - 4 to x + 4) centred on the given point, filled white.
  void Marker(int x, int y) override {
    m_dc.SetPen(PenOf(trigger_graph::Pen::Marker));
    m_dc.SetBrush(*wxWHITE_BRUSH);
    m_dc.DrawEllipse(x - 4, y - 4, 9, 9);
  }
  // The text is always black; its background comes from the fill argument.
  void Text(int x, int y, const std::string& text, trigger_graph::Fill background) override {
    m_dc.SetTextBackground(Colour(background));
    m_dc.SetTextForeground(*wxBLACK);
    m_dc.DrawText(U(text), x, y);
  }

 private:
  // A fill with no case here comes out white.
  static wxColour Colour(trigger_graph::Fill fill) {
    switch (fill) {
      case trigger_graph::Fill::RuBackground: return wxColour(224, 255, 255);
      case trigger_graph::Fill::LowerBackground: return wxColour(255, 255, 224);
      case trigger_graph::Fill::RainBar: return wxColour(128, 128, 255);
    }
    return *wxWHITE;
  }
  // Only the grid is dotted; a pen with no case here comes out as the stock black pen.
  static wxPen PenOf(trigger_graph::Pen pen) {
    switch (pen) {
      case trigger_graph::Pen::Axis: return wxPen(wxColour(128, 128, 0), 1);
      case trigger_graph::Pen::Curve: return wxPen(wxColour(0, 0, 255), 1);
      case trigger_graph::Pen::Marker: return wxPen(wxColour(255, 0, 255), 1);
      case trigger_graph::Pen::Grid: return wxPen(wxColour(192, 192, 192), 1, wxPENSTYLE_DOT);
    }
    return *wxBLACK_PEN;
  }

  wxDC& m_dc;
  int m_cw = 8, m_ch = 12;
};

}  // namespace

// doc and view may be null, as RunTriggerGraphModal passes them; in that case the clock is never
// read and closing only ends or hides the window.
CDialogMonitorOccur::CDialogMonitorOccur(wxWindow* parent, const TriggerGraphData& data,
                                         std::int32_t openMode, COrbeckDoc* doc,
                                         COrbeckViewCore* view)
    : wxDialog(parent, wxID_ANY, "Monitor value", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER),
      m_pDoc(doc),
      m_pView(view) {
  m_model.m_data = data;
  m_model.m_nOpenMode = openMode;
  // With the paint background style nothing erases the window for us, which is why OnPaint clears
  // with the background colour itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Build must come before RefreshLayout, which dereferences the boxes, labels and button it
  // creates.
  Build();
  // Scale relative to 96 pixels per inch: 144 ppi gives 1.5. When the DC reports zero, the model
  // keeps its own values.
  const wxSize ppi = wxScreenDC().GetPPI();
  if (ppi.x > 0 && ppi.y > 0) {
    m_model.m_sx = static_cast<float>(ppi.x) / 96.0f;
    m_model.m_sy = static_cast<float>(ppi.y) / 96.0f;
  }
  SetMinSize(wxSize(200, 300));
  Bind(wxEVT_PAINT, &CDialogMonitorOccur::OnPaint, this);
  Bind(wxEVT_SIZE, &CDialogMonitorOccur::OnSize, this);
  Bind(wxEVT_BUTTON, &CDialogMonitorOccur::OnClose, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogMonitorOccur::OnCloseWindow, this);
  // Runs last, after the handlers are bound, to fill the texts and place the controls for the
  // first time.
  RefreshLayout();
}

// Positions are in dialog units converted to pixels, so the first layout follows the dialog font.
// The client area is 182 by 275 units.
void CDialogMonitorOccur::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetClientSize(size(182, 275));
  new wxStaticText(this, wxID_ANY, U("( 地すべり誘因パラメータ )"), at(6, 6), size(105, 12));
  m_timeLabel = new wxStaticText(this, wxID_ANY, "Image", at(6, 18), size(54, 12),
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  m_ruGroup = new wxStaticBox(this, wxID_ANY, U("水圧 (間隙圧比 ru) の状況"), at(6, 33),
                              size(171, 63));
  m_lowerGroup = new wxStaticBox(this, wxID_ANY, U("地震力 (震度係数 K) の状況"), at(6, 102),
                                 size(171, 147));
  m_noWater = new wxStaticText(this, wxID_ANY, U("現在、水圧は設定されていません。"), at(30, 57),
                               size(120, 12), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  m_noLower = new wxStaticText(this, wxID_ANY, U("現在、地震力は設定されていません。"),
                               at(33, 165), size(120, 12),
                               wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
  m_button = new wxButton(this, wxID_OK, U("閉じる"), at(135, 255), size(42, 15));
  m_button->SetDefault();
  // The ru box's first position is the fixed anchor that every ArrangeControls passes to the
  // model, because the box itself is moved afterwards.
  m_ruGroupOrigin = m_ruGroup->GetPosition();
}

void CDialogMonitorOccur::SetGraphData(const TriggerGraphData& data, std::int32_t openMode) {
  m_model.m_data = data;
  m_model.m_nOpenMode = openMode;
  RefreshLayout();
}

// Order: clock from the document when there is one, model texts, then layout, label visibility,
// and scales. UpdateScales thus runs only after ArrangeControls has given the model the current
// sizes.
void CDialogMonitorOccur::RefreshLayout() {
  if (m_pDoc != nullptr) m_model.m_clock = trigger_graph::ClockOf(*m_pDoc);
  m_model.UpdateTexts();
  m_lowerGroup->SetLabel(U(m_model.m_lowerGroupTitle));
  m_noLower->SetLabel(U(m_model.m_noLowerText));
  ArrangeControls();
  m_noWater->Show(m_model.m_showNoWater);
  m_noLower->Show(m_model.m_showNoLower);
  m_model.UpdateScales();
  m_timeLabel->SetLabel(U(m_model.m_timeLabel));
  Refresh();
}

// Only open mode 2 makes the time window follow the current time; in the other modes just the
// clock is refreshed.
void CDialogMonitorOccur::UpdateGraphScale(std::int32_t landslide) {
  if (m_pDoc != nullptr) m_model.m_clock = trigger_graph::ClockOf(*m_pDoc);
  if (m_model.m_nOpenMode == 2) {
    m_model.FollowRunTime(landslide != 0);
    m_timeLabel->SetLabel(U(m_model.m_timeLabel));
  }
}

// Collects the outer size, the ru box's caption border and the extent of "0" in the graph font. It
// passes them, with the client size and the anchor, to the model, then applies the rectangles the
// model computed.
void CDialogMonitorOccur::ArrangeControls() {
  // Returns when called before Build has created the boxes.
  if (m_ruGroup == nullptr || m_lowerGroup == nullptr) return;
  const wxSize client = GetClientSize();
  const wxSize outer = GetSize();
  m_model.m_outerWidth = outer.x;
  m_model.m_outerHeight = outer.y;
  int caption = 0, side = 0;
  m_ruGroup->GetBordersForSizer(&caption, &side);
  m_model.m_captionHeight = caption;
  wxClientDC dc(this);
  dc.SetFont(GraphFont());
  const wxSize zero = dc.GetTextExtent("0");
  m_model.m_textWidth = zero.x;
  m_model.m_textHeight = zero.y;
  m_model.ArrangeControls(client.x, client.y, m_ruGroupOrigin.x, m_ruGroupOrigin.y);
  const auto place = [](wxWindow* w, const trigger_graph::Rect& r) {
    // Widths and heights are kept at least 1, because a very small window can give the model empty
    // or negative rectangles.
    w->SetSize(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
  };
  place(m_ruGroup, m_model.m_ruGroup);
  place(m_lowerGroup, m_model.m_lowerGroup);
  // Kept inside the window where the toolkit's buttons are taller.
  const wxSize button = m_button->GetSize();
  // Capped so the button ends at least 4 pixels inside the client area. With a client width of 300
  // and a button 80 wide, x is at most 216.
  m_button->Move(std::min(m_model.m_closeButton[0], client.x - button.x - 4),
                 std::min(m_model.m_closeButton[1], client.y - button.y - 4));
  const auto centre = [](wxWindow* label, const trigger_graph::Rect& r) {
    const wxSize s = label->GetSize();
    // A 120-wide label in a 200-wide box starts 40 pixels in from the box's left.
    label->Move(r.left + (r.Width() - s.x) / 2, r.top + (r.Height() - s.y) / 2);
  };
  centre(m_noWater, m_model.m_ruGroup);
  centre(m_noLower, m_model.m_lowerGroup);
  Refresh(true);
}

void CDialogMonitorOccur::OnSize(wxSizeEvent& event) {
  // Skipped so the dialog's default size handling still runs.
  event.Skip();
  ArrangeControls();
}

void CDialogMonitorOccur::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  // The clock is reread on every paint, so a repaint shows the document's current time even
  // between UpdateGraphScale calls.
  if (m_pDoc != nullptr) m_model.m_clock = trigger_graph::ClockOf(*m_pDoc);
  PaintTriggerGraph(dc, m_model);
}

void PaintTriggerGraph(wxDC& dc, const trigger_graph::CTriggerGraphModel& model) {
  DcCanvas canvas(dc);
  model.Paint(canvas);
}

void CDialogMonitorOccur::OnClose(wxCommandEvent&) {
  // Open mode 0, or no view: end the modal run with OK, or hide. Otherwise hiding is left to the
  // view's HideTriggerGraph.
  if (m_model.m_nOpenMode == 0 || m_pView == nullptr) {
    if (IsModal())
      EndModal(wxID_OK);
    else
      Hide();
    return;
  }
  m_pView->HideTriggerGraph();
}

void CDialogMonitorOccur::OnCloseWindow(wxCloseEvent& event) {
  // The window belongs to the view (or to its modal run): closing hides.
  if (IsModal()) {
    EndModal(wxID_CANCEL);
  } else if (m_pView != nullptr && event.CanVeto()) {
    event.Veto();
    m_pView->HideTriggerGraph();
  } else {
    Hide();
  }
}

// These accessors read back what the controls currently show, as UTF-8.
std::string CDialogMonitorOccur::TimeLabelText() const {
  return m_timeLabel->GetLabel().utf8_string();
}
bool CDialogMonitorOccur::IsNoWaterLabelShown() const { return m_noWater->IsShown(); }
bool CDialogMonitorOccur::IsNoLowerLabelShown() const { return m_noLower->IsShown(); }
std::string CDialogMonitorOccur::LowerGroupTitle() const {
  return m_lowerGroup->GetLabel().utf8_string();
}

// --- The view's slot ---------------------------------------------------------------

CTriggerGraphEditor::~CTriggerGraphEditor() {
  // Destroy lets the toolkit delete the window once pending events are handled; a null weak
  // reference means the parent pane already destroyed it.
  if (m_dialog) m_dialog->Destroy();
}

// Each forwarder does nothing once the weak reference is null.
void CTriggerGraphEditor::ShowEditor(bool show) {
  if (m_dialog) m_dialog->Show(show);
}

bool CTriggerGraphEditor::IsEditorVisible() const { return m_dialog && m_dialog->IsShown(); }

void CTriggerGraphEditor::SetGraphData(const TriggerGraphData& data) {
  // RefreshLayout follows from the view.
  if (m_dialog) m_dialog->SetGraphData(data, data.mode);
}

void CTriggerGraphEditor::RefreshLayout() {
  if (m_dialog) m_dialog->RefreshLayout();
}

void CTriggerGraphEditor::UpdateGraphScale(std::int32_t flag) {
  if (m_dialog) m_dialog->UpdateGraphScale(flag);
}

void CTriggerGraphEditor::RefreshEditor() {
  // Repaints without erasing first.
  if (m_dialog) m_dialog->Refresh(false);
}

void RegisterTriggerGraphCreator(CViewEditorFactory& factory, wxWindow* parent) {
  // Each call builds a new window with the captured parent; the returned slot object takes over
  // destroying it.
  factory.triggerGraph = [parent](COrbeckDoc& doc, COrbeckViewCore& view,
                                  const TriggerGraphData& data)
      -> std::unique_ptr<ITriggerGraphEditor> {
    auto* dialog = new CDialogMonitorOccur(parent, data, data.mode, &doc, &view);
    // It opens at the lower left, over the left pane, and leaves the middle
    // of the 3D view free.
    const wxRect pane = parent->GetScreenRect();
    // With the pane at y 100, 600 high (bottom 699) and a dialog 400 high, y = 699 - 400 = 299. A
    // dialog taller than the pane starts at the pane's top.
    dialog->Move(pane.x, std::max(pane.y, pane.GetBottom() - dialog->GetSize().y));
    return std::make_unique<CTriggerGraphEditor>(dialog);
  };
}

void RunTriggerGraphModal(wxWindow* parent, const TriggerGraphData& data) {
  // A stack window in open mode 0 with no document or view, so closing ends the modal run.
  CDialogMonitorOccur dialog(parent, data, 0, nullptr, nullptr);
  dialog.ShowModal();
}
