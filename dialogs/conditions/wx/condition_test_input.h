// Typing and pressing in a condition dialog, for the tests on a display.
#pragma once

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "dialogs/conditions/wx/condition_dialog.h"
#include "platform/wx/testing/pump.h"

namespace cond_testing {

// Puts text into the edit field `id` as if typed (no events).
inline void Type(CConditionDialog& dlg, int id, const char* text) {
  auto* edit = dynamic_cast<wxTextCtrl*>(dlg.Control(id));
  ASSERT_NE(edit, nullptr) << "control " << id;
  edit->ChangeValue(wxString::FromUTF8(text));
}

// Presses the button of the dialog's resource number `id`.
inline void Press(CConditionDialog& dlg, int id) { wx_testing::Press(&dlg, CConditionDialog::WxId(id)); }

}  // namespace cond_testing
