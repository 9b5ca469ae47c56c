/*
 * Builds the landslide calculation-conditions dialog as absolutely placed controls and sends every
 * change through m_model. Each handler follows one pattern: pull the control states into
 * m_model.m_states, let a model method react, then push the states back, so values and enabling
 * are decided by the model and not by the controls. ShowModal loads the model using the two water
 * values the opener set. The table buttons edit copies of the model's working tables in modal
 * sub-dialogs. OK pulls the controls once more and hands the two water members to StoreForOk
 * before closing.
 */
#include "dialogs/conditions/wx/landslide_conditions_dlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialogs/conditions/wx/table_dialogs_dlg.h"

using namespace landslide_cond;

CDialogFieldcalcCondSetting::CDialogFieldcalcCondSetting(
    wxWindow* parent, const Line2D& section, GraphRunner showGraph)
    : CConditionDialog(parent, "計算条件の設定 (地すべりシミュレーション)", 491, 355),
      m_section(section),
      m_showGraph(std::move(showGraph)) {
  // Build has to run before the bindings below, because Control(id) and ApplyWhenLeft look up
  // controls that only exist once Build has created them.
  Build();
  // Every radio and every plain check goes to Sync. These controls only change which other
  // controls apply, and the model recomputes that from the whole state record.
  for (int id : {kMotion, kOrdinary, kEarthquake, kHeavyRain, kRuStatic, kRuSurvey, kStatic, kCyclic,
                 kSeismic, kByDirection, kByHorizontal})
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Sync(); }, id);
  for (int id : {kOrdinaryWater, kEarthquakeWater, kRuVaries, kTaper, kHorizontal, kVertical})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Sync(); }, id);
  // Submergence has its own model hook instead of the general refresh. It is still wrapped in a
  // pull and a push, so the model sees the current entries and the controls show its answer.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.OnSubmergenceClicked();
    PushStates(m_model.m_states);
  }, kSubmergence);
  // The coefficient edits react when focus leaves them, not on each keystroke. OnLeft picks the
  // model hook by id.
  for (int id : {kKh, kTheta, kKx, kKy, kKxMax, kKyMax, kKvMax, kEW, kNS, kUD})
    ApplyWhenLeft(Control(id), [this, id] { OnLeft(id); });
  // The states are pulled before the direction is taken from m_section, so the model works on what
  // is on screen. The section line was copied at construction, so later changes to the caller's
  // line are not seen here.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.TakeDirectionFromSection(m_section);
    PushStates(m_model.m_states);
  }, kEllipseButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenWaveforms(); }, kWaveButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenRainTable(); }, kRainButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenRuTable(); }, kRuButton);
  // StoreControls runs before the runner check, so a click stores the controls into the working
  // copies even when there is no graph runner.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.StoreControls();
    if (!m_showGraph) return;
    // The graph gets copies of the four working sets, so nothing it does can reach m_model.
    TriggerGraphData data;
    data.calcCondition = m_model.m_calc;
    data.quakeWaves = m_model.m_quake;
    data.ru = m_model.m_ru;
    data.rain = m_model.m_rain;
    // A modal window of its own over the whole loading period, without a
    // link to the case or the view: it shows the working copies, not the
    // case, and reads nothing back.
    data.mode = 0;
    m_showGraph(this, data);
  }, kGraphButton);
  // StoreForOk receives the two public water members, which the header names as the values the
  // document takes after OK.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    PullStates(m_model.m_states);
    m_model.StoreForOk(m_dGammaW, m_dWaterLevel);
    Finish(wxID_OK);
  }, wxID_OK);
}

// Positions and sizes are in the layout units of CConditionDialog's helpers. Groups and labels
// with id -1 are never addressed by id in this file.
void CDialogFieldcalcCondSetting::Build() {
  // Left column: the simulation, ru, strength reduction, submergence.
  Group(-1, "シミュレーションの条件", 6, 6, 234, 80);
  // The trailing true is given only to kMotion, kRuStatic, kStatic and kByDirection, the first
  // radio of each set laid out below.
  Radio(kMotion, "運動シミュレーション", 14, 18, 120, 12, true);
  Label(-1, "発生・運動・拡大シミュレーション", 14, 32, 140, 10);
  Radio(kOrdinary, "常時のシミュレーション", 22, 44, 100, 12);
  Check(kOrdinaryWater, "水圧をかける", 130, 44, 60, 12);
  Radio(kEarthquake, "地震時のシミュレーション", 22, 57, 100, 12);
  Check(kEarthquakeWater, "水圧をかける", 130, 57, 60, 12);
  Radio(kHeavyRain, "豪雨時のシミュレーション", 22, 70, 100, 12);
  Button(kRainButton, "雨量データ入力", 130, 68, 64, 14);

  Group(kRuGroup, "水圧(間隙圧比 ru) ", 6, 90, 234, 104);
  Label(kRuStartLabel, "変動開始までの時間", 14, 104, 72, 12);
  ExpEdit(kRuStart, 90, 102, 44, 13);
  Label(kRuStartUnit, "(sec)", 138, 104, 24, 12);
  Radio(kRuStatic, "Static", 14, 120, 40, 12, true);
  Radio(kRuSurvey, "Survey", 58, 120, 40, 12);
  Check(kRuVaries, "値を変動させる", 110, 120, 80, 12);
  Label(kRuValueLabel, "Ru =", 14, 138, 36, 12, wxALIGN_RIGHT);
  ExpEdit(kRuValue, 52, 136, 40, 13);
  Label(kRuDurationLabel, "継続時間 =", 100, 138, 50, 12, wxALIGN_RIGHT);
  ExpEdit(kRuDuration, 152, 136, 44, 13);
  Label(kRuDurationUnit, "(sec)", 200, 138, 24, 12);
  Label(kRuMaxLabel, "Max =", 14, 154, 36, 12, wxALIGN_RIGHT);
  ExpEdit(kRuMax, 52, 152, 40, 13);
  Label(kRuRampLabel, "Max Time =", 100, 154, 50, 12, wxALIGN_RIGHT);
  ExpEdit(kRuRamp, 152, 152, 44, 13);
  Label(kRuRampUnit, "(sec)", 200, 154, 24, 12);
  Button(kRuButton, "水圧値 ru の入力", 14, 172, 90, 14);

  Group(kReductionGroup, "強度低下条件パラメータ", 6, 198, 234, 76);
  Label(kReductionInside, "発生域 (移動領域による低下)", 14, 210, 150, 12);
  Label(kDLLabel, "From (DL)", 22, 224, 40, 12);
  ExpEdit(kDL, 64, 222, 44, 13);
  Label(kDULabel, "To (DU)", 114, 224, 30, 12);
  ExpEdit(kDU, 146, 222, 44, 13);
  Label(kDUUnit, "(mm)", 194, 224, 24, 12);
  Label(kReductionOutside, "発生域以外 (土塊高さによる低下)", 14, 240, 150, 12);
  Label(kHcrLabel, "Δhcr =", 22, 256, 40, 12);
  ExpEdit(kHcr, 64, 254, 44, 13);
  Label(kHcrUnit, "(m)", 112, 256, 20, 12);

  Group(-1, "水没計算時", 6, 278, 234, 52);
  Check(kSubmergence, "水没計算を行う", 14, 290, 62, 20);
  Label(kWaterLevelLabel, "水面の標高", 80, 292, 84, 12);
  ExpEdit(kWaterLevel, 166, 290, 40, 13);
  Label(kWaterLevelUnit, "(m)", 210, 292, 20, 12);
  Label(kGammaLabel, "水の単位体積重量 (γw)", 80, 310, 84, 12);
  ExpEdit(kGamma, 166, 308, 40, 13);
  Label(kGammaUnit, "(kN/m3)", 208, 310, 30, 12);
  Button(kGraphButton, "グラフ表示", 6, 336, 60, 14);

  // Right column: the seismic coefficient.
  Group(kSeismicGroup, "震度係数(K) ", 246, 6, 239, 324);
  Label(kSeismicStartLabel, "変動開始までの時間", 254, 20, 72, 12);
  ExpEdit(kSeismicStart, 330, 18, 44, 13);
  Label(kSeismicStartUnit, "(sec)", 378, 20, 24, 12);
  Radio(kStatic, "Static", 254, 36, 40, 12, true);
  Radio(kCyclic, "Cyclic", 296, 36, 40, 12);
  Radio(kSeismic, "Seismic", 338, 36, 44, 12);
  Button(kWaveButton, "地震波形の編集", 398, 34, 80, 14);

  Group(kStaticCyclicGroup, "Static / Cyclic 係数", 252, 52, 227, 110);
  Check(kHorizontal, "水平地震動", 260, 64, 70, 12);
  Button(kEllipseButton, "楕円縦断面より代入", 384, 62, 90, 14);
  Radio(kByDirection, "方向別震度係数", 268, 80, 90, 12, true);
  Label(kKxLabel, "X 方向 Kx =", 276, 96, 50, 12, wxALIGN_RIGHT);
  ExpEdit(kKx, 328, 94, 40, 13);
  Label(kKyLabel, "Y 方向 Ky =", 374, 96, 50, 12, wxALIGN_RIGHT);
  ExpEdit(kKy, 426, 94, 40, 13);
  Radio(kByHorizontal, "水平震度係数", 268, 112, 90, 12);
  Label(kKhLabel, "Kh =", 276, 128, 50, 12, wxALIGN_RIGHT);
  ExpEdit(kKh, 328, 126, 40, 13);
  Label(kThetaLabel, "地震載荷方向 θs =", 370, 128, 64, 12, wxALIGN_RIGHT);
  ExpEdit(kTheta, 436, 126, 28, 13);
  Label(kThetaUnit, "(°)", 466, 128, 12, 12);
  Check(kVertical, "鉛直地震動", 260, 146, 60, 12);
  Label(kKvLabel, "鉛直震度係数  Kv =", 324, 146, 76, 12, wxALIGN_RIGHT);
  ExpEdit(kKv, 402, 144, 40, 13);

  Group(kTimingGroup, "周波数・上昇下降時間・継続時間", 252, 166, 227, 76);
  Check(kTaper, "値を変動させる", 260, 178, 80, 12);
  Label(kDurationLabel, "継続時間 =", 260, 194, 60, 12, wxALIGN_RIGHT);
  ExpEdit(kDuration, 322, 192, 40, 13);
  Label(kDurationUnit, "(sec)", 366, 194, 22, 12);
  Label(kHzLabel, "Hz =", 392, 194, 28, 12, wxALIGN_RIGHT);
  ExpEdit(kHz, 422, 192, 40, 13);
  Label(kRiseLabel, "Max Time =", 260, 210, 60, 12, wxALIGN_RIGHT);
  ExpEdit(kRise, 322, 208, 40, 13);
  Label(kRiseUnit, "(sec)", 366, 210, 22, 12);
  Label(kCyclesLabel, "Total Cycle (N) =", 256, 226, 64, 12, wxALIGN_RIGHT);
  ExpEdit(kCycles, 322, 224, 40, 13);
  Label(kRiseCyclesLabel, "Kmax Cycle (N) =", 364, 226, 60, 12, wxALIGN_RIGHT);
  ExpEdit(kRiseCycles, 426, 224, 40, 13);

  Group(kWaveGroup, "Seismic 係数", 252, 246, 227, 78);
  // These are parallel arrays indexed by k. Row 0 is X, row 1 is Y, row 2 is vertical for the
  // maxima, and EW, NS, UD for the scale factors.
  const int maxLabels[3] = {kKxMaxLabel, kKyMaxLabel, kKvMaxLabel};
  const int maxEdits[3] = {kKxMax, kKyMax, kKvMax};
  const int scaleLabels[3] = {kEWLabel, kNSLabel, kUDLabel};
  const int scaleEdits[3] = {kEW, kNS, kUD};
  const int units[3] = {kEWUnit, kNSUnit, kUDUnit};
  const char* maxTexts[3] = {"Kx max =", "Ky max =", "Kv max ="};
  const char* scaleTexts[3] = {"EW 加速度(gal)/980 x", "NS 加速度(gal)/980 x", "UD 加速度(gal)/980 x"};
  for (int k = 0; k < 3; ++k) {
    // The rows sit at y = 260, 280 and 300. Each label is placed 2 units lower than its edit (for
    // example 262 against 260) to line up with the edit's text.
    const int y = 260 + 20 * k;
    Label(maxLabels[k], maxTexts[k], 256, y + 2, 36, 12, wxALIGN_RIGHT);
    ExpEdit(maxEdits[k], 294, y, 36, 13);
    Label(scaleLabels[k], scaleTexts[k], 334, y + 2, 84, 12, wxALIGN_RIGHT);
    ExpEdit(scaleEdits[k], 420, y, 38, 13);
    Label(units[k], "(倍)", 460, y + 2, 16, 12);
  }
  // Ids 1 and 2 are the confirm and cancel buttons of every dialog in these files.
  Button(1, "パラメータ確定", 378, 336, 54, 14);
  Button(2, "キャンセル", 435, 336, 50, 14);
}

// The water values go into the model before Load, so Load sees what the opener set. The push then
// makes the controls show the loaded state before the modal loop starts.
int CDialogFieldcalcCondSetting::ShowModal() {
  m_model.m_dGammaW = m_dGammaW;
  m_model.m_dWaterLevel = m_dWaterLevel;
  m_model.Load();
  PushStates(m_model.m_states);
  return CConditionDialog::ShowModal();
}

// This is the shared refresh for radios and checks: pull, let the model recompute the control
// states, push.
void CDialogFieldcalcCondSetting::Sync() {
  PullStates(m_model.m_states);
  m_model.UpdateControlStates();
  PushStates(m_model.m_states);
}

// The states are pulled first, so each hook reads the value that was just typed.
void CDialogFieldcalcCondSetting::OnLeft(int id) {
  PullStates(m_model.m_states);
  switch (id) {
    case kKh:
    case kTheta: m_model.OnHorizontalCoefficientLeft(); break;
    case kKx:
    case kKy: m_model.OnDirectionCoefficientsLeft(); break;
    case kKxMax:
    case kKyMax:
    case kKvMax: m_model.OnPeakCoefficientLeft(); break;
    // The default case covers kEW, kNS and kUD, the only other ids bound to OnLeft.
    default: m_model.OnScaleFactorLeft(); break;
  }
  PushStates(m_model.m_states);
}

// The waveform dialog edits a copy. On cancel the model's waveforms stay as they were and no state
// changes.
void CDialogFieldcalcCondSetting::OpenWaveforms() {
  CDialogQuakeWave dlg(this);
  dlg.m_quake.Copy(m_model.m_quake);
  if (dlg.ShowModal() != wxID_OK) return;
  // After OK the edited waveforms are copied back first, then the states are pulled, so
  // AfterWaveformEdited sees both the new waves and the current controls.
  m_model.m_quake.Copy(dlg.m_quake);
  PullStates(m_model.m_states);
  m_model.AfterWaveformEdited();
  PushStates(m_model.m_states);
}

// The rain table gets the ru time-step factor as its pitch only when Survey is checked. The states
// are pulled just before the check, so the current radio decides. Otherwise the pitch is left as
// the dialog sets it.
void CDialogFieldcalcCondSetting::OpenRainTable() {
  CDialogRainTable dlg(this);
  dlg.m_rain.Copy(m_model.m_rain);
  PullStates(m_model.m_states);
  if (m_model.m_states.Checked(kRuSurvey)) dlg.m_dPitch = m_model.m_ru.timeStepFactor;
  if (dlg.ShowModal() == wxID_OK) m_model.m_rain.Copy(dlg.m_rain);
}

// As with the other tables, the copy is written back only after OK, and no control state is
// refreshed.
void CDialogFieldcalcCondSetting::OpenRuTable() {
  CDialogRuTable dlg(this);
  dlg.m_ru.Copy(m_model.m_ru);
  if (dlg.ShowModal() == wxID_OK) m_model.m_ru.Copy(dlg.m_ru);
}
