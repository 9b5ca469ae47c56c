/*
 * Resets, validates and stores the tsunami run settings. Serialize reads or writes the members in
 * one fixed stored order and adds each later group only once the file's version reaches its gate.
 * On loading it then repairs values that older writers left unusable and zeroes the reserved
 * members, so whatever was read into them is discarded.
 */
#include "tsunami/tsunami_setting.h"

#include "platform/archive.h"

// Assigning a default-constructed object gives every member its initializer again, including the
// reserved array and the strings.
void CDataTsunamiSetting::Reset() { *this = CDataTsunamiSetting(); }

bool CDataTsunamiSetting::IsValid() const {
  return cpuCores > 0 && calcTime != kNoValue && calcTime > 0.0 && timeStep != kNoValue &&
         timeStep > 0.0;
}

void CDataTsunamiSetting::Serialize(platform::Archive& ar, std::int32_t version) {
  auto& r = reservedReal;
  ar.Io(calcTime);
  ar.Io(timeStep);
  ar.Io(firstStep);
  ar.Io(lastStep);
  ar.Io(outputInterval);
  // Reserved slots go in the stored order, not index order; reordering any call here would shift
  // every later field of the file.
  ar.Io(r[35]);
  ar.Io(r[36]);
  ar.Io(r[37]);
  ar.Io(r[29]);
  ar.Io(r[25]);
  ar.Io(reservedFactor);
  ar.Io(r[41]);
  ar.Io(r[42]);
  ar.Io(r[43]);
  if (version >= 20020137) {
    // Both loops follow the stored layout as well; the index lists must keep this exact sequence.
    for (int m : {44, 45, 27, 28, 21, 24, 22, 23}) ar.Io(r[m]);
    ar.Io(reservedA);
    ar.Io(reservedB);
    for (int m : {30, 31, 32, 33}) ar.Io(r[m]);
  }
  ar.Io(recordedResultFolder);
  ar.Io(recordedSnapshotPrefix);
  ar.Io(resultFolder);
  ar.Io(manning);
  ar.Io(recordedSlidePrefix);
  ar.Io(landslideResultFolder);
  ar.Io(recordedDepthCheckFile);
  ar.Io(recordedNx);
  ar.Io(recordedNy);
  ar.Io(reservedCount);
  ar.Io(displayContent);

  // From here on the gates only rise: stop at the first one above the
  // file's version.
  [&] {
    if (version < 20020138) return;
    ar.Io(boundaryMode);
    ar.Io(r[47]);
    // A placeholder integer: 0 is written, and on reading the value is dropped.
    std::int32_t zero = 0;
    ar.Io(zero);
    if (version < 20020140) return;
    ar.Io(manningMap);
    ar.Io(reservedInt46);
    ar.Io(reservedInt34);
    ar.Io(openBottom);
    ar.Io(openTop);
    ar.Io(openLeft);
    ar.Io(openRight);
    if (version < 20020141) return;
    ar.Io(r[26]);
    if (version < 20020144) return;
    ar.Io(horizontalEffect);
    if (version < 20020145) return;
    ar.Io(cpuCores);
    ar.Io(reservedInt38);
    ar.Io(r[39]);
    ar.Io(r[40]);
    if (version < 20020159) return;
    ar.Io(chosenResultFolder);
    ar.Io(landslideCaseFile);
    if (version < 20020160) return;
    ar.Io(placementX);
    ar.Io(placementY);
  }();

  if (ar.IsLoading()) {
    // Files before this gate carry no chosen folder, so it starts as the result folder.
    if (version < 20020159) chosenResultFolder = resultFolder;
    if (reservedB < 0.0) reservedB = 0.0;
    // For example, a stored 0.0 or 0.0005 becomes 0.025, while 0.001 itself is kept.
    if (manning < 0.001) manning = 0.025;
    reservedReal.fill(0.0);
    reservedInt34 = reservedInt38 = reservedInt46 = 0;
  }
}
