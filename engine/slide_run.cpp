// The run: preparation, the loop, one time step, the representative speeds,
// the step status and the display surfaces of an interactive run.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "core/ui_helpers.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "platform/pump.h"

namespace {
// 0: the processors of the machine.
std::atomic<int> g_regionThreads{0};

const char* const kZeroHeightNotice = "[[[ Max Height Is Zero !! ]]]";

void ShowRunError(const std::string& text) {
  platform::ShowMessageBox(text, kSlideCaption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

// The refusal of a run that cannot start; false for the caller to return.
bool RefuseRun(const std::string& reason) {
  ShowRunError("Can't Execute the Simulation. (" + reason + ")");
  return false;
}

// Whether the clock has reached the output time. Both are running sums (of
// the steps and of the intervals), so when the step divides the interval
// they meet only up to the roundings of the sums: ten steps of 0.1 s make
// 0.9999999999999999 s. A clock within the roundings of `steps` additions
// below the output time reaches it; anything farther off does not.
bool ReachesOutputTime(double clock, double outputTime, std::int32_t steps) {
  const double scale = std::max(std::fabs(clock), std::fabs(outputTime));
  const double rounding =
      2.0 * (static_cast<double>(steps) + 1.0) * std::numeric_limits<double>::epsilon() * scale;
  return clock >= outputTime - rounding;
}

std::string NotFinite(const char* name) { return std::string(name) + " Is Not A Finite Number"; }

std::string NotFiniteAt(const char* name, std::int32_t column, std::int32_t row) {
  return NotFinite(name) + platform::Format(" : Column %d, Row %d", column, row);
}

// A number the run reads from the case and the name its refusal gives it.
struct NamedValue {
  const char* name;
  double value;
};

// The first value that is not finite, or null.
const NamedValue* FirstNotFinite(std::span<const NamedValue> values) {
  for (const NamedValue& v : values)
    if (!std::isfinite(v.value)) return &v;
  return nullptr;
}

// The number (from 1) of the first row of a table whose time or value is
// not finite; 0 when all are.
template <typename Rows, typename Finite>
std::int32_t FirstRowNotFinite(const Rows& rows, Finite finite) {
  std::int32_t row = 0;
  for (const auto& p : rows) {
    ++row;
    if (!finite(p)) return row;
  }
  return 0;
}
}  // namespace

void CSlideMovement::SetRegionThreads(int threads) { g_regionThreads = std::clamp(threads, 1, 256); }

std::int32_t CSlideMovement::MinimumBlockRows() const {
  if (g_regionThreads.load() != 0 || m_nx <= 0) return 1;
  return std::max(1, (4096 + m_nx - 1) / m_nx);
}

int CSlideMovement::GetRegionThreads() {
  const int threads = g_regionThreads;
  return threads > 0 ? threads : std::clamp(omp_get_num_procs(), 1, 256);
}

bool CSlideMovement::ResultsSaved() const {
  return m_OutputSetting.saveResults != 0 && !m_OutputSetting.resultFolder.empty();
}

bool CSlideMovement::RuTablePitchInUse() const {
  const CDataCalcCondition& cc = m_CalcCondition;
  return cc.initiationRun == 1 && cc.ruFromTable == 1 &&
         (cc.rainCase != 0 || (cc.quakeCase != 0 && cc.quakeWaterChoice != 0) ||
          (cc.quakeCase == 0 && cc.normalWaterChoice != 0));
}

bool CSlideMovement::CheckCaseInputs() {
  auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  const CDataCalcArea& area = m_pProperty->calcArea;
  // The pitch divides the slopes, and it places the meshes that a batch run
  // samples the surfaces at.
  if (!positive(area.dx)) return RefuseRun("Mesh Pitch DX Is 0 Or Less Or Not A Finite Number");
  if (!positive(area.dy)) return RefuseRun("Mesh Pitch DY Is 0 Or Less Or Not A Finite Number");
  // The time steps in use and their factors move the clock: each must
  // advance it.
  const CDataTimeStep& ts = m_TimeStep;
  if (ts.useConstantStep != 0) {
    if (!positive(ts.constantTimeStep))
      return RefuseRun("Constant Time Step Is 0 Or Less Or Not A Finite Number");
  } else {
    if (!positive(ts.firstTimeStep))
      return RefuseRun("First Time Step (DT1) Is 0 Or Less Or Not A Finite Number");
    if (!positive(ts.maxTimeStep))
      return RefuseRun("Upper Limit Of The Time Step Is 0 Or Less Or Not A Finite Number");
    if (ts.stepsPerMesh <= 0) return RefuseRun("Calculations Per Mesh (N) Is 0 Or Less");
    if (m_CalcCondition.initiationRun == 1 && (m_CalcCondition.strengthReduction & 1) != 0 &&
        ts.reductionSteps <= 0)
      return RefuseRun("Calculations Up To DU (M) Is 0 Or Less");
  }
  if (RuTablePitchInUse() && !positive(m_RuHistory.timeStepFactor))
    return RefuseRun("Calculation Pitch Of The Ru Table Is 0 Or Less Or Not A Finite Number");
  // The reports give a value 0, 1 or 2 decimals.
  if (m_OutputSetting.outputDigits < 0 || m_OutputSetting.outputDigits > 2)
    return RefuseRun("Decimals Of The Text Output Are Not 0, 1 Or 2");

  const CDataCalcCondition& cc = m_CalcCondition;
  const CDataMeshParam& mp = m_pProperty->meshParam;
  const QuakeWaveCase& wave = m_QuakeWaves.Current();
  const NamedValue values[] = {
      {"Calculation Area XMIN", area.xmin},
      {"Calculation Area YMIN", area.ymin},
      {"Calculation Area XMAX", area.xmax},
      {"Calculation Area YMAX", area.ymax},
      {"Cohesion Of The Mass (CI)", mp.innerCohesion},
      {"Cohesion During Motion (CM)", mp.motionCohesion},
      {"Unit Weight Of Water", mp.waterUnitWeight},
      {"Ru Value", cc.ruValue},
      {"Ru Maximum", cc.ruMax},
      {"Ru Ramp Time", cc.ruRampTime},
      {"Ru Duration", cc.ruDuration},
      {"Ru Start Time", cc.ruStartTime},
      {"Seismic Taper Time", cc.quakeTaperTime},
      {"Seismic Duration", cc.quakeDuration},
      {"Seismic Frequency", cc.quakeFrequency},
      {"Seismic Start Time", cc.quakeStartTime},
      {"Rain Start Time", cc.rainStartTime},
      {"Seismic Coefficient KX", cc.kx},
      {"Seismic Coefficient KY", cc.ky},
      {"Seismic Coefficient KH", cc.kh},
      {"Seismic Load Direction", cc.loadDirection},
      {"Seismic Coefficient KV", cc.kv},
      {"Maximum Seismic Coefficient KX", cc.kxMax},
      {"Maximum Seismic Coefficient KY", cc.kyMax},
      {"Maximum Seismic Coefficient KV", cc.kvMax},
      {"Seismic Wave Multiplier EW", cc.ewMultiplier},
      {"Seismic Wave Multiplier NS", cc.nsMultiplier},
      {"Seismic Wave Multiplier UD", cc.udMultiplier},
      {"Strength Reduction Start (DL)", cc.reductionStart},
      {"Strength Reduction End (DU)", cc.reductionEnd},
      {"Spare Coefficient 1", cc.spareCoefficient1},
      {"Spare Coefficient 2", cc.spareCoefficient2},
      {"Critical Height Drop", cc.criticalHeightDrop},
      {"Flux Threshold", cc.fluxThreshold},
      {"Minimum Flow Depth", cc.minFlowDepth},
      {"Minimum Flow Speed", cc.minFlowSpeed},
      {"Volume Correction Speed", cc.correctionSpeed},
      {"Volume Correction Ratio", cc.correctionVolumeRatio},
      {"Energy Loss Alpha", cc.energyLossAlpha},
      {"Energy Loss Speed", cc.energyLossSpeed},
      {"Energy Loss Thickness", cc.energyLossThickness},
      {"Ru Table Start", m_RuHistory.start},
      {"Speed Limit Of The Ru Table", m_RuHistory.speedLimit},
      {"Rain Table Start", m_RainHistory.start},
      {"Seismic Wave Time Offset", m_QuakeWaves.timeOffset},
      {"Seismic Wave Maximum EW", wave.maxEW},
      {"Seismic Wave Maximum NS", wave.maxNS},
      {"Seismic Wave Maximum UD", wave.maxUD},
      {"Seismic Wave Minimum EW", wave.minEW},
      {"Seismic Wave Minimum NS", wave.minNS},
      {"Seismic Wave Minimum UD", wave.minUD},
      {"Minimum Simulation Time", m_OutputSetting.minSimulationTime},
      {"Display Magnification Of The Mass", m_OutputSetting.massMagnification},
      // Submergence takes the water level of the drawing settings.
      {"Water Level", cc.submergenceOn != 0 ? m_WaterLevel : 0.0},
  };
  if (const NamedValue* bad = FirstNotFinite(values)) return RefuseRun(NotFinite(bad->name));
  // An initiation run takes the logarithms of the strength-reduction range
  // (of a bound that is not 0).
  if (cc.initiationRun == 1) {
    if (cc.reductionStart < 0.0) return RefuseRun("Strength Reduction Start (DL) Is Less Than 0");
    if (cc.reductionEnd < 0.0) return RefuseRun("Strength Reduction End (DU) Is Less Than 0");
  }

  auto finitePoint = [](const Point2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (const std::int32_t row = FirstRowNotFinite(m_RuHistory.samples, finitePoint))
    return RefuseRun(NotFinite("Ru Table") + platform::Format(" : Row %d", row));
  if (const std::int32_t row = FirstRowNotFinite(m_RainHistory.samples, finitePoint))
    return RefuseRun(NotFinite("Rain Table") + platform::Format(" : Row %d", row));
  if (const std::int32_t row = FirstRowNotFinite(wave.samples, [](const Point4D& p) {
        return std::isfinite(p.t) && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
      }))
    return RefuseRun(NotFinite("Seismic Wave") + platform::Format(" : Row %d", row));

  return true;
}

std::array<CSlideMovement::NamedArray, 16> CSlideMovement::InitialStateArrays() const {
  const char* const tpa = "Apparent Friction Coefficient (TPA)";
  const char* const slope = "Slope Of The Sliding Surface";
  return {{{m_pZg, "Ground Surface Elevation"},
           {m_pZs, "Sliding Surface Elevation"},
           {m_pSource, "Source Area Flag"},
           {m_pK, "Lateral Pressure Ratio (K)"},
           {m_pTPM, "Friction Coefficient During Motion (TPM)"},
           {m_pTSS, "Steady State Shear Resistance (TSS)"},
           {m_pTPP, "Peak Friction Coefficient (TPP)"},
           {m_pBSS, "Rate Of Excess Pore-Pressure Generation (BSS)"},
           {m_pCP, "Peak Cohesion (CP)"},
           {m_pGamma, "Unit Weight Of Mass"},
           {m_pTPA0, tpa},
           {m_pTPI, "Internal Friction Coefficient (TPI)"},
           {m_pH, "Initial Mass Thickness"},
           {m_pTPA, tpa},
           {m_pTanX, slope},
           {m_pTanY, slope}}};
}

bool CSlideMovement::CheckRunInputs() {
  // The output decision takes the step modulo the interval.
  if ((m_OutputSetting.intervalByTime == 0 && m_OutputSetting.outputInterval <= 0) ||
      (m_OutputSetting.intervalByTime != 0 && !(m_OutputSetting.outputIntervalTime > 0.0)))
    return RefuseRun("Output Interval Is 0");
  // The initial state marked the rows where a value that the inputs give a
  // mesh is not finite: an input itself, or what a finite input gives (a
  // pitch so small that a slope overflows, an internal friction from K
  // where K lies outside 0 to 2, ...). Rows from the south, as below.
  const auto checked = InitialStateArrays();
  for (std::int32_t r = 0; r < m_ny; ++r) {
    if (m_RowFlag[r] == 0) continue;
    for (std::int32_t i = 0; i < m_nx; ++i)
      for (const NamedArray& a : checked)
        if (!std::isfinite(a.values[Ix(i, r)])) return RefuseRun(NotFiniteAt(a.name, i + 1, m_ny - r));
  }
  // The cohesion and step-edge terms divide by the unit weight of every
  // interior mesh that the mass may reach.
  for (std::int32_t r = 1; r <= m_ny - 2; ++r)
    for (std::int32_t i = 1; i <= m_nx - 2; ++i)
      if (!(m_pGamma[Ix(i, r)] > 0.0))
        return RefuseRun(platform::Format("Unit Weight Of Mass Is 0 Or Less : Column %d, Row %d", i + 1, m_ny - r));
  if (!std::isfinite(m_InitialVolume)) return RefuseRun(NotFinite("Initial Volume Of The Mass"));
  return true;
}

bool CSlideMovement::StepValuesFinite() const {
  if (m_bNotFinite) return false;
  const double values[] = {m_Time, m_VolumeFactor, m_MeanU, m_MeanV, m_Umax, m_Vmax, m_CorrectedVolume};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  // The seismic coefficients of the step, while the earthquake is on.
  return m_CalcCondition.quakeCase != 1 || (std::isfinite(m_Kx) && std::isfinite(m_Ky) && std::isfinite(m_Kv));
}

void CSlideMovement::EndNotFinite(std::int32_t step) {
  m_nNotFiniteStep = step;
  m_nEndFlag = 1;
  m_nStepIncrement = 0;
}

void CSlideMovement::RecordWriteError(const std::filesystem::path& path) {
  // The trace lines of the two momentum passes may fail at the same time.
#pragma omp critical(slide_write_error)
  if (m_strWriteError.empty()) m_strWriteError = path.string();
}

void CSlideMovement::ReportWriteError() {
  ShowRunError(LoadMessageText(1002, 0) + "\n" + m_strWriteError);
}

bool CSlideMovement::SimulationReadyGo() {
  if (m_pProperty == nullptr) return false;
  const RunScope running(*this);
  const CDataCalcArea area = m_pProperty->GetCalcArea();
  m_nx = area.nx;
  m_ny = area.ny;
  SetCalcCondition();
  m_strWriteError.clear();
  m_nNotFiniteStep = 0;
  if (!CheckCaseInputs()) return false;

  if (OpenTextOutputFiles(m_OutputSetting.outputFolder) == 0) {
    ShowRunError("Can't Execute the Simulation. (File Output Error)");
    return false;
  }
  if (m_bDisplayRun != 0)
    SetInitialData();
  else
    SetInitialDataBatch();
  if (!CheckCalcArrays()) {
    CloseTextOutputFiles(false);
    ShowRunError("Can't Execute the Simulation. (Insufficient Memory)");
    return false;
  }
  if (!CheckRunInputs()) {
    CloseTextOutputFiles(false);
    return false;
  }
  // The run starts its result folder afresh: a file that an earlier run
  // left there would be read back as part of this run, whose list names
  // only its own steps and which may end before it writes one.
  if (ResultsSaved()) RemoveLandslideResultFiles(m_OutputSetting.resultFolder);

  if (m_OutputSetting.controlPointForm != 0)
    WriteInputDataListByMesh();
  else
    WriteInputDataList();

  if (m_bDisplayRun != 0) SetFirstDataToAnimationField();

  m_pStepTime[0] = 0.0;
  m_Time = 0.0;
  m_CorrectedVolume = 0.0;
  m_nStep = 1;
  m_nEndFlag = 0;
  m_strStepText.clear();
  m_strUmaxText.clear();
  m_strVmaxText.clear();
  m_strMessage.clear();

  if (m_bDisplayRun != 0 && m_CalcCondition.initiationRun == 1 && m_pView != nullptr) {
    m_pView->ShowTriggerGraph(2);
    m_pView->UpdateTriggerGraph();
    PumpWaitingMessages();
  }

  if (m_nStepLimit != 0) {
    if (m_pView != nullptr) {
      m_pView->InvalidateView();
      if (m_OutputSetting.itemAvi != 0) m_pView->StartMovie();
      if (m_OutputSetting.itemJpeg != 0) m_pView->SaveJpegFrame();
    }
    const bool started = WriteThickFile() && WriteStepResultFiles() && WriteConfigFile();
    if (started) {
      while (m_nEndFlag == 0) {
        SimulationMainRoutine(m_nStep);
        if (m_nStep + m_nStepIncrement > m_nStepLimit) {
          m_nEndFlag = 2;
          m_nStep = m_nStepLimit;
          break;
        }
        m_nStep += m_nStepIncrement;
      }
      SyncNewArrays();
    }
    if (m_pView != nullptr) {
      m_pView->EndMovie();
      m_pView->ShowRunProgress("");
    }
    if (m_bDisplayRun != 0) SetCalcDataToAnimationField(true);
    ClearRunRequests();
  }

  // The input series over the time the run reached belong to the result
  // folder; without one there is nowhere to put them. A series with a value
  // that is not finite is not written, and the run fails at its last step.
  if (m_nNotFiniteStep == 0 && ResultsSaved() && m_strWriteError.empty()) {
    const std::filesystem::path folder(m_OutputSetting.resultFolder);
    // True when the series was written; otherwise the run fails.
    auto written = [&](const char* name, SeriesWrite result) {
      if (result == SeriesWrite::NotFinite) m_nNotFiniteStep = m_nStep;
      if (result == SeriesWrite::Failed) RecordWriteError(folder / name);
      return result == SeriesWrite::Written;
    };
    if (written("Ru.dat", m_CalcCondition.WriteRuFile(folder / "Ru.dat", m_RuHistory, m_Time)) &&
        written("K.dat", m_CalcCondition.WriteSeismicFile(folder / "K.dat", m_QuakeWaves, 0.02, m_Time)))
      written("Rain.dat", m_CalcCondition.WriteRainFile(folder / "Rain.dat", m_RainHistory, m_Time));
  }

  // A run whose values stopped being finite numbers has no results to
  // keep: its reports stay as they were and its folder gets no list.
  if (m_nNotFiniteStep != 0) {
    CloseTextOutputFiles(false);
    ShowRunError(platform::Format("Can't Continue the Simulation. (A Value Is Not A Finite Number : Step %d)",
                                  m_nNotFiniteStep));
    return false;
  }
  CloseTextOutputFiles();

  // The list of saved steps, once everything else of the run is written.
  if (ResultsSaved() && m_strWriteError.empty()) WriteOutputList();
  if (!m_strWriteError.empty()) {
    ReportWriteError();
    return false;
  }
  return true;
}

void CSlideMovement::SimulationMainRoutine(std::int32_t step) {
  if (m_bPause) {
    m_nStepIncrement = 0;
    if (m_bStop) {
      m_nEndFlag = 1;
      return;
    }
    // Keep the window alive without computing; a paused step adds no image
    // or movie frame, and the wait sleeps until an event arrives.
    if (m_pView != nullptr) m_pView->RefreshInCalculation(false);
    platform::WaitForMessages(100);
    return;
  }
  if (m_bStop) {
    m_nEndFlag = 1;
    m_nStepIncrement = 0;
    return;
  }
  m_nStepIncrement = 1;

  const CDataCalcCondition& cc = m_CalcCondition;
  double b = 1.0;
  if (RuTablePitchInUse()) {
    if (step == 1 || m_TravelLimit != 0.0 || m_RuHistory.speedLimit > std::max(m_Umax, m_Vmax))
      b = m_RuHistory.timeStepFactor;
  }

  double dt;
  if (m_TimeStep.useConstantStep != 0) {
    dt = m_TimeStep.constantTimeStep;
  } else if (step == 1) {
    dt = m_TimeStep.firstTimeStep;
  } else {
    const double v = std::sqrt(m_MaxAbsU * m_MaxAbsU + m_MaxAbsV * m_MaxAbsV);
    if (v == 0.0)
      dt = m_TimeStep.maxTimeStep;
    else if (m_TravelLimit != 0.0)
      dt = std::min(m_TravelLimit / v, m_TimeStep.maxTimeStep);
    else
      dt = std::min(std::min(m_dx, m_dy) / m_TimeStep.stepsPerMesh / v, m_TimeStep.maxTimeStep);
  }
  m_dt = dt;

  m_pStepTime[step] = m_pStepTime[step - 1] + dt * b;
  m_Time = m_pStepTime[step];

  // The border holds zero flux and zero speed; the momentum passes write
  // every interior mesh.
  for (std::int32_t r = 0; r < m_ny; ++r) {
    m_pM[Ix(0, r)] = m_pM[Ix(m_nx - 1, r)] = 0.0;
    m_pN[Ix(0, r)] = m_pN[Ix(m_nx - 1, r)] = 0.0;
    m_pU[Ix(0, r)] = m_pU[Ix(m_nx - 1, r)] = 0.0;
    m_pV[Ix(0, r)] = m_pV[Ix(m_nx - 1, r)] = 0.0;
  }
  for (std::int32_t i = 0; i < m_nx; ++i) {
    m_pM[Ix(i, 0)] = m_pM[Ix(i, m_ny - 1)] = 0.0;
    m_pN[Ix(i, 0)] = m_pN[Ix(i, m_ny - 1)] = 0.0;
    m_pU[Ix(i, 0)] = m_pU[Ix(i, m_ny - 1)] = 0.0;
    m_pV[Ix(i, 0)] = m_pV[Ix(i, m_ny - 1)] = 0.0;
  }

  if (cc.quakeCase == 1) {
    const Point3D k = cc.GetSeismicAcceleration(m_Time, &m_QuakeWaves);
    m_Kx = k.x;
    m_Ky = k.y;
    m_Kv = k.z;
  } else {
    m_Kx = m_Ky = m_Kv = 0.0;
  }
  if (cc.quakeType != 2) {
    if ((cc.quakeComponents & 1) == 0) m_Kx = m_Ky = 0.0;
    if ((cc.quakeComponents & 2) == 0) m_Kv = 0.0;
  }

  m_LogDL = m_LogDU = 0.0;
  if (cc.initiationRun == 1) {
    if (cc.reductionStart != 0.0) m_LogDL = std::log(cc.reductionStart);
    if (cc.reductionEnd != 0.0) m_LogDU = std::log(cc.reductionEnd);
  }

  StepMomentum();
  LimitOutflow(true);
  UpdateThickness(true);
  if (!StepValuesFinite()) {
    // Nothing of this step is shown or written.
    EndNotFinite(step);
    return;
  }

  bool output;
  if (m_OutputSetting.intervalByTime == 0) {
    // The interval was checked at the start; the settings may have been
    // switched to output by step count during the run since.
    output = m_nOutputInterval > 0 && step % m_nOutputInterval == 0;
  } else {
    output = ReachesOutputTime(m_Time, m_NextOutputTime, step);
    if (output) m_NextOutputTime += m_OutputSetting.outputIntervalTime;
  }

  const double u = std::fabs(m_Umax) < 0.1 ? 0.0 : m_Umax;
  const double v = std::fabs(m_Vmax) < 0.1 ? 0.0 : m_Vmax;
  const double F = std::sqrt(u * u + v * v);
  const double tMin = std::pow(60.0, m_OutputSetting.minTimeUnit) * m_OutputSetting.minSimulationTime;
  const bool stopped = m_Time > tMin && F == 0.0;

  if (stopped || step >= m_nStepLimit) {
    output = true;
    if (m_MaxHeight < 0.01) m_strMessage = kZeroHeightNotice;
  } else if (step > 1 && m_MaxHeight < 0.01) {
    m_strMessage = kZeroHeightNotice;
    output = true;
  }

  if (output) {
    ShowStepStatus();
    WriteResultTables();
    if (m_bDisplayRun != 0) {
      const bool noRedraw = m_OutputSetting.saveResults != 0 && m_OutputSetting.noViewUpdateWhileSaving != 0;
      if (!noRedraw) SetCalcDataToAnimationField(false);
      WriteStepResultFiles();
      if (!noRedraw && m_pView != nullptr) m_pView->InvalidateView();
      PumpWaitingMessages();
      if (m_pView != nullptr) m_pView->RefreshInCalculation(true);
    } else {
      WriteStepResultFiles();
    }
    if (!m_strWriteError.empty()) {
      m_nEndFlag = 1;
      m_nStepIncrement = 0;
      return;
    }
  }

  if (stopped || (step > 1 && m_MaxHeight < 0.01)) {
    m_nEndFlag = 1;
    m_nStepIncrement = 0;
    return;
  }

  FinishStep(true);
  // The friction state, the maxima, the displacements and the volume that
  // the next step starts from; the output of this step is written already
  // and holds none of them.
  if (m_bNotFinite) EndNotFinite(step);
}

void CSlideMovement::CalcUmaxVmax() {
  m_Umax = m_Vmax = 0;
  const std::size_t N = m_TopU.size();
  if (N == 0) return;
  std::size_t nu = 0, nv = 0;
  // The lists hold the N largest values in descending order whatever the
  // order of the visits, so the meshes are visited in memory order.
  const std::size_t n = MeshCount();
  for (std::size_t c = 0; c < n; ++c) {
    OfferTopValue(m_TopU, nu, std::fabs(m_pU[c]));
    OfferTopValue(m_TopV, nv, std::fabs(m_pV[c]));
  }
  m_Umax = MeanOfTopValues(m_TopU, nu);
  m_Vmax = MeanOfTopValues(m_TopV, nv);
}

void CSlideMovement::ShowStepStatus() {
  const double u = m_Umax < 0.1 ? 0.0 : m_Umax;
  const double v = m_Vmax < 0.1 ? 0.0 : m_Vmax;
  if (m_OutputSetting.timeDisplayHours == 0)
    m_strStepText = platform::Format("Step : %ld  Time : %.1f sec", m_nStep, m_Time);
  else
    m_strStepText = platform::Format("Step : %ld  Time : ", m_nStep) + FormatElapsedTime(m_Time, 0, 0);
  m_strUmaxText = platform::Format("Umax : %.1f m/sec", u);
  m_strVmaxText = platform::Format("Vmax : %.1f m/sec", v);
  if (m_strMessage != kZeroHeightNotice) m_strMessage = m_OutputSetting.comment;
  const std::string speeds = platform::Format("   >>   Umax : %.1f m/sec  Vmax : %.1f m/sec",
                                              RoundToDecimals(u, 1), RoundToDecimals(v, 1));
  std::string volume;
  if (m_nStep > 1) {
    const double v0 = m_InitialVolume, v1 = m_CurrentVolume;
    if (v0 == 0.0) {
      // No first volume: there is no percentage to give.
      volume = platform::Format(" First Soils (m3) : %.0f , Current : %.0f", v0, v1);
    } else if (std::fabs(v0) > 1e7) {
      double m0 = 0, m1 = 0;
      std::int32_t e0 = 0, e1 = 0;
      SplitMantissaExponent(v0, m0, e0);
      SplitMantissaExponent(v1, m1, e1);
      volume = platform::Format(" First Soils (m3) : %.4f x 10^%d , Current : %.4f x 10^%d ( %.1f%% )",
                                m0, e0, m1, e1, (v1 - v0) / v0 * 100.0);
    } else {
      volume = platform::Format(" First Soils (m3) : %.0f , Current : %.0f ( %.1f%% )", v0, v1,
                                (v1 - v0) / v0 * 100.0);
    }
  }
  // What the volume correction has done so far, once it has acted.
  if (m_nStep > 1 && m_CorrectedVolume != 0.0)
    volume += platform::Format(" , Volume Correction (m3) : %.1f", -m_CorrectedVolume);
  m_strMessage += volume;
  const std::string line = m_strStepText + speeds;
  if (m_bDisplayRun != 0) {
    if (m_pView != nullptr) m_pView->ShowRunProgress(line);
  } else {
    m_strMessage.clear();
    if (m_pView != nullptr) m_pView->AddMessageText(line);
  }
}

void CSlideMovement::SetFirstDataToAnimationField() {
  const double f = m_OutputSetting.massDisplayMode != 0 ? m_OutputSetting.massMagnification : 0.0;
  RunBuffer<double>& grid = m_AnimGrid;
  if (grid.size() != MeshCount()) return;
  for (std::int32_t r = 0; r < m_ny; ++r)
    for (std::int32_t i = 0; i < m_nx; ++i)
      grid[static_cast<std::size_t>(m_ny - 1 - r) * m_nx + i] = f * m_pH[Ix(i, r)] + m_pZs[Ix(i, r)];
  if (m_pAnimField != nullptr) {
    m_pAnimField->SetMeshValues(grid.data());
    m_pAnimField->BuildContours();
  }
  for (std::int32_t r = 0; r < m_ny; ++r)
    for (std::int32_t i = 0; i < m_nx; ++i)
      grid[static_cast<std::size_t>(m_ny - 1 - r) * m_nx + i] = m_pH[Ix(i, r)];
  if (m_pThickField != nullptr) {
    m_pThickField->SetMeshValues(grid.data());
    m_pThickField->BuildContours();
  }
}

void CSlideMovement::SetCalcDataToAnimationField(bool final) {
  const double f = m_OutputSetting.massDisplayMode != 0 ? m_OutputSetting.massMagnification : 0.0;
  RunBuffer<double>& grid = m_AnimGrid;
  if (grid.size() != MeshCount()) return;
  auto at = [&](std::int32_t i, std::int32_t r) -> std::size_t {
    return static_cast<std::size_t>(m_ny - 1 - r) * m_nx + i;
  };
  if (f != 0.0 || f != m_LastDisplayFactor) {
    for (std::int32_t r = 0; r < m_ny; ++r)
      for (std::int32_t i = 0; i < m_nx; ++i) {
        const std::size_t c = Ix(i, r);
        double D = m_pH[c];
        if (!(m_pU[c] * m_pU[c] + m_pV[c] * m_pV[c] < 1.0)) {
          double sum = 2 * m_pH[c];
          int count = 2;
          if (i > 0) sum += m_pH[Ix(i - 1, r)], ++count;
          if (r > 0) sum += m_pH[Ix(i, r - 1)], ++count;
          if (i < m_nx - 1) sum += m_pH[Ix(i + 1, r)], ++count;
          if (r < m_ny - 1) sum += m_pH[Ix(i, r + 1)], ++count;
          D = sum / count;
        }
        D = RoundToDecimals(D, 1);
        grid[at(i, r)] = D * f + m_pZs[c];
      }
    if (m_OutputSetting.massDisplayMode != 0 || f != m_LastDisplayFactor) {
      if (m_pAnimField != nullptr) {
        m_pAnimField->SetMeshValues(grid.data());
        m_pAnimField->BuildContours();
      }
      m_LastDisplayFactor = f;
    }
  }
  for (std::int32_t r = 0; r < m_ny; ++r)
    for (std::int32_t i = 0; i < m_nx; ++i) grid[at(i, r)] = m_pH[Ix(i, r)];
  if ((m_OutputSetting.massDisplayMode != 0 || final) && m_pThickField != nullptr)
    m_pThickField->SetMeshValues(grid.data());
  m_LastDisplayFactor = f;
}
