// The record files, the status table and the format errors of the format
// library (the edit descriptors themselves are compared with gfortran in
// fio_gfortran_test.cpp).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_temp_dir.h"
#include "solver/fio/fio.h"

namespace {

namespace fs = std::filesystem;

class FioFileTest : public ::testing::Test {
 protected:
  std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  platform::testing_support::TempDir m_scratch{"fio"};
  const fs::path m_dir = m_scratch.path();
};

TEST_F(FioFileTest, ReaderAcceptsCrLfAndAMissingLastLineEnd) {
  std::ofstream(m_dir / "a.txt", std::ios::binary) << "  1.5  2.5\r\n3 4\r\n\r\nlast";
  fio::Reader r;
  ASSERT_EQ(r.Open(m_dir / "a.txt"), 0);
  float a = 0, b = 0;
  std::int32_t c = 0, d = 0;
  ASSERT_EQ(r.Read(fio::Format("(2F5.1)"), {a, b}), 0);
  EXPECT_FLOAT_EQ(a, 1.5f);
  EXPECT_FLOAT_EQ(b, 2.5f);
  ASSERT_EQ(r.ReadList({c, d}), 0);
  EXPECT_EQ(d, 4);
  std::string line;
  ASSERT_EQ(r.ReadLine(line), 0);
  EXPECT_EQ(line, "");
  ASSERT_EQ(r.ReadLine(line), 0);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(r.RecordsRead(), 4);
  EXPECT_EQ(r.ReadLine(line), fio::kEnd);
  EXPECT_EQ(line, "");
  // A read at the end of the file reports the end and changes nothing.
  c = 77;
  EXPECT_EQ(r.ReadList({c}), fio::kEnd);
  EXPECT_EQ(c, 77);
  EXPECT_EQ(r.Read(fio::Format("(I5)"), {c}), fio::kEnd);
  EXPECT_EQ(c, 77);
}

TEST_F(FioFileTest, ListReadOfAnArrayCrossesRecordsAndIgnoresTheRestOfTheLast) {
  std::ofstream(m_dir / "g.txt", std::ios::binary) << "1 2\r\n3,4 5 6\r\n7\r\n";
  fio::Reader r;
  ASSERT_EQ(r.Open(m_dir / "g.txt"), 0);
  std::int32_t row[4] = {};
  ASSERT_EQ(r.ReadList({std::span<std::int32_t>(row)}), 0);
  EXPECT_EQ(row[3], 4);
  std::int32_t next = 0;
  ASSERT_EQ(r.ReadList({next}), 0);
  EXPECT_EQ(next, 7);
}

TEST_F(FioFileTest, OpenStatusNamesTheFailure) {
  fio::Reader r;
  EXPECT_EQ(r.Open(m_dir / "none.txt"), fio::kFileNotFound);
  EXPECT_EQ(r.Open(m_dir), fio::kOpenFailure);
  std::string line;
  EXPECT_GT(r.ReadLine(line), 0);  // not connected
  fio::Writer w;
  EXPECT_GT(w.Open(m_dir / "no" / "such" / "folder.txt"), 0);
}

TEST_F(FioFileTest, WriterEndsRecordsWithItsLineEnd) {
  {
    fio::Writer w;
    ASSERT_EQ(w.Open(m_dir / "out.txt"), 0);
    ASSERT_EQ(w.Write(fio::Format("(3I3)"), {1, 2, 3, 4}), 0);
    ASSERT_EQ(w.WriteLine("end"), 0);
    ASSERT_EQ(w.Close(), 0);
  }
  EXPECT_EQ(ReadAll(m_dir / "out.txt"), "  1  2  3\r\n  4\r\nend\r\n");
  {
    fio::Writer w("\n");
    ASSERT_EQ(w.Open(m_dir / "out.txt"), 0);  // an existing file is emptied
    w.WriteLine("x");
  }
  EXPECT_EQ(ReadAll(m_dir / "out.txt"), "x\n");
}

// A replacing writer leaves the old file as it is until its close succeeds;
// a writer dropped or discarded before that leaves no file of its own.
TEST_F(FioFileTest, ReplacingWriterRenamesOnlyACompleteFile) {
  const fs::path target = m_dir / "ZMAX1.dat";
  std::ofstream(target, std::ios::binary) << "old";
  const auto entries = [&] {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir)) ++n;
    return n;
  };
  {
    fio::Writer w;
    ASSERT_EQ(w.OpenReplacing(target), 0);
    ASSERT_EQ(w.WriteLine("new"), 0);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(entries(), 2);  // the target and the temporary file
  }  // dropped without Close
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(entries(), 1);
  {
    fio::Writer w;
    ASSERT_EQ(w.OpenReplacing(target), 0);
    w.WriteLine("new");
    w.Discard();
  }
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(entries(), 1);
  fio::Writer w;
  ASSERT_EQ(w.OpenReplacing(target), 0);
  ASSERT_EQ(w.WriteLine("new"), 0);
  ASSERT_EQ(w.Close(), 0);
  EXPECT_EQ(ReadAll(target), "new\r\n");
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(w.OpenReplacing(m_dir / "missing" / "x.dat"), fio::kOpenFailure);
}

TEST_F(FioFileTest, BackspaceStepsBackOneRecord) {
  fio::Reader r = fio::Reader::FromText("a\nb\nc\n");
  std::string line;
  EXPECT_FALSE(r.Backspace());
  r.ReadLine(line);
  r.ReadLine(line);
  EXPECT_TRUE(r.Backspace());
  EXPECT_FALSE(r.Backspace());  // one record only
  EXPECT_EQ(r.RecordsRead(), 1);
  r.ReadLine(line);
  EXPECT_EQ(line, "b");
}

TEST(FioStatusTest, TableTextsAndTheDefault) {
  EXPECT_EQ(fio::StatusText(29), "severe (29): File not found");
  EXPECT_EQ(fio::StatusText(59), "severe (59): List-directed I/O syntax error");
  EXPECT_EQ(fio::StatusText(64), "severe (64): Input conversion error");
  EXPECT_EQ(fio::StatusText(177), "severe(177): ZONE argument to DATE_AND_TIME is too short");
  EXPECT_EQ(fio::StatusText(96), "info (96): F_UFMTENDIAN environment variable was");
  EXPECT_EQ(fio::StatusText(300), "info (300): nnfloating underflow traps");
  for (int code : {0, 2, 49, 5010, -1}) EXPECT_EQ(fio::StatusText(code), "ERROR, ") << code;
}

TEST(FioFormatTest, SyntaxErrorsAndMismatches) {
  for (const char* bad : {"F10.3", "(F10)", "(I)", "((I3)", "('abc)", "(0I3)", "(Q5)", " x(I3)"})
    EXPECT_THROW(fio::Format{bad}, fio::Error) << bad;
  std::vector<std::string> records;
  const fio::Out text[] = {fio::Out("abc")};
  EXPECT_EQ(fio::FormatRecords(fio::Format("(I5)"), text, records), fio::kFormatMismatch);
  const fio::Out one[] = {fio::Out(1)};
  EXPECT_EQ(fio::FormatRecords(fio::Format("('only text')"), one, records), fio::kFormatSyntax);
  std::int32_t i = 0;
  EXPECT_EQ(fio::ReadInternal("1.5", fio::Format("(F5.1)"), {i}), fio::kFormatMismatch);
  // I0 and F0.d write as wide as the value needs; a read needs a width
  // (gfortran stops such a read with an error as well).
  float r = -1.0f;
  EXPECT_EQ(fio::ReadInternal("    1.50", fio::Format("(F0.2)"), {r}), fio::kFormatSyntax);
  EXPECT_EQ(r, -1.0f);
  EXPECT_EQ(fio::ReadInternal("  42", fio::Format("(I0)"), {i}), fio::kFormatSyntax);
}

// A value that does not fit its field is written as asterisks over the
// field; the write counts such fields, so that its caller knows that values
// were lost without reading the records again. Texts that hold asterisks
// are not lost values.
TEST(FioFormatTest, FieldsWrittenAsAsterisksAreCounted) {
  const float row[] = {1.0f, 2.0f, 300.0f, 4.0f, 500.0f};
  struct Case {
    const char* format;
    std::vector<fio::Out> items;
    std::vector<std::string> records;
    std::size_t starred;
  };
  const Case cases[] = {
      {"(3F4.1)", {1.5f, 4000.0f, -12.5f}, {" 1.5********"}, 2},
      {"(3F4.1)", {1.5f, 99.9f, -9.5f}, {" 1.599.9-9.5"}, 0},
      {"(2F4.1)", {std::span<const float>(row)}, {" 1.0 2.0", "**** 4.0", "****"}, 2},
      {"(2I3)", {7, -100}, {"  7***"}, 1},
      {"(I0)", {1234567}, {"1234567"}, 0},
      {"(E9.2E1)", {1.0e10}, {"*********"}, 1},
      {"(G6.3)", {12345.0f}, {"******"}, 1},
      {"(F2.0)", {std::numeric_limits<double>::quiet_NaN()}, {"**"}, 1},
      {"(A3,F4.1,G3.0)", {"***", 1.0, "**"}, {"*** 1.0** "}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> records;
    std::size_t starred = 99;
    ASSERT_EQ(fio::FormatRecords(fio::Format(c.format), c.items, records, &starred), 0);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(starred, c.starred);
  }
}

TEST_F(FioFileTest, WriterCountsTheFieldsItWroteAsAsterisks) {
  fio::Writer w;
  ASSERT_EQ(w.OpenReplacing(m_dir / "grid.dat"), 0);
  EXPECT_EQ(w.StarredFields(), 0u);
  const std::int32_t row[] = {-1, 1, -9, 0};
  ASSERT_EQ(w.Write(fio::Format("(10000I1)"), {std::span<const std::int32_t>(row)}), 0);
  ASSERT_EQ(w.Write(fio::Format("(10000I1)"), {std::span<const std::int32_t>(row)}), 0);
  EXPECT_EQ(w.StarredFields(), 4u);
  ASSERT_EQ(w.Close(), 0);
  EXPECT_EQ(ReadAll(m_dir / "grid.dat"), "*1*0\r\n*1*0\r\n");
  // A file opened again starts from none.
  ASSERT_EQ(w.Open(m_dir / "grid.dat"), 0);
  ASSERT_EQ(w.Write(fio::Format("(10000I2)"), {std::span<const std::int32_t>(row)}), 0);
  EXPECT_EQ(w.StarredFields(), 0u);
}

// The output formats are checked before a run for descriptors that cannot
// write its values at all: the descriptor named is one that makes a write
// of that kind fail, and a format without one writes the kind.
TEST(FioFormatTest, DescriptorThatCannotEditAKindFailsItsWrite) {
  using Kind = fio::Out::Kind;
  struct Case {
    const char* format;
    Kind kind;
    const char* descriptor;
  };
  const Case cases[] = {
      {"(10000F12.3)", Kind::Float, ""},     {"(10000F12.3)", Kind::Int, "F12.3"},
      {"(10000I5)", Kind::Int, ""},          {"(10000I5)", Kind::Float, "I5"},
      {"(10000A12)", Kind::Float, "A12"},    {"(10I8)", Kind::Float, "I8"},
      {"(F8.2,2(1X,I5.3))", Kind::Float, "I5.3"},
      {"(10000G12.4)", Kind::Float, ""},     {"(10000G12.4)", Kind::Int, ""},
      {"(3X,'x',L2)", Kind::Float, "L2"},    {"(ES12.4E3)", Kind::Int, "ES12.4E3"},
      {"(1PE12.4)", Kind::Float, ""},        {"(A)", Kind::Int, "A"},
      {"(EN10.2,D9.1)", Kind::Int, "EN10.2"},
  };
  const float reals[12] = {};
  const std::int32_t ints[12] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const fio::Format format(c.format);
    EXPECT_EQ(fio::DescriptorThatCannotEdit(format, c.kind).text, c.descriptor);
    EXPECT_EQ(fio::DescriptorThatCannotEdit(format, c.kind).shortest, 0u);
    const fio::Out row = c.kind == Kind::Int ? fio::Out(std::span<const std::int32_t>(ints))
                                             : fio::Out(std::span<const float>(reals));
    std::vector<std::string> records;
    EXPECT_EQ(fio::FormatRecords(format, {&row, 1}, records),
              *c.descriptor ? fio::kFormatMismatch : fio::kOk);
  }
  // No data descriptor: nothing to name, and nothing a value can be written with.
  EXPECT_EQ(fio::DescriptorThatCannotEdit(fio::Format("('text')"), Kind::Float).text, "");
}

// A descriptor too narrow for the shortest value it can write (its digits,
// its exponent or its minimum digits do not fit its width) writes every
// finite value as asterisks, counted as lost, without making the digits it
// cannot show (E12.3E99999999 made 100 million for every value, F12.600
// and G12.600 wrote blanks); the check before a run names it with the
// characters that the shortest value needs. The descriptors at the edge
// write values.
TEST(FioFormatTest, DescriptorTooNarrowForItsShortestValueIsNamed) {
  using Kind = fio::Out::Kind;
  struct Case {
    const char* format;
    Kind kind;
    const char* descriptor;
    std::size_t width, shortest;
  };
  const Case narrow[] = {
      {"(10000F12.600)", Kind::Float, "F12.600", 12, 601},
      {"(10000G12.600)", Kind::Float, "G12.600", 12, 604},
      {"(10000E12.600)", Kind::Float, "E12.600", 12, 605},
      {"(10000E12.3E99999999)", Kind::Float, "E12.3E99999999", 12, 100000005},
      {"(10000E12.3E99)", Kind::Float, "E12.3E99", 12, 105},
      {"(10000F3.5)", Kind::Float, "F3.5", 3, 6},
      {"(F1.0)", Kind::Float, "F1.0", 1, 2},
      {"(F8.2,1X,ES8.3)", Kind::Float, "ES8.3", 8, 9},
      {"(2(G12.4,G5.1))", Kind::Float, "G5.1", 5, 6},
      {"(1P,E5.0)", Kind::Float, "E5.0", 5, 6},
      {"(10000I5.99999999)", Kind::Int, "I5.99999999", 5, 99999999},
      {"(I3,I2.3)", Kind::Int, "I2.3", 2, 3},
  };
  for (const Case& c : narrow) {
    SCOPED_TRACE(c.format);
    const fio::Format format(c.format);
    const fio::UnfitDescriptor unfit = fio::DescriptorThatCannotEdit(format, c.kind);
    EXPECT_EQ(unfit.text, c.descriptor);
    EXPECT_EQ(unfit.width, c.width);
    EXPECT_EQ(unfit.shortest, c.shortest);
    const float reals[] = {0.0f, 0.5f, -1.0f, 123.0f};
    const std::int32_t ints[] = {0, 7, -3, 123};
    const fio::Out row = c.kind == Kind::Int ? fio::Out(std::span<const std::int32_t>(ints))
                                             : fio::Out(std::span<const float>(reals));
    std::vector<std::string> records;
    std::size_t starred = 0;
    ASSERT_EQ(fio::FormatRecords(format, {&row, 1}, records, &starred), fio::kOk);
    EXPECT_GE(starred, 1u);
    for (const std::string& r : records) {
      EXPECT_EQ(r.find_first_not_of("* .0123456789-"), std::string::npos) << r;
      EXPECT_LE(r.size(), 64u) << r;
    }
  }
  // Each of these writes a value, the least of them in its whole width.
  const Case fitting[] = {
      {"(10000F12.3)", Kind::Float, "", 0, 0},  {"(F4.3,F2.0)", Kind::Float, "", 0, 0},
      {"(E8.3,E8.3E2)", Kind::Float, "", 0, 0}, {"(10000E12.3E3)", Kind::Float, "", 0, 0},
      {"(ES9.3,EN9.3)", Kind::Float, "", 0, 0}, {"(G6.1,G5.1E1)", Kind::Float, "", 0, 0},
      {"(10000G12.4)", Kind::Float, "", 0, 0},  {"(F0.600)", Kind::Float, "", 0, 0},
      {"(10000I5)", Kind::Int, "", 0, 0},       {"(I5.5,I0.9)", Kind::Int, "", 0, 0},
      {"(G12.600)", Kind::Int, "", 0, 0},
  };
  for (const Case& c : fitting) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(fio::DescriptorThatCannotEdit(fio::Format(c.format), c.kind).text, "");
  }
  EXPECT_EQ(fio::Write(fio::Format("(F4.3,F2.0,E8.3,ES9.3,G6.1)"), {0.5f, 0.0f, 1.5f, 0.3f, 0.3f}),
            ".5000..150E+013.000E-01.3    ");
  EXPECT_EQ(fio::Write(fio::Format("(I5.5,I2.2)"), {7, 0}), "0000700");
  // NaN and Inf are still written where they fit.
  EXPECT_EQ(fio::Write(fio::Format("(F3.5)"), {std::numeric_limits<float>::quiet_NaN()}), "NaN");
}

// I0.m and F0.d write as many characters as the value needs: the width
// check of a format counts the fewest that they write, their digits.
TEST(FioFormatTest, ZeroWidthCountsItsDigitsAsItsWidth) {
  struct Case {
    const char* format;
    std::size_t widest, pass;
  };
  for (const Case& c : {Case{"(10000F0.600)", 601, 6010000}, Case{"(I0.99999999)", 99999999, 99999999},
                        Case{"(I0,1X,F0.3)", 4, 6}, Case{"(F12.3,F0.0)", 12, 14}}) {
    SCOPED_TRACE(c.format);
    const fio::FormatExtent e = fio::Extent(fio::Format(c.format));
    EXPECT_EQ(e.widestField, c.widest);
    EXPECT_EQ(e.passBytes, c.pass);
  }
}

// Messages print their numbers whole: a value that does not fit its I or F
// field is written as I0 and F0.d write it, and one that fits as Write
// writes it. The other editings keep their asterisks, texts their width.
TEST(FioFormatTest, WriteWholeWritesTheNumbersThatDoNotFitTheirField) {
  struct Case {
    const char* format;
    std::vector<fio::Out> items;
    const char* text;
  };
  const Case cases[] = {
      {"(A4,I6,A6,I6)", {"nx =", 3801091, ", ny =", 5}, "nx =3801091, ny =     5"},
      {"(A4,I6,A6,I6)", {"nx =", 380109, ", ny =", 5}, "nx =380109, ny =     5"},
      {"(2I10)", {std::numeric_limits<std::int32_t>::min(), 7}, "-2147483648         7"},
      {"(I3,A)", {1500, " rupture"}, "1500 rupture"},
      {"(I2.3,I5.3)", {7, 1234567}, "0071234567"},
      {"(A,F8.2)", {" ZMAX:", 123456.5f}, " ZMAX:123456.50"},
      {"(A,F8.2)", {" ZMAX:", 12.5f}, " ZMAX:   12.50"},
      {"(F10.3,I10)", {1.0e7f, 20000000}, "10000000.000  20000000"},
      {"(F4.3,F2.0,F3.5)",
       {-0.5f, std::numeric_limits<float>::quiet_NaN(), 1.0f},
       "-0.500NaN1.00000"},
      {"(G4.1,A3)", {123456, "****"}, "123456***"},
      {"(E9.2E1)", {1.0e10}, "*********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(fio::WriteWhole(fio::Format(c.format), std::span<const fio::Out>(c.items)), c.text);
  }
  EXPECT_EQ(fio::WriteWhole(fio::Format("(10000F10.2)"), {1.0f, 1.0e9f, 2.0f}),
            "      1.001000000000.00      2.00");
}

TEST(FioFormatTest, InternalListReadStopsAtTheEndOfItsText) {
  std::int32_t n = 5;
  float t = 7.0f;
  // Columns 46 to 75 of a value line that holds one value of two.
  EXPECT_EQ(fio::ReadListInternal("  2   ", {n, t}), fio::kEnd);
  EXPECT_EQ(n, 2);
  EXPECT_FLOAT_EQ(t, 7.0f);
  std::string s = "old";
  EXPECT_EQ(fio::ReadListInternal("(10000F12.3,1X)", {fio::In(s)}), 0);
  EXPECT_EQ(s, "(10000F12.3");
  EXPECT_EQ(fio::ReadListInternal("'(10000F12.3,1X)'", {fio::In(s)}), 0);
  EXPECT_EQ(s, "(10000F12.3,1X)");
}

TEST(FioHelpersTest, ColumnsPadAndTrim) {
  EXPECT_EQ(fio::Columns("abcdef", 2, 4), "bcd");
  EXPECT_EQ(fio::Columns("abc", 2, 5), "bc  ");
  EXPECT_EQ(fio::Columns("abc", 5, 6), "  ");
  EXPECT_EQ(fio::TrimLeft("  a b "), "a b ");
  EXPECT_EQ(fio::TrimRight("  a b "), "  a b");
  EXPECT_EQ(fio::UpToBlank("name.dat rest"), "name.dat");
  EXPECT_EQ(fio::Pad("ab", 4), "ab  ");
  EXPECT_EQ(fio::Pad("abcdef", 4), "abcd");
  EXPECT_EQ(fio::StoredPath("Input\\a.dat"), fs::path("Input/a.dat"));
}

}  // namespace
