// The tsunami calculation-conditions dialogs: CDialogTsunamiParam (analysis
// modes 0 and 1) and CDialogTsunamiFault (mode 2, with the fault sheet and
// the horizontal-displacement option). The opener fills m_settings (and
// m_faults), runs the dialog and copies back after OK.
#pragma once

#include <functional>

#include "controls/frame_messages.h"
#include "dialogs/conditions/tsunami_conditions.h"
#include "dialogs/conditions/wx/condition_dialog.h"

class CSpreadSheet;
class wxGridEvent;

class CDialogTsunamiParam : public CConditionDialog {
 public:
  // `frame` receives FrameMessage::FlowManning from the per-mesh Manning button.
  CDialogTsunamiParam(wxWindow* parent, IFrameMessageSink* frame);

  CDataTsunamiSetting m_settings;
  // The folder chooser (the system's by default); nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& title, const std::string& start)>
      m_chooseFolder;

  int ShowModal() override;
  // The dialog's OK processing (the OK button and the Manning button).
  bool TryOk();

  CSpreadSheet* BoundarySheet() { return m_boundary; }

 protected:
  CDialogTsunamiParam(wxWindow* parent, IFrameMessageSink* frame, bool withFaults);
  virtual void Load();
  // Reads the controls into m_settings (and the faults); true to close.
  virtual bool Store();

  tsunami_cond::CTsunamiConditionsModel m_model;
  CSpreadSheet* m_boundary = nullptr;

 private:
  void Build();
  void OnOk(wxCommandEvent&);
  void OnBoundaryClick(wxGridEvent& event);
  void OnSelectFolder(wxCommandEvent&);
  void OnClearFolder(wxCommandEvent&);
  void OnManningBox(wxCommandEvent&);
  void OnManningButton(wxCommandEvent&);

  IFrameMessageSink* m_frame;
};

class CDialogTsunamiFault : public CDialogTsunamiParam {
 public:
  explicit CDialogTsunamiFault(wxWindow* parent);

  CTsunamiFaultArray m_faults;
  CSpreadSheet* FaultSheet() { return m_faultSheet; }
  // "追加" and "削除".
  void AddFault();
  void DeleteFault();

 protected:
  void Load() override;
  bool Store() override;

 private:
  void BuildFaults();
  void UpdateFaultButtons();
  void OnFaultKey(wxKeyEvent& event);

  CSpreadSheet* m_faultSheet = nullptr;
};

// The system's folder chooser owned by the dialog (shared by the output
// settings).
std::optional<std::string> ChooseFolderWithDialog(wxWindow* owner, const std::string& title,
                                                  const std::string& start);
