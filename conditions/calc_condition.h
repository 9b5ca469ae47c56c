// The calculation conditions of a case that are not stored per mesh: the
// analysis mode, the trigger of a landslide run, the pore-water-pressure
// and earthquake loadings with their time functions, strength reduction,
// thresholds, energy consumption and volume correction, and the writers of
// the run's input series (Ru.dat, K.dat, Rain.dat).
//
// Units: times in s, shear displacements in mm, lengths in m, speeds in
// m/s, seismic coefficients in g, frequencies in Hz, angles in radians.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/points.h"

namespace platform {
class Archive;
}
class RuHistory;
class RainHistory;
class QuakeWaveSet;

// What writing a run input series came to.
enum class SeriesWrite {
  Written,
  NotFinite,  // a value of the series is not a finite number
  Failed,     // the file could not be written
};

// The version under which Config.dat is written.
inline constexpr std::int32_t kConfigFileVersion = 20020161;

struct CDataCalcCondition {
  // 0 landslide, 1 landslide-tsunami, 2 tsunami.
  std::int32_t analysisMode = 1;
  // 1: initiation, motion and expansion simulation; 0: motion only.
  std::int32_t initiationRun = 0;
  std::int32_t porePressureOn = 0;
  std::int32_t quakeCase = 0;
  std::int32_t rainCase = 0;
  std::int32_t quakeWaterChoice = 0;
  std::int32_t normalWaterChoice = 0;
  std::int32_t submergenceOn = 0;
  double ruValue = 0.0;
  std::int32_t ruRampOn = 0;
  double ruMax = 0.0;
  double ruRampTime = 60.0;
  double ruDuration = 60.0;
  double ruStartTime = 0.0;
  // 0: ru from the function; 1: from the RuHistory table.
  std::int32_t ruFromTable = 0;
  std::int32_t quakeTaperOn = 0;
  double quakeTaperTime = 60.0;
  std::int32_t quakeRampCycles = 10;
  // 0 constant, 1 sine, 2 recorded waveform.
  std::int32_t quakeType = 0;
  double quakeDuration = 60.0;
  double quakeFrequency = 0.0;
  std::int32_t quakeCycles = 10;
  // Bit 1 horizontal, bit 2 vertical.
  std::int32_t quakeComponents = 2;
  double quakeStartTime = 0.0;
  double rainStartTime = 0.0;
  // 0: kx and ky entered; 1: kh and loadDirection.
  std::int32_t horizontalInput = 0;
  double kx = 0.0;
  double ky = 0.0;
  double kh = 0.0;
  double loadDirection = 0.0;
  double kv = 0.0;
  double kxMax = 0.0;
  double kyMax = 0.0;
  double kvMax = 0.0;
  double ewMultiplier = 0.0;
  double nsMultiplier = 0.0;
  double udMultiplier = 0.0;
  // Bit 1: reduction inside the source area; bit 4: outside it.
  std::int32_t strengthReduction = 0;
  double reductionStart = 1.0;
  double reductionEnd = 1000.0;
  double spareCoefficient1 = 1.1;
  double spareCoefficient2 = 1.2;
  double criticalHeightDrop = 0.1;
  std::int32_t quakeEarthPressureOn = 1;
  std::int32_t ridgeCrossingOn = 1;
  std::int32_t debrisFlowOn = 0;
  double fluxThreshold = 0.01;
  double minFlowDepth = 0.01;
  double minFlowSpeed = 0.01;
  double correctionSpeed = 0.01;
  double correctionVolumeRatio = 0.1;
  std::int32_t graphPeriodQuake = 10;
  std::int32_t graphPeriodRain = 10800;
  std::int32_t energyLossOn = 0;
  // Bit 1 by speed, bit 2 by thickness.
  std::int32_t energyLossTriggers = 0;
  double energyLossAlpha = 1.0;
  double energyLossSpeed = 50.0;
  double energyLossThickness = 100.0;

  void Reset() { *this = CDataCalcCondition(); }
  bool operator==(const CDataCalcCondition&) const = default;

  // The block of the enclosing file's version (nothing below 20020110).
  void Serialize(platform::Archive& ar, std::int32_t version);

  // Trigger-graph period of the active trigger case (0 for none).
  std::int32_t GetGraphPeriod() const;
  void SetGraphPeriod(std::int32_t seconds);

  // ru at simulation time t (table may be null).
  double GetPorePressureRatio(double t, const RuHistory* table) const;
  // Seismic coefficients (g) at simulation time t (waves may be null).
  Point3D GetSeismicAcceleration(double t, const QuakeWaveSet* waves) const;
  // How long the earthquake loading lasts after its start (s).
  double GetSeismicDuration(const QuakeWaveSet* waves) const;

  // Run input series. Nothing is written (nor left behind) when a value of
  // the series is not a finite number or the file could not be written;
  // WriteSeismicFile also fails on a step that is not positive.
  // `timeReached` is the simulation time the run reached, or kNoValue for
  // the whole loading.
  SeriesWrite WriteRuFile(const std::filesystem::path& path, const RuHistory& table,
                          double timeReached) const;
  SeriesWrite WriteSeismicFile(const std::filesystem::path& path, const QuakeWaveSet& waves,
                               double step, double timeReached) const;
  SeriesWrite WriteRainFile(const std::filesystem::path& path, const RainHistory& table,
                            double timeReached) const;
};

// Config.dat of a landslide result folder: int32 version 20020161, then the
// calculation-condition block. Saving replaces the file atomically
// (platform::FileError on failure).
void SaveConfigFile(const std::filesystem::path& path, const CDataCalcCondition& condition);
// Reads the block under the version the file gives. The record is changed
// only when the whole file was read; platform::ArchiveError otherwise
// (BadFormat for a version outside 20020105..20020161).
void LoadConfigFile(const std::filesystem::path& path, CDataCalcCondition& condition);
