// The numeric edit's check on leaving, the owner-drawn button's clicks and
// the spreadsheet adapter over a real wxGrid.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "controls/sheet_cells.h"
#include "controls/wx/exp_button.h"
#include "controls/wx/exp_edit.h"
#include "controls/wx/resize_manage_wx.h"
#include "controls/wx/sheet_typing.h"
#include "controls/wx/spread_sheet.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/wx/testing/pump.h"
#include "platform/wx/wx_platform.h"

namespace {

using wx_testing::Pump;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(600, 500));
    panel = new wxPanel(frame);
    frame->Show();
    Pump();
  }
  void TearDown() override {
    frame->Destroy();
    Pump();
  }
  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
};

void Focus(wxWindow* w, wxEventType type, wxWindow* other) {
  wxFocusEvent event(type, w->GetId());
  event.SetWindow(other);
  event.SetEventObject(w);
  w->ProcessWindowEvent(event);
}

void Mouse(wxWindow* w, wxEventType type, wxPoint at = wxPoint(5, 5)) {
  wxMouseEvent event(type);
  event.SetPosition(at);
  event.SetEventObject(w);
  w->ProcessWindowEvent(event);
}

}  // namespace

TEST_F(ControlsTest, NumericEditChecksWhenLeftAndWarnsAfterTheFocusChange) {
  auto* edit = new CExpEdit(panel, 100, "", wxPoint(10, 10));
  auto* other = new CExpEdit(panel, 101, "", wxPoint(10, 50));
  auto* cancel = new wxWindow(panel, wxID_CANCEL, wxPoint(10, 90), wxSize(20, 20));
  edit->SetRealRange(8, 3, -999.999, 9999.999, exp_edit::kNoValue);
  int checked = 0;
  panel->Bind(EVT_EXP_EDIT_CHECKED, [&](wxCommandEvent& e) { checked += e.GetId() == 100; });
  platform::ScopedMessageBoxHook boxes;

  edit->SetDouble(1.0);
  Focus(edit, wxEVT_SET_FOCUS, other);
  edit->SetValue("10000");
  Focus(edit, wxEVT_KILL_FOCUS, other);
  EXPECT_TRUE(boxes.Shown().empty()) << "no box inside the focus change";
  Pump();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "入力確認");
  EXPECT_EQ(boxes.Shown()[0].text,
            "数値が範囲外です。\n\n（-999.999 ～ 9999.999 までの範囲で入力してください。）");
  EXPECT_EQ(edit->GetUtf8(), "1.000") << "the text of the last focus gain is back";
  EXPECT_EQ(checked, 0) << "the parent hears nothing of a failed check";

  Focus(edit, wxEVT_SET_FOCUS, other);
  edit->SetValue("12.5");
  Focus(edit, wxEVT_KILL_FOCUS, other);
  Pump();
  EXPECT_EQ(edit->GetUtf8(), "12.500");
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(boxes.Shown().size(), 1u);

  // Leaving for Cancel: no warning, but the rewrite still happens.
  Focus(edit, wxEVT_SET_FOCUS, other);
  edit->SetValue("1.");
  Focus(edit, wxEVT_KILL_FOCUS, cancel);
  Pump();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(edit->GetUtf8(), "1.000");

  // An empty field gives the empty value.
  edit->SetValue("");
  EXPECT_EQ(edit->GetDouble(), exp_edit::kNoValue);
  other->SetIntRange(8, 0, 9999999, INT_MIN);
  EXPECT_EQ(other->GetInt(), INT_MIN);
}

// The confirm of a dialog checks its numeric fields again: a click on OK
// handled before the warning of the field it left is refused with that
// warning, shown once; an entry never left (OK by the keyboard) is caught
// as well; hidden, disabled and read-only fields are not checked.
TEST_F(ControlsTest, ConfirmOfADialogChecksEveryNumericFieldAgain) {
  CExpEditDialog dlg(frame, wxID_ANY, "confirm");
  auto* page = new wxPanel(&dlg);
  auto* cores = new CExpEdit(page, 100, "", wxPoint(10, 10));
  auto* hidden = new CExpEdit(page, 101, "0", wxPoint(10, 40));
  auto* disabled = new CExpEdit(page, 102, "0", wxPoint(10, 70));
  auto* readOnly = new CExpEdit(page, 103, "0", wxPoint(10, 100));
  for (CExpEdit* e : {cores, hidden, disabled, readOnly}) e->SetIntRange(3, 1, 999, INT_MIN);
  hidden->Hide();
  disabled->Disable();
  readOnly->SetEditable(false);
  auto* ok = new wxButton(&dlg, wxID_OK, "OK", wxPoint(10, 150));
  int confirmed = 0;
  dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++confirmed; }, wxID_OK);
  const auto click = [ok] { wx_testing::Press(ok); };
  platform::ScopedMessageBoxHook boxes;
  dlg.Show();
  Pump();

  cores->SetInt(4);
  Focus(cores, wxEVT_SET_FOCUS, ok);
  cores->SetValue("0");
  Focus(cores, wxEVT_KILL_FOCUS, ok);  // its warning waits for the idle time
  click();                             // and the click comes first
  EXPECT_EQ(confirmed, 0);
  Pump();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "数値が範囲外です。\n\n（1 ～ 999 までの範囲で入力してください。）");
  EXPECT_EQ(boxes.Shown()[0].caption, "入力確認");

  cores->ChangeValue("abc");
  click();
  EXPECT_EQ(confirmed, 0);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "値が正しくありません。\n\n（数値を入力してください。）");

  cores->ChangeValue("12");
  click();
  Pump();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_TRUE(CheckTypedEntries(&dlg));
}

// A sheet's number column refuses typed text that is not a number when
// the cell's edit ends (the cell keeps its text; another column takes any
// text), and a number-mode field is checked by the confirm only: leaving
// it shows nothing, OK refuses it once and keeps the dialog, with the
// focus back on the field.
TEST_F(ControlsTest, NumberColumnsAndNumberFieldsRefuseTextThatIsNoNumber) {
  CExpEditDialog dlg(frame, wxID_ANY, "numbers");
  auto* sheet = new CSpreadSheet(&dlg, wxID_ANY, 2, 2, wxPoint(10, 10), wxSize(300, 100));
  sheet->SetNumberColumn(1, {});
  sheet->SetText(1, 1, "5");
  auto* field = new CExpEdit(&dlg, 100, "7", wxPoint(10, 120));
  field->SetNumberMode({});
  auto* ok = new wxButton(&dlg, wxID_OK, "OK", wxPoint(10, 160));
  int confirmed = 0;
  dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++confirmed; }, wxID_OK);
  platform::ScopedMessageBoxHook boxes;
  dlg.Show();
  Pump();

  TypeIntoCell(*sheet, 1, 1, "abc");
  Pump();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(sheet->GetText(1, 1), "5");
  TypeIntoCell(*sheet, 2, 1, "abc");
  TypeIntoCell(*sheet, 1, 2, " 12 ");
  Pump();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(sheet->GetText(2, 1), "abc");
  EXPECT_EQ(sheet->GetText(1, 2), " 12 ");

  field->ChangeValue("abc");
  Focus(field, wxEVT_KILL_FOCUS, ok);
  Pump();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(field->GetValue(), "abc");
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(confirmed, 0);
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_TRUE(dlg.IsShown());
  EXPECT_EQ(wxWindow::FindFocus(), field);

  field->ChangeValue("1.5e2");
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(boxes.Shown().size(), 2u);

  // A paste that would put letters into the number column is refused
  // whole, with the same warning, and writes nothing.
  SheetSetActiveCell(*sheet, 1, 1);
  EXPECT_EQ(sheet->PasteText("8\tname\nabc\tname\n"), sheet::Block{});
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[2].text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(sheet->GetText(1, 1), "5");
  EXPECT_EQ(sheet->GetText(2, 1), "abc");
  EXPECT_EQ(sheet->PasteText("8\tname\n"), (sheet::Block{1, 1, 2, 1}));
  EXPECT_EQ(sheet->GetText(1, 1), "8");
  EXPECT_EQ(boxes.Shown().size(), 3u);
}

// What a dialog does once a field is left runs after the focus change; its
// confirm button runs it first, once, while it waits or while the focus is
// still in the field, and never after a refused entry or for a field left
// in a window that then closed.
TEST_F(ControlsTest, ConfirmAppliesWhatLeavingAFieldDoesBeforeTheButton) {
  struct CLeaveDialog : CExpEditDialog {
    using CExpEditDialog::CExpEditDialog;
    using CExpEditDialog::ApplyWhenLeft;
  };
  CLeaveDialog dlg(frame, wxID_ANY, "leave");
  auto* other = new CExpEdit(&dlg, 101, "", wxPoint(10, 40));
  auto* field = new CExpEdit(&dlg, 100, "1", wxPoint(10, 10));
  field->SetIntRange(4, 0, 999, INT_MIN);
  auto* ok = new wxButton(&dlg, wxID_OK, "OK", wxPoint(10, 80));
  new wxButton(&dlg, wxID_CANCEL, "Cancel", wxPoint(100, 80));
  std::vector<std::string> log;
  dlg.ApplyWhenLeft(field, [&] { log.push_back("apply " + field->GetUtf8()); });
  dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { log.push_back("ok"); }, wxID_OK);
  platform::ScopedMessageBoxHook boxes;
  dlg.Show();
  Pump();

  const auto typeInto = [&](const char* text) {
    field->SetFocus();
    Pump();
    field->ChangeValue(text);
    log.clear();
  };
  const std::vector<std::string> applied{"apply 300", "ok"};

  // OK by the keyboard: the focus is still in the field.
  typeInto("300");
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(log, applied);

  // A click: the field is left, and the button comes before the call.
  typeInto("300");
  ok->SetFocus();
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(log, applied);

  // Left and applied already: the confirm does not apply it again.
  typeInto("300");
  other->SetFocus();
  Pump();
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(log, applied);

  // A refused entry applies nothing.
  typeInto("abc");
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(boxes.Shown().size(), 1u);

  // Left for Cancel, which closed the window: the call is dropped, also
  // from a confirm once the window is shown again.
  typeInto("300");
  other->SetFocus();
  Pump();
  log.clear();
  Focus(field, wxEVT_KILL_FOCUS, nullptr);
  dlg.Hide();
  Pump();
  dlg.Show();
  Pump();
  ASSERT_NE(wxWindow::FindFocus(), field);
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{"ok"});
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

// A cell's edit whose editor lost the focus to Cancel stays the typed text
// while the window is open: a following confirm saves it with its check
// and change event, the focus moving on saves it, and Cancel closing the
// window drops it.
TEST_F(ControlsTest, CellEditLeftForCancelIsKeptUntilTheWindowCloses) {
  CExpEditDialog dlg(frame, wxID_ANY, "held");
  auto* sheet = new CSpreadSheet(&dlg, wxID_ANY, 2, 2, wxPoint(10, 10), wxSize(300, 100));
  sheet->SetNumberColumn(1, {});
  sheet->SetText(1, 1, "5");
  auto* field = new CExpEdit(&dlg, 100, "", wxPoint(10, 120));
  auto* ok = new wxButton(&dlg, wxID_OK, "OK", wxPoint(10, 160));
  auto* cancel = new wxButton(&dlg, wxID_CANCEL, "Cancel", wxPoint(100, 160));
  int confirmed = 0, changed = 0;
  dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++confirmed; }, wxID_OK);
  sheet->Bind(wxEVT_GRID_CELL_CHANGED, [&](wxGridEvent& e) {
    changed += e.GetRow() == 0 && e.GetCol() == 0;
    e.Skip();
  });
  platform::ScopedMessageBoxHook boxes;
  dlg.Show();
  Pump();
  const auto typeThenFocusCancel = [&](const char* text) {
    TypeIntoCellPending(*sheet, 1, 1, text);
    Pump();
    cancel->SetFocus();
    Pump();
    ASSERT_TRUE(platform::IsWindowOpen(sheet));
    EXPECT_FALSE(sheet->IsCellEditControlEnabled());
    EXPECT_EQ(sheet->GetCellValue(0, 0).utf8_string(), text) << "the cell shows what was typed";
  };

  typeThenFocusCancel("42");
  EXPECT_EQ(sheet->GetText(1, 1), "5");
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(sheet->GetText(1, 1), "42");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(confirmed, 1);

  // Held text that is no number is refused by the confirm, once.
  typeThenFocusCancel("abc");
  EXPECT_TRUE(boxes.Shown().empty());
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(confirmed, 1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
  EXPECT_EQ(sheet->GetText(1, 1), "42");

  // The focus moves on within the window.
  typeThenFocusCancel("8");
  field->SetFocus();
  Pump();
  EXPECT_EQ(sheet->GetText(1, 1), "8");
  EXPECT_EQ(changed, 2);

  // Cancel closes the window: dropped, also for a confirm once it is
  // shown again.
  typeThenFocusCancel("9");
  wx_testing::Press(cancel);
  Pump();
  EXPECT_FALSE(dlg.IsShown());
  EXPECT_EQ(sheet->GetCellValue(0, 0).utf8_string(), "8");
  dlg.Show();
  Pump();
  wx_testing::Press(ok);
  Pump();
  EXPECT_EQ(sheet->GetText(1, 1), "8");
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

// A paste, a cut and Delete change their cells as typed edits do: every
// changed cell (not a locked one, not one that keeps its text) is asked
// with wxEVT_GRID_CELL_CHANGING first, then written and told with
// wxEVT_GRID_CELL_CHANGED (the old text in the event, the new one in the
// cell), in rows from the top; EVT_SHEET_BLOCK_CHANGED ends the block.
// A veto of any cell refuses the block whole; a vetoed change of one cell
// puts that cell back, as for a typed edit.
TEST_F(ControlsTest, PasteCutAndDeleteChangeTheirCellsAsTypedEdits) {
  auto* sheet = new CSpreadSheet(panel, wxID_ANY, 3, 4, wxPoint(0, 0), wxSize(400, 200));
  sheet->SetNumberColumn(2, {});
  std::vector<std::string> log;
  std::string vetoChanging, vetoChanged;
  sheet->Bind(wxEVT_GRID_CELL_CHANGING, [&](wxGridEvent& e) {
    const std::string text = e.GetString().utf8_string();
    log.push_back(platform::Format("changing %d,%d %s", e.GetCol() + 1, e.GetRow() + 1, text.c_str()) +
                  (sheet->IsWritingBlock() ? "" : " (not in a block)"));
    if (!vetoChanging.empty() && text == vetoChanging) return e.Veto();
    e.Skip();
  });
  sheet->Bind(wxEVT_GRID_CELL_CHANGED, [&](wxGridEvent& e) {
    const std::string now = sheet->GetText(e.GetCol() + 1, e.GetRow() + 1);
    log.push_back(platform::Format("changed %d,%d %s>%s", e.GetCol() + 1, e.GetRow() + 1,
                                   e.GetString().utf8_string().c_str(), now.c_str()));
    if (!vetoChanged.empty() && now == vetoChanged) return e.Veto();
    e.Skip();
  });
  sheet->Bind(EVT_SHEET_BLOCK_CHANGED, [&](wxCommandEvent&) { log.push_back("block"); });
  const auto fill = [&] {
    const char* rows[4][3] = {{"a", "1", ""}, {"", "", ""}, {"", "", "固定"}, {"", "", ""}};
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 3; ++c) sheet->SetText(c, r, rows[r - 1][c - 1]);
    sheet->SetLocked(3, 3, true);
    log.clear();
  };
  const auto all = [&] { return sheet->Model().CopyText({1, 1, 3, sheet->GetMaxRows()}); };
  platform::ScopedMessageBoxHook boxes;
  Pump();

  fill();
  SheetSetActiveCell(*sheet, 1, 1);
  EXPECT_EQ(sheet->PasteText("a\t2\nb\t3\n"), (sheet::Block{1, 1, 2, 2}));
  EXPECT_EQ(log, (std::vector<std::string>{"changing 2,1 2", "changing 1,2 b", "changing 2,2 3", "changed 2,1 1>2",
                                           "changed 1,2 >b", "changed 2,2 >3", "block"}));
  EXPECT_FALSE(sheet->IsWritingBlock());

  // Locked cells and cells past the sheet's edge are left.
  fill();
  SheetSetActiveCell(*sheet, 2, 3);
  sheet->PasteText("5\tx\tfar\n6\n7\n");
  EXPECT_EQ(log, (std::vector<std::string>{"changing 2,3 5", "changing 2,4 6", "changed 2,3 >5", "changed 2,4 >6",
                                           "block"}));
  EXPECT_EQ(sheet->GetText(3, 3), "固定");

  // A window's veto of one cell refuses the whole block, without a word.
  fill();
  vetoChanging = "veto";
  const std::string before = all();
  SheetSetActiveCell(*sheet, 1, 1);
  EXPECT_EQ(sheet->PasteText("b\t2\nveto\t3\n"), sheet::Block{});
  EXPECT_EQ(log, (std::vector<std::string>{"changing 1,1 b", "changing 2,1 2", "changing 1,2 veto"}));
  EXPECT_EQ(all(), before);
  EXPECT_TRUE(boxes.Shown().empty());
  vetoChanging.clear();

  // A vetoed change puts its cell back; the others stay.
  fill();
  vetoChanged = "no";
  SheetSetActiveCell(*sheet, 1, 1);
  sheet->PasteText("no\t2\n");
  EXPECT_EQ(sheet->GetText(1, 1), "a");
  EXPECT_EQ(sheet->GetText(2, 1), "2");
  EXPECT_EQ(log.back(), "block");
  vetoChanged.clear();

  // Cut: the cells that hold text are emptied as typed, the text copied.
  fill();
  PutOnClipboard("before");
  sheet->SelectBlock(1, 1, 3, 3);
  sheet->CutSelection();
  EXPECT_EQ(log, (std::vector<std::string>{"changing 1,1 ", "changing 2,1 ", "changed 1,1 a>", "changed 2,1 1>",
                                           "block"}));
  EXPECT_EQ(ClipboardHolds(), "a\t1\t\n\t\t\n\t\t固定\n");
  EXPECT_EQ(sheet->GetText(3, 3), "固定");

  // Delete: the same, the clipboard left as it was.
  fill();
  PutOnClipboard("before");
  sheet->SelectBlock(1, 1, 2, 1);
  PressSheetKey(*sheet, WXK_DELETE);
  EXPECT_EQ(log, (std::vector<std::string>{"changing 1,1 ", "changing 2,1 ", "changed 1,1 a>", "changed 2,1 1>",
                                           "block"}));
  EXPECT_EQ(ClipboardHolds(), "before");

  // A cut or Delete that a cell refuses copies and empties nothing.
  sheet->SetCellCheck([](int col, int, const std::string& text) {
    return col == 1 && text.empty() ? std::string("空にできません。") : std::string();
  });
  for (const bool cut : {true, false}) {
    platform::ScopedMessageBoxHook refusals;
    fill();
    PutOnClipboard("before");
    sheet->SelectBlock(1, 1, 2, 1);
    cut ? PressSheetKey(*sheet, 'X', true) : PressSheetKey(*sheet, WXK_DELETE);
    EXPECT_EQ(sheet->GetText(1, 1), "a") << cut;
    EXPECT_EQ(sheet->GetText(2, 1), "1") << cut;
    EXPECT_EQ(ClipboardHolds(), "before") << cut;
    EXPECT_EQ(log.size(), 1u) << "only the refused cell was asked";
    ASSERT_EQ(refusals.Shown().size(), 1u);
    EXPECT_EQ(refusals.Shown()[0].text, "空にできません。");
  }
  sheet->SetCellCheck({});

  // Ctrl+V pastes the clipboard the same way.
  fill();
  PutOnClipboard("x\t9\n");
  SheetSetActiveCell(*sheet, 1, 4);
  PressSheetKey(*sheet, 'V', true);
  EXPECT_EQ(log, (std::vector<std::string>{"changing 1,4 x", "changing 2,4 9", "changed 1,4 >x", "changed 2,4 >9",
                                           "block"}));
}

// A pasted text is checked as typed text, cell by cell: the first refusal
// (the column's number rule before the window's check) is shown once and
// the paste writes nothing. Locked cells and cells past the sheet's edge,
// which the paste leaves, are not checked.
TEST_F(ControlsTest, APasteThatACellRefusesIsRefusedWhole) {
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  auto* sheet = new CSpreadSheet(panel, wxID_ANY, 3, 3, wxPoint(0, 0), wxSize(400, 200));
  sheet->SetNumberColumn(2, {});
  sheet->SetCellCheck([](int, int, const std::string& text) {
    return text.starts_with("-") ? std::string("負の値は入力できません。") : std::string();
  });
  const struct {
    int col, row;
    const char* text;
    std::string warning;
  } cases[] = {
      {1, 1, "名前\t12\n名前\t\n", ""},               // free text, a number, an empty cell
      {1, 1, "名前\tabc\n", notNumber},               // a number column takes no letters
      {1, 1, "a\t1\nb\t\nc\t1,5\n", notNumber},       // nor a decimal comma, rows down
      {1, 2, "x\tabc\n", ""},                         // the locked cell keeps its text
      {2, 1, "1\t2\t3\tabc\n", ""},                   // past the sheet's edge
      {1, 1, "x\t-1\n", "負の値は入力できません。"},  // the window's check
      {1, 1, "x\tabc\t-1\n", notNumber},              // the column's rule first
  };
  for (const auto& c : cases) {
    sheet->Model().ClearBlock({1, 1, 3, 3});
    sheet->SetLocked(2, 2, false);
    SheetSetText(*sheet, 2, 2, "固定");
    sheet->SetLocked(2, 2, true);
    const std::string before = sheet->Model().CopyText({1, 1, 3, 3});
    platform::ScopedMessageBoxHook boxes;
    SheetSetActiveCell(*sheet, c.col, c.row);
    const sheet::Block written = sheet->PasteText(c.text);
    if (c.warning.empty()) {
      EXPECT_TRUE(boxes.Shown().empty()) << c.text;
      EXPECT_NE(written, sheet::Block{}) << c.text;
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
    EXPECT_EQ(boxes.Shown()[0].text, c.warning) << c.text;
    EXPECT_EQ(boxes.Shown()[0].caption, "入力確認");
    EXPECT_EQ(written, sheet::Block{}) << c.text;
    EXPECT_EQ(sheet->Model().CopyText({1, 1, 3, 3}), before) << c.text;
  }
}

// A sheet set to grow takes the rows a paste reaches, up to its limit; a
// refused paste leaves it as long as it was. Other sheets cut the paste at
// their last row.
TEST_F(ControlsTest, ASheetGrowsForAPasteAsFarAsItsLimit) {
  auto* sheet = new CSpreadSheet(panel, wxID_ANY, 2, 4, wxPoint(0, 0), wxSize(400, 200));
  sheet->SetNumberColumn(1, {});
  platform::ScopedMessageBoxHook boxes;
  const std::string rows = "1\ta\n2\tb\n3\tc\n4\td\n5\te\n";
  SheetSetActiveCell(*sheet, 1, 3);
  EXPECT_EQ(sheet->PasteText(rows), (sheet::Block{1, 3, 2, 4}));
  EXPECT_EQ(sheet->GetMaxRows(), 4);
  sheet->SetPasteRowGrowth(3);
  SheetSetActiveCell(*sheet, 1, 2);
  EXPECT_EQ(sheet->PasteText(rows), (sheet::Block{1, 2, 2, 6}));
  EXPECT_EQ(sheet->GetMaxRows(), 6);
  EXPECT_EQ(sheet->GetNumberRows(), 6);
  EXPECT_EQ(sheet->GetText(2, 6), "e");
  SheetSetActiveCell(*sheet, 1, 6);
  EXPECT_EQ(sheet->PasteText(rows), (sheet::Block{1, 6, 2, 9}));
  EXPECT_EQ(sheet->GetMaxRows(), 9) << "grown by 3 at the most";
  EXPECT_EQ(sheet->GetText(2, 9), "d");
  SheetSetActiveCell(*sheet, 1, 9);
  EXPECT_EQ(sheet->PasteText("9\tx\nabc\ty\n"), sheet::Block{});
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(sheet->GetMaxRows(), 9);
  EXPECT_EQ(sheet->GetNumberRows(), 9);
  EXPECT_EQ(sheet->GetText(2, 9), "d");
}

TEST_F(ControlsTest, ButtonClicksAndDoubleClicks) {
  auto* button = new CExpButton(panel, 200, "OK", wxPoint(10, 10), wxSize(75, 23));
  int clicks = 0;
  panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 200; });

  // Without the toggle option a double click is one click.
  Mouse(button, wxEVT_LEFT_DOWN);
  Mouse(button, wxEVT_LEFT_UP);
  Mouse(button, wxEVT_LEFT_DCLICK);
  Mouse(button, wxEVT_LEFT_UP);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->GetCheck(), 0);

  // With it, two clicks; style 0 flips the checked look on each release.
  button->SetToggle(true);
  Mouse(button, wxEVT_LEFT_DOWN);
  Mouse(button, wxEVT_LEFT_UP);
  Mouse(button, wxEVT_LEFT_DCLICK);
  Mouse(button, wxEVT_LEFT_UP);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(button->GetCheck(), 0);

  // Released outside: no click, no flip.
  Mouse(button, wxEVT_LEFT_DOWN);
  Mouse(button, wxEVT_LEFT_UP, wxPoint(200, 200));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(button->GetCheck(), 0);

  button->Disable();
  Mouse(button, wxEVT_LEFT_DOWN);
  Mouse(button, wxEVT_LEFT_UP);
  EXPECT_EQ(clicks, 3);
  for (int style = 0; style <= 9; ++style) {
    button->SetDrawStyle(style);
    button->Update();  // every painter runs without a fault
  }
}

TEST_F(ControlsTest, SpreadsheetOverTheGrid) {
  auto* sheet = new CSpreadSheet(panel, 300, 9999, 9999, wxPoint(0, 0), wxSize(500, 400));
  Pump();
  EXPECT_EQ(sheet->GetNumberRows(), 9999);
  EXPECT_EQ(sheet->GetNumberCols(), 9999);
  SheetSetText(*sheet, 1, 0, "標高");
  SheetSetDouble(*sheet, 1, 1, 12.5, 2);
  SheetSetDouble(*sheet, 9999, 9999, 3, 0);
  EXPECT_EQ(sheet->GetCellValue(0, 0).utf8_string(), "12.50");
  EXPECT_EQ(sheet->GetCellValue(9998, 9998).utf8_string(), "3");
  EXPECT_EQ(sheet->GetColLabelValue(0).utf8_string(), "標高");
  EXPECT_EQ(sheet->Model().TextCellCount(), 2u);

  sheet->SelectRow(4);
  sheet->SelectRow(6, true);
  EXPECT_EQ(SheetGetSelection(*sheet, true), (sheet::Block{-1, 5, -1, 7}));
  EXPECT_EQ(SheetGetSelection(*sheet, false), (sheet::Block{1, 5, 9999, 7}));
  SheetSelectAll(*sheet, true);
  EXPECT_TRUE(SheetIsAllSelected(*sheet));
  EXPECT_EQ(SheetGetSelection(*sheet, false), (sheet::Block{1, 1, 9999, 9999}));

  SheetSetActiveCell(*sheet, 2, 3);
  EXPECT_EQ(SheetGetSelection(*sheet, false), (sheet::Block{2, 3, 2, 3}));
  EXPECT_EQ(sheet->PasteText("a\tb\n1\t2\n"), (sheet::Block{2, 3, 3, 4}));
  EXPECT_EQ(sheet->GetCellValue(3, 1), "1");

  SheetSetCellFlag(*sheet, 2, 3, true);
  EXPECT_TRUE(sheet->IsReadOnly(2, 1));
  SheetSetBackColor(*sheet, -1, 4, MakeColorRef(255, 255, 192));
  EXPECT_EQ(sheet->GetCellBackgroundColour(3, 0), wxColour(255, 255, 192));

  ASSERT_TRUE(sheet->InsertSheetRows(3, 2));
  EXPECT_EQ(sheet->GetNumberRows(), 10001);
  EXPECT_EQ(sheet->GetCellValue(5, 1), "1") << "row 4 moved down to row 6";
  EXPECT_EQ(sheet->DeleteSheetRows(1, 2), 2);
  EXPECT_EQ(sheet->GetNumberRows(), 9999);
  sheet->SetMaxRows(10);
  EXPECT_EQ(sheet->GetNumberRows(), 10);

  sheet->SetHeaderRows(2);
  SheetSetText(*sheet, 1, -1000, "座標");
  SheetSetText(*sheet, 1, -999, "X");
  EXPECT_EQ(sheet->GetColLabelValue(0).utf8_string(), "座標\nX");
}

TEST_F(ControlsTest, ResizeHostMovesControlsWithTheDialog) {
  auto* dialog = new wxWindow(panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
  auto* ok = new wxWindow(dialog, wxID_ANY, wxPoint(200, 150), wxSize(75, 23));
  auto* area = new wxWindow(dialog, wxID_ANY, wxPoint(10, 10), wxSize(180, 130));
  CResizeHost host(dialog);
  host.Init({100, 100});
  host.Add(ok, true, true, false, false, false);
  host.Add(area, false, false, true, true, true);
  dialog->SetSize(340, 230);  // the size event applies the rules
  EXPECT_EQ(ok->GetRect(), wxRect(240, 180, 75, 23));
  EXPECT_EQ(area->GetRect(), wxRect(10, 10, 220, 160));
  dialog->SetSize(300, 200);
  EXPECT_EQ(ok->GetRect(), wxRect(200, 150, 75, 23));
  const ResizeSize du = DialogUnitsToPixels(dialog, 4, 8);
  EXPECT_GT(du.cx, 0);
  EXPECT_GT(du.cy, 0);
}
