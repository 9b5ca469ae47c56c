/*
 * Checks Array2::readBin on files written by hand: values come back row after row, an empty grid
 * reads, bad or oversized headers and short files throw, and FileRB opens once.
 */
#include "ff/array2.h"
#include "platform/test_temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class Array2ReadTest : public ::testing::Test {
 protected:

  // Writes int32 columns, int32 rows and 4-byte floats in native byte order; the stream closes
  // when the call returns, so the file is complete before a test opens it.
  void Write(std::int32_t columns, std::int32_t rows, const std::vector<float>& values) {
    std::ofstream out(m_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&columns), 4);
    out.write(reinterpret_cast<const char*>(&rows), 4);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * 4));
  }

  platform::testing_support::TempDir m_dir{"ff_array2"};
  const std::filesystem::path m_path = m_dir / "array.bin";
};

TEST_F(Array2ReadTest, ValuesRowAfterRowColumnsFastest) {
  // The value of column c, row r lies at index r*3 + c: (2, 0) holds 3 and (0, 1) holds 4.
  Write(3, 2, {1, 2, 3, 4, 5, 6, 99});  // a trailing value is ignored
  ff::FileRB file(m_path);
  ASSERT_TRUE(file.isOpen());
  ff::geo::Grid<float> grid;
  grid.readBin(file);
  EXPECT_EQ(grid.columns(), 3);
  EXPECT_EQ(grid.rows(), 2);
  EXPECT_EQ(grid(2, 0), 3.0f);
  EXPECT_EQ(grid(0, 1), 4.0f);
  EXPECT_EQ(grid.data()[1 * 3 + 2], 6.0f);
  EXPECT_THROW(grid.at(3, 0), std::out_of_range);
  grid.clear();
  EXPECT_EQ(grid.size(), 0u);
  EXPECT_EQ(grid.data(), nullptr);
}

TEST_F(Array2ReadTest, EmptyGridReads) {
  // A 0 x 5 grid needs no bytes, so it passes the size check and replaces the earlier 2 x 2
  // contents.
  Write(0, 5, {});
  ff::FileRB file(m_path);
  ff::data::Array2<float> a(2, 2, 1.0f);
  a.readBin(file);
  EXPECT_EQ(a.columns(), 0);
  EXPECT_EQ(a.rows(), 5);
  EXPECT_TRUE(a.empty());
}

TEST_F(Array2ReadTest, BadSizesAndShortFilesThrowBeforeAllocating) {
  struct Case {
    std::int32_t columns, rows;
    std::size_t values;
  };
  // Negative sizes, or more floats than the file holds: 3 x 2 = 6 against 20/4 = 5, and 65536 x
  // 65536 = 2^32 against 4.
  const Case cases[] = {{-1, 2, 0}, {2, -3, 0}, {3, 2, 5}, {65536, 65536, 4}, {2147483647, 2, 2}};
  for (const Case& c : cases) {
    Write(c.columns, c.rows, std::vector<float>(c.values, 1.0f));
    ff::FileRB file(m_path);
    ff::data::Array2<float> a;
    try {
      a.readBin(file);
      ADD_FAILURE() << c.columns << " x " << c.rows << " was read";
    } catch (const ff::Err& e) {
      EXPECT_EQ(std::string(e), "File.readBin");
    }
  }
  // A header cut short.
  {
    std::ofstream out(m_path, std::ios::binary);
    out.write("\x02\x00", 2);
  }
  ff::FileRB file(m_path);
  ff::data::Array2<float> a;
  EXPECT_THROW(a.readBin(file), ff::Err);
}

TEST_F(Array2ReadTest, FileOpensOnlyOnceAndMissingFilesThrow) {
  ff::FileRB missing("/nonexistent/grid.dmd");
  EXPECT_FALSE(missing.isOpen());
  ff::data::Array2<float> a;
  EXPECT_THROW(a.readBin(missing), ff::Err);

  Write(1, 1, {7});
  ff::FileRB file(m_path);
  ASSERT_TRUE(file.isOpen());
  EXPECT_FALSE(file.open(m_path));  // already open
  // 12 bytes from the start: two int32 sizes and one float.
  EXPECT_EQ(file.remaining(), 12);
}

TEST(Array2Test, ResizeAndNegativeSizes) {
  ff::data::Array2<float> a;
  a.resize(4, 2, 0.5f);
  EXPECT_EQ(a.size(), 8u);
  a(3, 1) = 2.0f;
  EXPECT_EQ(a.at(3, 1), 2.0f);
  EXPECT_THROW(a.resize(-1, 2), std::invalid_argument);
}

}  // namespace
