/*
 * Builds the work-flow pane: a caption, one step button per stage, a host window for the current
 * stage's panel, and a vertical scroll bar beside the host. The positions come from
 * pane_flow::LayoutSteps and pane_flow::PanelPlace. The per-stage state (current stage, panel
 * heights, kept scroll positions) lives in m_rules, and this class applies those results to the
 * windows. A size event or a stage switch runs LayoutSteps, then ShowCurrentPanel, which sets the
 * scroll bar from the rules before PlaceCurrentPanel reads the thumb; scrolling alone only moves
 * the panel.
 */
#include "controls/wx/pane_flow_dlg.h"

#include <wx/scrolbar.h>

#include "controls/wx/control_helpers.h"
#include "controls/wx/exp_button.h"
#include "controls/wx/exp_static.h"

namespace {
// Step button texts, indexed by stage; the array holds pane_flow::kStages entries, one per button
// made below.
const char* const kStepTexts[pane_flow::kStages] = {"1: 地形編集", "2: 計算条件", "3: シミュレーション"};
constexpr ColorRef kCaptionBack = MakeColorRef(109, 109, 109);
constexpr ColorRef kCaptionText = MakeColorRef(255, 255, 255);
}  // namespace

CPaneFlowDlg::CPaneFlowDlg(wxWindow* parent, IFrameMessageSink& frame, PanelFactory panels,
                           std::function<void()> notifyParent)
    : m_frame(frame), m_notifyParent(std::move(notifyParent)) {
  // The members are initialised before the window exists, so the window is created here in the
  // body, and every child below needs it as parent.
  Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  SetFont(DialogFont("MS Shell Dlg", 8));
  SetBackgroundColour(wxColour(239, 239, 239));
  // Sizes and positions in this constructor are in dialog units, and the conversion depends on the
  // window's font, so the font is set before any conversion.
  SetInitialSize(ConvertDialogToPixels(wxSize(120, 300)));

  m_stCaption = new CExpStatic(this, kIdCaption, wxString::FromUTF8("  フロー"), wxPoint(0, 0),
                               ConvertDialogToPixels(wxSize(119, 12)), wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
  // Buttons start stacked 16 dialog units apart under the 12-unit caption, so stage i's top is 12
  // + 16*i (stage 2 at 44); LayoutSteps moves them on each size event.
  for (int i = 0; i < pane_flow::kStages; ++i) {
    auto* button = new CExpButton(this, kIdStep0 + i, wxString::FromUTF8(kStepTexts[i]),
                                  ConvertDialogToPixels(wxPoint(0, 12 + 16 * i)),
                                  ConvertDialogToPixels(wxSize(119, 16)));
    m_btnStep[static_cast<std::size_t>(i)] = button;
    // i is captured by value, so each button switches to its own stage.
    button->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) { OnStep(i); });
  }
  m_stPanelHost = new wxWindow(this, kIdHost, ConvertDialogToPixels(wxPoint(15, 97)),
                               ConvertDialogToPixels(wxSize(63, 56)), wxBORDER_NONE | wxCLIP_CHILDREN);
  m_stPanelHost->SetBackgroundColour(wxColour(239, 239, 239));
  m_sbPanel = new wxScrollBar(this, kIdScrollBar, ConvertDialogToPixels(wxPoint(110, 113)),
                              ConvertDialogToPixels(wxSize(10, 40)), wxSB_VERTICAL);

  // Caption: white on grey in the pane's own font.
  m_stCaption->SetBackColor(kCaptionBack);
  m_stCaption->SetTextColor(kCaptionText);
  m_stCaption->UseDialogFont(this);

  // The panels, hidden until their stage is shown.
  for (int i = 0; i < pane_flow::kStages; ++i) {
    // Without a factory every slot stays null; the code below and the later methods check for a
    // missing panel or window before using it.
    if (panels) m_pStagePanel[static_cast<std::size_t>(i)] = panels(i, m_stPanelHost, m_notifyParent);
    const auto index = static_cast<std::size_t>(i);
    wxWindow* window = m_pStagePanel[index] ? m_pStagePanel[index]->GetWindow() : nullptr;
    if (window) window->Hide();
    // The panel's height is read once, here, as the rules' scroll extent for that stage; a stage
    // without a window counts as 0 high.
    m_rules.m_nPanelHeight[index] = window ? window->GetSize().y : 0;
    m_rules.m_nScrollPos[index] = 0;
    CExpButton* button = m_btnStep[index];
    button->SetGreyStyle();
    button->SetFaceColor(MakeColorRef(226, 227, 203), true);
    button->SetFaceColor2(MakeColorRef(196, 198, 176), true);
    button->SetActiveFaceColor(MakeColorRef(249, 235, 219), true);
    button->SetActiveFaceColor2(MakeColorRef(231, 181, 109), true);
  }
  // Stage 0 is the one shown first.
  m_rules.m_nStage = 0;

  Bind(wxEVT_SIZE, &CPaneFlowDlg::OnSize, this);
  // Every kind of scroll goes to one handler, which takes the new position from the event.
  m_sbPanel->Bind(wxEVT_SCROLL_LINEUP, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_LINEDOWN, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_PAGEUP, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_PAGEDOWN, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_THUMBTRACK, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_THUMBRELEASE, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_TOP, &CPaneFlowDlg::OnScroll, this);
  m_sbPanel->Bind(wxEVT_SCROLL_BOTTOM, &CPaneFlowDlg::OnScroll, this);
}

CPaneFlowDlg::~CPaneFlowDlg() {
  // The panels (and the windows they own) go before the host does.
  for (auto& panel : m_pStagePanel) panel.reset();
}

// Measures the caption's height, button 0's height (used for all step buttons) and the scroll
// bar's width, and lets pane_flow::LayoutSteps place everything for the current stage. With stage
// 0 in a 350-pixel pane, buttons 1 and 2 end at the bottom.
void CPaneFlowDlg::LayoutSteps() {
  const wxSize size = GetSize();
  const int hc = m_stCaption->GetClientSize().y;
  const int hb = m_btnStep[0]->GetClientSize().y;
  const int ws = m_sbPanel->GetClientSize().x;
  const auto layout = pane_flow::LayoutSteps(size.x, size.y, m_rules.m_nStage, hc, hb, ws);
  // Each window is refreshed after placing, since it may have moved without changing size.
  const auto place = [](wxWindow* w, const pane_flow::Rect& r) {
    w->SetSize(r.x, r.y, r.width, r.height);
    w->Refresh();
  };
  place(m_stCaption, layout.caption);
  for (int j = 0; j < pane_flow::kStages; ++j)
    place(m_btnStep[static_cast<std::size_t>(j)], layout.steps[static_cast<std::size_t>(j)]);
  place(m_sbPanel, layout.scrollBar);
  place(m_stPanelHost, layout.host);
}

// The panel sits inside the host, offset by the scroll bar's thumb: a thumb at 30 puts the panel's
// top at -30. Without a panel window nothing moves.
void CPaneFlowDlg::PlaceCurrentPanel() {
  const auto s = static_cast<std::size_t>(m_rules.m_nStage);
  IFlowStagePanel* panel = m_pStagePanel[s].get();
  wxWindow* window = panel ? panel->GetWindow() : nullptr;
  if (!window) return;
  const wxSize host = m_stPanelHost->GetClientSize();
  const auto r = pane_flow::PanelPlace(host.x, host.y, m_sbPanel->GetThumbPosition());
  window->SetSize(r.x, r.y, r.width, r.height);
}

void CPaneFlowDlg::ShowCurrentPanel() {
  const int s = m_rules.m_nStage;
  // Hides the other stages' panels and unchecks their buttons before the current one is shown, so
  // only one stage's panel stays visible.
  for (int j = 0; j < pane_flow::kStages; ++j) {
    if (j == s) continue;
    const auto index = static_cast<std::size_t>(j);
    if (m_pStagePanel[index] && m_pStagePanel[index]->GetWindow()) m_pStagePanel[index]->GetWindow()->Hide();
    m_btnStep[index]->SetCheck(0);
  }
  // The rules turn the host's height and the stage's stored panel height and scroll position into
  // the bar's position, page, range and enabled state; a 400-pixel panel in a shorter host enables
  // the bar.
  const auto state = m_rules.ShowCurrent(m_stPanelHost->GetClientSize().y);
  // One line is a pixel, one page five pixels; the thumb is the visible part.
  m_sbPanel->SetScrollbar(state.position, state.page, state.range, 5, true);
  m_sbPanel->Enable(state.enabled);
  m_sbPanel->Refresh();
  // Placing comes after SetScrollbar, because PlaceCurrentPanel reads the thumb just set.
  PlaceCurrentPanel();
  const auto index = static_cast<std::size_t>(s);
  if (m_pStagePanel[index] && m_pStagePanel[index]->GetWindow()) m_pStagePanel[index]->GetWindow()->Show();
  m_btnStep[index]->SetCheck(1);
}

void CPaneFlowDlg::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_btnStep[0]) return;
  LayoutSteps();
  ShowCurrentPanel();
}

// The form view hears of every click, even one on the current stage's button. For that case
// SwitchStage gives no message and nothing else changes. Otherwise the present thumb goes to the
// rules, which give it back when this stage returns (30 in the test), then layout, panel and one
// frame message follow.
void CPaneFlowDlg::OnStep(int target) {
  if (m_notifyParent) m_notifyParent();
  const auto message = m_rules.SwitchStage(target, m_sbPanel->GetThumbPosition());
  if (!message) return;
  LayoutSteps();
  ShowCurrentPanel();
  // wParam is 0; the message itself names the stage, for example FlowStageSimulation for stage 2.
  m_frame.SendFrameMessage(*message, 0);
}

void CPaneFlowDlg::OnScroll(wxScrollEvent& event) {
  // The scroll bar has already moved by a line (1) or a page (5) when the
  // event arrives; its position is taken as it stands.
  if (m_rules.Scroll(pane_flow::ScrollCode::ThumbTrack, m_sbPanel->GetThumbPosition(), event.GetPosition())) {
    m_sbPanel->SetThumbPosition(event.GetPosition());
    PlaceCurrentPanel();
  }
  // Skipped so that the scroll bar's own handling of the event still runs.
  event.Skip();
}

// Stage 0 gets only the flag, stage 1 also the analysis mode, and stage 2 its run buttons, called
// in that order.
void CPaneFlowDlg::EnableSteps(int enable, int analysisMode) {
  if (m_pStagePanel[0]) m_pStagePanel[0]->EnableButtons(enable);
  if (m_pStagePanel[1]) m_pStagePanel[1]->EnableButtons(enable, analysisMode);
  if (m_pStagePanel[2]) m_pStagePanel[2]->EnableRunButtons(enable);
}

// Only the simulation panel is told; the other stages keep their present state.
void CPaneFlowDlg::SetRunning(int enable) {
  if (m_pStagePanel[2]) m_pStagePanel[2]->EnableButtons(enable);
}
