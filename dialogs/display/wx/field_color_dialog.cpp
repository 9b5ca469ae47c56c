/*
 * Edits the terrain colouring settings in a fixed-layout modal dialog. The constructor builds
 * every control at dialog-unit positions through Build and only then binds the buttons, checkbox,
 * focus-loss checks, wave-table double click and key hook, since those handlers need the built
 * pointers. TransferDataToWindow fills the controls from m_fieldDraw, m_ramp and m_autoLight
 * through field_color::LoadControls, and TransferDataFromWindow reads them back into a
 * ColorControls that StoreOnOk writes into the same two members. The pattern and harmonise buttons
 * and the focus-loss corrections change only the controls, so Cancel leaves the members as they
 * were loaded.
 */
#include "dialogs/display/wx/field_color_dialog.h"

#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/sheet_cells.h"
#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "core/ui_helpers.h"
#include "core/wx/color_controls.h"

using namespace field_color;

namespace {

// Command ids start above wxID_HIGHEST so they cannot clash with the stock ids; only these six
// controls need an id of their own, and every other control uses wxID_ANY.
enum {
  kIdPatternA = wxID_HIGHEST + 1,
  kIdPatternB,
  kIdHarmoniseTopBottom,
  kIdHarmoniseTopMiddleBottom,
  kIdHarmoniseWave,
  kIdAutoLight,
};

std::string Text(const wxTextCtrl* t) { return t->GetValue().utf8_string(); }
// ChangeValue, unlike SetValue, sends no text-changed event, so filling an edit from code cannot
// set off any handler bound to it.
void SetText(wxTextCtrl* t, const std::string& s) { t->ChangeValue(wxString::FromUTF8(s)); }
double Number(const wxTextCtrl* t) { return ParseWindowDouble(Text(t)); }

// An open cell editor keeps its text until it is saved, so a value still being typed would
// otherwise be missed when the table is read.
void FinishCellEdit(CSpreadSheet* sheet) {
  if (sheet->IsCellEditControlEnabled()) sheet->SaveEditControlValue();
}

}  // namespace

CDialogSetFieldColor::CDialogSetFieldColor(wxWindow* parent)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("地形表現の配色"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION) {
  // 452 by 268 dialog units holds the layout of Build: the right-hand boxes end at x 446, and the
  // OK and Cancel buttons end at y 250 + 14 = 264.
  SetClientSize(ConvertDialogToPixels(wxSize(452, 268)));
  Build();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPatternA(); }, kIdPatternA);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPatternB(); }, kIdPatternB);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHarmoniseTopBottom(); }, kIdHarmoniseTopBottom);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHarmoniseTopMiddleBottom(); },
       kIdHarmoniseTopMiddleBottom);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHarmoniseWaveColors(); }, kIdHarmoniseWave);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoLight(); }, kIdAutoLight);
  // k runs from 1 to 7 to match the balances C1..C7, which sit in m_balance[0..6]; it is captured
  // by value so each edit checks its own balance.
  for (int k = 1; k <= 7; ++k)
    m_balance[k - 1]->Bind(wxEVT_KILL_FOCUS, [this, k](wxFocusEvent& e) {
      // Skip lets the default focus handling go on, and the correction below runs in addition to
      // it.
      e.Skip();
      OnKillFocusBalance(k);
    });
  // check is a generic parameter, so each call binds the focus-loss event of one edit to its own
  // check.
  const auto onLeave = [](wxTextCtrl* edit, auto check) {
    edit->Bind(wxEVT_KILL_FOCUS, [check](wxFocusEvent& e) {
      e.Skip();
      check();
    });
  };
  onLeave(m_transparency, [this] { OnKillFocusTransparency(); });
  onLeave(m_interval, [this] { OnKillFocusInterval(); });
  onLeave(m_emphasis, [this] { OnKillFocusEmphasis(); });
  onLeave(m_width, [this] { OnKillFocusWidth(); });
  // The colour cells of the wave table are locked against typing, so a double click is the only
  // way to change them.
  m_waveSheet->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CDialogSetFieldColor::OnWaveCellDblClick, this);
  Bind(wxEVT_CHAR_HOOK, &CDialogSetFieldColor::OnCharHook, this);
}

void CDialogSetFieldColor::Build() {
  // All positions and sizes are in dialog units, which are converted to pixels, so the layout
  // follows the font the dialog uses.
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto box = [&](const char* text, int x, int y, int w, int h) {
    new wxStaticBox(this, wxID_ANY, wxString::FromUTF8(text), at(x, y), size(w, h));
  };
  auto label = [&](const char* text, int x, int y, int w, int h = 10, long style = 0) {
    return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text), at(x, y), size(w, h), style);
  };
  auto edit = [&](int x, int y, int w, const NumberRule& rule = kEditRule) {
    // The edit starts one unit above y, like the colour buttons, so its 12-unit height frames the
    // label that is placed at y + 1 on the same row.
    auto* e = new CExpEdit(this, wxID_ANY, wxEmptyString, at(x, y - 1), size(w, 12), wxTE_RIGHT);
    e->SetNumberMode(rule);
    return e;
  };
  auto button = [&](int id, const char* text, int x, int y, int w) {
    return new wxButton(this, id, wxString::FromUTF8(text), at(x, y), size(w, 14));
  };
  auto color = [&](int x, int y, int style) {
    auto* b = new CColorButton(this, wxID_ANY, at(x, y - 1), size(24, 12));
    b->style = style;
    return b;
  };

  // The height ramp: C0 at the top to C8 at the bottom, the balances of
  // C1..C7 beside them and the gradient of all nine.
  for (int k = 0; k <= 8; ++k) {
    // Stops are 16 units apart: C0 at y 10, C4 at 74 and C8 at 138, all inside the ramp box that
    // runs from 9 to 151.
    const int y = 10 + 16 * k;
    label(("C" + std::to_string(k)).c_str(), 8, y + 1, 14);
    m_stops[k] = color(24, y, 0);
    // The top and bottom stops have fixed balances of 1.000 and 0.000 and no edit, which is why
    // there are nine stops but only seven balance edits.
    if (k == 0 || k == 8)
      label(k == 0 ? "1.000" : "0.000", 54, y + 1, 30, 10, wxALIGN_RIGHT);
    else
      m_balance[k - 1] = edit(54, y, 32);
  }
  label("Top", 90, 11, 26);
  // 10 + 16 * 4 + 1 puts the Middle label on the row of C4, the middle one of the nine stops.
  label("Middle", 90, 10 + 16 * 4 + 1, 26);
  label("Bottom", 90, 10 + 16 * 8 + 1, 26);
  m_box = new CSmoothColorBox(this, wxID_ANY, at(120, 9), size(18, 142));
  m_box->SetStopCount(9);
  // Each stop button is given to the ramp box by its index, which is the same index that
  // SetStopColors uses.
  for (int k = 0; k <= 8; ++k) m_box->SetColorButton(k, m_stops[k]);
  label("色を調和", 8, 161, 34);
  button(kIdHarmoniseTopBottom, "上下", 46, 158, 42);
  button(kIdHarmoniseTopMiddleBottom, "上中下", 94, 158, 44);
  button(kIdPatternA, "初期配色 - パターンA", 8, 180, 130);
  button(kIdPatternB, "初期配色 - パターンB", 8, 198, 130);

  // The water plane.
  box("水平面の配色", 150, 2, 142, 84);
  label("水平面の標高", 158, 17, 52);
  m_elevation = edit(212, 16, 40, kWholeEditRule);
  label("(m)", 256, 17, 16);
  label("配色", 158, 33, 20);
  m_plane = color(180, 32, 1);
  label("透明度", 210, 33, 26);
  m_transparency = edit(238, 32, 26, kWholeEditRule);
  label("(%)", 268, 33, 16);
  // wxRB_GROUP starts the group, so the two blend choices exclude each other, and checking one of
  // them clears the other.
  m_blendMix = new wxRadioButton(this, wxID_ANY,
                                 wxString::FromUTF8("水平面と地形の混合 (DST_COLOR)"), at(158, 50),
                                 size(130, 12), wxRB_GROUP);
  m_blendAlpha = new wxRadioButton(this, wxID_ANY, wxString::FromUTF8("水平面の透過 (SRC_ALPHA)"),
                                   at(158, 66), size(130, 12));

  // The contour lines.
  box("等高線の配色", 150, 90, 142, 94);
  label("等高線", 158, 105, 34);
  m_contour = color(194, 104, 1);
  label("間隔", 224, 105, 18);
  m_interval = edit(242, 104, 26);
  label("(m)", 272, 105, 16);
  label("強調線", 158, 123, 34);
  m_major = color(194, 122, 1);
  m_emphasis = edit(224, 122, 26, kWholeEditRule);
  label("本ごと", 254, 123, 30);
  label("水平面上", 158, 141, 34);
  m_planeContour = color(194, 140, 1);
  label("等高線の太さ", 158, 161, 52);
  m_width = edit(212, 160, 30);

  // Outline and background.
  box("その他の配色", 150, 188, 142, 50);
  label("選択多角形領域線", 158, 203, 72);
  m_area = color(234, 202, 1);
  label("3D 画面の背景色", 158, 221, 72);
  m_background = color(234, 220, 1);

  // The tables get their row and header heights in dialog units so that
  // every row fits the space laid out for it whatever the font.
  const auto rows = [&](CSpreadSheet* sheet) {
    // Only the height of each converted size is used, turning 11 and 12 dialog units into pixel
    // heights for rows and headers.
    sheet->SetDefaultRowSize(size(0, 11).y, true);
    sheet->SetColLabelSize(size(0, 12).y);
  };

  // The light.
  box("光源位置の設定", 300, 2, 146, 118);
  m_autoCheck = new wxCheckBox(this, kIdAutoLight, wxString::FromUTF8("自動設定"), at(308, 14),
                               size(60, 12));
  m_lightSheet = new CSpreadSheet(this, 1472, 1, 3, at(308, 27), size(130, 48));
  rows(m_lightSheet);
  m_lightSheet->SetRowLabelSize(size(40, 0).x);
  m_lightSheet->SetDefaultColSize(size(86, 0).x, true);
  // Column 1 holds the values under a header in row 0, and rows 1..3 are x, y and z, which is the
  // order LoadControls and ReadControls use.
  m_lightSheet->SetText(1, 0, "座標値 (m)");
  m_lightSheet->SetText(0, 1, "x");
  m_lightSheet->SetText(0, 2, "y");
  m_lightSheet->SetText(0, 3, "z");
  m_amountSheet = new CSpreadSheet(this, 1473, 1, 2, at(308, 79), size(130, 37));
  rows(m_amountSheet);
  m_amountSheet->SetRowLabelSize(size(80, 0).x);
  m_amountSheet->SetDefaultColSize(size(46, 0).x, true);
  m_amountSheet->SetText(1, 0, "(%)");
  m_amountSheet->SetText(0, 1, "環境光 (Ambient)");
  m_amountSheet->SetText(0, 2, "拡散光 (Diffuse)");

  // The wave surface.
  box("波面表現分布", 300, 124, 146, 120);
  // Two columns of five rows: column 1 holds the colours, shown as cell backgrounds, and column 2
  // holds the heights.
  m_waveSheet = new CSpreadSheet(this, 1471, 2, 5, at(308, 136), size(130, 70));
  rows(m_waveSheet);
  m_waveSheet->SetRowLabelSize(size(10, 0).x);
  m_waveSheet->SetDefaultColSize(size(58, 0).x, true);
  m_waveSheet->SetText(1, 0, "Color");
  m_waveSheet->SetText(2, 0, "津波高さ (m)");
  for (int j = 1; j <= 5; ++j) m_waveSheet->SetLocked(1, j, true);
  DeclareSheetNumbers(*m_lightSheet, *m_amountSheet, *m_waveSheet);
  button(kIdHarmoniseWave, "上下で色を調和", 308, 210, 64);
  label("傾斜強調度", 308, 229, 42);
  m_slope = edit(352, 228, 30, kWholeEditRule);
  label("(倍)", 386, 229, 16);

  // wxID_OK and wxID_CANCEL get wx's standard dialog handling, so OK goes through
  // TransferDataFromWindow before the dialog ends.
  new wxButton(this, wxID_OK, "OK", at(340, 250), size(50, 14));
  new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"), at(396, 250), size(50, 14));
}

// All nine colours are set on the box by their index first, and only then does the box take them,
// so it takes the whole new ramp in one step.
void CDialogSetFieldColor::SetStopColors(const std::array<ColorRef, 9>& stops) {
  for (int k = 0; k <= 8; ++k) m_box->SetButtonColor(k, stops[k]);
  m_box->TakeButtonColors();
}

// Read from the buttons, index 0 for the top stop C0 through 8 for the bottom stop C8.
std::array<ColorRef, 9> CDialogSetFieldColor::StopColors() const {
  std::array<ColorRef, 9> stops{};
  for (int k = 0; k <= 8; ++k) stops[k] = m_stops[k]->color;
  return stops;
}

void CDialogSetFieldColor::LoadControls() {
  // The ramp as it stands when the controls are filled, and before any edit, is kept here because
  // the balance checks take their bounds from it.
  m_openingRamp = m_ramp;
  const ColorControls c = field_color::LoadControls(m_fieldDraw, m_ramp, m_autoLight);
  SetStopColors(c.stops);
  SetText(m_transparency, FormatDecimals(c.transparency, 0));
  m_plane->color = c.planeColor;
  SetText(m_elevation, FormatDecimals(c.planeElevation, 0));
  m_contour->color = c.contourColor;
  m_major->color = c.emphasisColor;
  m_planeContour->color = c.planeContourColor;
  SetText(m_interval, FormatDecimals(c.interval, 1));
  // The emphasis count is formatted from m_fieldDraw itself and not from c.
  SetText(m_emphasis, EmphasisCountText(m_fieldDraw));
  SetText(m_width, FormatDecimals(c.lineWidth, 1));
  m_area->color = c.areaColor;
  m_background->color = c.backgroundColor;
  for (int k = 1; k <= 7; ++k) SetText(m_balance[k - 1], BalanceText(c.balances[k - 1]));
  for (int j = 1; j <= 5; ++j) {
    SheetSetBackColor(*m_waveSheet, 1, j, c.waveColors[j - 1]);
    SheetSetDouble(*m_waveSheet, 2, j, c.waveValues[j - 1], 4);
  }
  UpdateWaveLabels();
  SetText(m_slope, FormatDecimals(c.slopeEmphasis, 0));
  m_autoCheck->SetValue(c.autoLight);
  // With the automatic light on, the stored position is replaced by m_autoLight right away, so the
  // table and m_fieldDraw show the same point.
  if (c.autoLight) m_fieldDraw.lightPosition = m_autoLight;
  SheetSetDouble(*m_lightSheet, 1, 1, c.lightPosition.x, 0);
  SheetSetDouble(*m_lightSheet, 1, 2, c.lightPosition.y, 0);
  SheetSetDouble(*m_lightSheet, 1, 3, c.lightPosition.z, 0);
  // -1, -1 sets the flag on the whole light table, which locks its cells while the light is placed
  // automatically.
  SheetSetCellFlag(*m_lightSheet, -1, -1, c.autoLight);
  m_amountSheet->SetText(0, 0, LoadMessageText(1205, 0));
  SheetSetInt(*m_amountSheet, 1, 1, c.ambientPercent);
  SheetSetInt(*m_amountSheet, 1, 2, c.diffusePercent);
  (c.transparentBlend ? m_blendAlpha : m_blendMix)->SetValue(true);
  Refresh();
}

bool CDialogSetFieldColor::TransferDataToWindow() {
  LoadControls();
  return true;
}

ColorControls CDialogSetFieldColor::ReadControls() {
  // Open cell editors are committed first so that the tables are read with what was typed last.
  for (CSpreadSheet* s : {m_lightSheet, m_amountSheet, m_waveSheet}) FinishCellEdit(s);
  ColorControls c;
  c.stops = StopColors();
  for (int k = 1; k <= 7; ++k) c.balances[k - 1] = Number(m_balance[k - 1]);
  c.planeColor = m_plane->color;
  c.transparency = Number(m_transparency);
  c.planeElevation = Number(m_elevation);
  c.contourColor = m_contour->color;
  c.emphasisColor = m_major->color;
  c.planeContourColor = m_planeContour->color;
  c.interval = Number(m_interval);
  c.emphasisCount = Number(m_emphasis);
  c.lineWidth = Number(m_width);
  c.areaColor = m_area->color;
  c.backgroundColor = m_background->color;
  for (int j = 1; j <= 5; ++j) {
    c.waveColors[j - 1] = SheetGetBackColor(*m_waveSheet, 1, j);
    c.waveValues[j - 1] = SheetGetDouble(*m_waveSheet, 2, j, 0.0);
  }
  c.slopeEmphasis = Number(m_slope);
  c.autoLight = m_autoCheck->GetValue();
  c.lightPosition.x = SheetGetDouble(*m_lightSheet, 1, 1, 0.0);
  c.lightPosition.y = SheetGetDouble(*m_lightSheet, 1, 2, 0.0);
  c.lightPosition.z = SheetGetDouble(*m_lightSheet, 1, 3, 0.0);
  c.ambientPercent = SheetGetInt(*m_amountSheet, 1, 1);
  c.diffusePercent = SheetGetInt(*m_amountSheet, 1, 2);
  // Only the two radio buttons can be checked, so the blend is transparent exactly when the
  // SRC_ALPHA choice is checked.
  c.transparentBlend = m_blendAlpha->GetValue();
  return c;
}

bool CDialogSetFieldColor::TransferDataFromWindow() {
  // StoreOnOk writes into m_fieldDraw and m_ramp only, and the dialog's opener applies them from
  // there.
  StoreOnOk(ReadControls(), m_fieldDraw, m_ramp);
  return true;
}

// which is 0 for pattern A and 1 for pattern B. The plane elevation, contour interval, emphasis
// count, line width, contour colour on the plane and blend choice are left as they are.
void CDialogSetFieldColor::ApplyPattern(int which) {
  const ColorPattern& p = Pattern(which);
  SetStopColors(p.stops);
  for (int k = 1; k <= 7; ++k) SetText(m_balance[k - 1], kPatternBalances[k - 1]);
  SetText(m_transparency, p.transparency);
  m_plane->color = p.plane;
  m_contour->color = p.contour;
  m_major->color = p.emphasis;
  m_area->color = p.area;
  m_background->color = p.background;
  // A default-constructed record supplies the wave colours and heights, the slope emphasis and the
  // light amounts that a pattern resets.
  const CDataFieldDraw defaults;
  for (int j = 1; j <= 5; ++j) {
    const Point4D& stop = defaults.waveColorStops[j - 1];
    // Each wave stop holds its colour in x, y and z and its height in t.
    SheetSetBackColor(*m_waveSheet, 1, j, RgbToColorRef(stop.x, stop.y, stop.z));
    SheetSetDouble(*m_waveSheet, 2, j, stop.t, 4);
  }
  UpdateWaveLabels();
  SetText(m_slope, FormatDecimals(defaults.slopeEmphasis, 0));
  // The pattern always switches the automatic light on: the cells get m_autoLight and are locked,
  // just as when the box is ticked.
  m_autoCheck->SetValue(true);
  SheetSetDouble(*m_lightSheet, 1, 1, m_autoLight.x, 0);
  SheetSetDouble(*m_lightSheet, 1, 2, m_autoLight.y, 0);
  SheetSetDouble(*m_lightSheet, 1, 3, m_autoLight.z, 0);
  SheetSetCellFlag(*m_lightSheet, -1, -1, true);
  // Intensities are fractions and the table shows percent: 0.3 becomes lround(30.0) = 30.
  SheetSetInt(*m_amountSheet, 1, 1, static_cast<int>(std::lround(defaults.ambientIntensity * 100.0)));
  SheetSetInt(*m_amountSheet, 1, 2, static_cast<int>(std::lround(defaults.diffuseIntensity * 100.0)));
  Refresh();
}

void CDialogSetFieldColor::OnHarmoniseTopBottom() {
  SetStopColors(HarmoniseTopBottom(StopColors()));
  Refresh();
}

void CDialogSetFieldColor::OnHarmoniseTopMiddleBottom() {
  SetStopColors(HarmoniseTopMiddleBottom(StopColors()));
  Refresh();
}

void CDialogSetFieldColor::OnHarmoniseWaveColors() {
  std::array<ColorRef, 5> colors{};
  for (int j = 1; j <= 5; ++j) colors[j - 1] = SheetGetBackColor(*m_waveSheet, 1, j);
  colors = HarmoniseWave(colors);
  // Only rows 2..4 are written back: the top and bottom wave colours set the ends and are never
  // changed by harmonising.
  for (int j = 2; j <= 4; ++j) SheetSetBackColor(*m_waveSheet, 1, j, colors[j - 1]);
  UpdateWaveLabels();
}

// Runs after every change of a wave colour, because the text colour of each label depends on the
// background of its cell.
void CDialogSetFieldColor::UpdateWaveLabels() {
  static const char* const kTexts[] = {"High", "Middle", "Low"};
  for (int i = 0; i < 3; ++i) {
    // Rows 1, 3 and 5 of the colour column carry the labels High, Middle and Low; rows 2 and 4
    // have none.
    const int row = 1 + 2 * i;
    SheetSetTextColor(*m_waveSheet, 1, row, WaveLabelColor(SheetGetBackColor(*m_waveSheet, 1, row)),
                      kTexts[i]);
  }
  m_waveSheet->ForceRefresh();
}

void CDialogSetFieldColor::OnAutoLight() {
  const bool automatic = m_autoCheck->GetValue();
  if (automatic) {
    SheetSetDouble(*m_lightSheet, 1, 1, m_autoLight.x, 0);
    SheetSetDouble(*m_lightSheet, 1, 2, m_autoLight.y, 0);
    SheetSetDouble(*m_lightSheet, 1, 3, m_autoLight.z, 0);
  }
  // Unticking keeps the numbers that are shown and only unlocks the cells so they can be edited.
  SheetSetCellFlag(*m_lightSheet, -1, -1, automatic);
  m_lightSheet->ForceRefresh();
}

void CDialogSetFieldColor::CheckEdit(wxTextCtrl* edit, const EditBounds& bounds) {
  // The text is replaced only when CorrectedEditText returns a value, so text that is already
  // acceptable is left exactly as typed.
  if (const auto text = CorrectedEditText(Text(edit), bounds)) SetText(edit, *text);
}

void CDialogSetFieldColor::OnKillFocusBalance(int k) {
  // The bounds of balance k depend on the ramp kept when the dialog was filled, not on the stops
  // as they are now.
  CheckEdit(m_balance[k - 1], BalanceBounds(k, m_openingRamp));
}
void CDialogSetFieldColor::OnKillFocusTransparency() { CheckEdit(m_transparency, kTransparencyBounds); }
void CDialogSetFieldColor::OnKillFocusInterval() { CheckEdit(m_interval, kIntervalBounds); }
void CDialogSetFieldColor::OnKillFocusEmphasis() { CheckEdit(m_emphasis, kEmphasisBounds); }
void CDialogSetFieldColor::OnKillFocusWidth() { CheckEdit(m_width, kWidthBounds); }

void CDialogSetFieldColor::OnWaveCellDblClick(wxGridEvent& event) {
  // Grid indices start at 0 while the sheet's cells count from 1, so GetCol() 0 is column 1, the
  // colour column, and a row label click (GetRow() -1) becomes row 0 and is passed on.
  const int col = event.GetCol() + 1;
  const int row = event.GetRow() + 1;
  if (col != 1 || row < 1) {
    event.Skip();
    return;
  }
  wxColourData colours;
  const ColorRef current = SheetGetBackColor(*m_waveSheet, 1, row);
  colours.SetColour(wxColour(ColorRefRed(current), ColorRefGreen(current), ColorRefBlue(current)));
  wxColourDialog dialog(nullptr, &colours);
  // Cancelling the colour picker keeps the cell as it was, and the event is not skipped, so no
  // other handling follows.
  if (dialog.ShowModal() != wxID_OK) return;
  const wxColour chosen = dialog.GetColourData().GetColour();
  SheetSetBackColor(*m_waveSheet, 1, row, MakeColorRef(chosen.Red(), chosen.Green(), chosen.Blue()));
  UpdateWaveLabels();
}

void CDialogSetFieldColor::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Any key other than Enter keeps its normal handling.
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  // Enter never ends the dialog: a table keeps it for its cell editor,
  // everywhere else it moves to the next control.
  wxWindow* focused = wxWindow::FindFocus();
  // The walk goes up through the parents because the focus may sit in a cell editor that is a
  // child of the table.
  for (wxWindow* w = focused; w != nullptr; w = w->GetParent()) {
    if (w == m_waveSheet || w == m_lightSheet || w == m_amountSheet) {
      event.Skip();
      return;
    }
  }
  // From the focused control to the next one of this dialog (Navigate on
  // the dialog itself would move among the windows around it).
  if (focused != nullptr && focused != this && IsDescendant(focused))
    focused->Navigate();
  else
    NavigateIn();
}
