// The common part of the condition dialogs' windows: a wxDialog laid out
// in dialog units with the dialogs' font, whose controls carry the
// template's ids, so that a CControlStates moves in and out of them in one
// call; and the Enter key of the dialogs (focus to the next control, OK
// only where the dialog lets Enter confirm, the sheet's cell editor keeps
// its Enter). OK is refused while a numeric field holds an invalid entry.
#pragma once

#include <map>
#include <string>

#include <wx/textctrl.h>

#include "controls/wx/exp_edit.h"

#include "dialogs/conditions/control_states.h"
#include "platform/wx/utf8_text.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class CConditionDialog : public CExpEditDialog {
 public:
  enum class EnterKey {
    OkConfirms,     // Enter on OK confirms, elsewhere moves on
    NeverConfirms,  // Enter always moves on (a sheet's editor keeps it)
  };

  // Size in dialog units of the given font ("ＭＳ Ｐゴシック" 9 unless told).
  CConditionDialog(wxWindow* parent, const std::string& title, int width, int height,
                   EnterKey enter = EnterKey::OkConfirms, const char* face = "ＭＳ Ｐゴシック",
                   int points = 9, long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

  // The window of a template id (1 is OK, 2 Cancel); null when absent.
  wxWindow* Control(int id) const;
  // The controls' states in and out (texts of edits and of labels with an
  // id, checks, enabled, shown, read-only; in: the rules of the number
  // fields, which are CExpEdits).
  void PushStates(const CControlStates& states);
  void PullStates(CControlStates& states) const;

  // The wx id of a template id.
  static int WxId(int id);

 protected:
  wxPoint At(int x, int y) const { return ConvertDialogToPixels(wxPoint(x, y)); }
  wxSize Size(int w, int h) const { return ConvertDialogToPixels(wxSize(w, h)); }
  wxStaticText* Label(int id, const char* text, int x, int y, int w, int h, long style = 0);
  wxTextCtrl* Edit(int id, int x, int y, int w, int h, long style = wxTE_RIGHT);
  CExpEdit* ExpEdit(int id, int x, int y, int w, int h, long style = wxTE_RIGHT);
  wxCheckBox* Check(int id, const char* text, int x, int y, int w, int h);
  wxRadioButton* Radio(int id, const char* text, int x, int y, int w, int h, bool first = false);
  wxStaticBox* Group(int id, const char* text, int x, int y, int w, int h);
  wxButton* Button(int id, const char* text, int x, int y, int w, int h);
  void Register(int id, wxWindow* window);
  // Ends the dialog (modal or not) with the code.
  void Finish(int code);

 private:
  void OnCharHook(wxKeyEvent& event);

  std::map<int, wxWindow*> m_controls;
  EnterKey m_enter;
};

