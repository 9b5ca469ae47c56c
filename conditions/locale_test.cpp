// The settings store and the run input series files under a process locale
// whose decimal separator is a comma: what they write and read must not
// change (a GUI toolkit may set LC_NUMERIC behind our back).
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <string>

#include <unistd.h>

#include "conditions/calc_condition.h"
#include "conditions/system_data.h"
#include "model/time_history.h"
#include "core/numeric.h"
#include "platform/files.h"
#include "platform/test_temp_dir.h"

namespace {

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The C locale is switched first, and if the name is unknown the test is skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    try {
      // std::locale::global returns the previous global locale, kept for TearDown; with a named
      // locale it also sets the C locale.
      m_previous = std::locale::global(std::locale("de_DE.UTF-8"));
      m_switched = true;
    } catch (const std::runtime_error&) {
      // The C locale was already switched above, so it is put back before skipping.
      std::setlocale(LC_ALL, "C");
      GTEST_SKIP() << "de_DE.UTF-8 is not available to std::locale";
    }
  }
  void TearDown() override {
    // The C++ global locale is restored only when SetUp got that far, while the C locale goes back
    // to C in every case.
    if (m_switched) std::locale::global(m_previous);
    std::setlocale(LC_ALL, "C");
  }
  std::string Read(const std::filesystem::path& p) {
    const auto bytes = platform::ReadWholeFile(p);
    return std::string(bytes.begin(), bytes.end());
  }

  platform::testing_support::TempDir m_scratch{"locale"};
  // Declared after m_scratch so the temporary directory exists when its path is taken.
  const std::filesystem::path m_dir = m_scratch.path();

 private:
  std::locale m_previous;
  bool m_switched = false;
};

TEST_F(CommaLocale, SettingsStoreRoundTrips) {
  CSystemData a(m_dir / "s.sxm");
  // The path mixes non-ASCII text with a dot, so both must survive the comma locale unchanged.
  a.lastDataPath = "/data/斜面 1.5.svt";
  a.skipTitleScreen = 1;
  a.noMouseWhileCalculating = -1;
  a.showZeroValues = 1;
  a.Save();
  CSystemData b(m_dir / "s.sxm");
  ASSERT_TRUE(b.Load());
  EXPECT_EQ(b.lastDataPath, a.lastDataPath);
  EXPECT_EQ(b.skipTitleScreen, 1);
  EXPECT_EQ(b.noMouseWhileCalculating, -1);
  EXPECT_EQ(b.showZeroValues, 1);
}

TEST_F(CommaLocale, SeriesFilesKeepTheDecimalPoint) {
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
  // The expected times match a start of 10, start plus ramp 20 = 30 and start plus duration 60 =
  // 70, each printed with a decimal point.
  EXPECT_EQ(Read(m_dir / "Ru.dat"), "       0.000 0.0000\r\n"
                                    "      10.000 0.2000\r\n"
                                    "      30.000 0.8000\r\n"
                                    "      70.000 0.8000\r\n");
}

}  // namespace
