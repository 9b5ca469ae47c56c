#include "document/wx/field_draw_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/wx/color_controls.h"

namespace {

enum {
  kIdStyleSpheres = wxID_HIGHEST + 1,
  kIdStyleTerrain,
  kIdStyleMesh,
  kIdAutoSphere,
  kIdColorDefault,
};

wxColour ToWx(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
COLORREF FromWx(const wxColour& c) { return MakeColorRef(c.Red(), c.Green(), c.Blue()); }

std::string Text(const wxTextCtrl* t) { return t->GetValue().utf8_string(); }
void SetText(wxTextCtrl* t, const std::string& s) { t->ChangeValue(wxString::FromUTF8(s)); }

}  // namespace

CDialogFieldDrawSet::CDialogFieldDrawSet(wxWindow* parent, CFieldDrawDialogData& data)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("地形表示における設定"), wxDefaultPosition,
               wxDefaultSize, wxCAPTION),
      data_(data) {
  SetClientSize(ConvertDialogToPixels(wxSize(479, 269)));
  Build();
  Bind(wxEVT_RADIOBUTTON, &CDialogFieldDrawSet::OnStyleOrAuto, this, kIdStyleSpheres,
       kIdStyleMesh);
  Bind(wxEVT_CHECKBOX, &CDialogFieldDrawSet::OnStyleOrAuto, this, kIdAutoSphere);
  Bind(wxEVT_BUTTON, &CDialogFieldDrawSet::OnColorDefault, this, kIdColorDefault);
  Bind(wxEVT_CHAR_HOOK, &CDialogFieldDrawSet::OnCharHook, this);
  classes_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CDialogFieldDrawSet::OnGridDoubleClick, this);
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
    return new wxTextCtrl(this, wxID_ANY, wxEmptyString, at(x, y), size(w, h), wxTE_RIGHT);
  };
  auto color = [&](int x, int y, int w, int h) {
    auto* b = new CColorButton(this, wxID_ANY, at(x, y), size(w, h));
    b->style = 1;
    return b;
  };

  box("地形描画の設定", 6, 6, 224, 146);
  controlPoints_ = check("Control Point を描画する", 16, 18, 91, 12);
  gridLines_ = check("グリッド線を描画する", 16, 34, 78, 12);
  label("(  ステップ間隔", 98, 34, 48, 12);
  gridStep_ = edit(150, 34, 24, 12);
  label(")", 176, 34, 9, 12);
  contours_ = check("等高線を描画する", 16, 50, 69, 12);
  plane_ = check("水平面を描画する", 16, 66, 72, 10);
  axes_ = check("座標軸を描画する", 16, 82, 72, 10);
  draw2D_ = check("この地形を２次元で描画する", 16, 98, 104, 12);
  noGloss_ = check("地表面表示でつやを出さない\n( 地表面が正常に描画されない場合もチェック )", 16,
                   112, 206, 18);
  label("標高の強調度", 16, 134, 46, 12);
  exaggeration_ = edit(66, 134, 28, 12);
  label("(倍)", 96, 134, 15, 12);

  box("計算処理中の地形描画の設定", 6, 158, 224, 90);
  style_[0] = new wxRadioButton(this, kIdStyleSpheres, wxString::FromUTF8("土塊を球体で描画する"),
                                at(16, 172), size(96, 12), wxRB_GROUP);
  style_[1] = new wxRadioButton(this, kIdStyleTerrain,
                                wxString::FromUTF8("通常の地形表現で描画する"), at(16, 186),
                                size(101, 12));
  style_[2] = new wxRadioButton(this, kIdStyleMesh,
                                wxString::FromUTF8("土塊分布をメッシュごとに描画する"), at(16, 200),
                                size(128, 12));
  magLabel_ = label("土塊拡大倍率", 44, 214, 44, 12, wxALIGN_RIGHT);
  magnification_ = edit(92, 214, 28, 12);
  magUnit_ = label("(倍)", 122, 214, 15, 12);
  label("(津波のみ) 波高拡大倍率", 8, 230, 80, 12, wxALIGN_RIGHT);
  wave_ = edit(92, 230, 28, 12);
  label("(倍)", 122, 230, 15, 12);
  box("球体位置 (m)", 146, 170, 76, 56);
  autoSphere_ = check("自動設定", 154, 180, 40, 12, kIdAutoSphere);
  radiusLabel_ = label("基準半径", 154, 194, 32, 12);
  radius_ = edit(188, 194, 28, 12);
  elevationLabel_ = label("標高加算", 154, 208, 32, 12);
  elevation_ = edit(188, 208, 28, 12);

  box("土塊/区画線の表現色", 240, 6, 230, 182);
  label("(静止土塊→移動土塊)\n土塊表示色変更速度 Vcr =", 251, 24, 81, 18);
  speed_ = edit(337, 30, 30, 12);
  label("(m/sec)", 369, 33, 33, 12);
  label("移動土塊 (V>Vcr) の表現色 /\n土塊厚さ別の表現色", 251, 48, 100, 18);
  classes_ = new wxGrid(this, wxID_ANY, at(251, 66), size(89, 77));
  classes_->CreateGrid(6, 2);
  for (int i = 0; i < 6; ++i) {
    classes_->SetRowLabelValue(i, wxString::Format("Level %d", i));
    classes_->SetReadOnly(i, 1);
  }
  classes_->SetColLabelValue(0, wxString::FromUTF8("厚さ (m)"));
  classes_->SetColLabelValue(1, "Color");
  box("区画線の描画色", 360, 51, 102, 48);
  initialMass_ = check("計算前の土塊", 369, 66, 57, 9);
  initialColor_ = color(438, 63, 18, 12);
  motionRange_ = check("地すべり運動範囲", 369, 84, 66, 9);
  rangeColor_ = color(438, 81, 18, 12);
  label("土塊厚さ判定のしきい値", 356, 108, 77, 12);
  threshold_ = edit(434, 108, 24, 12);
  label("(m)", 459, 108, 12, 12);
  label("静止土塊 (V≦Vcr)", 251, 153, 63, 12);
  staticColor_ = color(314, 150, 18, 12);
  hideStatic_ = check("描画なし", 338, 150, 42, 12);
  label("地すべり拡大域", 251, 168, 63, 9);
  extensionColor_ = color(314, 165, 18, 12);
  new wxButton(this, kIdColorDefault, "Color Default", at(412, 162), size(50, 15));
  new wxButton(this, wxID_OK, "OK", at(374, 248), size(45, 15));
  new wxButton(this, wxID_CANCEL, wxString::FromUTF8("キャンセル"), at(425, 248), size(45, 15));
}

void CDialogFieldDrawSet::ShowModel(const CFieldDrawDialogModel& m) {
  model_ = m;
  controlPoints_->SetValue(m.controlPoints);
  gridLines_->SetValue(m.gridLines);
  contours_->SetValue(m.contours);
  plane_->SetValue(m.plane);
  plane_->Enable(m.planeEnabled);
  axes_->SetValue(m.axes);
  draw2D_->SetValue(m.draw2D);
  noGloss_->SetValue(m.noGloss);
  initialMass_->SetLabel(wxString::FromUTF8(m.initialMassLabel));
  initialMass_->SetValue(m.initialMass);
  motionRange_->SetValue(m.motionRange);
  hideStatic_->SetValue(m.hideStaticMass);
  autoSphere_->SetValue(m.autoSphere);
  SetText(gridStep_, m.gridStep);
  SetText(exaggeration_, m.exaggeration);
  SetText(magnification_, m.massMagnification);
  SetText(wave_, m.waveMagnification);
  SetText(radius_, m.sphereRadius);
  SetText(elevation_, m.sphereElevation);
  SetText(speed_, m.speedLimit);
  SetText(threshold_, m.thicknessThreshold);
  for (int k = 0; k < 3; ++k) style_[k]->SetValue(m.massStyle == k);
  for (wxWindow* w : {static_cast<wxWindow*>(magnification_), static_cast<wxWindow*>(magLabel_),
                      static_cast<wxWindow*>(magUnit_)})
    w->Enable(m.magnificationEnabled);
  for (wxWindow* w : {static_cast<wxWindow*>(radius_), static_cast<wxWindow*>(elevation_),
                      static_cast<wxWindow*>(radiusLabel_),
                      static_cast<wxWindow*>(elevationLabel_)})
    w->Enable(m.sphereEditsEnabled);
  initialColor_->color = m.initialMassColor;
  rangeColor_->color = m.motionRangeColor;
  staticColor_->color = m.staticMassColor;
  extensionColor_->color = m.extensionColor;
  for (int i = 0; i < 6; ++i) {
    classes_->SetCellValue(i, 0, wxString::FromUTF8(m.thresholds[i]));
    classes_->SetCellBackgroundColour(i, 1, ToWx(m.classColors[i]));
  }
  // The lowest class starts at its threshold as loaded: that cell is
  // locked and marked.
  classes_->SetCellBackgroundColour(0, 0, wxColour(255, 255, 192));
  classes_->SetReadOnly(0, 0);
  Refresh();
}

CFieldDrawDialogModel CDialogFieldDrawSet::ReadModel() const {
  CFieldDrawDialogModel m = model_;
  m.controlPoints = controlPoints_->GetValue();
  m.gridLines = gridLines_->GetValue();
  m.contours = contours_->GetValue();
  m.plane = plane_->GetValue();
  m.axes = axes_->GetValue();
  m.draw2D = draw2D_->GetValue();
  m.noGloss = noGloss_->GetValue();
  m.initialMass = initialMass_->GetValue();
  m.motionRange = motionRange_->GetValue();
  m.hideStaticMass = hideStatic_->GetValue();
  m.autoSphere = autoSphere_->GetValue();
  m.gridStep = Text(gridStep_);
  m.exaggeration = Text(exaggeration_);
  m.massMagnification = Text(magnification_);
  m.waveMagnification = Text(wave_);
  m.sphereRadius = Text(radius_);
  m.sphereElevation = Text(elevation_);
  m.speedLimit = Text(speed_);
  m.thicknessThreshold = Text(threshold_);
  for (int k = 0; k < 3; ++k)
    if (style_[k]->GetValue()) m.massStyle = k;
  m.initialMassColor = initialColor_->color;
  m.motionRangeColor = rangeColor_->color;
  m.staticMassColor = staticColor_->color;
  m.extensionColor = extensionColor_->color;
  for (int i = 0; i < 6; ++i) {
    m.thresholds[i] = classes_->GetCellValue(i, 0).utf8_string();
    m.classColors[i] = FromWx(classes_->GetCellBackgroundColour(i, 1));
  }
  return m;
}

bool CDialogFieldDrawSet::TransferDataToWindow() {
  CFieldDrawDialogModel m;
  m.Load(data_);
  ShowModel(m);
  return true;
}

bool CDialogFieldDrawSet::TransferDataFromWindow() {
  if (classes_->IsCellEditControlEnabled()) classes_->SaveEditControlValue();
  ReadModel().Store(data_);
  return true;
}

void CDialogFieldDrawSet::OnStyleOrAuto(wxCommandEvent&) {
  CFieldDrawDialogModel m = ReadModel();
  m.ApplyEnabling(data_);
  ShowModel(m);
}

void CDialogFieldDrawSet::OnColorDefault(wxCommandEvent&) {
  CFieldDrawDialogModel m = ReadModel();
  m.ColorDefault();
  ShowModel(m);
}

void CDialogFieldDrawSet::OnGridDoubleClick(wxGridEvent& event) {
  if (event.GetCol() != 1) {
    event.Skip();
    return;
  }
  wxColourData colours;
  colours.SetColour(classes_->GetCellBackgroundColour(event.GetRow(), 1));
  wxColourDialog dialog(nullptr, &colours);
  if (dialog.ShowModal() == wxID_OK) {
    classes_->SetCellBackgroundColour(event.GetRow(), 1, dialog.GetColourData().GetColour());
    classes_->ForceRefresh();
  }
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
    if (w == classes_) {
      event.Skip();
      return;
    }
  }
  Navigate();
}

bool RunFieldDrawDialog(wxWindow* parent, CFieldDrawDialogData& data) {
  CDialogFieldDrawSet dialog(parent, data);
  return dialog.ShowModal() == wxID_OK;
}
