// The windows of the smaller condition dialogs: the analysis method
// (CDialogCourse), the other settings (CDialogCalcOtherSetting), the time
// step (CDialogTimeInterval) and the one-line input box (CInputBoxDlg).
#pragma once

#include <functional>
#include <string>

#include "dialogs/conditions/small_dialogs.h"
#include "dialogs/conditions/wx/condition_dialog.h"

class CDialogCourse : public CConditionDialog {
 public:
  explicit CDialogCourse(wxWindow* parent);
  // In before ShowModal, out after OK.
  int m_nMode = 0;
  int ShowModal() override;
  // A click on a picture chooses its mode.
  void ClickPicture(int pictureId);

 private:
  void OnPaint(wxPaintEvent& event);
  void DrawPictures();
  CControlStates m_states;
};

class CDialogCalcOtherSetting : public CConditionDialog {
 public:
  explicit CDialogCalcOtherSetting(wxWindow* parent);
  other_set::COtherSettingsModel m_model;
  int ShowModal() override;

 private:
  void Sync();
};

class CDialogTimeInterval : public CConditionDialog {
 public:
  // `showGuide` opens the explanation page above the dialog it is given.
  CDialogTimeInterval(wxWindow* parent, std::function<void(wxWindow* dialog)> showGuide);
  time_step::CTimeStepModel m_model;
  int ShowModal() override;

 private:
  std::function<void(wxWindow* dialog)> m_showGuide;
};

class CInputBoxDlg : public CConditionDialog {
 public:
  explicit CInputBoxDlg(wxWindow* parent = nullptr);
  void SetTexts(const std::string& title, const std::string& prompt, const std::string& initial);
  int ShowModal() override;
  // After OK: the trimmed text.
  const std::string& GetResult() const { return m_strResult; }

 private:
  std::string m_strPrompt, m_strInitial, m_strResult;
};
