#include "controls/wx/form_view.h"

#include <wx/dcscreen.h>

#include "conditions/system_data.h"
#include "controls/wx/pane_draw_dlg.h"
#include "core/file_helpers.h"
#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/user_dirs.h"

COrbeckFormView::COrbeckFormView(wxWindow* parent, COrbeckDoc& doc, CSystemData& settings,
                                 IFrameMessageSink& frame, CPaneFlowDlg::PanelFactory panels,
                                 TitleScreen titleScreen)
    : wxPanel(parent, wxID_ANY),
      m_doc(doc),
      m_settings(settings),
      m_frame(frame),
      m_panels(std::move(panels)),
      m_titleScreen(std::move(titleScreen)) {
  Bind(wxEVT_SIZE, &COrbeckFormView::OnSize, this);
}

// The panes are child windows: wx destroys them with the form view.
COrbeckFormView::~COrbeckFormView() = default;

void COrbeckFormView::OnInitialUpdate() {
  if (m_pFlowPane != nullptr) return;
  const wxSize ppi = wxScreenDC().GetPPI();
  m_dpi = form_view::MeasureDpi(ppi.x, ppi.y);

  // Read-only resources sit beside the program; the working bitmaps go to
  // the per-user folder (the document fills those paths on first use).
  m_doc.m_strProgramFolder = platform::ExecutableDir().string();

  // The settings store never stops the start: its problems are told and
  // the program goes on with the defaults.
  constexpr const char* kCaption = "地すべり・津波統合シミュレーション  Selvora";
  if (const std::string problem = m_settings.LoadOrCreate(); !problem.empty())
    platform::ShowMessageBox(problem, kCaption, platform::MsgButtons::Ok,
                             platform::MsgIcon::Warning);

  if (m_settings.skipTitleScreen == 0 && m_titleScreen && m_titleScreen(this) &&
      !m_settings.settingsPath.empty()) {
    try {
      m_settings.Save();
    } catch (const std::exception& e) {
      platform::ShowMessageBox(std::string("設定ファイルを保存できませんでした。\n") + e.what(),
                               kCaption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    }
  }

  // A click on a pane's button reaches the form view as a click on itself.
  m_pFlowPane = new CPaneFlowDlg(this, m_frame, m_panels, [this] {
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(this);
    click.SetPosition(wxPoint(0, 0));
    GetEventHandler()->AddPendingEvent(click);
  });
  m_pFlowPane->Show();
  m_pDrawPane = new CPaneDrawDlg(this, m_frame);
  m_pDrawPane->Show();
  m_pDrawPane->SetChecksFromSettings(m_doc.m_Property);
  RefreshPanes();
  m_doc.SyncFieldGeometry(false);
  m_doc.FitDataToCalcArea();
  LayoutPanes();
}

void COrbeckFormView::RefreshPanes() {
  if (m_pFlowPane == nullptr || m_pDrawPane == nullptr) return;
  const form_view::RefreshPlan plan = form_view::PlanRefresh(m_doc);
  m_pFlowPane->EnableSteps(plan.enableSteps, plan.analysisMode);
  m_pDrawPane->EnableControls(plan.displayMode, m_doc.m_Property);
  if (plan.setRunning) m_pFlowPane->SetRunning(plan.running);
}

void COrbeckFormView::UpdateDrawPane() {
  if (m_pDrawPane != nullptr) m_pDrawPane->SetChecksFromSettings(m_doc.m_Property);
}

void COrbeckFormView::OnSize(wxSizeEvent& event) {
  event.Skip();
  LayoutPanes();
}

void COrbeckFormView::LayoutPanes() {
  if (m_pFlowPane == nullptr || m_pDrawPane == nullptr) return;
  const wxSize client = GetClientSize();
  const float scale = m_dpi.mode != 0 ? m_dpi.scaleY : 1.0f;
  const form_view::Layout l = form_view::LayoutPanes(client.x, client.y, scale);
  m_pFlowPane->SetSize(l.flow.left, l.flow.top, l.flow.width, l.flow.height);
  m_pDrawPane->SetSize(l.draw.left, l.draw.top, l.draw.width, l.draw.height);
}
