// Compares the format library with gfortran: small Fortran programs are
// compiled at test time, write and read the same records with the same
// format texts, and their results are compared field by field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/subprocess.h"
#include "platform/test_temp_dir.h"
#include "solver/fio/fio.h"

namespace {

namespace fs = std::filesystem;

// ---- running gfortran ----------------------------------------------------

class GfortranTest : public ::testing::Test {
 protected:

  // Compiles and runs the program; returns the lines it wrote to out.txt.
  // Skips the test when gfortran cannot be started.
  bool RunFortran(const std::string& source, std::vector<std::string>& lines) {
    {
      // The inner braces close the stream before gfortran runs, so the whole source is flushed to
      // disk first.
      std::ofstream f(m_dir / "prog.f90");
      f << source;
    }
    // -ffree-line-length-none lifts gfortran's free-form line limit, since a generated write
    // statement holding many literals can be far longer than a normal source line; /dev/null as
    // input means neither the compiler nor the program can block waiting on a terminal.
    platform::ProcessLaunch compile;
    compile.program = "gfortran";
    compile.arguments = {"-ffree-line-length-none", "-o", "prog", "prog.f90"};
    compile.workingDirectory = m_dir;
    compile.standardInput = "/dev/null";
    const auto cr = platform::RunProcess(compile);
    // Only a compiler that cannot be started counts as unavailable; returning false here is what
    // makes RUN_FORTRAN_OR_SKIP skip the test.
    if (!cr.started) return false;
    EXPECT_EQ(cr.exitCode, 0) << "gfortran failed on:\n" << source;
    // After a compile error this returns true so the test is not skipped: the EXPECT above has
    // already failed it, and lines stays empty, so the callers' size checks fail as well.
    if (cr.exitCode != 0) return true;
    platform::ProcessLaunch run;
    run.program = m_dir / "prog";
    run.workingDirectory = m_dir;
    run.standardInput = "/dev/null";
    const auto rr = platform::RunProcess(run);
    EXPECT_TRUE(rr.started);
    EXPECT_EQ(rr.exitCode, 0);
    // Results are read from out.txt rather than from standard output, because every generated
    // program opens unit 10 on that file; if the program never ran, the file is absent and lines
    // stays empty.
    std::ifstream in(m_dir / "out.txt");
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return true;
  }

  // m_scratch must be declared before m_dir, because members are initialised in declaration order
  // and m_dir reads the scratch path.
  platform::testing_support::TempDir m_scratch{"fio_gfortran"};
  const fs::path m_dir = m_scratch.path();
};

// This must be a macro because GTEST_SKIP returns from the function it appears in, and that has to
// be the test body; do/while(0) lets it be used as a single statement.
#define RUN_FORTRAN_OR_SKIP(src, lines)                                   \
  do {                                                                    \
    if (!RunFortran(src, lines)) GTEST_SKIP() << "gfortran not available"; \
  } while (0)

// Builds a Fortran character literal by doubling each apostrophe, so it's becomes 'it''s'; double
// quotes need no escaping inside apostrophes.
std::string FortranString(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// ---- values --------------------------------------------------------------

struct Val {
  // Only the field that matches kind is meaningful; Logical reuses i as its truth value.
  enum Kind { Int, Real, Double, Text, Logical } kind;
  std::int64_t i = 0;
  float f = 0;
  double d = 0;
  std::string s;
};
// The builders fill the aggregate in field order i, f, d, s and leave the rest zero.
Val I(std::int64_t v) { return Val{Val::Int, v, 0, 0, {}}; }
Val R(float v) { return Val{Val::Real, 0, v, 0, {}}; }
Val D(double v) { return Val{Val::Double, 0, 0, v, {}}; }
Val S(std::string v) { return Val{Val::Text, 0, 0, 0, std::move(v)}; }
Val L(bool v) { return Val{Val::Logical, v, 0, 0, {}}; }

// Reals and doubles are passed as their bit patterns through transfer, so gfortran receives
// exactly the value the C++ side holds; a decimal literal could round differently or lose the sign
// of zero.
std::string FortranLiteral(const Val& v) {
  switch (v.kind) {
    case Val::Int:
      // -2147483648 cannot be written directly, because Fortran reads it as minus applied to
      // 2147483648, which does not fit a default integer; the same form is needed for R(-0.0f),
      // whose bit pattern is INT32_MIN.
      return v.i == INT32_MIN ? "(-2147483647-1)" : std::to_string(v.i);
    case Val::Real: {
      const auto bits = std::bit_cast<std::int32_t>(v.f);
      const std::string b = bits == INT32_MIN ? "(-2147483647-1)" : std::to_string(bits);
      return "transfer(" + b + ", 0.0)";
    }
    case Val::Double: {
      // The _8 suffix makes the integer 64-bit so transfer yields a real(8); D(-0.0) gives
      // INT64_MIN and takes the parenthesised form.
      const auto bits = std::bit_cast<std::int64_t>(v.d);
      const std::string b =
          bits == INT64_MIN ? "(-9223372036854775807_8-1_8)" : std::to_string(bits) + "_8";
      return "transfer(" + b + ", 0d0)";
    }
    case Val::Text:
      return FortranString(v.s);
    case Val::Logical:
      return v.i ? ".true." : ".false.";
  }
  // This is reached only for a kind outside the enum; the switch above returns for all five.
  return "";
}

// Maps each test value to the library's output item, narrowing Int to int; INT32_MIN, the widest
// integer used in the write cases, still fits.
fio::Out ToOut(const Val& v) {
  switch (v.kind) {
    case Val::Int:
      return fio::Out(static_cast<int>(v.i));
    case Val::Real:
      return fio::Out(v.f);
    case Val::Double:
      return fio::Out(v.d);
    case Val::Text:
      return fio::Out(std::string_view(v.s));
    case Val::Logical:
      return fio::Out(v.i != 0);
  }
  return fio::Out(0);
}

// One case becomes a single write statement: the format text plus all its values, which may span
// several records or use reversion.
struct WriteCase {
  std::string format;
  std::vector<Val> values;
};

// ---- formatted output ----------------------------------------------------

TEST_F(GfortranTest, FormattedOutputMatchesFieldByField) {
  // The expected records for every case come from gfortran writing these same format texts and
  // values, split into groups by #CASE markers.
  const std::vector<WriteCase> cases = {
      // integers: width, minimum digits, overflow, sign
      {"(I5)", {I(42)}},
      {"(I5)", {I(-42)}},
      {"(I3)", {I(12345)}},
      {"(I3)", {I(-99)}},
      {"(I2)", {I(-10)}},
      {"(I5.3)", {I(7)}},
      {"(I4.0)", {I(0)}},
      {"(I0)", {I(-17)}},
      {"(SP,I5,SS,I5)", {I(3), I(3)}},
      {"(I11)", {I(INT32_MIN)}},
      // fixed reals: rounding, negative zero, leading zero, overflow
      {"(F8.3)", {R(3.14159f)}},
      {"(F8.3)", {R(-0.0f)}},
      {"(F8.3)", {R(-0.0001f)}},
      {"(F4.3)", {R(0.5f)}},
      {"(F5.3)", {R(-0.5f)}},
      {"(F4.3)", {R(-0.5f)}},
      {"(F5.2)", {R(0.125f)}},
      {"(F5.2)", {R(0.375f)}},
      {"(F6.0)", {R(2.5f)}},
      {"(F6.0)", {R(3.5f)}},
      {"(F6.1)", {R(123456.0f)}},
      {"(F10.2)", {R(1e20f)}},
      {"(F0.3)", {R(3.14159f)}},
      {"(F12.3)", {D(1234567.891)}},
      {"(F8.3)", {R(1e-10f)}},
      {"(F6.2)", {R(99.995f)}},
      {"(F12.3)", {R(-999.0f)}},
      {"(F12.3)", {R(-9999.0f)}},
      {"(F10.3)", {R(0.1f)}},
      {"(F10.3)", {D(0.1)}},
      {"(F25.17)", {R(0.1f)}},
      {"(F13.2)", {R(123.45f)}},
      // exponent forms
      {"(E10.3)", {R(1.5f)}},
      {"(E9.3)", {R(1.5f)}},
      {"(E12.3)", {D(1e100)}},
      {"(E12.3)", {D(1e-100)}},
      {"(E12.3E3)", {D(1e5)}},
      {"(E12.3E3)", {D(1e-5)}},
      {"(E10.3)", {R(0.0f)}},
      {"(E10.3)", {R(-0.0f)}},
      {"(E14.6)", {R(-123.456f)}},
      {"(E11.4E1)", {R(1e5f)}},
      {"(E12.4E1)", {R(1e10f)}},
      {"(E10.3)", {R(9.9996f)}},
      {"(ES12.3)", {R(12345.678f)}},
      {"(ES10.2)", {R(-0.00123f)}},
      {"(ES12.3E3)", {D(6.02e23)}},
      {"(2P,E12.3)", {R(1.5f)}},
      {"(-1P,E12.3)", {R(1.5f)}},
      {"(1P,E12.4,0P,F8.2)", {R(1.5f), R(2.25f)}},
      {"(D12.4)", {D(1.5)}},
      {"(EN12.3)", {R(12345.6f)}},
      {"(EN12.3)", {R(0.00123f)}},
      // general editing
      {"(G12.4)", {R(1.5f)}},
      {"(G12.4)", {R(1.5e6f)}},
      {"(G12.4)", {R(0.0f)}},
      {"(G10.3)", {R(0.05f)}},
      {"(G12.4)", {R(999.96f)}},
      // text, literals, positioning
      {"(A)", {S("hello")}},
      {"(A3)", {S("hello")}},
      {"(A8)", {S("hi")}},
      {"('x=',I3,' y=',F6.2)", {I(5), R(2.5f)}},
      {"(\"q\"\"d\",I2)", {I(1)}},
      {"('it''s',I2)", {I(1)}},
      {"(1X,A,I4)", {S("n"), I(12)}},
      {"(T5,I2,TL3,I1)", {I(42), I(7)}},
      {"(I2,T10,I2)", {I(1), I(2)}},
      {"(I2,TR3,I2)", {I(1), I(2)}},
      {"(L3,L2)", {L(true), L(false)}},
      // repeat counts, groups, reversion, slash, colon
      {"(3I3)", {I(1), I(2), I(3), I(4), I(5), I(6), I(7)}},
      {"(I3,2(I2,1X))", {I(1), I(2), I(3), I(4), I(5), I(6), I(7)}},
      {"(I3,/,I3)", {I(1), I(2)}},
      {"(I3,/)", {I(1)}},
      {"(2/,I3)", {I(1)}},
      {"(I3,' a',5X)", {I(5)}},
      {"(I3,:,' tail')", {I(5)}},
      {"(2(I3,:,','))", {I(1), I(2), I(3)}},
      {"(2(2(I2,1X),'|'))", {I(1), I(2), I(3), I(4), I(5), I(6)}},
      {"('a',2('b',I1),'c')", {I(1), I(2), I(3)}},
      {"(I2,2(I2,(I3)))", {I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9)}},
      {"('x',I2,(1X,I2,:,'/'),'y')", {I(1), I(2), I(3), I(4)}},
      {"(2F6.2,/,(3F6.2))", {R(1), R(2), R(3), R(4), R(5), R(6), R(7)}},
      {"(I3,2X,A,T2,'#')", {I(123), S("ab")}},
      {"(10000F12.3)", {R(1.0f), R(-2.5f), R(1e9f), R(0.0005f), R(-0.0005f)}},
      {"('hello')", {}},
      {"(I5,F8.2,E12.4,A4)", {I(-1), R(-1.0f), R(-1.0f), S("ab")}},
      // widths at the edge of the shortest value (the point and the
      // decimals, the exponent, two characters of G's F editing), below
      // it asterisks whatever the value
      {"(F4.3,F3.3,F2.0,F1.0)", {R(0.5f), R(0.5f), R(0.0f), R(0.0f)}},
      {"(E8.3,E7.3,E8.3E2)", {R(1.5f), R(1.5f), R(1.5f)}},
      {"(ES9.3,ES8.3,EN9.3,EN8.3)", {R(0.3f), R(0.3f), R(1.0f), R(1.0f)}},
      {"(G6.1,G5.1,G6.2,G5.2)", {R(0.3f), R(0.3f), R(0.0f), R(0.0f)}},
      {"(G5.1E1,G4.1E1)", {R(0.5f), R(0.5f)}},
      {"(1P,E5.0,E6.0)", {R(0.0f), R(1.5f)}},
      // digits far beyond the field, and conversions of more digits than a
      // double holds (the rest are zeros)
      {"(F12.600,E12.600,G12.600,E12.3E99)", {R(1.5f), R(1.5f), R(1.5f), R(1.5f)}},
      {"(F0.600)", {R(1.5f)}},
      {"(F1090.1080)", {D(4.9406564584124654e-324)}},
      {"(ES1100.1080)", {D(0.1)}},
  };

  // One program writes every case: a #CASE marker line, then the write statement, and a final
  // marker after the last case.
  std::ostringstream src;
  src << "program p\n  implicit none\n  open(10, file='out.txt', status='replace')\n";
  for (const auto& c : cases) {
    src << "  write(10,'(A)') '#CASE'\n";
    // The format text itself becomes a quoted literal, so apostrophes inside it, as in
    // ('it''s',I2), are doubled once more; a case with no values, such as ('hello'), gets a write
    // with an empty list.
    src << "  write(10," << FortranString(c.format) << ")";
    for (std::size_t i = 0; i < c.values.size(); ++i)
      src << (i ? ", " : " ") << FortranLiteral(c.values[i]);
    src << "\n";
  }
  src << "  write(10,'(A)') '#CASE'\n  close(10)\nend program\n";

  std::vector<std::string> lines;
  // The skip happens here, before anything is compared.
  RUN_FORTRAN_OR_SKIP(src.str(), lines);
  std::vector<std::vector<std::string>> expected;
  // Each marker opens a new group and lines before the first marker are dropped; the trailing
  // marker adds one empty group, hence cases.size() + 1, and a program that stopped early fails
  // that count.
  for (const auto& l : lines) {
    if (l == "#CASE")
      expected.emplace_back();
    else if (!expected.empty())
      expected.back().push_back(l);
  }
  ASSERT_EQ(expected.size(), cases.size() + 1);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    std::vector<fio::Out> items;
    for (const auto& v : c.values) items.push_back(ToOut(v));
    std::vector<std::string> records;
    // The records are compared as a whole list, so the number of records matters too; for example,
    // (I3,/) with one value gives gfortran two records, the second one empty.
    const int st = fio::FormatRecords(fio::Format(c.format), items, records);
    EXPECT_EQ(st, 0) << c.format;
    EXPECT_EQ(records, expected[k]) << "format " << c.format << " (case " << k << ")";
  }
}

// ---- formatted and list-directed input -----------------------------------

struct ReadCase {
  std::string format;  // "*" for list-directed
  std::string input;
  // For example, "irs5" means an integer, a real and a text of length 5, and "s10s10s10" means
  // three texts of length 10.
  std::string items;   // one letter per item: i int, r real, d double, sN text of length N
};

// Holds the targets of a read together with the fio::In items that refer into them; kinds records
// the item order so Lines can print the results in sequence.
struct ReadItems {
  std::vector<std::int32_t> ints;
  std::vector<float> reals;
  std::vector<double> doubles;
  std::vector<std::string> texts;
  std::vector<fio::In> in;
  std::vector<char> kinds;
  std::vector<int> textLen;

  explicit ReadItems(const std::string& layout) {
    // Reserve first so that the references in `in` stay valid.
    ints.reserve(layout.size());
    reals.reserve(layout.size());
    doubles.reserve(layout.size());
    texts.reserve(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
      const char k = layout[i];
      if (k == 'i') {
        // The starting values 111, -1.25, -2.5 and "init" equal the Fortran block's initial
        // assignments, so items a read leaves untouched compare equal too.
        ints.push_back(111);
        in.emplace_back(ints.back());
      } else if (k == 'r') {
        reals.push_back(-1.25f);
        in.emplace_back(reals.back());
      } else if (k == 'd') {
        doubles.push_back(-2.5);
        in.emplace_back(doubles.back());
      } else if (k == 's') {
        // The digits after 's' give the length: for "s10", n becomes 1 and then 10, and i moves
        // past both digits; a bare 's' gives length 0.
        int n = 0;
        while (i + 1 < layout.size() && std::isdigit(static_cast<unsigned char>(layout[i + 1])))
          n = n * 10 + (layout[++i] - '0');
        // The Fortran side assigns 'init' to a character(len=n) variable, which Fortran blank-pads
        // or truncates to n characters.
        texts.push_back(fio::Pad("init", static_cast<std::size_t>(n)));
        in.emplace_back(texts.back(), n);
        textLen.push_back(n);
      } else {
        // Any other character adds no item; FortranReadBlock skips the same characters, so the two
        // sides keep the same item order.
        continue;
      }
      kinds.push_back(k);
    }
  }

  // Reproduces the Fortran block's output: the status collapsed to -1, 0 or 1, then one line per
  // item, but only when the status is not an error, as in the Fortran code's ios <= 0 guards.
  std::vector<std::string> Lines(int status) const {
    std::vector<std::string> out;
    out.push_back("ios " + std::to_string(status < 0 ? -1 : status > 0 ? 1 : 0));
    if (status > 0) return out;
    std::size_t ii = 0, ri = 0, di = 0, si = 0;
    for (char k : kinds) {
      if (k == 'i') out.push_back(std::to_string(ints[ii++]));
      // Reals are compared by bit pattern, so -0.0 and 0.0 differ and no decimal rounding can hide
      // a mismatch; to_string of the pattern matches Fortran's I0 output of transfer.
      if (k == 'r') out.push_back(std::to_string(std::bit_cast<std::int32_t>(reals[ri++])));
      if (k == 'd') out.push_back(std::to_string(std::bit_cast<std::int64_t>(doubles[di++])));
      if (k == 's') out.push_back("[" + texts[si++] + "]");
    }
    return out;
  }
};

// A block construct gives each case its own v1, v2, … variables, so all cases fit in one program
// without name clashes.
std::string FortranReadBlock(const ReadCase& c) {
  std::ostringstream s;
  s << "  block\n";
  std::vector<std::string> names;
  std::vector<char> kinds;
  int n = 0;
  std::ostringstream decl, init, print;
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    const char k = c.items[i];
    // n numbers the variables; it is decremented again for skipped characters so names stay
    // consecutive.
    const std::string v = "v" + std::to_string(++n);
    if (k == 'i') {
      decl << "    integer :: " << v << "\n";
      init << "    " << v << " = 111\n";
      print << "    if (ios <= 0) write(10,'(I0)') " << v << "\n";
    } else if (k == 'r') {
      decl << "    real :: " << v << "\n";
      init << "    " << v << " = -1.25\n";
      print << "    if (ios <= 0) write(10,'(I0)') transfer(" << v << ", 0)\n";
    } else if (k == 'd') {
      decl << "    real(8) :: " << v << "\n";
      init << "    " << v << " = -2.5d0\n";
      print << "    if (ios <= 0) write(10,'(I0)') transfer(" << v << ", 0_8)\n";
    } else if (k == 's') {
      int len = 0;
      while (i + 1 < c.items.size() && std::isdigit(static_cast<unsigned char>(c.items[i + 1])))
        len = len * 10 + (c.items[++i] - '0');
      decl << "    character(len=" << len << ") :: " << v << "\n";
      init << "    " << v << " = 'init'\n";
      print << "    if (ios <= 0) write(10,'(3A)') '[', " << v << ", ']'\n";
    } else {
      --n;
      continue;
    }
    names.push_back(v);
  }
  // buf has deferred length, so the assignment sizes it to the input exactly: "" gives a
  // zero-length record, and trailing blanks such as those in "   1.5    " are kept.
  s << decl.str() << "    character(len=:), allocatable :: buf\n    integer :: ios\n";
  s << init.str() << "    buf = " << FortranString(c.input) << "\n";
  // "*" is emitted unquoted to make the read list-directed; any other text is passed as a quoted
  // format.
  s << "    read(buf, " << (c.format == "*" ? std::string("*") : FortranString(c.format))
    << ", iostat=ios)";
  for (std::size_t i = 0; i < names.size(); ++i) s << (i ? ", " : " ") << names[i];
  // The nested merge maps any negative iostat (end of input) to -1, any positive one (error) to 1,
  // and zero to 0, matching ReadItems::Lines.
  s << "\n    write(10,'(A,I0)') 'ios ', merge(-1, merge(1, 0, ios > 0), ios < 0)\n";
  s << print.str() << "  end block\n";
  return s.str();
}

// Splits gfortran's lines by marker exactly as the output test does, then runs each case through
// the library and compares the printed forms.
void CompareReads(const std::vector<ReadCase>& cases, const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> expected;
  for (const auto& l : lines) {
    if (l == "#CASE")
      expected.emplace_back();
    else if (!expected.empty())
      expected.back().push_back(l);
  }
  ASSERT_EQ(expected.size(), cases.size() + 1);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    ReadItems items(c.items);
    int st;
    if (c.format == "*")
      st = fio::ReadListInternal(c.input, std::span<const fio::In>(items.in));
    else
      st = fio::ReadRecords(std::vector<std::string>{c.input}, fio::Format(c.format), items.in);
    EXPECT_EQ(items.Lines(st), expected[k])
        << "format " << c.format << " input [" << c.input << "] (case " << k << ")";
  }
}

// One program reads all cases, with a marker before each block and one more after the last block.
std::string ReadProgram(const std::vector<ReadCase>& cases) {
  std::ostringstream src;
  src << "program p\n  implicit none\n  open(10, file='out.txt', status='replace')\n";
  for (const auto& c : cases) {
    src << "  write(10,'(A)') '#CASE'\n" << FortranReadBlock(c);
  }
  src << "  write(10,'(A)') '#CASE'\n  close(10)\nend program\n";
  return src.str();
}

TEST_F(GfortranTest, FormattedInputMatchesFieldByField) {
  const std::vector<ReadCase> cases = {
      // implied decimals, blanks, exponents
      {"(F10.3)", "12345", "r"},
      {"(F10.3)", "     12345", "r"},
      {"(F10.3)", "   1.5    ", "r"},
      {"(F10.3)", "          ", "r"},
      {"(F10.3)", "", "r"},
      {"(F10.3)", "  1 2 3   ", "r"},
      {"(F10.3)", "1.5E2", "r"},
      {"(F10.3)", "15E2", "r"},
      {"(F10.3)", "15+2", "r"},
      {"(F10.3)", "1.5d-2", "r"},
      {"(F10.3)", "-12345", "r"},
      {"(F8.2)", "-0", "r"},
      {"(F8.2)", "-0.0", "r"},
      {"(E12.4)", "  1.2345E-03", "r"},
      {"(E12.4)", "12345", "r"},
      {"(D10.3)", "1.5D1", "d"},
      {"(F20.0)", "0.1", "d"},
      {"(F20.0)", "0.1", "r"},
      {"(F20.0)", "3.4028236E38", "r"},
      {"(F12.3)", "  -999.000", "r"},
      {"(2P,F10.3)", "1.5", "r"},
      {"(2P,F10.3)", "1.5E0", "r"},
      {"(F5.0)", "abc", "r"},
      {"(F5.0)", "1.2.3", "r"},
      // integers
      {"(I5)", " 12 3", "i"},
      {"(I5)", "  -7 ", "i"},
      {"(I5)", "1.5", "i"},
      {"(I5)", "     ", "i"},
      {"(BZ,I5)", " 1 2 ", "i"},
      {"(I3,BZ,I3,BN,I3)", " 1  1  1 ", "iii"},
      {"(2I3)", "1  2  ", "ii"},
      {"(I3,F5.1)", "12", "ir"},
      {"(I12)", " 99999999999", "i"},
      // texts
      {"(A5)", "abcde", "s3"},
      {"(A3)", "abc", "s5"},
      {"(A)", "abcdef", "s4"},
      {"(A)", "ab", "s4"},
      {"(A2,1X,A2)", "ab cd", "s2s2"},
      // repeat counts, positioning, reversion within one record
      {"(3F4.1)", " 1.0 2.0 3.0", "rrr"},
      {"(2F4.1)", " 1.0 2.0 3.0", "rrr"},
      {"(I3,/,I3)", "  1", "ii"},
      {"(T4,I2,TL4,I2)", "abc12def", "ii"},
      {"(3X,I2)", "abc12", "i"},
      {"(10000F12.3)", "       1.000      -2.500", "rr"},
      {"(10000F12.3)", "       1.000      -2.500", "rrr"},
      // text after the parenthesis that closes the format
      {"(2F8.2)   (10 m grid)", "    1.50    2.25", "rr"},
      {"(I3))", " 10", "i"},
      {"(I5)|note", "   42", "i"},
  };
  std::vector<std::string> lines;
  RUN_FORTRAN_OR_SKIP(ReadProgram(cases), lines);
  CompareReads(cases, lines);
}

TEST_F(GfortranTest, ListDirectedInputMatchesValueByValue) {
  const std::vector<ReadCase> cases = {
      {"*", "1 2 3", "iii"},
      {"*", "1,2,3", "iii"},
      {"*", "1 , 2 ,3", "iii"},
      {"*", "1,2,,4", "iiii"},
      {"*", ",5", "ii"},
      {"*", "3*7", "iii"},
      {"*", "2*,5", "iii"},
      {"*", "2*5 9", "iii"},
      {"*", "1 2 / 9", "iii"},
      {"*", "/", "ii"},
      {"*", "1e3 -2.5d0 .5", "rrr"},
      {"*", "3 4. -0", "rrr"},
      {"*", "0.1 0.1", "rd"},
      {"*", "12", "iri"},
      {"*", "", "i"},
      {"*", "1.5", "i"},
      {"*", "abc", "r"},
      {"*", "'it''s' abc,def", "s10s10s10"},
      {"*", "\"q\" 'a b'", "s5s5"},
      {"*", "*", "s5"},
      {"*", "2*'ab'", "s5s5"},
      {"*", "1, 2.5, 'x y'", "irs5"},
      {"*", "toolongtext", "s4"},
      {"*", "12 34", "s5i"},
      {"*", "9.8 m/s2", "r"},
      {"*", "1*", "i"},
      {"*", "1 2 3 4", "ii"},
  };
  std::vector<std::string> lines;
  RUN_FORTRAN_OR_SKIP(ReadProgram(cases), lines);
  CompareReads(cases, lines);
}

// Sequential reads from one file: list reads that cross records, a slash,
// formatted reads with reversion over several records, and the end of file.
TEST_F(GfortranTest, SequentialFileReadsMatch) {
  // The first list read needs both "1 2" and "3"; the next one takes 4 and 5 and ignores the rest
  // of its record; (2F6.1) with four items must revert to a new record after two values.
  const std::string data =
      "1 2\n"
      "3\n"
      "4 5 6 / 7\n"
      "  1.5  2.5\n"
      "12345 678\n"
      "   1.0   2.0\n"
      "   3.0\n"
      "   4.0\n";
  {
    // Binary mode writes each "\n" unchanged, so the file's records are the same on every
    // platform.
    std::ofstream f(m_dir / "data.txt", std::ios::binary);
    f << data;
  }
  const std::string src = R"(program p
  implicit none
  integer :: a, b, c, d, e, ios
  real :: x, y, r(4)
  character(len=8) :: t
  open(10, file='out.txt', status='replace')
  open(11, file='data.txt', status='old')
  read(11, *) a, b, c
  write(10,'(3(I0,1X))') a, b, c
  read(11, *) d, e
  write(10,'(2(I0,1X))') d, e
  read(11, *) x
  write(10,'(I0)') transfer(x, 0)
  read(11, '(2F5.2)') x, y
  write(10,'(2(I0,1X))') transfer(x, 0), transfer(y, 0)
  read(11, '(2F6.1)') r
  write(10,'(4(I0,1X))') transfer(r, 0, 4)
  read(11, '(A)') t
  write(10,'(A)') t
  read(11, *, iostat=ios) a
  write(10,'(I0)') merge(-1, ios, ios < 0)
end program
)";
  std::vector<std::string> lines;
  RUN_FORTRAN_OR_SKIP(src, lines);
  // One line comes from each of the seven writes; fewer means the program stopped early.
  ASSERT_EQ(lines.size(), 7u);

  // The Reader repeats the Fortran reads in the same order on the same file; each call continues
  // from the record position the previous one left, so the order of these calls must not change.
  fio::Reader r;
  ASSERT_EQ(r.Open(m_dir / "data.txt"), 0);
  std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  float x = 0, y = 0;
  float arr[4] = {};
  std::string t;
  ASSERT_EQ(r.ReadList({a, b, c}), 0);
  EXPECT_EQ(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c), lines[0]);
  ASSERT_EQ(r.ReadList({d, e}), 0);
  EXPECT_EQ(std::to_string(d) + " " + std::to_string(e), lines[1]);
  ASSERT_EQ(r.ReadList({x}), 0);
  EXPECT_EQ(std::to_string(std::bit_cast<std::int32_t>(x)), lines[2]);
  ASSERT_EQ(r.Read(fio::Format("(2F5.2)"), {x, y}), 0);
  EXPECT_EQ(std::to_string(std::bit_cast<std::int32_t>(x)) + " " +
                std::to_string(std::bit_cast<std::int32_t>(y)),
            lines[3]);
  // The span lets one argument supply all four elements, like the whole-array r in the Fortran
  // read list.
  ASSERT_EQ(r.Read(fio::Format("(2F6.1)"), {std::span<float>(arr)}), 0);
  std::string joined;
  for (float v : arr) joined += (joined.empty() ? "" : " ") + std::to_string(std::bit_cast<std::int32_t>(v));
  EXPECT_EQ(joined, lines[4]);
  // The text is read into a length of 8, the same as character(len=8) :: t, so padding or
  // truncation matches.
  ASSERT_EQ(r.Read(fio::Format("(A)"), {fio::In(t, 8)}), 0);
  EXPECT_EQ(t, lines[5]);
  // The Fortran program prints -1 for any negative iostat, so the library's kEnd result is checked
  // against that line.
  EXPECT_EQ(r.ReadList({a}), fio::kEnd);
  EXPECT_EQ("-1", lines[6]);
}

}  // namespace
