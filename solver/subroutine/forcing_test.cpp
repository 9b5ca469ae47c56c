// Landslide forcing read from series files: one value per step, the
// readings of blank, malformed and missing lines, the three independent
// seismic series, the end of the seismic duration, and the bytes of the two
// forcing logs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test_temp_dir.h"
#include "solver/input/input_files.h"
#include "solver/subroutine/core_test_support.h"

namespace tidemill {
namespace {

class ForcingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetCoreParams();
    ResetRunFiles();
    RUN_PARAMS.LS_ON = 1;
    RUN_PARAMS.LS_LAYER = 1;
    m_layers(1).DT = 0.5f;
  }
  void TearDown() override { ResetRunFiles(); }

  // The logs as the main program opens them before the time loop.
  void OpenLogs() {
    ASSERT_EQ(Files().poreLog.Open(m_folder / "Pore_data.dat"), 0);
    ASSERT_EQ(Files().seismicLog.Open(m_folder / "Seismic_data.dat"), 0);
    Files().seismicLog.Write(fio::Format("(4A10)"), {"Time(sec)", "Z", "X", "Y"});
  }
  std::string ReadLog(const char* name) {
    Files().poreLog.Close();
    Files().seismicLog.Close();
    std::ifstream in(m_folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Step(int n) { LS_FORCING(m_layers, n); }

  LayerArray m_layers;
  platform::testing_support::TempDir m_scratch{"forcing"};
  const std::filesystem::path m_folder = m_scratch.path();
};

// The pore-pressure series: blank lines are passed over, the rest of a
// line after the first number is ignored, a line that does not begin with a
// number and the end of the file give 0, and every step is logged.
TEST_F(ForcingFileTest, PorePressureSeries) {
  RunParams& p = RUN_PARAMS;
  p.RU_KIND = 2;
  p.RU_OPEN = 1;
  Files().pore = fio::Reader::FromText("0.1\r\n\n   \r\n 0.25 0.9 text\nabc 0.5\n1.5e-1,3\n  -2\n", "pore.dat");
  OpenLogs();
  const std::vector<float> expected = {0.1f, 0.25f, 0.0f, 0.15f, -2.0f, 0.0f, 0.0f};
  for (int n = 1; n <= 7; ++n) {
    Step(n);
    EXPECT_FLOAT_EQ(p.RU_NOW, expected[static_cast<std::size_t>(n - 1)]) << n;
  }
  EXPECT_EQ(ReadLog("Pore_data.dat"),
            "     0.500     0.100\r\n"
            "     1.000     0.250\r\n"
            "     1.500     0.000\r\n"
            "     2.000     0.150\r\n"
            "     2.500    -2.000\r\n"
            "     3.000     0.000\r\n"
            "     3.500     0.000\r\n");
  // No seismic kind: zero ratios and no line after the header.
  EXPECT_EQ(ReadLog("Seismic_data.dat"), " Time(sec)         Z         X         Y\r\n");
}

// A line whose first item is no finite number ("nan", "inf", a number
// beyond the range of a real) gives its step 0, as a line of letters does:
// the pore-pressure and each seismic series read as if that line held 0,
// and log the same lines.
TEST_F(ForcingFileTest, SeriesValuesThatAreNoFiniteNumbersGiveZero) {
  RunParams& p = RUN_PARAMS;
  p.RU_KIND = 2;
  p.RU_OPEN = 1;
  p.SEIS_KIND = 3;
  p.SEIS_DUR = 10.0f;
  p.SEIS_OPEN_V = p.SEIS_OPEN_X = p.SEIS_OPEN_Y = 1;
  // The series, with `bad` on the second line of series `which` (0 pore
  // pressure, 1 to 3 vertical, x and y); the logs of three steps.
  const auto run = [&](int which, const std::string& bad) {
    const auto series = [&](int k) {
      return "0.1\n" + (k == which ? bad : std::string("0.2")) + " 0.7\n0.3\n";
    };
    Files().pore = fio::Reader::FromText(series(0), "pore.dat");
    for (int k = 0; k < 3; ++k)
      Files().seismic[static_cast<std::size_t>(k)] = fio::Reader::FromText(series(k + 1), "s.dat");
    OpenLogs();
    for (int n = 1; n <= 3; ++n) {
      Step(n);
      for (float v : {p.RU_NOW, p.KV_NOW, p.KX_NOW, p.KY_NOW}) EXPECT_TRUE(std::isfinite(v));
    }
    return ReadLog("Pore_data.dat") + ReadLog("Seismic_data.dat");
  };
  for (int which = 0; which < 4; ++which) {
    const std::string zero = run(which, "0");
    EXPECT_NE(zero, run(which, "0.2"));
    for (const char* bad : {"nan", "NAN", "-nan", "inf", "-Infinity", "1e39", "-1.0D39", "1e400"}) {
      SCOPED_TRACE(::testing::Message() << "series " << which << ": " << bad);
      const std::string logs = run(which, bad);
      EXPECT_EQ(logs, zero);
      EXPECT_EQ(logs.find("NaN"), std::string::npos) << logs;
      EXPECT_EQ(logs.find("*"), std::string::npos) << logs;
    }
  }
}

// Kind 2 without an open series: 0 at every step, still logged.
TEST_F(ForcingFileTest, PorePressureWithoutItsFile) {
  RunParams& p = RUN_PARAMS;
  p.RU_KIND = 2;
  p.RU_OPEN = 0;
  p.RU_NOW = 0.4f;
  OpenLogs();
  Step(1);
  Step(2);
  EXPECT_EQ(p.RU_NOW, 0.0f);
  EXPECT_EQ(ReadLog("Pore_data.dat"), "     0.500     0.000\r\n     1.000     0.000\r\n");
}

// The three seismic series are separate files read one value per step each
// (a closed one gives 0); once t exceeds the duration all ratios are 0,
// nothing more is read and no line is written.
TEST_F(ForcingFileTest, SeismicSeries) {
  RunParams& p = RUN_PARAMS;
  p.SEIS_KIND = 3;
  p.SEIS_DUR = 2.0f;  // steps 1..4 at DT = 0.5 s
  p.SEIS_OPEN_V = 1;
  p.SEIS_OPEN_X = 0;
  p.SEIS_OPEN_Y = 1;
  Files().seismic[0] = fio::Reader::FromText("0.01\n0.02\n\n0.03\n0.04\n0.05\n0.06\n", "v.dat");
  Files().seismic[2] = fio::Reader::FromText("-0.5\n1.25\n", "y.dat");
  p.KX_NOW = 9.0f;
  OpenLogs();
  struct Expect {
    float v, x, y;
  };
  const std::vector<Expect> expected = {{0.01f, 0, -0.5f}, {0.02f, 0, 1.25f}, {0.03f, 0, 0}, {0.04f, 0, 0},
                                        {0, 0, 0},         {0, 0, 0}};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    Step(n);
    const Expect& e = expected[static_cast<std::size_t>(n - 1)];
    EXPECT_FLOAT_EQ(p.KV_NOW, e.v);
    EXPECT_EQ(p.KX_NOW, e.x);
    EXPECT_FLOAT_EQ(p.KY_NOW, e.y);
  }
  // The vertical series stopped after its fourth value (and the blank line
  // before it): 0.05 is still unread.
  EXPECT_EQ(Files().seismic[0].RecordsRead(), 5);
  EXPECT_EQ(ReadLog("Seismic_data.dat"),
            " Time(sec)         Z         X         Y\r\n"
            "     0.500     0.010     0.000    -0.500\r\n"
            "     1.000     0.020     0.000     1.250\r\n"
            "     1.500     0.030     0.000     0.000\r\n"
            "     2.000     0.040     0.000     0.000\r\n");
  EXPECT_EQ(ReadLog("Pore_data.dat"), "");  // no pore-pressure kind
}

// With the landslide model off nothing is read or logged.
TEST_F(ForcingFileTest, NothingWithoutTheLandslideModel) {
  RunParams& p = RUN_PARAMS;
  p.LS_ON = 0;
  p.RU_KIND = 2;
  p.RU_OPEN = 1;
  p.SEIS_KIND = 3;
  p.SEIS_DUR = 10.0f;
  p.SEIS_OPEN_V = 1;
  Files().pore = fio::Reader::FromText("0.3\n", "pore.dat");
  Files().seismic[0] = fio::Reader::FromText("0.3\n", "v.dat");
  OpenLogs();
  Step(1);
  EXPECT_EQ(p.RU_NOW, 0.0f);
  EXPECT_EQ(p.KV_NOW, 0.0f);
  EXPECT_EQ(Files().pore.RecordsRead(), 0);
  EXPECT_EQ(Files().seismic[0].RecordsRead(), 0);
  EXPECT_EQ(ReadLog("Pore_data.dat"), "");
}

// The logs' formats are fixed: a time past 999,999.999 s does not fit
// F10.3. The run goes on, and its end names each log with the fields it
// lost, as for the tide-gauge files.
TEST_F(ForcingFileTest, LogsThatLoseValuesAreNotedForTheEndOfTheRun) {
  RunParams& p = RUN_PARAMS;
  p.RU_KIND = 1;
  p.RU_CONST = 0.5f;
  p.SEIS_KIND = 1;
  p.SEIS_DUR = 1.0e7f;
  p.SEIS_KV = 0.1f;
  m_layers(1).OUT_FOLDER = "Output/";
  m_layers(1).DT = 5000.0f;
  OpenLogs();
  Step(199);  // 995,000 s: every value fits
  EXPECT_TRUE(p.STARRED_FILES.empty());
  Step(200);  // 1,000,000 s: the time does not
  Step(201);
  std::vector<std::string> noted;
  for (const StarredFile& f : p.STARRED_FILES)
    noted.push_back(f.file + ": " + std::to_string(f.fields) + ", " + f.format + (f.fixed ? " fixed" : ""));
  EXPECT_EQ(noted, (std::vector<std::string>{"Output/Pore_data.dat: 2, (2F10.3) fixed",
                                             "Output/Seismic_data.dat: 2, (4F10.3) fixed"}));
  EXPECT_EQ(ReadLog("Pore_data.dat"),
            "995000.000     0.500\r\n**********     0.500\r\n**********     0.500\r\n");
}

}  // namespace
}  // namespace tidemill
