/*
 * Reads or writes the time-step fields in version order; each version threshold ends the block
 * early, so older versions carry fewer fields.
 */
#include "conditions/time_step.h"

#include "platform/archive.h"

void CDataTimeStep::Serialize(platform::Archive& ar, std::int32_t v) {
  if (v < 20020110) return;
  ar.Io(firstTimeStep).Io(spareValue1).Io(maxTimeStep).Io(spareValue2).Io(constantTimeStep);
  ar.Io(stepsPerMesh);
  if (v < 20020115) return;
  ar.Io(reductionSteps);
  if (v < 20020118) return;
  ar.Io(useConstantStep);
  if (v < 20020128) return;
  ar.Io(spareInt1).Io(spareInt2);
}
