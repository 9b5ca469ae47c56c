/*
 * Tests the calculation-condition block, Config.dat and the run input series. Store and Load drive
 * Serialize directly, so block sizes, byte offsets and the version gates can be checked against
 * values computed from the field order, and fixture files of every version confirm which fields
 * each one carries. The loading-function tests trace the time functions at chosen instants, and
 * the series tests compare the exact text of Ru.dat, K.dat and Rain.dat, including refusal of
 * values that are not finite and of unwritable paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <unistd.h>

#include "conditions/calc_condition.h"
#include "model/quake_wave.h"
#include "model/time_history.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "conditions/test_fixtures.h"
#include "platform/test_temp_dir.h"

namespace {

using conditions_testing::Fixture;

// Serialize is not const, so a copy is stored.
std::vector<std::uint8_t> Store(const CDataCalcCondition& c, std::int32_t v) {
  platform::Archive ar;
  CDataCalcCondition copy = c;
  copy.Serialize(ar, v);
  return ar.Bytes();
}

// Loading over `start` lets a test see which fields a version leaves untouched.
CDataCalcCondition Load(const std::vector<std::uint8_t>& bytes, std::int32_t v,
                        CDataCalcCondition start = {}) {
  platform::Archive ar(bytes);
  start.Serialize(ar, v);
  // Each load must consume the whole buffer, so a gate that reads more or less than it writes
  // fails here.
  EXPECT_EQ(ar.Remaining(), 0u);
  return start;
}

// ---------------------------------------------------------------- block

std::size_t BlockSize(std::int32_t version) { return Store(CDataCalcCondition(), version).size(); }

// 20020110 holds 132 bytes; 20020152 adds 12 because the 4-byte packed flags give way to the
// 8-byte rainStartTime and two int32 flags, and 20020153 adds the two int32 choices.
TEST(CalcConditionBlock, SizeChangesAtTheGates) {
  const struct {
    std::int32_t version;
    std::size_t size;
  } cases[] = {{20020109, 0},   {20020110, 132}, {20020111, 132}, {20020127, 304},
               {20020128, 308}, {20020151, 344}, {20020152, 356}, {20020153, 364},
               {20020161, 364}};
  for (const auto& c : cases) {
    EXPECT_EQ(BlockSize(c.version), c.size) << c.version;
    // The independently built Config.dat fixture holds the version and the block.
    const auto bytes = platform::ReadWholeFile(Fixture("config_" + std::to_string(c.version) + ".bin"));
    // Each fixture is the 4-byte version followed by the block.
    EXPECT_EQ(bytes.size(), 4 + c.size) << c.version;
  }
}

TEST(CalcConditionBlock, ResetRecordRoundTripsExceptTheFixedUpFields) {
  CDataCalcCondition reset;
  const auto bytes = Store(reset, 20020161);
  ASSERT_EQ(bytes.size(), 364u);
  CDataCalcCondition loaded = Load(bytes, 20020161);
  // Strength reduction comes back as 5 whatever was stored; with it reset the rest round-trips.
  EXPECT_EQ(loaded.strengthReduction, 5);
  loaded.strengthReduction = 0;
  EXPECT_EQ(loaded, reset);
  // minFlowDepth is not in the block, so it keeps its default.
  EXPECT_EQ(loaded.minFlowDepth, 0.01);
}

TEST(CalcConditionBlock, Version20020109TouchesNothing) {
  platform::Archive ar(std::vector<std::uint8_t>{1, 2, 3, 4});
  CDataCalcCondition c;
  c.Serialize(ar, 20020109);
  // Below 20020110 the archive position stays at 0 and nothing in the record changes.
  EXPECT_EQ(ar.Position(), 0u);
  EXPECT_EQ(c, CDataCalcCondition());
}

TEST(CalcConditionBlock, PackedTriggerFlagsOfOldBlocks) {
  CDataCalcCondition c;
  c.porePressureOn = 1;
  c.quakeCase = 1;
  c.rainStartTime = 77.0;
  auto bytes = Store(c, 20020151);
  ASSERT_EQ(bytes.size(), 344u);
  // Offset 40 holds the packed flags.
  EXPECT_EQ(bytes[40], 3);
  CDataCalcCondition start;
  start.rainStartTime = 12.0;
  start.normalWaterChoice = 1;
  const CDataCalcCondition loaded = Load(bytes, 20020151, start);
  EXPECT_EQ(loaded.porePressureOn, 1);
  EXPECT_EQ(loaded.quakeCase, 1);
  EXPECT_EQ(loaded.quakeWaterChoice, 1);
  EXPECT_EQ(loaded.normalWaterChoice, 0);
  // The packed layout has no rain start, so the value of `start` survives.
  EXPECT_EQ(loaded.rainStartTime, 12.0);
}

TEST(CalcConditionBlock, FixUpsAfterLoading) {
  CDataCalcCondition c;
  c.rainCase = 7;
  c.quakeComponents = 3;
  c.ruFromTable = 1;
  c.analysisMode = 0;
  c.debrisFlowOn = 1;
  c.strengthReduction = 1;

  // Round trip at one version, so each fix-up is seen where its gate lies.
  auto at = [&](std::int32_t v) { return Load(Store(c, v), v); };
  EXPECT_EQ(at(20020161).rainCase, 1);
  EXPECT_EQ(at(20020161).analysisMode, 1);
  EXPECT_EQ(at(20020161).strengthReduction, 5);
  EXPECT_EQ(at(20020161).debrisFlowOn, 0);
  // Before 20020123 the components are forced to 2; from 20020123 the stored 3 stays.
  EXPECT_EQ(at(20020122).quakeComponents, 2);
  EXPECT_EQ(at(20020123).quakeComponents, 3);
  // Before 20020134 the table mode is cleared.
  EXPECT_EQ(at(20020133).ruFromTable, 0);
  EXPECT_EQ(at(20020134).ruFromTable, 1);

  // In a 20020134 block the mode is not stored and keeps its prior value.
  CDataCalcCondition prior;
  prior.analysisMode = 0;
  // 20020134 lies below the 20020135 mode gate, so the prior 0 is neither overwritten nor raised
  // to 1.
  EXPECT_EQ(Load(Store(c, 20020134), 20020134, prior).analysisMode, 0);

  // Version 20020152 takes the earthquake choice from the pore-pressure flag.
  CDataCalcCondition choices;
  choices.porePressureOn = 1;
  choices.normalWaterChoice = 1;
  // The start value 1 of normalWaterChoice is overridden by the 20020152 fix-up.
  const CDataCalcCondition v152 = Load(Store(choices, 20020152), 20020152, choices);
  EXPECT_EQ(v152.quakeWaterChoice, 1);
  EXPECT_EQ(v152.normalWaterChoice, 0);
}

TEST(CalcConditionBlock, LegacyCoefficientOfOldBlocks) {
  CDataCalcCondition c;
  auto bytes = Store(c, 20020124);
  // The legacy coefficient lies at offset 104 - 20 in the packed layout.
  const double legacy = 0.15;
  // Writes the legacy coefficient straight into the stored bytes, since saving always puts 0.0
  // there.
  std::memcpy(bytes.data() + 84, &legacy, sizeof legacy);
  CDataCalcCondition start;
  start.ky = 0.7;
  const CDataCalcCondition loaded = Load(bytes, 20020124, start);
  EXPECT_EQ(loaded.kx, 0.15);
  EXPECT_EQ(loaded.kh, 0.15);
  EXPECT_EQ(loaded.kv, 0.15);
  EXPECT_EQ(loaded.kxMax, 0.15);
  // ky is not among the fields spread from the legacy coefficient.
  EXPECT_EQ(loaded.ky, 0.7);
}

TEST(CalcConditionBlock, Store20020127EndsWithSubmergenceGateMissing) {
  CDataCalcCondition c;
  c.submergenceOn = 1;
  c.udMultiplier = 2.5;
  const auto bytes = Store(c, 20020127);
  ASSERT_EQ(bytes.size(), 304u);
  double last;
  // In a 20020127 block the last 8 bytes are udMultiplier; submergenceOn waits for 20020128.
  std::memcpy(&last, bytes.data() + 296, sizeof last);
  EXPECT_EQ(last, 2.5);
}

TEST(CalcConditionBlock, ShortBlockRaisesEndOfArchive) {
  auto bytes = Store(CDataCalcCondition(), 20020161);
  // Cut to 200 of 364 bytes, so reading runs out part way through the block.
  bytes.resize(200);
  platform::Archive ar(bytes);
  CDataCalcCondition c;
  EXPECT_THROW(c.Serialize(ar, 20020161), platform::EndOfArchive);
}

TEST(CalcConditionBlock, GraphPeriodFollowsTheActiveCase) {
  CDataCalcCondition c;
  // With neither case active the period is 0 and setting it changes nothing.
  EXPECT_EQ(c.GetGraphPeriod(), 0);
  c.SetGraphPeriod(99);
  EXPECT_EQ(c.graphPeriodQuake, 10);
  EXPECT_EQ(c.graphPeriodRain, 10800);
  c.rainCase = 1;
  EXPECT_EQ(c.GetGraphPeriod(), 10800);
  c.quakeCase = 1;
  // The earthquake case wins once both cases are on.
  EXPECT_EQ(c.GetGraphPeriod(), 10);
  c.SetGraphPeriod(30);
  EXPECT_EQ(c.graphPeriodQuake, 30);
}

// ------------------------------------------------------------ Config.dat

class ConfigFile : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder.
  platform::testing_support::TempDir m_scratch{"config"};
  const std::filesystem::path m_dir = m_scratch.path();
};

TEST_F(ConfigFile, WritesVersionAndBlockAndReadsItBack) {
  CDataCalcCondition c;
  c.quakeType = 2;
  c.kxMax = 0.3;
  c.graphPeriodRain = 600;
  c.strengthReduction = 5;
  SaveConfigFile(m_dir / "Config.dat", c);
  const auto bytes = platform::ReadWholeFile(m_dir / "Config.dat");
  // 4 bytes of version plus the 364-byte block.
  ASSERT_EQ(bytes.size(), 368u);
  std::int32_t version;
  std::memcpy(&version, bytes.data(), 4);
  EXPECT_EQ(version, 20020161);
  CDataCalcCondition loaded;
  LoadConfigFile(m_dir / "Config.dat", loaded);
  // strengthReduction is set to 5 beforehand so the forced value matches.
  EXPECT_EQ(loaded, c);
}

TEST_F(ConfigFile, ReadsEveryVersionOfTheFixtures) {
  for (std::int32_t v = 20020105; v <= 20020161; ++v) {
    CDataCalcCondition loaded;
    ASSERT_NO_THROW(LoadConfigFile(Fixture("config_" + std::to_string(v) + ".bin"), loaded)) << v;
    if (v < 20020110) {
      // Versions below 20020110 carry no block, so the record stays at its defaults.
      EXPECT_EQ(loaded, CDataCalcCondition()) << v;
      continue;
    }
    EXPECT_EQ(loaded.quakeDuration, 30.0) << v;
    EXPECT_EQ(loaded.spareCoefficient2, 1.4) << v;
    // Each fixture value appears only from the version that first stores its field; before that
    // the default stays.
    EXPECT_EQ(loaded.ruMax, v >= 20020114 ? 0.8 : 0.0) << v;
    EXPECT_EQ(loaded.quakeStartTime, v >= 20020124 ? 5.0 : 0.0) << v;
    EXPECT_EQ(loaded.udMultiplier, v >= 20020126 ? 1.3 : 0.0) << v;
    EXPECT_EQ(loaded.correctionVolumeRatio, v >= 20020150 ? 0.2 : 0.1) << v;
    EXPECT_EQ(loaded.graphPeriodQuake, v >= 20020151 ? 20 : 10) << v;
  }
}

TEST_F(ConfigFile, BadFilesLeaveTheRecordAlone) {
  CDataCalcCondition c;
  c.kx = 0.42;
  // Unknown version.
  platform::WriteFileAtomically(m_dir / "future.dat", std::string("\x01\x02\x03\x04", 4));
  EXPECT_THROW(LoadConfigFile(m_dir / "future.dat", c), platform::BadFormat);
  // Truncated block.
  auto bytes = platform::ReadWholeFile(Fixture("config_20020161.bin"));
  bytes.resize(100);
  platform::WriteFileAtomically(m_dir / "short.dat", bytes);
  EXPECT_THROW(LoadConfigFile(m_dir / "short.dat", c), platform::EndOfArchive);
  EXPECT_THROW(LoadConfigFile(m_dir / "missing.dat", c), platform::FileError);
  // None of the three failures changed the record.
  EXPECT_EQ(c.kx, 0.42);
}

// ----------------------------------------------------- loading functions

TEST(PorePressureRatio, RampFunction) {
  CDataCalcCondition c;
  c.ruStartTime = 10;
  c.ruDuration = 60;
  c.ruRampOn = 1;
  c.ruValue = 0.2;
  c.ruMax = 0.8;
  c.ruRampTime = 20;
  const struct {
    double t, ru;
  } cases[] = {{5, 0.0}, {10, 0.2}, {20, 0.5}, {30, 0.8}, {70, 0.8}, {70.5, 0.0}};
  for (const auto& k : cases) EXPECT_DOUBLE_EQ(c.GetPorePressureRatio(k.t, nullptr), k.ru) << k.t;

  c.ruRampOn = 0;
  c.ruValue = 0.4;
  EXPECT_EQ(c.GetPorePressureRatio(9.9, nullptr), 0.0);
  EXPECT_EQ(c.GetPorePressureRatio(10, nullptr), 0.4);
  EXPECT_EQ(c.GetPorePressureRatio(70, nullptr), 0.4);
  EXPECT_EQ(c.GetPorePressureRatio(70.1, nullptr), 0.0);

  // A ramp of length 0 gives a finite value at its first instant.
  c.ruRampOn = 1;
  c.ruRampTime = 0.0;
  // The zero-length ramp guard returns ruMax rather than dividing by zero.
  EXPECT_TRUE(std::isfinite(c.GetPorePressureRatio(10, nullptr)));
}

TEST(PorePressureRatio, TableModeIgnoresTheDuration) {
  CDataCalcCondition c;
  c.ruFromTable = 1;
  c.ruDuration = 1;
  // With no table, table mode gives 0 even inside the 1-s duration.
  EXPECT_EQ(c.GetPorePressureRatio(50, nullptr), 0.0);
  RuHistory table;
  table.start = 100;
  table.samples.Add(0, 0.2);
  table.samples.Add(600, 0.8);
  // With the table starting at 100, t = 400 lies half way between the rows, giving 0.5.
  EXPECT_DOUBLE_EQ(c.GetPorePressureRatio(400, &table), 0.5);
  EXPECT_EQ(c.GetPorePressureRatio(99, &table), 0.0);
  EXPECT_EQ(c.GetPorePressureRatio(701, &table), 0.0);
  // A table whose rows give no segment yields the no-value, which becomes 0.
  RuHistory broken;
  broken.samples.Add(0, 0.2);
  // Two rows at the same time give no segment to interpolate.
  broken.samples.Add(0, 0.3);
  EXPECT_EQ(c.GetPorePressureRatio(0, &broken), 0.0);
}

void ExpectPoint(const Point3D& p, double x, double y, double z, const char* what) {
  // The tolerance of 1e-12 absorbs rounding in the taper weights.
  EXPECT_NEAR(p.x, x, 1e-12) << what;
  EXPECT_NEAR(p.y, y, 1e-12) << what;
  EXPECT_NEAR(p.z, z, 1e-12) << what;
}

TEST(SeismicAcceleration, ConstantWithTaper) {
  CDataCalcCondition c;
  c.kx = 0.2;
  c.kv = 0.1;
  c.quakeDuration = 60;
  c.quakeTaperOn = 1;
  c.quakeTaperTime = 10;
  // Rise of 10 s: d = 5 has weight 0.5, halving kx and kv.
  ExpectPoint(c.GetSeismicAcceleration(5, nullptr), 0.1, 0, 0.05, "rise");
  ExpectPoint(c.GetSeismicAcceleration(30, nullptr), 0.2, 0, 0.1, "full");
  // The fall starts at m = 50, so d = 55 has weight 0.5; at d = 60 the weight reaches 0.
  ExpectPoint(c.GetSeismicAcceleration(55, nullptr), 0.1, 0, 0.05, "fall");
  ExpectPoint(c.GetSeismicAcceleration(60, nullptr), 0, 0, 0, "end");
  ExpectPoint(c.GetSeismicAcceleration(61, nullptr), 0, 0, 0, "after");
  EXPECT_EQ(c.GetSeismicDuration(nullptr), 60.0);

  c.quakeTaperTime = 40;
  // With taper 40, m = 40 and d = 40 is at the end of the rise, weight 1.
  ExpectPoint(c.GetSeismicAcceleration(40, nullptr), 0.2, 0, 0.1, "m = 40");
  ExpectPoint(c.GetSeismicAcceleration(50, nullptr), 0.1, 0, 0.05, "half way down");

  c.quakeStartTime = 100;
  ExpectPoint(c.GetSeismicAcceleration(99, nullptr), 0, 0, 0, "before the start");

  c.quakeStartTime = 0;
  c.quakeTaperTime = 0;
  const Point3D atStart = c.GetSeismicAcceleration(0, nullptr);
  // A zero taper time hits the zero-rise guard instead of dividing by zero.
  EXPECT_TRUE(std::isfinite(atStart.x) && std::isfinite(atStart.z));
}

TEST(SeismicAcceleration, SineWithAndWithoutTaper) {
  CDataCalcCondition c;
  c.quakeType = 1;
  c.quakeFrequency = 2;
  c.quakeCycles = 10;
  c.kx = 0.3;
  // At 2 Hz, d = 0.125 gives sin(pi / 2) = 1 and d = 0.25 gives sin(pi) = 0.
  EXPECT_NEAR(c.GetSeismicAcceleration(0.125, nullptr).x, 0.3, 1e-12);
  EXPECT_NEAR(c.GetSeismicAcceleration(0.25, nullptr).x, 0.0, 1e-12);
  // 10 cycles at 2 Hz end at 5 s.
  ExpectPoint(c.GetSeismicAcceleration(5.1, nullptr), 0, 0, 0, "after");
  EXPECT_EQ(c.GetSeismicDuration(nullptr), 5.0);

  // Taper: rise over 2 cycles (1 s), fall over the last second.
  c.quakeTaperOn = 1;
  c.quakeRampCycles = 2;
  // Rise of 2 cycles at 2 Hz is 1 s, so d = 0.125 has weight 0.125.
  EXPECT_NEAR(c.GetSeismicAcceleration(0.125, nullptr).x, 0.3 * 0.125 * 1.0, 1e-12);
  EXPECT_NEAR(c.GetSeismicAcceleration(2.125, nullptr).x, 0.3, 1e-12);
  // m = max(4, 1) = 4; d = 4.625 falls to (5 - 4.625) / 1 = 0.375 with the sine at 1.
  EXPECT_NEAR(c.GetSeismicAcceleration(4.625, nullptr).x, 0.3 * 0.375, 1e-12);

  c.quakeFrequency = 0;
  // A frequency of 0 gives the constant vector even 1000 s in, with a duration of 0.
  ExpectPoint(c.GetSeismicAcceleration(1000, nullptr), 0.3, 0, 0, "f = 0");
  EXPECT_EQ(c.GetSeismicDuration(nullptr), 0.0);
}

TEST(SeismicAcceleration, WaveformAndOtherTypes) {
  CDataCalcCondition c;
  c.quakeType = 2;
  // Without a wave set the waveform mode gives zero.
  ExpectPoint(c.GetSeismicAcceleration(1, nullptr), 0, 0, 0, "no set");
  EXPECT_EQ(c.GetSeismicDuration(nullptr), 0.0);

  QuakeWaveSet waves;
  QuakeWaveCase& w = waves.cases[0];
  w.samples.AddSample(0, 0, 0, 0);
  w.samples.AddSample(1, 100, -50, 20);
  w.samples.AddSample(2, -200, 0, 0);
  w.maxEW = 100; w.maxNS = 0; w.maxUD = 20;
  w.minEW = -200; w.minNS = -50; w.minUD = 0;
  waves.timeOffset = 10;
  c.quakeStartTime = 10;
  c.kxMax = 0.2;
  c.kyMax = 0.1;
  c.kvMax = 0.05;
  ExpectPoint(c.GetSeismicAcceleration(10.5, &waves), 0.05, -0.05, 0.025, "waveform");
  // The duration is the set's end time minus its offset of 10.
  EXPECT_EQ(c.GetSeismicDuration(&waves), 2.0);

  c.quakeType = 5;
  // An unknown type falls to the default branch: zero loading and duration.
  ExpectPoint(c.GetSeismicAcceleration(10.5, &waves), 0, 0, 0, "unknown type");
  EXPECT_EQ(c.GetSeismicDuration(&waves), 0.0);
}

// ----------------------------------------------------- run input series

class SeriesFiles : public ConfigFile {
 protected:
  std::string Read(const char* name) {
    const auto bytes = platform::ReadWholeFile(m_dir / name);
    // Compares the file bytes as text, line ends included.
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Ru(const char* t, const char* ru) { return std::string(t) + ru + "\r\n"; }
};

TEST_F(SeriesFiles, ZeroLinesWithoutAnInitiationRun) {
  const CDataCalcCondition c;
  ASSERT_EQ(c.WriteRuFile(m_dir / "Ru.dat", RuHistory(), kNoValue), SeriesWrite::Written);
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", QuakeWaveSet(), 0.02, kNoValue), SeriesWrite::Written);
  ASSERT_EQ(c.WriteRainFile(m_dir / "Rain.dat", RainHistory(), kNoValue), SeriesWrite::Written);
  // The defaults have no initiation run, so each file holds one zero line; only K.dat's lacks the
  // line end.
  EXPECT_EQ(Read("Ru.dat"), "       0.000 0.0000\r\n");
  EXPECT_EQ(Read("K.dat"), "       0.000      0.0000      0.0000      0.0000");
  EXPECT_EQ(Read("Rain.dat"), "         0.0    0.0\r\n");
}

TEST_F(SeriesFiles, RuFunctionBreakPoints) {
  CDataCalcCondition c;
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.ruStartTime = 10;
  c.ruDuration = 60;
  c.ruRampOn = 1;
  c.ruValue = 0.2;
  c.ruMax = 0.8;
  c.ruRampTime = 20;
  ASSERT_EQ(c.WriteRuFile(m_dir / "Ru.dat", RuHistory(), kNoValue), SeriesWrite::Written);
  // Rows at 0, the start, the ramp end at 10 + 20 and the end at 10 + 60.
  EXPECT_EQ(Read("Ru.dat"), "       0.000 0.0000\r\n"
                            "      10.000 0.2000\r\n"
                            "      30.000 0.8000\r\n"
                            "      70.000 0.8000\r\n");
  // A ramp as long as the duration writes no ramp-end row, and a start of 0 no start row.
  c.ruRampTime = 60;
  c.ruStartTime = 0;
  ASSERT_EQ(c.WriteRuFile(m_dir / "Ru.dat", RuHistory(), kNoValue), SeriesWrite::Written);
  EXPECT_EQ(Read("Ru.dat"), "       0.000 0.2000\r\n"
                            "      60.000 0.8000\r\n");
}

TEST_F(SeriesFiles, RuTableRows) {
  CDataCalcCondition c;
  c.initiationRun = 1;
  c.porePressureOn = 1;
  c.ruFromTable = 1;
  RuHistory table;
  ASSERT_EQ(c.WriteRuFile(m_dir / "Ru.dat", table, kNoValue), SeriesWrite::Written);
  // An empty table with no start writes nothing at all.
  EXPECT_EQ(Read("Ru.dat"), "");
  c.ruStartTime = 300;
  table.samples.Add(0, 0.1);
  table.samples.Add(600, 0.5);
  ASSERT_EQ(c.WriteRuFile(m_dir / "Ru.dat", table, kNoValue), SeriesWrite::Written);
  // Start 300: a zero row first, then the rows shifted by 300.
  EXPECT_EQ(Read("Ru.dat"), "       0.000 0.0000\r\n"
                            "     300.000 0.1000\r\n"
                            "     900.000 0.5000\r\n");
}

int CountLines(const std::string& text) {
  int n = 0;
  // Counts line ends, so the unterminated zero line of K.dat counts as 0.
  for (char ch : text) n += ch == '\n';
  return n;
}

TEST_F(SeriesFiles, KDatSamplesTheLoadingAtItsStep) {
  CDataCalcCondition c;
  c.initiationRun = 1;
  c.quakeCase = 1;
  c.quakeComponents = 3;
  c.kx = 0.2;
  c.kv = 0.1;
  c.quakeDuration = 0.1;
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", QuakeWaveSet(), 0.02, kNoValue), SeriesWrite::Written);
  std::string k = Read("K.dat");
  EXPECT_EQ(CountLines(k), 6);
  // 0.1 s at 0.02 s gives rows at 0 to 0.1, six in all; each row is 48 characters plus CRLF.
  EXPECT_EQ(k.substr(k.size() - 50), "       0.100      0.2000      0.0000      0.1000\r\n");

  // 60 s at 0.02 s: 3001 lines; a run stopped at 30 s ends there.
  c.quakeDuration = 60;
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", QuakeWaveSet(), 0.02, kNoValue), SeriesWrite::Written);
  EXPECT_EQ(CountLines(Read("K.dat")), 3001);
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", QuakeWaveSet(), 0.02, 30.0), SeriesWrite::Written);
  k = Read("K.dat");
  // Stopping at 30 s keeps 30 / 0.02 + 1 = 1501 rows.
  EXPECT_EQ(CountLines(k), 1501);
  EXPECT_EQ(k.substr(k.size() - 50, 12), "      30.000");

  // Vertical only masks x and y.
  c.quakeComponents = 2;
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", QuakeWaveSet(), 0.02, 0.0), SeriesWrite::Written);
  // A time reached of 0 keeps only the row at 0.
  EXPECT_EQ(Read("K.dat"), "       0.000      0.0000      0.0000      0.1000\r\n");

  // A step that does not advance is refused.
  EXPECT_EQ(c.WriteSeismicFile(m_dir / "K0.dat", QuakeWaveSet(), 0.0, kNoValue), SeriesWrite::Failed);
  EXPECT_EQ(c.WriteSeismicFile(m_dir / "K0.dat", QuakeWaveSet(), -0.02, kNoValue), SeriesWrite::Failed);
  // Both refused steps return before any file is written.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "K0.dat"));

  // A rain case writes the zero line.
  c.rainCase = 1;
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", QuakeWaveSet(), 0.02, kNoValue), SeriesWrite::Written);
  // A rain case writes K.dat's zero line, which has no line end.
  EXPECT_EQ(CountLines(Read("K.dat")), 0);
}

TEST_F(SeriesFiles, KDatOfAWaveformIsUnmaskedAndStartsAtItsStartTime) {
  CDataCalcCondition c;
  c.initiationRun = 1;
  c.quakeCase = 1;
  c.quakeType = 2;
  c.quakeComponents = 2;
  c.quakeStartTime = 5;
  c.ewMultiplier = 2.0;
  c.nsMultiplier = 1.0;
  c.udMultiplier = 1.0;
  QuakeWaveSet waves;
  for (int k = 0; k < 5; ++k) waves.cases[0].samples.AddSample(0.01 * k, 98.0, 49.0, -9.8);
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", waves, 0.02, 5.025), SeriesWrite::Written);
  // Zero rows at 0 and 5, then 98 Gal * 2 / 980 = 0.2, 49 / 980 = 0.05 and -9.8 / 980 = -0.01; the
  // vertical-only mask is ignored and 5.03 lies past 5.025.
  EXPECT_EQ(Read("K.dat"), "       0.000      0.0000      0.0000      0.0000\r\n"
                           "       5.000      0.0000      0.0000      0.0000\r\n"
                           "       5.000      0.2000      0.0500     -0.0100\r\n"
                           "       5.010      0.2000      0.0500     -0.0100\r\n"
                           "       5.020      0.2000      0.0500     -0.0100\r\n");
  // The no-value as time reached writes every sample.
  ASSERT_EQ(c.WriteSeismicFile(m_dir / "K.dat", waves, 0.02, kNoValue), SeriesWrite::Written);
  // Two zero rows plus all five samples.
  EXPECT_EQ(CountLines(Read("K.dat")), 7);
}

TEST_F(SeriesFiles, RainRowsAndWideValues) {
  CDataCalcCondition c;
  c.initiationRun = 1;
  c.rainCase = 1;
  c.rainStartTime = 60;
  RainHistory table;
  table.samples.Add(0, 2.5);
  table.samples.Add(600, 12345.6);
  ASSERT_EQ(c.WriteRainFile(m_dir / "Rain.dat", table, kNoValue), SeriesWrite::Written);
  // 12345.6 fills the 7-character field, so the two columns run together.
  EXPECT_EQ(Read("Rain.dat"), "         0.0    0.0\r\n"
                              "        60.0    2.5\r\n"
                              "       660.012345.6\r\n");
  // An earthquake case writes the zero line into Rain.dat.
  c.quakeCase = 1;
  ASSERT_EQ(c.WriteRainFile(m_dir / "Rain.dat", table, kNoValue), SeriesWrite::Written);
  EXPECT_EQ(Read("Rain.dat"), "         0.0    0.0\r\n");
}

// A series with a value that is not a finite number is not written, and a
// file of that name stays as it was: a sine whose 2 pi f overflows (no
// number at its start) and table times that overflow with their start
// added. Beside each, the same series with finite values is written.
TEST_F(SeriesFiles, ASeriesWithAValueThatIsNotFiniteIsNotWritten) {
  auto sine = [](double frequency) {
    CDataCalcCondition c;
    c.initiationRun = 1;
    c.quakeCase = 1;
    c.quakeType = 1;
    c.quakeComponents = 3;
    c.kx = 0.2;
    c.quakeFrequency = frequency;
    return c;
  };
  // The row time equals the start, so the written time is twice it: 2e300 stays finite, while
  // 2e308 overflows.
  auto ruTable = [](double startAndTime) {
    CDataCalcCondition c;
    c.initiationRun = 1;
    c.porePressureOn = 1;
    c.ruFromTable = 1;
    c.ruStartTime = startAndTime;
    RuHistory table;
    table.samples.Add(startAndTime, 0.3);
    return std::make_pair(c, table);
  };
  auto rainTable = [](double startAndTime) {
    CDataCalcCondition c;
    c.initiationRun = 1;
    c.rainCase = 1;
    c.rainStartTime = startAndTime;
    RainHistory table;
    table.samples.Add(startAndTime, 2.5);
    return std::make_pair(c, table);
  };
  const struct {
    const char* what;
    std::function<SeriesWrite(const std::filesystem::path&)> write;
    SeriesWrite expected;
  } cases[] = {
      {"sine of 1 Hz", [&](const auto& p) { return sine(1.0).WriteSeismicFile(p, QuakeWaveSet(), 0.02, 2.0); },
       SeriesWrite::Written},
      {"sine of 1e308 Hz", [&](const auto& p) { return sine(1e308).WriteSeismicFile(p, QuakeWaveSet(), 0.02, 2.0); },
       SeriesWrite::NotFinite},
      {"ru table at 1e300 s",
       [&](const auto& p) {
         const auto [c, table] = ruTable(1e300);
         return c.WriteRuFile(p, table, kNoValue);
       },
       SeriesWrite::Written},
      {"ru table at 1e308 s after a start of 1e308 s",
       [&](const auto& p) {
         const auto [c, table] = ruTable(1e308);
         return c.WriteRuFile(p, table, kNoValue);
       },
       SeriesWrite::NotFinite},
      {"rain table at 1e300 s",
       [&](const auto& p) {
         const auto [c, table] = rainTable(1e300);
         return c.WriteRainFile(p, table, kNoValue);
       },
       SeriesWrite::Written},
      {"rain table at 1e308 s after a start of 1e308 s",
       [&](const auto& p) {
         const auto [c, table] = rainTable(1e308);
         return c.WriteRainFile(p, table, kNoValue);
       },
       SeriesWrite::NotFinite},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Written first so an untouched file can be told from a rewritten one.
    platform::WriteFileAtomically(m_dir / "series.dat", std::string("before"));
    EXPECT_EQ(k.write(m_dir / "series.dat"), k.expected);
    const std::string text = Read("series.dat");
    if (k.expected == SeriesWrite::NotFinite) {
      EXPECT_EQ(text, "before");
    } else {
      EXPECT_NE(text, "before");
      EXPECT_EQ(text.find("nan"), std::string::npos);
      EXPECT_EQ(text.find("inf"), std::string::npos);
    }
  }
}

TEST_F(SeriesFiles, UnwritableFileIsReported) {
  const CDataCalcCondition c;
  // The folder does not exist, so every writer reports Failed.
  const auto missing = m_dir / "no-such-folder" / "Ru.dat";
  EXPECT_EQ(c.WriteRuFile(missing, RuHistory(), kNoValue), SeriesWrite::Failed);
  EXPECT_EQ(c.WriteSeismicFile(missing, QuakeWaveSet(), 0.02, kNoValue), SeriesWrite::Failed);
  EXPECT_EQ(c.WriteRainFile(missing, RainHistory(), kNoValue), SeriesWrite::Failed);
}

}  // namespace
