// The terrain colour dialog in the running program (xvfb-run): opened from
// its menu entry on the bundled landslide case; OK recolours the surfaces
// and marks the case modified, Cancel leaves everything as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "controls/sheet_cells.h"
#include "controls/wx/spread_sheet.h"
#include "core/text_format.h"
#include "core/wx/color_controls.h"
#include "dialogs/display/wx/field_color_dialog.h"
#include "model/field.h"
#include "model/grid_points.h"
#include "platform/message_box.h"
#include "shell/command_ids.h"
#include "shell/wx/program_test_fixture.h"

namespace fs = std::filesystem;
using wx_testing::Shot;

namespace {

// Used as the colour for the stops, so that a recoloured node can be recognised by red 1 and green
// 0.
constexpr ColorRef kRed = MakeColorRef(255, 0, 0);

// Each test starts the program with a sample landslide case opened.
class FieldColorCommand : public CProgramTest {
 protected:
  std::string StartFile() const override {
    return (fs::path(MORVANE_SOURCE) / "samples/landslide/slope.mvx21").string();
  }

  // Chooses the menu entry as a user would; `act` runs on the dialog,
  // which is then ended with OK (the dialog's own OK path) or Cancel.
  bool RunDialog(const std::function<void(CDialogSetFieldColor&)>& act, bool ok) {
    // seen stays false when no modal terrain colour dialog appears, which the tests assert on.
    bool seen = false;
    // The menu command below only returns once the modal dialog ends, so the work on the dialog is
    // queued to run from inside the dialog's own event loop.
    wxTheApp->CallAfter([&] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<CDialogSetFieldColor*>(w);
        if (dialog == nullptr || !dialog->IsModal()) continue;
        seen = true;
        act(*dialog);
        if (ok) {
          // OK is pressed as a user would press it, so the dialog's own checks and
          // TransferDataFromWindow run.
          wx_testing::Press(dialog, wxID_OK);
        }
        // If the dialog refused OK or was not asked to end, it is cancelled so that the blocked
        // menu command can return and the test goes on.
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        return;
      }
    });
    wxMenuItem* item = frame->GetMenuBar()->FindItem(CMainFrame::WxIdOf(cmd::kTopographyColor));
    EXPECT_NE(item, nullptr);
    // The entry must exist and be enabled, so the test fails plainly rather than sending a command
    // the user could not choose.
    EXPECT_TRUE(Controller().IsCommandEnabled(cmd::kTopographyColor));
    wxCommandEvent choose(wxEVT_MENU, CMainFrame::WxIdOf(cmd::kTopographyColor));
    frame->GetEventHandler()->ProcessEvent(choose);
    // Pump drains the events that are left after the dialog has ended, so the document is checked
    // in its final state.
    Pump();
    return seen;
  }

  // The colour of every ground node, in order.
  std::vector<float> GroundColors() {
    std::vector<float> colors;
    const CGridPoints& mesh = Doc().GetField(0).GetMesh();
    const CDataCalcArea area = Doc().m_Property.GetCalcArea();
    // Rows j, then columns i: the order is fixed, so two calls can be compared as whole vectors.
    for (int j = 0; j < area.ny; ++j)
      for (int i = 0; i < area.nx; ++i) {
        const CGridPt& node = mesh.GetNode(i, j);
        // Nodes with no colour are skipped, and each coloured node adds three floats: red, green
        // and blue.
        if (node.color == nullptr) continue;
        colors.insert(colors.end(), {node.color->red, node.color->green, node.color->blue});
      }
    return colors;
  }
};

TEST_F(FieldColorCommand, CancelAfterAPatternChangesNothing) {
  const CDataFieldDraw before = Doc().m_Property.fieldDraw;
  const std::vector<float> colors = GroundColors();
  ASSERT_FALSE(colors.empty());
  // The flag is cleared first, so any store made by the dialog would show up as the document being
  // modified.
  Doc().SetModified(false);
  const bool seen = RunDialog(
      [](CDialogSetFieldColor& d) {
        d.OnPatternB();
        d.StopButton(0)->TakeChosenColor(kRed);
        d.ElevationEdit()->ChangeValue("55");
      },
      false);
  ASSERT_TRUE(seen);
  EXPECT_EQ(GroundColors(), colors);
  const CDataFieldDraw& after = Doc().m_Property.fieldDraw;
  EXPECT_EQ(after.planeTransparency, before.planeTransparency);
  EXPECT_EQ(after.referenceHeight, before.referenceHeight);
  EXPECT_EQ(after.planeColor, before.planeColor);
  EXPECT_EQ(after.backgroundColor, before.backgroundColor);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(FieldColorCommand, OkRecoloursTheGroundAndStoresTheRecord) {
  Doc().SetModified(false);
  std::string shownTitle, openingC1;
  const bool seen = RunDialog(
      [&](CDialogSetFieldColor& d) {
        shownTitle = d.GetTitle().utf8_string();
        openingC1 = d.BalanceEdit(1)->GetValue().utf8_string();
        d.SetSize(d.GetSize());
        Shot(&d, "terrain_colours");
        // Pattern A is applied before the stops are set to red, so the stops are red but the
        // balances and other values come from pattern A.
        d.OnPatternA();
        // Every stop red: the whole ground takes that colour.
        for (int k = 0; k <= 8; ++k) d.StopButton(k)->TakeChosenColor(kRed);
        d.ElevationEdit()->ChangeValue("12");
        d.IntervalEdit()->ChangeValue("2.5");
        d.EmphasisEdit()->ChangeValue("4");
        // The spaces around the number are accepted, and 2 is stored.
        d.SlopeEdit()->ChangeValue(" 2 ");
        // "+30" in the ambient cell is read as 30 percent and stored as 0.30.
        SheetSetText(*d.AmountSheet(), 1, 1, "+30");
        // Typed out of range: corrected when the edit is left.
        d.TransparencyEdit()->ChangeValue("150");
        // The check is called directly, because ChangeValue alone does not move the focus.
        d.OnKillFocusTransparency();
        EXPECT_EQ(d.TransparencyEdit()->GetValue(), "100");
        Shot(&d, "terrain_colours_pattern_a");
      },
      true);
  ASSERT_TRUE(seen);
  EXPECT_EQ(shownTitle, "地形表現の配色");
  EXPECT_FALSE(openingC1.empty());
  EXPECT_TRUE(Doc().IsModified());

  const CDataFieldDraw& r = Doc().m_Property.fieldDraw;
  EXPECT_EQ(r.referenceHeight, 12.0);
  EXPECT_DOUBLE_EQ(r.contour.interval, 2.5);
  // The major contour interval is the interval times the emphasis count: 2.5 * 4 = 10.0.
  EXPECT_DOUBLE_EQ(r.majorContour.interval, 10.0);
  EXPECT_EQ(r.slopeEmphasis, 2.0);
  EXPECT_DOUBLE_EQ(r.ambientIntensity, 0.30);
  EXPECT_DOUBLE_EQ(r.planeTransparency, 100.0);
  EXPECT_EQ(r.backgroundColor, 0xFFFFFFu);                       // pattern A
  EXPECT_EQ(r.contour.color, 0xFF6000u);                         // pattern A
  EXPECT_EQ(r.autoLightPosition, 1);                             // ticked by the pattern

  // The ramps of surfaces 0 to 5 are the dialog's, with the pattern's
  // balances; the ground's nodes are recoloured.
  for (int s = 0; s <= 5; ++s) {
    const CSmoothPal& pal = Doc().GetField(s).GetHeightPalette();
    ASSERT_NE(pal.GetAt(8), nullptr) << "surface " << s;
    EXPECT_FLOAT_EQ(pal.GetAt(8)->value, 1.0f);
    EXPECT_FLOAT_EQ(pal.GetAt(7)->value, 0.85f);
    EXPECT_FLOAT_EQ(pal.GetAt(1)->value, 0.1f);
    EXPECT_FLOAT_EQ(pal.GetAt(4)->red, 1.0f);
    EXPECT_FLOAT_EQ(pal.GetAt(4)->green, 0.0f);
  }
  const std::vector<float> colors = GroundColors();
  ASSERT_FALSE(colors.empty());
  // Every coloured ground node takes the red of the all-red ramp; stepping by 3 visits each node's
  // red and green components.
  for (std::size_t k = 0; k < colors.size(); k += 3) {
    ASSERT_FLOAT_EQ(colors[k], 1.0f) << "node " << k / 3;
    ASSERT_FLOAT_EQ(colors[k + 1], 0.0f) << "node " << k / 3;
  }
  Shot(frame, "terrain_colours_applied");
}

// The edits whose value is stored as a whole number take only whole
// numbers: OK with "12.9", ".5" or "1e3" in one of them shows the input
// warning and keeps the dialog, and nothing is stored (the value would
// have been another number than the one typed).
TEST_F(FieldColorCommand, WholeNumberEditsRefuseOtherNumbersOnOk) {
  Doc().SetModified(false);
  const CDataFieldDraw before = Doc().m_Property.fieldDraw;
  const std::function<wxTextCtrl*(CDialogSetFieldColor&)> edits[] = {
      [](CDialogSetFieldColor& d) { return d.ElevationEdit(); },
      [](CDialogSetFieldColor& d) { return d.TransparencyEdit(); },
      [](CDialogSetFieldColor& d) { return d.EmphasisEdit(); },
      [](CDialogSetFieldColor& d) { return d.SlopeEdit(); }};
  // Four edits times three texts gives twelve dialog runs, and each one must be refused on its
  // own.
  for (const auto& edit : edits)
    for (const char* text : {"12.9", ".5", "1e3"}) {
      // The hook collects the message boxes instead of showing them, so their number and text can
      // be checked.
      platform::ScopedMessageBoxHook hook;
      bool stayed = false;
      const bool seen = RunDialog(
          [&](CDialogSetFieldColor& d) {
            edit(d)->ChangeValue(text);
            wx_testing::Press(&d, wxID_OK);
            Pump();
            // A refused OK leaves the dialog modal; RunDialog then cancels it, so nothing can be
            // stored by that route either.
            stayed = d.IsModal();
          },
          false);
      ASSERT_TRUE(seen);
      EXPECT_TRUE(stayed) << text;
      ASSERT_EQ(hook.Shown().size(), 1u) << text;
      EXPECT_EQ(hook.Shown()[0].text, "値が正しくありません。\n\n（数値を入力してください。）");
    }
  const CDataFieldDraw& after = Doc().m_Property.fieldDraw;
  EXPECT_EQ(after.referenceHeight, before.referenceHeight);
  EXPECT_EQ(after.planeTransparency, before.planeTransparency);
  EXPECT_EQ(after.majorContour.interval, before.majorContour.interval);
  EXPECT_EQ(after.slopeEmphasis, before.slopeEmphasis);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(FieldColorCommand, EnterOnTheOkButtonMovesOnAndNeverEndsTheDialog) {
  Doc().SetModified(false);
  const CDataFieldDraw before = Doc().m_Property.fieldDraw;
  bool stillOpen = false, focusMoved = false, focusedOk = false;
  const bool seen = RunDialog(
      [&](CDialogSetFieldColor& d) {
        d.OnPatternB();
        // The focus is put on OK first, and focusedOk below confirms it got there, so the test
        // really presses Enter on OK.
        d.FindWindow(wxID_OK)->SetFocus();
        Pump();
        focusedOk = wxWindow::FindFocus() == d.FindWindow(wxID_OK);
        wxKeyEvent enter(wxEVT_CHAR_HOOK);
        enter.m_keyCode = WXK_RETURN;
        enter.SetEventObject(d.FindWindow(wxID_OK));
        // The char hook event goes to the dialog's handler, which is where OnCharHook is bound.
        d.GetEventHandler()->ProcessEvent(enter);
        Pump();
        stillOpen = d.IsModal();
        focusMoved = wxWindow::FindFocus() != d.FindWindow(wxID_OK);
      },
      false);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(stillOpen);
  ASSERT_TRUE(focusedOk);
  EXPECT_TRUE(focusMoved);
  // RunDialog ends with Cancel, so pattern B, which was applied before Enter, must not reach the
  // document.
  EXPECT_EQ(Doc().m_Property.fieldDraw.backgroundColor, before.backgroundColor);
  EXPECT_EQ(Doc().m_Property.fieldDraw.planeTransparency, before.planeTransparency);
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(FieldColorCommand, AutomaticLightLocksItsCellsAndShowsThePosition) {
  // Automatic light off with a known position, so the table opens unlocked and shows 1, 2 and 3.
  Doc().m_Property.fieldDraw.autoLightPosition = 0;
  Doc().m_Property.fieldDraw.lightPosition = Point3D(1.0, 2.0, 3.0);
  bool lockedBefore = true, lockedAfter = false;
  std::string z;
  RunDialog(
      [&](CDialogSetFieldColor& d) {
        lockedBefore = d.LightSheet()->IsLocked(1, 1);
        EXPECT_EQ(SheetGetText(*d.LightSheet(), 1, 3), "3");
        d.AutoLightCheck()->SetValue(true);
        d.OnAutoLight();
        lockedAfter = d.LightSheet()->IsLocked(1, 3);
        z = SheetGetText(*d.LightSheet(), 1, 3);
      },
      true);
  EXPECT_FALSE(lockedBefore);
  EXPECT_TRUE(lockedAfter);
  const CDataCalcArea area = Doc().m_Property.GetCalcArea();
  // The same automatic position is computed again here from the calculation area and the highest
  // point of surface 0.
  const Point3D automatic =
      field_color::AutoLightPosition(area, Doc().GetField(0).GetMaxZ());
  EXPECT_EQ(z, FormatDecimals(automatic.z, 0));
  EXPECT_EQ(Doc().m_Property.fieldDraw.autoLightPosition, 1);
  // The table shows the position with no decimals, and OK reads that text back, so the stored x
  // equals the formatted value and not the exact one.
  EXPECT_DOUBLE_EQ(Doc().m_Property.fieldDraw.lightPosition.x,
                   std::stod(FormatDecimals(automatic.x, 0)));
}

}  // namespace
