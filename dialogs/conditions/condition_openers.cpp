/*
 * Carries out the document side of the condition commands: checks that refuse a command before its
 * dialog opens, and stores that copy confirmed dialog values into COrbeckDoc. The stores of output
 * settings, landslide conditions and the time step end in ForgetResults, so no old results are
 * shown against new settings. The analysis mode, tsunami conditions, quake waves and other
 * settings leave the results as they are.
 */
#include "dialogs/conditions/condition_openers.h"

#include <cmath>

#include "dialogs/conditions/control_states.h"
#include "document/orbeck_doc.h"

namespace cond_open {

int RefusalMessage(const COrbeckDoc& doc, bool busy) {
  // The surface check comes first, so with no surface selected 1031 is returned even during a run.
  if (doc.m_Property.fieldDraw.surfaceSelection == 0) return 1031;
  if (busy || doc.m_bCalculating != 0) return 1032;
  return 0;
}

bool StoreAnalysisMode(COrbeckDoc& doc, int mode) {
  // A mode outside 0..2 leaves the document untouched; the display content runs the other way, so
  // mode 0 gives 2, mode 1 gives 1 and mode 2 gives 0.
  if (mode < 0 || mode > 2) return false;
  const bool changed = doc.m_Property.calcCondition.analysisMode != mode;
  doc.m_Property.calcCondition.analysisMode = mode;
  doc.m_Tsunami.settings.displayContent = 2 - mode;
  return changed;
}

void StoreTsunamiConditions(COrbeckDoc& doc, const CDataTsunamiSetting& settings,
                            const CTsunamiFaultArray* faults) {
  doc.m_Tsunami.settings = settings;
  // A null fault array keeps the document's current faults.
  if (faults != nullptr) doc.m_Tsunami.faults.Copy(*faults);
}

void ForgetResults(COrbeckDoc& doc) {
  doc.m_bHasResults = 0;
  doc.m_nDisplayMode = 0;
}

void StoreTsunamiOutput(COrbeckDoc& doc, const CDataOutputSetting& output, int drawContent) {
  doc.m_Property.outputSetting = output;
  doc.m_Tsunami.settings.displayContent = drawContent;
  ForgetResults(doc);
}

void StoreLandslideOutput(COrbeckDoc& doc, const CDataOutputSetting& output, double period) {
  doc.m_Property.outputSetting = output;
  // For example, a period of 12.9 is stored as 12.
  doc.m_Property.calcCondition.SetGraphPeriod(TruncateToInt(period));
  ForgetResults(doc);
}

void StoreLandslideConditions(COrbeckDoc& doc, const CDataCalcCondition& calc,
                              const QuakeWaveSet& quake, const RuHistory& ru,
                              const RainHistory& rain, double gammaW, double waterLevel) {
  COrbeckProperty& p = doc.m_Property;
  p.meshParam.waterUnitWeight = gammaW;
  p.fieldDraw.referenceHeight = waterLevel;
  p.calcCondition = calc;
  p.quakeWaves.Copy(quake);
  p.ruHistory.Copy(ru);
  p.rainHistory.Copy(rain);
  ForgetResults(doc);
}

void StoreQuakeWaves(COrbeckDoc& doc, const QuakeWaveSet& quake) {
  doc.m_Property.quakeWaves.Copy(quake);
  // The scale is worked out from the document's stored calculation conditions, so when both change
  // those must be stored first.
  doc.m_Property.quakeWaves.UpdateCoefficientScale(doc.m_Property.calcCondition);
}

void StoreOtherSettings(COrbeckDoc& doc, const CDataCalcCondition& calc, double ci, double cm) {
  doc.m_Property.calcCondition = calc;
  doc.m_Property.meshParam.innerCohesion = ci;
  doc.m_Property.meshParam.motionCohesion = cm;
}

void StoreTimeStep(COrbeckDoc& doc, const CDataTimeStep& step) {
  doc.m_Property.timeStep = step;
  ForgetResults(doc);
}

}  // namespace cond_open
