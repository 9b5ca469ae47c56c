/*
 * Reads and writes the body of the .mvr exchange file. WriteData and ReadData walk the same block
 * order: format number, area, texture flag, three surfaces, mesh parameters, conditions, waveform,
 * pore pressure, rainfall and regions. The mesh-parameter and conditions blocks use one body for
 * both directions, chosen by the archive's direction. When loading, each count is checked against
 * the bytes left before any allocation, and ar.Check or Require stops a bad file partway through.
 * ReadData clears every field before it even checks the format number.
 */
#include "document/file_morvane_convert.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/messages.h"
#include "document/orbeck_doc.h"
#include "platform/archive.h"
#include "platform/number_format.h"

namespace {


// Counts are multiplied in size_t so that two int32 values cannot overflow the product. A negative
// count would wrap to a huge number, so callers check for it or clamp it to zero first.
std::size_t NodeCount(std::int32_t nx, std::int32_t ny) {
  return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
}

// When loading, the n x 8 bytes are required before the vector is sized, so a short file fails
// before anything is allocated. When storing, values must hold at least n entries.
void IoArray(platform::Archive& ar, std::vector<double>& values, std::size_t n) {
  if (ar.IsLoading()) {
    ar.Require(n * 8);
    values.assign(n, 0.0);
  }
  for (std::size_t k = 0; k < n; ++k) ar.Io(values[k]);
}

void IoColor(platform::Archive& ar, Point3D& c) { c.Serialize(ar); }

}  // namespace

// Block layout: int32 marker, int32 nx and ny, two cohesions, the friction mode, the water unit
// weight, then nine arrays of nx x ny doubles. A marker of 1 is always written; on load a 0 ends
// the block and leaves the parameters untouched.
void CFileMorvaneConvert::SerializeMeshParam(COrbeckDoc& doc, platform::Archive& ar) {
  CDataMeshParam& p = doc.m_Property.meshParam;
  std::int32_t marker = 1;
  ar.Io(marker);
  if (ar.IsLoading() && marker == 0) return;
  std::int32_t nx = p.nx, ny = p.ny;
  ar.Io(nx);
  ar.Io(ny);
  ar.Io(p.motionCohesion);
  ar.Io(p.innerCohesion);
  ar.Io(p.apparentFrictionMode);
  ar.Io(p.waterUnitWeight);
  // This is the order of the arrays in the file; lateralPressureRatio comes first.
  std::vector<double>* arrays[] = {&p.lateralPressureRatio, &p.internalFriction,
                                   &p.motionFriction,       &p.steadyShearResistance,
                                   &p.porePressureRate,     &p.peakFriction,
                                   &p.peakCohesion,         &p.unitWeight,
                                   &p.areaCode};
  if (ar.IsLoading()) {
    ar.Check(nx >= 0 && ny >= 0, "negative mesh-parameter size");
    // Nine arrays must fit in what is left before anything is allocated.
    ar.Check(NodeCount(nx, ny) <= ar.Remaining() / (9 * 8), "mesh-parameter size beyond the file");
    // The friction mode read above is replaced by 1.
    p.apparentFrictionMode = 1;
    p.Allocate(nx, ny);
    p.nx = nx;
    p.ny = ny;
    // An empty mesh has no arrays in the file, and on store the loop below writes none either, so
    // both directions stay in step.
    if (NodeCount(nx, ny) == 0) return;
  }
  const std::size_t n = NodeCount(nx, ny);
  for (std::vector<double>* a : arrays) {
    if (ar.IsStoring() && a->size() != n) {
      // An array that does not match the record's size is written as
      // zeros rather than read past its end.
      for (std::size_t k = 0; k < n; ++k) ar << 0.0;
      continue;
    }
    IoArray(ar, *a, n);
  }
}

// The time-step and calculation-condition records serialise themselves under the version given.
// The output settings follow field by field in a fixed order, then the six class thresholds, the
// six class colours and the extension colour, and last the reference height.
void CFileMorvaneConvert::SerializeConditions(COrbeckDoc& doc, platform::Archive& ar,
                                              std::int32_t version) {
  COrbeckProperty& prop = doc.m_Property;
  prop.timeStep.Serialize(ar, version);
  prop.calcCondition.Serialize(ar, version);
  CDataOutputSetting& o = prop.outputSetting;
  // The reset gives every output setting that the file does not carry its default value.
  if (ar.IsLoading()) o.Reset();
  ar.Io(o.stepLimit);
  ar.Io(o.outputInterval);
  ar.Io(o.itemThicknessValue);
  ar.Io(o.itemThicknessGraph);
  ar.Io(o.itemVelocityU);
  ar.Io(o.itemVelocityV);
  ar.Io(o.itemJpeg);
  ar.Io(o.itemAvi);
  ar.Io(o.itemVelocityUVBar);
  ar.Io(o.massDisplayMode);
  ar.Io(o.massMagnification);
  ar.Io(o.timeDisplayHours);
  ar.Io(o.commaSeparator);
  ar.Io(o.outputDigits);
  ar.Io(o.aviFrameRate);
  ar.Io(o.hideStaticMass);
  ar.Io(o.intervalByTime);
  ar.Io(o.firstOutputStep);
  ar.Io(o.lastOutputStep);
  ar.Io(o.umaxSamples);
  ar.Io(o.minSimulationTime);
  IoColor(ar, o.staticMassColor);
  ar.Io(o.staticSpeedLimit);
  ar.Io(o.clipApplicationArea);
  ar.Io(o.outputIntervalTime);
  ar.Io(o.controlPointForm);
  ar.Io(o.minTimeUnit);
  ar.Io(o.saveResults);
  ar.Io(o.noViewUpdateWhileSaving);
  ar.Io(o.resultWaitTime);
  for (double& t : o.classThresholds) ar.Io(t);
  for (Point3D& c : o.classColors) IoColor(ar, c);
  IoColor(ar, o.extensionAreaColor);
  if (ar.IsLoading()) {
    // A frame rate of zero or below becomes 10, and any nonzero hide flag becomes 1.
    if (o.aviFrameRate <= 0) o.aviFrameRate = 10;
    o.hideStaticMass = o.hideStaticMass != 0 ? 1 : 0;
  }
  ar.Io(prop.fieldDraw.referenceHeight);
}

void CFileMorvaneConvert::WriteData(COrbeckDoc& doc, platform::Archive& ar) {
  COrbeckProperty& prop = doc.m_Property;
  ar << kFormatNumber;
  // The area is taken from GetCalcArea, as a copy, rather than from the calcArea member that
  // ReadData fills.
  CDataCalcArea area = prop.GetCalcArea();
  area.Serialize(ar);
  ar << m_bHasTexture;
  // Negative counts are treated as zero, so n can never wrap.
  const std::size_t n = NodeCount(std::max(0, area.nx), std::max(0, area.ny));
  for (int s = 0; s < 3; ++s) {
    std::vector<double> values = doc.GetField(s).GetMeshValues();
    // A surface that is not on the area's node mesh is written as having
    // no values rather than read past its end.
    if (values.size() != n) values.assign(n, kNoValue);
    for (double v : values) ar << v;
  }
  SerializeMeshParam(doc, ar);
  SerializeConditions(doc, ar, kRecordVersion);

  QuakeWaveSet& waves = prop.quakeWaves;
  // Only the current waveform case is written, its index clamped into range. ReadData always puts
  // it back as case 0.
  QuakeWaveCase& c = waves.cases[std::clamp(waves.currentCase, 0, QuakeWaveSet::kCaseCount - 1)];
  ar << waves.timeOffset << c.maxEW << c.minEW << c.maxNS << c.minNS << c.maxUD << c.minUD;
  c.samples.Serialize(ar);

  ar << prop.ruHistory.start << prop.ruHistory.timeStepFactor << prop.ruHistory.speedLimit;
  prop.ruHistory.samples.Serialize(ar);
  ar << prop.rainHistory.start;
  prop.rainHistory.samples.Serialize(ar);

  ar << prop.polyAreas.GetCount() << prop.polyAreas.GetCurrentIndex();
  for (std::int32_t k = 0; k < prop.polyAreas.GetCount(); ++k)
    prop.polyAreas.GetAt(k).outline.Serialize(ar);
}

// Returns 1 when the body is read and 0 when the format number is wrong. Any other fault raises
// from the archive with the document partly read.
std::int32_t CFileMorvaneConvert::ReadData(COrbeckDoc& doc, platform::Archive& ar) {
  for (int k = 0; k < COrbeckDoc::kFieldCount; ++k) {
    doc.GetField(k).SetDefaultHeightPalette(0);
    doc.GetField(k).Clear();
  }
  std::int32_t format = 0;
  ar >> format;
  if (format != kFormatNumber) {
    ShowDocumentWarning(LoadMessageText(1003, 0) + "\n\n" +
                        platform::Format("DATA IN = %d , MAX VER = %d",
                                         static_cast<std::int64_t>(format) - 1, 0));
    return 0;
  }
  COrbeckProperty& prop = doc.m_Property;
  prop.calcArea.Serialize(ar);
  ar >> m_bHasTexture;
  const CDataCalcArea& area = prop.calcArea;
  ar.Check(area.nx >= 0 && area.ny >= 0, "negative node count");
  const std::size_t n = NodeCount(area.nx, area.ny);
  // Three surfaces of 8-byte values must fit in the bytes that remain.
  ar.Check(n <= ar.Remaining() / (3 * 8), "surfaces beyond the end of the file");
  std::vector<double> values;
  for (int s = 0; s < 3; ++s) {
    IoArray(ar, values, n);
    CField& f = doc.GetField(s);
    f.SetProperty(&prop);
    bool inRange = true;
    // A single value beyond kMaxMeshValue, or an empty mesh, leaves the field cleared, with no
    // mesh.
    for (double v : values) inRange = inRange && std::fabs(v) <= CField::kMaxMeshValue;
    if (inRange && n > 0) f.SetMeshValues(values.data());
  }
  SerializeMeshParam(doc, ar);
  SerializeConditions(doc, ar, kRecordVersion);

  QuakeWaveSet& waves = prop.quakeWaves;
  ar >> waves.timeOffset;
  QuakeWaveCase& c = waves.cases[0];
  c.Clear();
  ar >> c.maxEW >> c.minEW >> c.maxNS >> c.minNS >> c.maxUD >> c.minUD;
  c.samples.Serialize(ar);
  waves.currentCase = 0;

  ar >> prop.ruHistory.start >> prop.ruHistory.timeStepFactor >> prop.ruHistory.speedLimit;
  prop.ruHistory.samples.Serialize(ar);
  ar >> prop.rainHistory.start;
  prop.rainHistory.samples.Serialize(ar);

  const std::int32_t count = ar.ReadCount(4, INT32_MAX, "region count");
  prop.polyAreas.RemoveAll();
  std::int32_t current = 0;
  ar >> current;
  // The current index is set before the regions are added.
  prop.polyAreas.SetCurrentIndex(current);
  for (std::int32_t k = 0; k < count; ++k) {
    CPolyArea& a = prop.polyAreas.AddNew();
    a.outline.Serialize(ar);
    // The cached inside nodes are not in the file, so each region is marked stale to have them
    // computed again.
    a.cacheStale = true;
    a.insideNodes.RemoveAll();
  }
  // Runs once after all the regions are in place.
  prop.UpdatePlaneAreaFlags();
  return 1;
}
