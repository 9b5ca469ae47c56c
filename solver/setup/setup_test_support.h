// Helpers of the set-up tests: a fresh run state, a scratch folder, the
// log captured into a file, and a layer array with given sizes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/test_temp_dir.h"
#include "platform/user_dirs.h"
#include "solver/fio/fio.h"
#include "solver/input/netcdf_access.h"
#include "solver/setup/setup_report.h"
#include "solver/state/layer.h"
#include "solver/state/run_params.h"

namespace tidemill::testing {

// A scratch folder removed at the end of the test.
class ScratchFolder : public platform::testing_support::TempDir {
 public:
  ScratchFolder() : TempDir("tidemill") {}
  // The folder as a folder text of the control files ("/tmp/x/").
  std::string text() const { return path().string() + "/"; }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(path() / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path() / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Fresh run parameters with the constants and the usual limits, and a log
// file in the scratch folder.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunParams();
    SetRunConstants();
    RUN_PARAMS.GRAV = 9.8f;
    RUN_PARAMS.EARTH_R = 6370000.0f;
    RUN_PARAMS.EPS = 0.01f;
    RUN_PARAMS.GX1 = 0.0f;
    RUN_PARAMS.GX2 = 0.0f;
    RUN_PARAMS.INUND_LIMIT = 0.01f;
    RUN_PARAMS.OUT_EXT = "dat";
    RUN_PARAMS.OUT_DAT = 1;
    RUN_PARAMS.OUT_FMT_REAL = "(10000F8.2)";
    RUN_PARAMS.OUT_FMT_INT = "(10000I3)";
    RUN_PARAMS.INPUT_FOLDER = scratch.text();
    ASSERT_EQ(m_log.Open(scratch.path() / "log.txt"), 0);
    m_previousLog = SetLogWriter(&m_log);
    // A netCDF file of no classic format is read by the built tidemill
    // started as the reader process.
    SetNetcdfReaderProgram(platform::ExecutableDir() / "tidemill");
  }
  void TearDown() override {
    SetLogWriter(m_previousLog);
    m_log.Close();
  }

  // The lines written to the log so far (line ends removed).
  std::vector<std::string> LogLines() {
    m_log.Flush();
    return platform::SplitLines(scratch.Read("log.txt"));
  }

  ScratchFolder scratch;

 private:
  fio::Writer m_log;
  fio::Writer* m_previousLog = nullptr;
};

// Lines of captured console text.
inline std::vector<std::string> Lines(const std::string& text) {
  return platform::SplitLines(text);
}

}  // namespace tidemill::testing
