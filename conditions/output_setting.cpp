/*
 * Serializes the output settings in this order: a fixed head, then a number of item flags that
 * depends on the version, then a chain of version gates that stops at the first one failed. The
 * class colours and extension colour come last, under their own gates. A load resets first, so
 * fields an old version lacks keep their defaults, and then converts older values. GetValueClass
 * maps a value onto the six class lower bounds.
 */
#include "conditions/output_setting.h"

#include "platform/archive.h"

std::int32_t CDataOutputSetting::GetValueClass(double value) const {
  // This scans from the top class down and returns the first class whose lower bound the value
  // reaches. With the default bounds, 45 gives 2, 100 gives 5 and -1 gives -1. NaN fails every
  // comparison.
  for (std::int32_t c = 5; c >= 0; --c)
    if (value >= classThresholds[static_cast<std::size_t>(c)]) return c;
  return -1;
}

bool CDataOutputSetting::HasOutputItem() const {
  return itemThicknessValue != 0 || itemThicknessGraph != 0 || itemVelocityU != 0 ||
         itemVelocityV != 0 || itemJpeg != 0 || itemAvi != 0 || itemVelocityUVBar != 0;
}

void CDataOutputSetting::Serialize(platform::Archive& ar, std::int32_t v) {
  const bool load = ar.IsLoading();
  if (load) Reset();

  ar.Io(stepLimit).Io(outputInterval);
  ar.Io(outputFolder);
  // Version 20020105 reads 5 flags (through itemJpeg), 20020110 reads 6 and 20020123 or later
  // reads all 7.
  const int items = v < 20020104 ? 4 : v < 20020106 ? 5 : v < 20020123 ? 6 : 7;
  std::int32_t* itemFields[7] = {&itemThicknessValue, &itemThicknessGraph, &itemVelocityU,
                                 &itemVelocityV,      &itemJpeg,           &itemAvi,
                                 &itemVelocityUVBar};
  for (int k = 0; k < items; ++k) ar.Io(*itemFields[k]);

  // Items 4 to 13 stop at the first gate that fails.
  [&] {
    if (v < 20020104) return;
    ar.Io(massDisplayMode).Io(massMagnification);
    if (v < 20020108) return;
    ar.Io(timeDisplayHours).Io(commaSeparator).Io(outputDigits);
    if (v < 20020110) return;
    ar.Io(aviFrameRate).Io(hideStaticMass).Io(intervalByTime).Io(firstOutputStep);
    ar.Io(lastOutputStep).Io(comment);
    if (v < 20020111) return;
    ar.Io(umaxSamples).Io(minSimulationTime);
    if (v < 20020122) return;
    staticMassColor.Serialize(ar);
    ar.Io(staticSpeedLimit);
    if (v < 20020124) return;
    ar.Io(clipApplicationArea);
    if (v < 20020134) return;
    ar.Io(outputIntervalTime).Io(controlPointForm).Io(minTimeUnit);
    if (v < 20020148) return;
    ar.Io(saveResults).Io(noViewUpdateWhileSaving).Io(resultFolder).Io(resultWaitTime);
    if (v < 20020158) return;
    ar.Io(saveFolderText);
    if (v < 20020161) return;
    for (auto& t : classThresholds) ar.Io(t);
  }();

  if (load) {
    // Any nonzero value becomes 1.
    if (hideStaticMass != 0) hideStaticMass = 1;
    if (v < 20020158) saveFolderText = resultFolder;
    // The interval time is derived from the step interval: the default 10 gives 0.01. Versions
    // 20020108 to 20020133 hold the three format fields, but they are zeroed here.
    if (v < 20020134) {
      outputIntervalTime = outputInterval / 1000.0;
      timeDisplayHours = commaSeparator = outputDigits = 0;
    }
    if (v < 20020110)  // widened: a damaged file may hold the largest number
      massDisplayMode = static_cast<std::int32_t>((std::int64_t{massDisplayMode} + 1) % 2);
    // A rate below 1 falls back to 10.
    if (aviFrameRate < 1) aviFrameRate = 10;
  }

  if (v >= 20020110)
    for (auto& c : classColors) c.Serialize(ar);
  if (v >= 20020112) extensionAreaColor.Serialize(ar);
}
