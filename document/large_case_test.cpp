// A case whose file is over 1 GiB, made, saved, opened again and read by
// the landslide-tsunami hand-off. It takes a few GiB of memory and, under
// the sanitizers, many minutes: it runs in the optimised build only
// (document/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "document/orbeck_doc.h"
#include "platform/message_box.h"
#include "platform/test_temp_dir.h"
#include "tsunami/landslide_case.h"
#include "tsunami/tsunami_setting.h"

namespace fs = std::filesystem;

namespace {

// 3000 x 3000 nodes of 1 m: a ground surface and its mesh parameters.
constexpr std::int32_t kSide = 3000;

double Elevation(std::int32_t i, std::int32_t j) { return (i % 1000) * 0.5 - j * 0.01; }

double Roughness(std::size_t k) { return 0.02 + (k % 7) * 0.001; }

}  // namespace

TEST(LargeCase, SavedOver1GiBOpensAgainAndTheHandOffReadsIt) {
  const platform::testing_support::TempDir dir("large_case");
  const fs::path file = dir / "survey.svt";
  {
    COrbeckDoc doc;
    doc.m_strWorkFolder = dir.path().string();
    CDataCalcArea& area = doc.m_Property.calcArea;
    area.nx = area.ny = kSide;
    area.dx = area.dy = 1.0;
    area.UpdateMaximum();
    doc.m_Property.ResetMeshValues(true);
    doc.m_Property.AllocateMeshParam();
    std::vector<double>& manning = doc.m_Property.meshParam.manningRoughness;
    for (std::size_t k = 0; k < manning.size(); ++k) manning[k] = Roughness(k);
    std::vector<double> ground(static_cast<std::size_t>(kSide) * kSide);
    for (std::int32_t j = 0; j < kSide; ++j)
      for (std::int32_t i = 0; i < kSide; ++i)
        ground[static_cast<std::size_t>(j) * kSide + i] = Elevation(i, j);
    ASSERT_EQ(doc.GetField(0).SetMeshValues(ground.data()), 1);
    platform::ScopedMessageBoxHook boxes;
    ASSERT_EQ(doc.SaveDocumentFile(file.string()), 1);
    EXPECT_TRUE(boxes.Shown().empty());
  }
  ASSERT_GT(fs::file_size(file), std::uintmax_t(1) << 30);

  const std::int32_t probes[][2] = {{0, 0}, {kSide - 1, 0}, {1234, 2345}, {kSide - 1, kSide - 1}};
  {
    COrbeckDoc doc;
    doc.m_strWorkFolder = dir.path().string();
    platform::ScopedMessageBoxHook boxes;
    ASSERT_EQ(doc.LoadDocumentFile(file.string()), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(doc.m_Property.calcArea.nx, kSide);
    EXPECT_EQ(doc.m_Property.calcArea.ny, kSide);
    const std::vector<double>& manning = doc.m_Property.meshParam.manningRoughness;
    ASSERT_EQ(manning.size(), static_cast<std::size_t>(kSide) * kSide);
    for (const auto& p : probes) {
      EXPECT_EQ(doc.GetField(0).GetNodeValue(p[0], p[1]), Elevation(p[0], p[1]));
      const std::size_t k = static_cast<std::size_t>(p[1]) * kSide + p[0];
      EXPECT_EQ(manning[k], Roughness(k));
    }
  }

  // The hand-off: the placement dialog's read of the case with its ground,
  // and the link of a tsunami case to it.
  platform::ScopedMessageBoxHook boxes;
  COrbeckProperty property;
  CField ground;
  ASSERT_TRUE(ReadLandslideCaseFile(file.string(), property, &ground, true));
  EXPECT_EQ(property.GetCalcArea().nx, kSide);
  for (const auto& p : probes)
    EXPECT_EQ(ground.GetNodeValue(p[0], p[1]), Elevation(p[0], p[1]));
  CDataTsunamiSetting settings;
  EXPECT_TRUE(LoadLandslideCaseForTsunami(settings, file.string(), false, ""));
  EXPECT_EQ(settings.landslideResultFolder, (dir / "survey").string());
  EXPECT_TRUE(boxes.Shown().empty());
}
