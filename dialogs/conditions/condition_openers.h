// What the openers of the condition dialogs do with the document, apart
// from running the dialogs: the refusals before a dialog opens and the
// copy-back after OK. The main frame's commands (shell/wx) call these.
#pragma once

#include <cstdint>

#include "conditions/calc_condition.h"
#include "conditions/output_setting.h"
#include "conditions/time_step.h"
#include "model/quake_wave.h"
#include "model/time_history.h"
#include "tsunami/tsunami_fault.h"
#include "tsunami/tsunami_setting.h"

class COrbeckDoc;

namespace cond_open {

// The message that refuses a condition command: 1031 without a surface
// selection, 1032 during a run; 0 when the command may go on.
int RefusalMessage(const COrbeckDoc& doc, bool busy);

// The analysis mode chosen; the tsunami display content follows it.
// True when the mode changed.
bool StoreAnalysisMode(COrbeckDoc& doc, int mode);

// The tsunami settings and (fault variant) a deep copy of the faults.
void StoreTsunamiConditions(COrbeckDoc& doc, const CDataTsunamiSetting& settings,
                            const CTsunamiFaultArray* faults);

// After output settings, calculation conditions or the time step were
// confirmed: no results to show, display mode 0.
void ForgetResults(COrbeckDoc& doc);

void StoreTsunamiOutput(COrbeckDoc& doc, const CDataOutputSetting& output, int drawContent);
// The trigger-graph period goes back truncated to whole seconds.
void StoreLandslideOutput(COrbeckDoc& doc, const CDataOutputSetting& output, double period);

void StoreLandslideConditions(COrbeckDoc& doc, const CDataCalcCondition& calc,
                              const QuakeWaveSet& quake, const RuHistory& ru,
                              const RainHistory& rain, double gammaW, double waterLevel);

void StoreQuakeWaves(COrbeckDoc& doc, const QuakeWaveSet& quake);
void StoreOtherSettings(COrbeckDoc& doc, const CDataCalcCondition& calc, double ci, double cm);
void StoreTimeStep(COrbeckDoc& doc, const CDataTimeStep& step);

}  // namespace cond_open
