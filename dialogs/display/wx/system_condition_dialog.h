// The system environment dialog: the three program-wide flags of the
// settings store as check boxes. OK stores the boxes into the store; the
// opener then writes the settings file.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class CSystemData;

class CDialogSystemCondition : public wxDialog {
 public:
  CDialogSystemCondition(wxWindow* parent, CSystemData& data);

  // The boxes into the flags (what OK does before the dialog ends).
  void StoreFlags();
  wxCheckBox* Box(int index) const { return m_boxes[index]; }

 private:
  CSystemData& m_data;
  wxCheckBox* m_boxes[3] = {};
};

// Runs the dialog; on OK writes the settings file (a failed write is
// reported). True when the dialog ended with OK.
bool RunSystemConditionDialog(wxWindow* parent, CSystemData& data);
