/*
 * Builds one of the work-flow pane's button panels from its stage's rules object. The rules give
 * the buttons' texts and rectangles, which are enabled, which is hovered and the frame message a
 * click sends; this class creates the CExpButtons and mirrors that state onto them. The panel
 * starts hidden at its stage's size in dialog units, and the stage's initial placements then hide
 * some buttons and move the rest. A click notifies the host, leaves only the clicked button
 * checked and sends the rules' message to the frame. The factory maps a stage number to its panel.
 */
#include "dialogs/conditions/wx/flow_stage_panel_base.h"

#include "controls/wx/control_helpers.h"
#include "controls/wx/exp_button.h"
#include "dialogs/conditions/wx/flow_stage_calc_cond_dlg.h"
#include "dialogs/conditions/wx/flow_stage_ground_edit_dlg.h"
#include "dialogs/conditions/wx/flow_stage_simulation_dlg.h"

namespace {
ColorRef Rgb(const int (&c)[3]) { return MakeColorRef(c[0], c[1], c[2]); }
}  // namespace

CFlowStagePanelBase::CFlowStagePanelBase(wxWindow* parent, flow_stage::Panel panel, IFrameMessageSink& frame,
                                         std::function<void()> notifyParent)
    : m_rules(panel), m_frame(frame), m_notifyParent(std::move(notifyParent)) {
  Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  Hide();
  // Set before any size is converted, because dialog units are measured from the window's font, so
  // the panel and every button scale with this font.
  SetFont(DialogFont("MS Shell Dlg", 8));
  SetBackgroundColour(wxColour(239, 239, 239));
  const auto size = flow_stage::PanelSize(panel);
  SetSize(ConvertDialogToPixels(wxSize(size.width, size.height)));

  const auto buttons = m_rules.Buttons();
  const auto placements = flow_stage::InitialPlacements(panel);
  const auto& face = flow_stage::kFace;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const auto& b = buttons[i];
    auto* button = new CExpButton(this, b.id, wxString::FromUTF8(b.text), ConvertDialogToPixels(wxPoint(b.x, b.y)),
                                  ConvertDialogToPixels(wxSize(b.width, b.height)), b.multiLine);
    m_buttons.push_back(button);
    button->SetBlueStyle();
    button->SetActiveFaceColor(Rgb(face.active1), true);
    button->SetActiveFaceColor2(Rgb(face.active2), true);
    button->SetFaceColor(Rgb(face.face1), true);
    button->SetFaceColor2(Rgb(face.face2), true);
    button->SetTextColor(Rgb(face.text), true);
    button->SetEdgeColors(face.edgeBase[0], face.edgeBase[1], face.edgeBase[2], true);
    const int id = b.id;
    button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); });
    button->Bind(wxEVT_ENTER_WINDOW, [this, id](wxMouseEvent& event) {
      OnHover(id);
      // Skipped so the button's own handlers still get the event.
      event.Skip();
    });
    button->Bind(wxEVT_MOTION, [this, id](wxMouseEvent& event) {
      OnHover(id);
      event.Skip();
    });
  }
  // Over the panel's own background no button is hovered.
  Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    OnHover(0);
    event.Skip();
  });

  // The visible buttons go to the places of the first three buttons.
  for (std::size_t i = 0; i < placements.size() && i < m_buttons.size(); ++i) {
    const auto& p = placements[i];
    CExpButton* button = GetButton(p.id);
    if (!button) continue;
    if (!p.visible) {
      button->Hide();
      continue;
    }
    // p.place indexes the rules' button list, so a shown button takes another entry's rectangle;
    // for example, place 0 puts it where the first listed button was laid out.
    const auto& place = buttons[static_cast<std::size_t>(p.place)];
    button->SetSize(wxRect(ConvertDialogToPixels(wxPoint(place.x, place.y)),
                           ConvertDialogToPixels(wxSize(place.width, place.height))));
    button->Show();
  }
}

CExpButton* CFlowStagePanelBase::GetButton(int id) const {
  for (CExpButton* button : m_buttons)
    if (button->GetId() == id) return button;
  return nullptr;
}

void CFlowStagePanelBase::ApplyEnabled() {
  // Must run after each change to the rules, which is why both Enable methods below update the
  // rules first.
  for (CExpButton* button : m_buttons) button->Enable(m_rules.IsEnabled(button->GetId()));
}

void CFlowStagePanelBase::EnableButtons(int flag, int mode) {
  m_rules.EnableButtons(flag, mode);
  ApplyEnabled();
}

void CFlowStagePanelBase::EnableRunButtons(int flag) {
  m_rules.EnableRunButtons(flag);
  ApplyEnabled();
}

void CFlowStagePanelBase::OnButton(int id) {
  if (m_notifyParent) m_notifyParent();
  const FrameMessage message = m_rules.Click(id);
  // Only the clicked button stays checked, so the panel's buttons act as one choice.
  for (CExpButton* button : m_buttons) button->SetCheck(button->GetId() == id ? 1 : 0);
  m_frame.SendFrameMessage(message, 0);
}

void CFlowStagePanelBase::OnHover(int id) {
  // SetHoverId returns only the ids whose hover changed, and only those buttons are redrawn; id 0
  // from the panel background leaves none hovered.
  for (int changed : m_rules.SetHoverId(id))
    if (CExpButton* button = GetButton(changed)) button->SetHover(changed == m_rules.GetHoverId());
}

CPaneFlowDlg::PanelFactory MakeFlowStagePanelFactory(IFrameMessageSink& frame) {
  // frame is captured by reference, so it must outlive the factory and every panel it makes; any
  // stage other than 0, 1 or 2 gives null.
  return [&frame](int stage, wxWindow* host, std::function<void()> notify) -> std::unique_ptr<IFlowStagePanel> {
    switch (stage) {
      case 0:
        return std::make_unique<CFlowStageGroundEditDlg>(host, frame, std::move(notify));
      case 1:
        return std::make_unique<CFlowStageCalcCondDlg>(host, frame, std::move(notify));
      case 2:
        return std::make_unique<CFlowStageSimulationDlg>(host, frame, std::move(notify));
      default:
        return nullptr;
    }
  };
}
