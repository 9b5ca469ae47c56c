/*
 * The display pane, a vertically scrolling panel laid out in dialog units with seven check boxes,
 * two radio groups and a reset button. Every control event goes through Send, which asks
 * pane_draw::ClickMessage for the message to post to the frame and whether to enable the
 * static-mass box. SetChecksFromSettings and EnableControls carry state the other way, from
 * COrbeckProperty through the pane_draw helpers; SetValue raises no toolkit events, so they post
 * nothing. m_radioChanged is shared by the radio handlers, so that a click on the radio already
 * selected posts its message exactly once.
 */
#include "controls/wx/pane_draw_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "conditions/orbeck_property.h"
#include "controls/wx/control_helpers.h"
#include "controls/wx/exp_static.h"
#include "platform/wx/wx_platform.h"

using pane_draw::Control;

CPaneDrawDlg::CPaneDrawDlg(wxWindow* parent, IFrameMessageSink& frame) : m_frame(frame) {
  Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
         wxTAB_TRAVERSAL | wxBORDER_NONE | wxVSCROLL);
  // The font is set first, because every dialog-unit conversion below is based on it.
  SetFont(DialogFont("MS Shell Dlg", 8));
  SetBackgroundColour(wxColour(239, 239, 239));
  SetInitialSize(ConvertDialogToPixels(wxSize(130, 174)));

  // All positions and sizes are written in dialog units and converted to pixels with the pane's
  // font.
  const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  const auto text = [](const char* s) { return wxString::FromUTF8(s); };

  m_stCaption = new CExpStatic(this, kIdCaption, text("  表示"), at(0, 0), size(119, 12),
                               wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
  m_chkAxes = new wxCheckBox(this, kIdAxes, text("座標軸"), at(13, 18), size(50, 12));
  m_chkGrid = new wxCheckBox(this, kIdGrid, text("グリッド線"), at(13, 33), size(50, 12));
  m_chkContour = new wxCheckBox(this, kIdContour, text("等高線"), at(69, 18), size(50, 12));
  m_chk2D = new wxCheckBox(this, kId2D, text("2次元表示"), at(69, 33), size(50, 12));
  m_chkPlane = new wxCheckBox(this, kIdPlane, text("水平面"), at(13, 48), size(50, 12));
  m_chkUnstable = new wxCheckBox(this, kIdUnstable, text("不安定土塊の表示"), at(13, 63), size(83, 12));
  new wxStaticText(this, wxID_ANY, text("地形"), at(13, 81), size(24, 9));
  // Each wxRB_GROUP flag starts a new group, and the radios created after it join that group until
  // the next flag, so the two rows are selected independently.
  m_rdoLayer[0] = new wxRadioButton(this, kIdLayerGround, text("地表面"), at(20, 92), size(42, 11), wxRB_GROUP);
  m_rdoLayer[1] = new wxRadioButton(this, kIdLayerSlide, text("すべり面"), at(65, 92), size(42, 11));
  new wxStaticText(this, wxID_ANY, text("計算結果土塊表現"), at(13, 109), size(85, 9));
  m_rdoMass[0] = new wxRadioButton(this, kIdMassSphere, text("球体"), at(20, 120), size(28, 11), wxRB_GROUP);
  m_rdoMass[1] = new wxRadioButton(this, kIdMassNormal, text("通常"), at(53, 120), size(29, 11));
  m_rdoMass[2] = new wxRadioButton(this, kIdMassMesh, text("メッシュ"), at(86, 120), size(34, 11));
  m_chkStatic = new wxCheckBox(this, kIdStatic, text("静止土塊の表示"), at(20, 135), size(74, 12));
  auto* reset = new wxButton(this, kIdResetView, text("視点リセット"), at(13, 153), size(55, 14));

  // The toolkit's check marks are wider than the template's: a box never
  // gets less than its own best width.
  for (wxWindow* w : GetChildren()) {
    if (!wxDynamicCast(w, wxCheckBox) && !wxDynamicCast(w, wxRadioButton)) continue;
    const wxSize best = w->GetBestSize();
    const wxSize now = w->GetSize();
    w->SetSize(std::max(now.x, best.x), std::max(now.y, best.y));
  }

  // Whatever the pane's height, every control can be scrolled into view.
  int bottom = 0;
  // The lowest child's exclusive bottom edge sets the scrollable height.
  for (wxWindow* w : GetChildren()) bottom = std::max(bottom, w->GetRect().GetBottom() + 1);
  // The virtual width stays at the template's 130 dialog units, and 4 dialog units of margin are
  // added below the lowest control.
  SetVirtualSize(ConvertDialogToPixels(wxSize(130, 0)).x, bottom + ConvertDialogToPixels(wxSize(0, 4)).y);
  // One scroll step is 8 dialog units, vertical only.
  SetScrollRate(0, ConvertDialogToPixels(wxSize(0, 8)).y);
  ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);

  m_stCaption->SetBackColor(MakeColorRef(109, 109, 109));
  m_stCaption->SetTextColor(MakeColorRef(255, 255, 255));
  // This runs after SetFont, so the caption takes the pane's dialog font.
  m_stCaption->UseDialogFont(this);

  const std::pair<wxCheckBox*, Control> boxes[] = {
      {m_chkAxes, Control::Axes},         {m_chkGrid, Control::Grid},   {m_chkContour, Control::Contours},
      {m_chk2D, Control::TwoD},           {m_chkPlane, Control::Plane}, {m_chkUnstable, Control::Unstable},
      {m_chkStatic, Control::StaticMass},
  };
  for (const auto& [box, control] : boxes)
    box->Bind(wxEVT_CHECKBOX, [this, box = box, control = control](wxCommandEvent&) { OnCheck(control, box); });
  BindRadio(m_rdoLayer[0], Control::LayerGround);
  BindRadio(m_rdoLayer[1], Control::LayerSlide);
  BindRadio(m_rdoMass[0], Control::MassSphere);
  BindRadio(m_rdoMass[1], Control::MassNormal);
  BindRadio(m_rdoMass[2], Control::MassMesh);
  // The reset button has no checked state and always posts false.
  reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Send(Control::ResetView, false); });

  Bind(wxEVT_SIZE, &CPaneDrawDlg::OnSize, this);
  Bind(wxEVT_CHAR_HOOK, &CPaneDrawDlg::OnCharHook, this);
}

void CPaneDrawDlg::BindRadio(wxRadioButton* radio, Control control) {
  radio->Bind(wxEVT_RADIOBUTTON, [this, control](wxCommandEvent&) { OnRadio(control); });
  // A click on the radio that is already selected sends its message too;
  // the toolkit reports no change for it.
  radio->Bind(wxEVT_LEFT_UP, [this, radio, control](wxMouseEvent& event) {
    // The event is skipped so the toolkit still handles the click normally.
    event.Skip();
    // This is deferred so that a change event still waiting from the same click runs first and
    // sets m_radioChanged.
    if (radio->GetValue() && radio->IsEnabled() && radio->GetClientRect().Contains(event.GetPosition()))
      platform::CallAfterWhileOpen(radio, [this, radio, control] {
        // Sent only when the toolkit did not report it as a change.
        if (radio->GetValue() && !m_radioChanged) OnRadio(control);
        // The flag is cleared here so the next click starts from a clean state.
        m_radioChanged = false;
      });
  });
  radio->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    // A new press clears any flag left over from an earlier click before the toolkit can report a
    // change.
    m_radioChanged = false;
    event.Skip();
  });
}

void CPaneDrawDlg::Send(Control control, bool checked) {
  const auto click = pane_draw::ClickMessage(control, checked);
  m_frame.SendFrameMessage(click.message, click.wParam);
  // A negative enableStatic leaves the static-mass box alone; zero disables it, and any other
  // value enables it.
  if (click.enableStatic >= 0) m_chkStatic->Enable(click.enableStatic != 0);
}

void CPaneDrawDlg::OnCheck(Control control, wxCheckBox* box) { Send(control, box->GetValue()); }

void CPaneDrawDlg::OnRadio(Control control) {
  // Setting the flag here tells the deferred mouse-up handler that this click has already been
  // posted.
  m_radioChanged = true;
  Send(control, true);
}

void CPaneDrawDlg::SetChecksFromSettings(const COrbeckProperty& property) {
  const auto c = pane_draw::ChecksFromSettings(property);
  m_chkAxes->SetValue(c.axes);
  m_chkGrid->SetValue(c.grid);
  m_chkContour->SetValue(c.contours);
  m_chk2D->SetValue(c.twoD);
  m_chkUnstable->SetValue(c.unstable);
  m_chkPlane->SetValue(c.plane);
  m_chkStatic->SetValue(c.staticMass);
  // massStyle must lie in 0 to 2 and layer in 0 to 1, since they index the radio arrays directly.
  m_rdoMass[static_cast<std::size_t>(c.massStyle)]->SetValue(true);
  m_rdoLayer[static_cast<std::size_t>(c.layer)]->SetValue(true);
}

void CPaneDrawDlg::EnableControls(int displayMode, const COrbeckProperty& property) {
  const auto e = pane_draw::EnablesFor(displayMode, property);
  m_rdoLayer[0]->Enable(e.layerGround);
  for (auto* radio : m_rdoMass) radio->Enable(e.massStyles);
  m_chkStatic->Enable(e.staticMass);
  m_rdoLayer[1]->Enable(e.layerSlide);
  m_chkUnstable->Enable(e.unstable);
  m_chkPlane->Enable(e.plane);
}

void CPaneDrawDlg::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_stCaption) {
    // The scrolled position of the logical origin keeps the caption at the top of the content and
    // stretched across the current client width, with its own height kept.
    const wxPoint top = CalcScrolledPosition(wxPoint(0, 0));
    m_stCaption->SetSize(top.x, top.y, GetClientSize().x, m_stCaption->GetClientSize().y);
  }
}

void CPaneDrawDlg::OnCharHook(wxKeyEvent& event) {
  // Enter moves the focus to the next control.
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    // Enter is not skipped, so it reaches no default button and only moves the focus forward.
    Navigate();
    return;
  }
  event.Skip();
}
