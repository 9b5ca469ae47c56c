// Other settings, time step, analysis method, input box and view point:
// load, enable, clamp and store.
#include <gtest/gtest.h>

#include "controls/sheet_cells.h"
#include "core/messages.h"
#include "dialogs/conditions/small_dialogs.h"
#include "dialogs/conditions/view_slider.h"

TEST(OtherSettings, EnablingAndStoredValues) {
  using namespace other_set;
  COtherSettingsModel m;
  // Debris flow is switched on before Load so that a later check can show that Store keeps the
  // switch of the hidden box.
  m.m_calc.debrisFlowOn = 1;
  m.Load();
  // Load ends in ApplyEnabling, which here leaves alpha and speed disabled.
  EXPECT_FALSE(m.m_states.IsEnabled(kAlpha));
  EXPECT_FALSE(m.m_states.IsEnabled(kSpeed));
  EXPECT_FALSE(m.m_states.IsShown(kDebrisFlow));
  m.m_states.SetCheck(kEnergyLoss, true);
  m.m_states.SetCheck(kBySpeed, true);
  // With energy loss and by-speed checked, ApplyEnabling enables the speed row but not the
  // thickness row, whose trigger stays unchecked.
  m.ApplyEnabling();
  EXPECT_TRUE(m.m_states.IsEnabled(kSpeed));
  EXPECT_FALSE(m.m_states.IsEnabled(kThickness));
  struct Entry {
    int id;
    const char* text;
  } entries[] = {{kCorrectionGrowth, "12.34"}, {kSpeed, ""},          {kAlpha, "123456"},
                 {kFlowThreshold, "-0.123456"}, {kCi, "0.12345"}, {kCm, "-1"}};
  // Each text hits one rule of Store: percent rounding, an empty edit, the upper clamp, a
  // threshold with no range, 3-decimal rounding and the lower clamp.
  for (const Entry& e : entries) m.m_states.SetText(e.id, e.text);
  m.Store();
  // "12.34" is clamped, rounded to 12.3 and divided by 100.
  EXPECT_DOUBLE_EQ(m.m_calc.correctionVolumeRatio, 0.123);
  EXPECT_EQ(m.m_calc.energyLossSpeed, 0);
  EXPECT_DOUBLE_EQ(m.m_calc.energyLossAlpha, 99999.999);
  EXPECT_DOUBLE_EQ(m.m_calc.fluxThreshold, -0.12346);  // no range
  EXPECT_DOUBLE_EQ(m.m_dCi, 0.123);
  // "-1" is clamped up to the lower bound 0.
  EXPECT_EQ(m.m_dCm, 0);
  EXPECT_EQ(m.m_calc.debrisFlowOn, 1);  // the hidden box keeps the switch
  // Only by-speed is checked, so bit 1 alone is set.
  EXPECT_EQ(m.m_calc.energyLossTriggers, 1);
  // Loading a copy of the stored record shows the ratio as a percent again, 0.123 as "12.3".
  COtherSettingsModel again;
  again.m_calc = m.m_calc;
  again.Load();
  EXPECT_EQ(again.m_states.Text(kCorrectionGrowth), "12.3");
}

// Every number field of the other-settings dialog refuses text that is
// not a number (OK names it; it would be read as 0 and clamped); empty
// fields and blanks around a number are taken as before.
TEST(OtherSettings, TextThatIsNoNumberIsRefused) {
  using namespace other_set;
  COtherSettingsModel m;
  m.Load();
  // Each copy has its edit enabled first, since alpha, speed and thickness start disabled after
  // Load; RefusedNumber must then name that very edit.
  for (int id : {kFlowThreshold, kCorrectionSpeed, kCorrectionGrowth, kAlpha, kSpeed, kThickness, kCi, kCm}) {
    for (const char* text : {"abc", "1e", "1,5"}) {
      COtherSettingsModel copy = m;
      copy.m_states.SetText(id, text);
      copy.m_states.Enable(id, true);
      const auto refused = copy.m_states.RefusedNumber();
      ASSERT_TRUE(refused) << id << " \"" << text << '"';
      EXPECT_EQ(refused->first, id);
    }
    // Empty text, blanks around a number and exponent form are all accepted as numbers.
    for (const char* text : {"", " 12 ", "1.5e1"}) {
      COtherSettingsModel copy = m;
      copy.m_states.SetText(id, text);
      EXPECT_FALSE(copy.m_states.RefusedNumber()) << id << " \"" << text << '"';
    }
  }
}

// Each case loads a fresh model, sets the constant switch, types into one edit and compares
// Store's message; after any refusal m_step must equal its value before Store.
TEST(TimeStep, Refusals) {
  using namespace time_step;
  struct Case {
    const char* name;
    bool constant;
    std::vector<std::pair<int, std::string>> texts;
    // -1 stands for the not-a-number text built in the loop.
    int message;  // 0 accepted
  } cases[] = {
      {"empty constant while unused", false, {{kConstantStep, ""}}, 1215},
      {"constant 0 while unused", false, {{kConstantStep, "0"}}, 0},
      {"constant 0 in use", true, {{kConstantStep, "0"}}, 1216},
      {"N 0", false, {{kN, "0"}}, 1216},
      {"N 0.7, no whole number", false, {{kN, "0.7"}}, -1},
      {"N 1.6, no whole number", false, {{kN, "1.6"}}, -1},
      {"M 1e1, no whole number", false, {{kM, "1e1"}}, -1},
      {"M +2", false, {{kM, "+2"}}, 0},
      {"M not a number", false, {{kM, "abc"}}, -1},
      {"DT1 with a decimal comma", false, {{kDT1, "0,5"}}, -1},
      {"upper limit 1e", false, {{kUpper, "1e"}}, -1},
      {"N with blanks", false, {{kN, " 2 "}}, 0},
      {"DT1 stored as 0", false, {{kDT1, "0.00004"}}, 1216},
      {"upper limit stored as 0", false, {{kUpper, "0.00004"}}, 1216},
      {"constant step stored as 0", true, {{kConstantStep, "0.00004"}}, 1216},
      {"constant step stored as 0 while unused", false, {{kConstantStep, "0.00004"}}, 0},
      {"DT1 stored as 0.0001", false, {{kDT1, "0.00005"}}, 0},
      {"negative upper limit", false, {{kUpper, "-1"}}, 1216},
  };
  // An empty constant step is refused even while unused, but a 0 there is only refused while the
  // switch is on.
  for (const Case& c : cases) {
    CTimeStepModel m;
    m.Load();
    m.m_states.SetCheck(kConstant, c.constant);
    for (const auto& t : c.texts) m.m_states.SetText(t.first, t.second);
    const CDataTimeStep before = m.m_step;
    const auto box = m.Store();
    const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
    EXPECT_EQ(box ? box->text : "", c.message < 0 ? notNumber : c.message ? LoadMessageText(c.message, 0) : "")
        << c.name;
    if (box) {
      EXPECT_TRUE(m.m_step == before) << c.name;
    }
  }
  // A case that passes: N " 2 " reads 2, and a DT1 and upper limit of 0.00005 round up to 0.0001.
  CTimeStepModel m;
  m.Load();
  m.m_states.SetText(kN, " 2 ");
  m.m_states.SetText(kDT1, "0.00005");
  m.m_states.SetText(kUpper, "0.00005");
  ASSERT_FALSE(m.Store());
  EXPECT_EQ(m.m_step.stepsPerMesh, 2);
  EXPECT_EQ(m.m_step.firstTimeStep, 0.0001);
  EXPECT_EQ(m.m_step.maxTimeStep, 0.0001);
  // With the constant switch off, the general edits stay enabled and the constant step stays
  // disabled.
  EXPECT_TRUE(m.m_states.IsEnabled(kDT1));
  EXPECT_FALSE(m.m_states.IsEnabled(kConstantStep));
  // Water pressure 1, Ru from the table 1 and a pitch of 60 switch the unit labels to "(unit)".
  CTimeStepModel units;
  units.m_nWaterPressure = 1;
  units.m_nRuFromTable = 1;
  units.m_dRuPitch = 60;
  units.Load();
  EXPECT_EQ(units.m_states.Text(kDT1Unit), "(unit)");
}

TEST(AnalysisMethod, ChoiceAndResult) {
  using namespace course;
  // A mode 0 shows as radio 1, and mode 2 shows as itself.
  EXPECT_EQ(InitialChoice(0), 1);
  EXPECT_EQ(InitialChoice(2), 2);
  CControlStates st;
  st.SetRadio({kLandslide, kLandslideTsunami, kTsunami}, InitialChoice(0));
  EXPECT_EQ(ModeOnOk(st, 0), 1);
  // With no radio checked, OK keeps the mode handed in.
  CControlStates none;
  EXPECT_EQ(ModeOnOk(none, 2), 2);
}

TEST(InputBox, TrimsSingleByteBlanksOnly) {
  EXPECT_EQ(input_box::Result("  領域 1  "), "領域 1");
  EXPECT_EQ(input_box::Result(" \t "), "");
  EXPECT_EQ(input_box::Result("\u3000名前\u3000"), "\u3000名前\u3000");
}

TEST(ViewSlider, BoxesTrackbarsAndHistory) {
  using namespace view_slider;
  CViewSliderModel m;
  CSheetModel sheet(kCols, kRows);
  m.m_saved[1].flag = 1;
  m.m_saved[1].name = "north";
  m.m_saved[1].zoom = 2.5;
  // Sheet row 0 holds the headers, row 1 shows the empty m_saved[0], and row 2 shows m_saved[1]
  // with its zoom at three decimals.
  m.InitSheet(sheet);
  EXPECT_EQ(sheet.GetText(4, 0), "Angle\nX");
  EXPECT_EQ(sheet.GetText(7, 2), "2.500");
  EXPECT_EQ(sheet.GetText(1, 1), "");
  EXPECT_FALSE(m.OnTrack(10, 0, 0));  // before the values were shown
  m.ShowValues();
  // Once the values are shown, a track event sets the angle boxes, so Y reads "-20".
  EXPECT_TRUE(m.OnTrack(10, -20, 30));
  EXPECT_EQ(m.m_states.Text(kAngleY), "-20");
  struct Angle {
    const char* typed;
    const char* shown;
    int track;
  } angles[] = {{"400", "360", 360}, {"-725", "-360", -360}, {"37.8", "37", 37}};
  for (const Angle& a : angles) {
    m.m_states.SetText(kAngleX, a.typed);
    m.OnAngleLeft();
    EXPECT_EQ(m.m_states.Text(kAngleX), a.shown);
    EXPECT_EQ(m.m_track[0], a.track);
  }
  m.m_states.SetText(kOffsetX, "-12.9");
  m.m_states.SetText(kZoom, "2.5");
  // Leaving an offset box cuts -12.9 to -12 and also takes the zoom box's 2.5 into m_current.
  m.OnOffsetLeft();
  EXPECT_EQ(m.m_states.Text(kOffsetX), "-12");
  EXPECT_EQ(m.m_current.zoom, 2.5);
  m.m_states.SetText(kComment, "  view  ");
  // Row 6 is refused, while row 1 stores into m_saved[0] with the comment trimmed and the flag
  // set.
  EXPECT_FALSE(m.SaveToHistory(sheet, 6));
  EXPECT_TRUE(m.SaveToHistory(sheet, 1));
  EXPECT_EQ(sheet.GetText(8, 1), "view");
  EXPECT_EQ(m.m_saved[0].name, "view");
  EXPECT_EQ(m.m_saved[0].flag, 1);
  // A rotation Y typed into the history cell after saving is what TakeFromHistory takes out later.
  sheet.SetText(5, 1, "15");
  m.m_nTsunamiMode = 1;
  // With tsunami mode 1 a reset gives rotation X 80, with mode 0 it gives 45; in both cases the
  // comment box is emptied.
  m.ResetView();
  EXPECT_EQ(m.m_current.rotationX, 80);
  EXPECT_EQ(m.m_states.Text(kComment), "");
  EXPECT_TRUE(m.TakeFromHistory(sheet, 1));
  EXPECT_EQ(m.m_current.offsetX, -12);
  EXPECT_EQ(m.m_current.rotationY, 15);  // taken from the cell as typed
  EXPECT_EQ(m.m_states.Text(kComment), "view");
  // Clearing sheet row 2 empties its comment cell and clears the flag of m_saved[1].
  EXPECT_TRUE(m.ClearRow(sheet, 2));
  EXPECT_EQ(sheet.GetText(8, 2), "");
  EXPECT_EQ(m.m_saved[1].flag, 0);
  m.m_nTsunamiMode = 0;
  m.ResetView();
  EXPECT_EQ(m.m_current.rotationX, 45);
}

// The value boxes take only numbers: a box left with text that is not a
// number (a zoom outside 0.001 .. 999.999, or empty) keeps the value it
// had and its text, which OK then refuses; the other boxes take theirs.
TEST(ViewSlider, BoxesKeepTheirValueForTextThatIsNoNumber) {
  using namespace view_slider;
  const struct {
    int id;
    const char* text;
    double value;  // the value after leaving the box
    const char* shown;
    bool refusedOnOk;
  } cases[] = {
      {kOffsetX, "abc", 7, "abc", true},      {kOffsetX, "1e", 7, "1e", true},
      {kOffsetX, "", 0, "0", false},          {kOffsetX, " 12 ", 12, "12", false},
      {kOffsetY, "1,5", 7, "1,5", true},      {kOffsetZ, "-3.9", -3, "-3", false},
      {kZoom, "abc", 1.5, "abc", true},       {kZoom, "0", 1.5, "0", true},
      {kZoom, "", 1.5, "", true},             {kZoom, "1e3", 1.5, "1e3", true},
      {kZoom, " 2.5 ", 2.5, "2.500", false},  {kZoom, "999.999", 999.999, "999.999", false},
      {kAngleX, "abc", 30, "abc", true},      {kAngleY, "1,5", 30, "1,5", true},
      {kAngleZ, "400", 360, "360", false},    {kAngleX, "", 0, "0", false},
  };
  for (const auto& c : cases) {
    CViewSliderModel m;
    // These starting values (offsets 7, angles 30, zoom 1.5) are what a box keeps when its text is
    // refused.
    m.m_current.offsetX = m.m_current.offsetY = m.m_current.offsetZ = 7;
    m.m_current.rotationX = m.m_current.rotationY = m.m_current.rotationZ = 30;
    m.m_current.zoom = 1.5;
    m.ShowValues();
    m.m_states.SetText(c.id, c.text);
    // Angle boxes are left through OnAngleLeft and every other box, zoom included, through
    // OnOffsetLeft.
    const bool angle = c.id == kAngleX || c.id == kAngleY || c.id == kAngleZ;
    if (angle)
      m.OnAngleLeft();
    else
      m.OnOffsetLeft();
    const double values[] = {m.m_current.offsetX, m.m_current.offsetY, m.m_current.offsetZ, m.m_current.zoom,
                             m.m_current.rotationX, m.m_current.rotationY, m.m_current.rotationZ};
    const int ids[] = {kOffsetX, kOffsetY, kOffsetZ, kZoom, kAngleX, kAngleY, kAngleZ};
    for (int k = 0; k < 7; ++k)
      if (ids[k] == c.id) EXPECT_DOUBLE_EQ(values[k], c.value) << c.id << " \"" << c.text << '"';
    EXPECT_EQ(m.m_states.Text(c.id), c.shown) << c.id << " \"" << c.text << '"';
    // The refused text stays in the box for OK to name: for example, a zoom of "1e3" keeps 1.5 and
    // is refused, while an empty offset becomes 0 and passes.
    const auto refused = m.m_states.RefusedNumber();
    EXPECT_EQ(refused.has_value(), c.refusedOnOk) << c.id << " \"" << c.text << '"';
    if (refused) EXPECT_EQ(refused->first, c.id);
  }
}

// History cells hold numbers in their column's range: a cell typed wrong is
// refused, and a row holding one is not taken out (nothing changes).
TEST(ViewSlider, HistoryCellsAreCheckedWhenTypedAndTakenOut) {
  using namespace view_slider;
  const std::string notNumber = "値が正しくありません。\n\n（数値を入力してください。）";
  const struct {
    int column;
    std::string text;
    std::string refusal;
  } cells[] = {
      {1, "-999999", ""},
      {3, "99999999", ""},
      {2, "100000000", "数値が範囲外です。\n\n（-999999 ～ 99999999 までの範囲で入力してください。）"},
      {4, "360", ""},
      {5, "-360", ""},
      {6, "361", "数値が範囲外です。\n\n（-360 ～ 360 までの範囲で入力してください。）"},
      {4, "abc", notNumber},
      {4, "", ""},  // an empty cell leaves its value
      {1, " +12 ", ""},
      {2, "1.5", notNumber},  // offsets and angles are taken out as whole numbers
      {5, "1e2", notNumber},
      {6, "-0.5", notNumber},
      {7, "0.001", ""},
      {7, "999.999", ""},
      {7, "-7", "数値が範囲外です。\n\n（0.001 ～ 999.999 までの範囲で入力してください。）"},
      {7, "0", "数値が範囲外です。\n\n（0.001 ～ 999.999 までの範囲で入力してください。）"},
      {7, "1e3", "数値が範囲外です。\n\n（0.001 ～ 999.999 までの範囲で入力してください。）"},
      {7, "2x", notNumber},
      {8, "任意のコメント", ""},
      {8, std::string(60, 'a'), ""},
      {8, std::string(61, 'a'), "コメントが長すぎます。\n\n（60 文字以内で入力してください。）"},
  };
  // "" means the cell is accepted, else the refusal text is returned: offsets are whole numbers in
  // -999999..99999999, angles whole numbers in -360..360, zoom lies in 0.001..999.999 and a
  // comment holds at most 60 characters.
  for (const auto& c : cells) EXPECT_EQ(CheckHistoryCell(c.column, c.text), c.refusal) << c.column << " " << c.text;

  CViewSliderModel m;
  CSheetModel sheet(kCols, kRows);
  m.InitSheet(sheet);
  m.ShowValues();
  m.m_current.zoom = 1.5;
  ASSERT_TRUE(m.SaveToHistory(sheet, 2));
  // A zoom cell typed out of range or as no number keeps the whole row in the sheet: the refusal
  // names row 2 and Zoom, and the current zoom stays 1.5.
  for (const char* zoom : {"-7", "abc"}) {
    sheet.SetText(7, 2, zoom);
    std::string refusal;
    EXPECT_FALSE(m.TakeFromHistory(sheet, 2, &refusal));
    EXPECT_EQ(refusal.rfind("視点の履歴 2 行目の「Zoom」を取り出せません。\n\n", 0), 0u) << refusal;
    EXPECT_EQ(m.m_current.zoom, 1.5);
  }
  // A valid zoom cell of "2.250" is taken out as 2.25.
  sheet.SetText(7, 2, "2.250");
  EXPECT_TRUE(m.TakeFromHistory(sheet, 2));
  EXPECT_EQ(m.m_current.zoom, 2.25);
}
