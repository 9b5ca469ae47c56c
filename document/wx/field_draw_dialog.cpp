/*
 * Builds the terrain display dialog at fixed positions in dialog units and moves its state through
 * CFieldDrawDialogModel. TransferDataToWindow loads a model from the shared data and ShowModel
 * copies it into the controls. ReadModel reads the controls back on top of the last model shown,
 * and TransferDataFromWindow stores the result into the data. The style, auto-sphere and Color
 * Default events each read the model, change it and show it again, so the enabling rules and
 * default colours stay in the model. Enter is routed by a key hook.
 */
#include "document/wx/field_draw_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/sheet_cells.h"
#include "controls/wx/exp_edit.h"
#include "controls/wx/spread_sheet.h"
#include "core/wx/color_controls.h"

namespace {

enum {
  kIdStyleSpheres = wxID_HIGHEST + 1,
  kIdStyleTerrain,
  kIdStyleMesh,
  kIdAutoSphere,
  kIdColorDefault,
};

// ColorRef holds red in the low byte, green in bits 8-15 and blue in bits 16-23. For example,
// 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
wxColour ToWx(ColorRef c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
ColorRef FromWx(const wxColour& c) { return MakeColorRef(c.Red(), c.Green(), c.Blue()); }

std::string Text(const wxTextCtrl* t) { return t->GetValue().utf8_string(); }
// ChangeValue sets the text without sending a text-changed event.
void SetText(wxTextCtrl* t, const std::string& s) { t->ChangeValue(wxString::FromUTF8(s)); }

}  // namespace

CDialogFieldDrawSet::CDialogFieldDrawSet(wxWindow* parent, CFieldDrawDialogData& data)
    : CExpEditDialog(parent, wxID_ANY, wxString::FromUTF8("地形表示における設定"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION),
      m_data(data) {
  // Sizes and positions are given in dialog units and converted to pixels, so the layout follows
  // the dialog font. Every position in Build uses the same units.
  SetClientSize(ConvertDialogToPixels(wxSize(479, 269)));
  Build();
  // A single binding covers the id range kIdStyleSpheres to kIdStyleMesh, which relies on the enum
  // giving the three radio buttons consecutive ids.
  Bind(wxEVT_RADIOBUTTON, &CDialogFieldDrawSet::OnStyleOrAuto, this, kIdStyleSpheres,
       kIdStyleMesh);
  Bind(wxEVT_CHECKBOX, &CDialogFieldDrawSet::OnStyleOrAuto, this, kIdAutoSphere);
  Bind(wxEVT_BUTTON, &CDialogFieldDrawSet::OnColorDefault, this, kIdColorDefault);
  // The char hook sees keys before the focused control does, which lets OnCharHook decide what
  // Enter does.
  Bind(wxEVT_CHAR_HOOK, &CDialogFieldDrawSet::OnCharHook, this);
  // Bound on the table itself, because the grid's double-click events are handled there.
  m_classes->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CDialogFieldDrawSet::OnGridDoubleClick, this);
}

void CDialogFieldDrawSet::Build() {
  auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto box = [&](const char* text, int x, int y, int w, int h) {
    new wxStaticBox(this, wxID_ANY, wxString::FromUTF8(text), at(x, y), size(w, h));
  };
  auto label = [&](const char* text, int x, int y, int w, int h, long style = 0) {
    return new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text), at(x, y), size(w, h), style);
  };
  auto check = [&](const char* text, int x, int y, int w, int h, int id = wxID_ANY) {
    return new wxCheckBox(this, id, wxString::FromUTF8(text), at(x, y), size(w, h));
  };
  auto edit = [&](int x, int y, int w, int h) {
    auto* e = new CExpEdit(this, wxID_ANY, wxEmptyString, at(x, y), size(w, h), wxTE_RIGHT);
    // Every numeric edit box gets the model's kEditRule; the display test shows that non-numbers
    // are refused on OK.
    e->SetNumberMode(CFieldDrawDialogModel::kEditRule);
    return e;
  };
  auto color = [&](int x, int y, int w, int h) {
    auto* b = new CColorButton(this, wxID_ANY, at(x, y), size(w, h));
    b->style = 1;
    return b;
  };

  box("地形描画の設定", 6, 6, 224, 146);
  m_controlPoints = check("Control Point を描画する", 16, 18, 91, 12);
  m_gridLines = check("グリッド線を描画する", 16, 34, 81, 12);
  label("(  ステップ間隔", 98, 34, 48, 12);
  m_gridStep = edit(150, 34, 24, 12);
  label(")", 176, 34, 9, 12);
  m_contours = check("等高線を描画する", 16, 50, 69, 12);
  m_plane = check("水平面を描画する", 16, 66, 72, 10);
  m_axes = check("座標軸を描画する", 16, 82, 72, 10);
  m_draw2D = check("この地形を２次元で描画する", 16, 98, 104, 12);
  m_noGloss = check("地表面表示でつやを出さない\n( 地表面が正常に描画されない場合もチェック )", 16,
                    112, 206, 18);
  label("標高の強調度", 16, 134, 46, 12);
  m_exaggeration = edit(66, 134, 28, 12);
  label("(倍)", 96, 134, 15, 12);

  box("計算処理中の地形描画の設定", 6, 158, 224, 90);
  // wxRB_GROUP starts a group that the next two buttons join, so checking one clears the other
  // two.
  m_style[0] = new wxRadioButton(this, kIdStyleSpheres, wxString::FromUTF8("土塊を球体で描画する"),
                                 at(16, 172), size(96, 12), wxRB_GROUP);
  m_style[1] = new wxRadioButton(this, kIdStyleTerrain,
                                 wxString::FromUTF8("通常の地形表現で描画する"), at(16, 186),
                                 size(101, 12));
  m_style[2] = new wxRadioButton(this, kIdStyleMesh,
                                 wxString::FromUTF8("土塊分布をメッシュごとに描画する"), at(16, 200),
                                 size(128, 12));
  m_magLabel = label("土塊拡大倍率", 44, 214, 44, 12, wxALIGN_RIGHT);
  m_magnification = edit(92, 214, 28, 12);
  m_magUnit = label("(倍)", 122, 214, 15, 12);
  label("(津波のみ) 波高拡大倍率", 8, 230, 80, 12, wxALIGN_RIGHT);
  m_wave = edit(92, 230, 28, 12);
  label("(倍)", 122, 230, 15, 12);
  box("球体位置 (m)", 146, 170, 76, 56);
  m_autoSphere = check("自動設定", 154, 180, 40, 12, kIdAutoSphere);
  m_radiusLabel = label("基準半径", 154, 194, 32, 12);
  m_radius = edit(188, 194, 28, 12);
  m_elevationLabel = label("標高加算", 154, 208, 32, 12);
  m_elevation = edit(188, 208, 28, 12);

  box("土塊/区画線の表現色", 240, 6, 230, 182);
  label("(静止土塊→移動土塊)\n土塊表示色変更速度 Vcr =", 251, 24, 81, 18);
  m_speed = edit(337, 30, 30, 12);
  label("(m/sec)", 369, 33, 33, 12);
  label("移動土塊 (V>Vcr) の表現色 /\n土塊厚さ別の表現色", 251, 48, 100, 18);
  // Two data columns and six rows; in the sheet's own calls, column 0 and row 0 are the headings.
  m_classes = new CSpreadSheet(this, wxID_ANY, 2, 6, at(251, 66), size(89, 77));
  for (int i = 0; i < 6; ++i) {
    m_classes->SetText(0, i + 1, "Level " + std::to_string(i));
    // The colour cells are locked against typing, so colours change only through the double-click
    // handler.
    m_classes->SetLocked(2, i + 1, true);
  }
  m_classes->SetText(1, 0, "厚さ (m)");
  m_classes->SetText(2, 0, "Color");
  m_classes->SetNumberColumn(CFieldDrawDialogModel::kThresholdColumn, CFieldDrawDialogModel::kThresholdRule);
  // The six classes, both columns and their headings show whole.
  m_classes->SetRowLabelSize(wxGRID_AUTOSIZE);
  m_classes->SetColLabelSize(wxGRID_AUTOSIZE);
  for (int c = 0; c < 2; ++c) m_classes->AutoSizeColLabelSize(c);
  // This is wxGrid's column 0, the thickness column: it is made wide enough for "-99999.99" plus 8
  // pixels, even when its heading is narrower.
  m_classes->SetColSize(0, std::max(m_classes->GetColSize(0), m_classes->GetTextExtent("-99999.99").x + 8));
  // The table is resized to its best size after autosizing, which replaces the size given at
  // construction.
  m_classes->SetSize(m_classes->GetBestSize());
  box("区画線の描画色", 360, 51, 102, 48);
  m_initialMass = check("計算前の土塊", 369, 66, 57, 9);
  m_initialColor = color(438, 63, 18, 12);
  m_motionRange = check("地すべり運動範囲", 369, 84, 66, 9);
  m_rangeColor = color(438, 81, 18, 12);
  label("土塊厚さ判定のしきい値", 352, 108, 74, 12);
  m_threshold = edit(427, 108, 28, 12);
  label("(m)", 456, 108, 12, 12);
  label("静止土塊 (V≦Vcr)", 251, 153, 63, 12);
  m_staticColor = color(314, 150, 18, 12);
  m_hideStatic = check("描画なし", 338, 150, 42, 12);
  label("地すべり拡大域", 251, 168, 63, 9);
  m_extensionColor = color(314, 165, 18, 12);
  new wxButton(this, kIdColorDefault, "Color Default", at(412, 162), size(50, 15));
  // The OK button uses wxID_OK, so the dialog's standard handling validates the controls and calls
  // TransferDataFromWindow before closing.
  new wxButton(this, wxID_OK, "OK", at(374, 248), size(45, 15));
  new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"), at(425, 248), size(45, 15));
}

void CDialogFieldDrawSet::ShowModel(const CFieldDrawDialogModel& m) {
  // A copy is kept so that ReadModel can carry over the fields that no control shows.
  m_model = m;
  m_controlPoints->SetValue(m.controlPoints);
  m_gridLines->SetValue(m.gridLines);
  m_contours->SetValue(m.contours);
  m_plane->SetValue(m.plane);
  m_plane->Enable(m.planeEnabled);
  m_axes->SetValue(m.axes);
  m_draw2D->SetValue(m.draw2D);
  m_noGloss->SetValue(m.noGloss);
  m_initialMass->SetLabel(wxString::FromUTF8(m.initialMassLabel));
  m_initialMass->SetValue(m.initialMass);
  m_motionRange->SetValue(m.motionRange);
  m_hideStatic->SetValue(m.hideStaticMass);
  m_autoSphere->SetValue(m.autoSphere);
  SetText(m_gridStep, m.gridStep);
  SetText(m_exaggeration, m.exaggeration);
  SetText(m_magnification, m.massMagnification);
  SetText(m_wave, m.waveMagnification);
  SetText(m_radius, m.sphereRadius);
  SetText(m_elevation, m.sphereElevation);
  SetText(m_speed, m.speedLimit);
  SetText(m_threshold, m.thicknessThreshold);
  // Exactly one button is checked when massStyle is 0 to 2; any other value leaves all three
  // unchecked.
  for (int k = 0; k < 3; ++k) m_style[k]->SetValue(m.massStyle == k);
  for (wxWindow* w : {static_cast<wxWindow*>(m_magnification), static_cast<wxWindow*>(m_magLabel),
                      static_cast<wxWindow*>(m_magUnit)})
    w->Enable(m.magnificationEnabled);
  for (wxWindow* w : {static_cast<wxWindow*>(m_radius), static_cast<wxWindow*>(m_elevation),
                      static_cast<wxWindow*>(m_radiusLabel),
                      static_cast<wxWindow*>(m_elevationLabel)})
    w->Enable(m.sphereEditsEnabled);
  m_initialColor->color = m.initialMassColor;
  m_rangeColor->color = m.motionRangeColor;
  m_staticColor->color = m.staticMassColor;
  m_extensionColor->color = m.extensionColor;
  for (int i = 0; i < 6; ++i) {
    m_classes->SetText(1, i + 1, m.thresholds[i]);
    m_classes->SetBackColor(2, i + 1, m.classColors[i]);
  }
  // The lowest class starts at its threshold as loaded: that cell is
  // locked and marked.
  m_classes->SetBackColor(1, 1, MakeColorRef(255, 255, 192));
  m_classes->SetLocked(1, 1, true);
  Refresh();
}

CFieldDrawDialogModel CDialogFieldDrawSet::ReadModel() const {
  // Starting from m_model keeps the labels, enabled flags and other fields with no input control
  // through the round trip.
  CFieldDrawDialogModel m = m_model;
  m.controlPoints = m_controlPoints->GetValue();
  m.gridLines = m_gridLines->GetValue();
  m.contours = m_contours->GetValue();
  m.plane = m_plane->GetValue();
  m.axes = m_axes->GetValue();
  m.draw2D = m_draw2D->GetValue();
  m.noGloss = m_noGloss->GetValue();
  m.initialMass = m_initialMass->GetValue();
  m.motionRange = m_motionRange->GetValue();
  m.hideStaticMass = m_hideStatic->GetValue();
  m.autoSphere = m_autoSphere->GetValue();
  m.gridStep = Text(m_gridStep);
  m.exaggeration = Text(m_exaggeration);
  m.massMagnification = Text(m_magnification);
  m.waveMagnification = Text(m_wave);
  m.sphereRadius = Text(m_radius);
  m.sphereElevation = Text(m_elevation);
  m.speedLimit = Text(m_speed);
  m.thicknessThreshold = Text(m_threshold);
  for (int k = 0; k < 3; ++k)
    if (m_style[k]->GetValue()) m.massStyle = k;
  m.initialMassColor = m_initialColor->color;
  m.motionRangeColor = m_rangeColor->color;
  m.staticMassColor = m_staticColor->color;
  m.extensionColor = m_extensionColor->color;
  for (int i = 0; i < 6; ++i) {
    m.thresholds[i] = m_classes->GetText(1, i + 1);
    m.classColors[i] = m_classes->GetBackColor(2, i + 1);
  }
  return m;
}

bool CDialogFieldDrawSet::TransferDataToWindow() {
  CFieldDrawDialogModel m;
  // The model is loaded from the data on every transfer, so the controls always start from what
  // the data holds now.
  m.Load(m_data);
  ShowModel(m);
  return true;
}

bool CDialogFieldDrawSet::TransferDataFromWindow() {
  // A cell still being edited is committed first; otherwise the threshold typed into it would not
  // yet be in the sheet and would be lost.
  if (m_classes->IsCellEditControlEnabled()) m_classes->SaveEditControlValue();
  ReadModel().Store(m_data);
  return true;
}

void CDialogFieldDrawSet::OnStyleOrAuto(wxCommandEvent&) {
  CFieldDrawDialogModel m = ReadModel();
  // The enabled flags are recomputed from the new style and auto choices, and ShowModel then
  // enables or disables the dependent controls.
  m.ApplyEnabling(m_data);
  ShowModel(m);
}

void CDialogFieldDrawSet::OnColorDefault(wxCommandEvent&) {
  CFieldDrawDialogModel m = ReadModel();
  m.ColorDefault();
  ShowModel(m);
}

void CDialogFieldDrawSet::OnGridDoubleClick(wxGridEvent& event) {
  // wxGrid events count columns and rows from the first data cell. Grid column 1 is therefore the
  // colour column (column 2 in the sheet's calls), and grid row r is sheet row r+1. Other columns
  // go on to the default handling.
  if (event.GetCol() != 1) {
    event.Skip();
    return;
  }
  wxColourData colours;
  colours.SetColour(ToWx(m_classes->GetBackColor(2, event.GetRow() + 1)));
  wxColourDialog dialog(nullptr, &colours);
  // Cancelling the colour dialog leaves the cell's colour unchanged.
  if (dialog.ShowModal() == wxID_OK)
    m_classes->SetBackColor(2, event.GetRow() + 1, FromWx(dialog.GetColourData().GetColour()));
}

void CDialogFieldDrawSet::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  // Enter never ends the dialog: the table keeps it for its cell editor,
  // everywhere else it moves to the next control.
  for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent()) {
    if (w == m_classes) {
      event.Skip();
      return;
    }
  }
  // The event is not skipped, so the dialog's default button never receives Enter; focus moves to
  // the next control instead.
  Navigate();
}

bool RunFieldDrawDialog(wxWindow* parent, CFieldDrawDialogData& data) {
  CDialogFieldDrawSet dialog(parent, data);
  return dialog.ShowModal() == wxID_OK;
}
