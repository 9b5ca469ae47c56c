// What a run writes: the five text reports (input-data list and step
// tables) and the result files of a saved run (G, M and UV per output step,
// Thick.dat, Config.dat, OutputList.dat).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "core/file_helpers.h"
#include "core/numeric.h"
#include "core/text_format.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/number_format.h"

namespace {
// One value in a 12-character column of the result grids. A value too
// wide for fixed-point notation is written in the short exponent form, so
// that it keeps its column and the rest of the line stays in place.
std::string Column12(double value) {
  // The fixed-point form comes first; only text longer than 12 characters is rewritten in the
  // exponent form.
  std::string text = FormatNumber(12, 3, value, false);
  if (text.size() > 12) {
    text = FormatNumber(12, 3, value, true);
    // Left padding right-aligns the shorter exponent form, as the fixed-point values are.
    if (text.size() < 12) text.insert(0, 12 - text.size(), ' ');
  }
  return text;
}

// Six lines of one 12-character column each, ending in CR LF, in the order xmin, xmax, dx, ymin,
// ymax, dy; both the G files and Thick.dat start with this header.
std::string GridHeader(const CDataCalcArea& a) {
  std::string text;
  for (double v : {a.xmin, a.xmax, a.dx, a.ymin, a.ymax, a.dy}) text += Column12(v) + "\r\n";
  return text;
}

// Field width of the per-mesh values of the text reports for D decimals.
std::int32_t ValueWidth(std::int32_t decimals) { return decimals == 0 ? 5 : decimals + 6; }

std::string Blanks(std::int32_t n) { return RepeatString(n, " "); }
}  // namespace

// ---------------------------------------------------------------------------
// Text reports
// ---------------------------------------------------------------------------

std::array<std::FILE**, 5> CSlideMovement::TextHandles() {
  // The order matches the flags and suffixes in OpenTextOutputFiles and the indices of
  // m_TextPaths, so index k ties each handle to its paths.
  return {&m_fpValue, &m_fpGraph, &m_fpU, &m_fpV, &m_fpUVBar};
}

// Each enabled report is written to a hidden temporary file beside its target and only renamed
// into place by CloseTextOutputFiles(true); a failure returns 0 and leaves every target untouched.
std::int32_t CSlideMovement::OpenTextOutputFiles(std::string stem) {
  const std::int32_t flags[5] = {m_OutputSetting.itemThicknessValue, m_OutputSetting.itemThicknessGraph,
                                 m_OutputSetting.itemVelocityU, m_OutputSetting.itemVelocityV,
                                 m_OutputSetting.itemVelocityUVBar};
  const char* suffixes[5] = {"_value.txt", "_graph.txt", "_u.txt", "_v.txt", "_uvbar.txt"};
  auto handles = TextHandles();
  for (int k = 0; k < 5; ++k) {
    if (flags[k] == 0) continue;
    // For example, stem "out/run" with k = 0 gives the target out/run_value.txt and the pattern
    // out/.run_value.txt.XXXXXX.
    const std::filesystem::path target(stem + suffixes[k]);
    std::filesystem::path folder = target.parent_path();
    // A stem without a folder has an empty parent path; "." keeps the temporary file in the
    // current directory, next to its target.
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::FILE* fp = nullptr;
    // mkstemp replaces the XXXXXX in place, so pattern then holds the name of the file it created.
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
      // The umask can only be read by setting it, so it is restored at once; fchmod then gives the
      // file 0666 less the umask instead of mkstemp's owner-only mode.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
      fp = ::fdopen(fd, "wb");
      // The file is not yet recorded in m_TextPaths, so it is closed and deleted here.
      if (fp == nullptr) {
        ::close(fd);
        ::unlink(pattern.c_str());
      }
    }
    if (fp == nullptr) {
      // Reports opened in earlier passes are closed with keep = false, which deletes their
      // temporary files.
      CloseTextOutputFiles(false);
      return 0;
    }
    *handles[k] = fp;
    // The paths are recorded only once the handle is open, so the close and error reports find the
    // right file.
    m_TextPaths[k] = {target, pattern};
  }
  return 1;
}

// Each open report is flushed, synced and closed; with keep and no error its temporary replaces
// the target, any failure with keep records a write error, and with keep = false nothing is
// recorded.
void CSlideMovement::CloseTextOutputFiles(bool keep) {
  auto handles = TextHandles();
  for (int k = 0; k < 5; ++k) {
    std::FILE*& fp = *handles[k];
    if (fp == nullptr) continue;
    bool ok = std::fflush(fp) == 0 && std::ferror(fp) == 0;
    // With the call before "&& ok", fsync and fclose run even after an earlier failure, so the
    // stream is always closed.
    ok = (::fsync(::fileno(fp)) == 0) && ok;
    ok = (std::fclose(fp) == 0) && ok;
    fp = nullptr;
    const TextOutputPaths& paths = m_TextPaths[k];
    std::error_code ec;
    if (keep && ok) {
      std::filesystem::rename(paths.temporary, paths.target, ec);
      if (ec) RecordWriteError(paths.target);
    } else {
      if (keep) RecordWriteError(paths.target);
    }
    // After a successful rename the temporary is gone and the error only lands in ec; otherwise
    // this deletes the abandoned file.
    std::filesystem::remove(paths.temporary, ec);
    m_TextPaths[k] = {};
  }
}

// A null handle is ignored, so callers pass every handle whether or not its report is enabled. The
// text must use bare LF: each '\n' becomes CR LF. A short write records an error for the report
// that owns the handle and writing goes on.
void CSlideMovement::WriteTextLine(std::FILE* fp, std::string text, bool addLineEnd) {
  if (fp == nullptr) return;
  if (addLineEnd) text += "\n";
  // The reports are text files with CR LF line ends.
  std::string out;
  out.reserve(text.size() + 16);
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  if (std::fwrite(out.data(), 1, out.size(), fp) != out.size()) {
    auto handles = TextHandles();
    for (int k = 0; k < 5; ++k)
      if (*handles[k] == fp) RecordWriteError(m_TextPaths[k].target);
  }
}

void CSlideMovement::WriteResultTables() {
  // Tables are written only on the output steps of an attached document.
  if (m_pDoc != nullptr && !m_pDoc->IsOutputStep(m_nStep)) return;
  const std::int32_t D = m_OutputSetting.outputDigits;
  const std::int32_t W = ValueWidth(D);
  const std::string& sep = m_strSeparator;
  // controlPointForm 0 gives one line per row of meshes; any other value gives one line per mesh
  // with its column, row and value.
  const bool matrix = m_OutputSetting.controlPointForm == 0;
  // Maximum speeds below 0.1 are printed as 0.0.
  const double umax = m_Umax < 0.1 ? 0.0 : m_Umax, vmax = m_Vmax < 0.1 ? 0.0 : m_Vmax;
  const double H0 = m_MaxInitialThickness;

  const std::string header1 =
      "\n\n" + Blanks(9) +
      platform::Format("CALCULATION STEP = %6d ,  TIME=%12.2f  ,  ALP=%8.3f\n", m_nStep, m_Time, m_VolumeFactor);
  const std::string header2 = Blanks(9) + platform::Format("UMAX=%8.1f  ,  VMAX=%8.1f\n\n", umax, vmax);
  for (std::FILE* fp : {m_fpValue, m_fpGraph, m_fpU, m_fpV}) {
    WriteTextLine(fp, header1, false);
    WriteTextLine(fp, header2, false);
  }
  WriteTextLine(m_fpValue, Blanks(5) + "CALCULATED MASS THICKNESS\n", false);
  WriteTextLine(m_fpGraph,
                Blanks(5) + platform::Format("HGT-MAX0=%8.1f   ( x0.2= %.1f , x0.4= %.1f , x0.8= %.1f , "
                                             "x1.2= %.1f , x1.6= %.1f , x2.0= %.1f )\n\n",
                                             H0, 0.2 * H0, 0.4 * H0, 0.8 * H0, 1.2 * H0, 1.6 * H0, 2.0 * H0),
                false);
  WriteTextLine(m_fpGraph,
                Blanks(5) + "Legend(Times)  <-- x0.0 - x0.2 - x0.4 - x0.6 - x0.8 - x1.0 - x1.2 - x1.4 - "
                            "x1.6 - x1.8 - x2.0 -->\n",
                false);
  WriteTextLine(m_fpGraph,
                Blanks(5) + "         Mark    -      A      B      C      D      E      F      G      H      I"
                            "      J      K\n\n",
                false);
  if (matrix) {
    std::string numbers = "\n  ";
    for (std::int32_t c = 0; c < m_nx; ++c) {
      numbers += FormatNumber(W, 0, c + 1, false);
      if (c + 1 < m_nx) numbers += sep;
    }
    numbers += "\n\n";
    for (std::FILE* fp : {m_fpValue, m_fpU, m_fpV}) WriteTextLine(fp, numbers, false);
  }
  if (m_fpGraph != nullptr) {
    std::string ruler = Blanks(5);
    // Each mesh takes two characters, like a letter and its space in the graph rows; a '+' marks
    // columns 1, 6, 11 and so on.
    for (std::int32_t c = 0; c < m_nx; ++c) ruler += (c % 5 == 0) ? "+-" : "--";
    WriteTextLine(m_fpGraph, ruler + "\n", false);
  }

  static const char kLetters[] = "-ABCDEFGHIJK";
  // Class k holds depths below k * H0 / 5. With H0 = 10: h = 0 gives '-', h = 1.5 gives 'A', h = 9
  // gives 'E', h = 25 gives 'K'. With H0 = 0 every depth from 1e-10 up is 'K'.
  auto classOf = [H0](double h) {
    if (h < 1e-10) return 0;
    for (int k = 1; k <= 10; ++k)
      if (h < k * H0 / 5) return k;
    return 11;
  };
  const struct {
    std::FILE* fp;
    const double* values;
  } tables[3] = {{m_fpValue, m_pHNew}, {m_fpU, m_pU}, {m_fpV, m_pV}};
  // Rows go from the highest index down, so row m_ny - 1 is printed at the top of each grid.
  for (std::int32_t r = m_ny - 1; r >= 0; --r) {
    for (const auto& t : tables) {
      if (t.fp == nullptr) continue;
      if (matrix) {
        std::string line = "  ";
        for (std::int32_t c = 0; c < m_nx; ++c) {
          line += FormatNumber(W, D, t.values[Ix(c, r)], false);
          if (c + 1 < m_nx) line += sep;
        }
        WriteTextLine(t.fp, line + "\n", false);
      } else {
        for (std::int32_t c = 0; c < m_nx; ++c)
          WriteTextLine(t.fp,
                        platform::Format("  %5d%s%5d%s", c + 1, sep, r + 1, sep) +
                            FormatNumber(W, D, t.values[Ix(c, r)], false) + "\n",
                        false);
      }
    }
    if (m_fpGraph != nullptr) {
      std::string line = Blanks(5);
      for (std::int32_t c = 0; c < m_nx; ++c) {
        line += kLetters[classOf(m_pHNew[Ix(c, r)])];
        line += ' ';
      }
      WriteTextLine(m_fpGraph, line + "\n", false);
    }
  }
  WriteTextLine(m_fpUVBar,
                "CALCULATION STEP = " + FormatNumber(6, 0, m_nStep, false) + sep + " TIME =" +
                    FormatNumber(10, 1, m_Time, false) + sep + " U =" + FormatNumber(W, D, m_MeanU, false) +
                    sep + " V =" + FormatNumber(W, D, m_MeanV, false) + "\n",
                false);

  // A full disk shows at the latest when the buffers are written out.
  auto handles = TextHandles();
  // A report whose flush fails or whose stream holds an error gets a write error for its target.
  for (int k = 0; k < 5; ++k)
    if (*handles[k] != nullptr && (std::fflush(*handles[k]) != 0 || std::ferror(*handles[k]) != 0))
      RecordWriteError(m_TextPaths[k].target);
}

namespace {
struct ReportSection {
  const char* label;
  const double* values;
  // 0: the table width and decimals of the settings; 6 or 7: "%<n>d" and
  // "%<n>.3f" (the matrix width; the line-per-mesh form always uses 7).
  int fixedWidth;
};
}  // namespace

void CSlideMovement::WriteInputDataList() { WriteInputReport(false); }

void CSlideMovement::WriteInputDataListByMesh() { WriteInputReport(true); }

// The title goes to all five reports and the mesh sizes with CM and CI to three; the value report
// then gets each section as a matrix or as one line per mesh, and ends with the total volume.
void CSlideMovement::WriteInputReport(bool byMesh) {
  for (std::FILE* fp : {m_fpValue, m_fpGraph, m_fpU, m_fpV, m_fpUVBar})
    WriteTextLine(fp, Blanks(10) + "\nLANDSLIDE SIMULATION\n\n", false);
  for (std::FILE* fp : {m_fpValue, m_fpGraph, m_fpU}) {
    WriteTextLine(fp, platform::Format("    DX=%8.1f ,  DY=%8.1f\n", m_dx, m_dy), false);
    WriteTextLine(fp, platform::Format("    CM=%8.3f ,  CI=%8.3f\n\n", m_CM, m_CI), false);
  }
  WriteTextLine(m_fpValue, Blanks(3) + "INPUT DATA LIST\n\n", false);
  // Every remaining section goes only to the value report, so nothing more is built without it.
  if (m_fpValue == nullptr) return;

  const std::int32_t D = m_OutputSetting.outputDigits;
  const std::int32_t W = ValueWidth(D);
  const std::string& sep = m_strSeparator;
  std::vector<ReportSection> sections = {
      {"GROUND LEVEL (SLIDE)\n", m_pZs, 0},
      {"INITIAL MASS THICKNESS\n", m_pH, 0},
      {"UNIT WEIGHT OF MASS\n", m_pGamma, 6},
      {"APPARENT FRICTION COEFFICIENT (TPA)\n", m_pTPA, 7},
      {"RATE OF EXCESS PORE-PRESSURE GENERATION (BSS)\n", m_pBSS, 7},
      {"LATERAL PRESSURE RATIO (K)\n", m_pK, 7},
      {"FRICTION COEFFICIENT DURING MOTION AT SLIDING SURFACE (TPM)\n", m_pTPM, 7},
      {"STEADY STATE SHEAR RESISTANCE AT SLIDING SURFACE (TSS)\n", m_pTSS, 7}};
  // The peak friction and cohesion sections are listed only for an initiation run.
  if (m_CalcCondition.initiationRun == 1) {
    sections.push_back({"PEAK FRICTION COEFFICIENT AT SLIDING SURFACE (TPP)\n", m_pTPP, 7});
    sections.push_back({"PEAK COHESION AT SLIDING SURFACE (CP)\n", m_pCP, 7});
  }
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const ReportSection& sec = sections[s];
    // A blank line separates each section from the one before it.
    WriteTextLine(m_fpValue, (s == 0 ? "" : "\n") + Blanks(5) + sec.label, false);
    auto number = [&](std::int32_t n) {
      return sec.fixedWidth == 0 ? FormatNumber(W, 0, n, false)
                                 : platform::Format(sec.fixedWidth == 6 ? "%6d" : "%7d", n);
    };
    auto value = [&](double v, bool lineForm) {
      if (sec.fixedWidth == 0) return FormatNumber(W, D, v, false);
      return platform::Format((sec.fixedWidth == 6 && !lineForm) ? "%6.3f" : "%7.3f", v);
    };
    if (!byMesh) {
      std::string line = " ";
      for (std::int32_t c = 0; c < m_nx; ++c) {
        line += number(c + 1);
        if (c + 1 < m_nx) line += sep;
      }
      WriteTextLine(m_fpValue, line + "\n\n", false);
      for (std::int32_t r = m_ny - 1; r >= 0; --r) {
        line = " ";
        for (std::int32_t c = 0; c < m_nx; ++c) {
          line += value(sec.values[Ix(c, r)], false);
          if (c + 1 < m_nx) line += sep;
        }
        WriteTextLine(m_fpValue, line + "\n", false);
      }
    } else {
      for (std::int32_t r = m_ny - 1; r >= 0; --r)
        for (std::int32_t c = 0; c < m_nx; ++c)
          WriteTextLine(m_fpValue,
                        platform::Format("  %5d%s%5d%s", c + 1, sep, r + 1, sep) +
                            value(sec.values[Ix(c, r)], true) + "\n",
                        false);
    }
  }
  WriteTextLine(m_fpValue, "\n" + Blanks(3) + platform::Format("TOTAL VOLUME = %12.1lf", m_InitialVolume),
                false);
}

// ---------------------------------------------------------------------------
// Result files of a saved run
// ---------------------------------------------------------------------------

namespace {
// Any exception from the atomic write becomes false, so the caller records the path and stops.
template <typename Bytes>
bool SaveResultFile(const std::filesystem::path& path, const Bytes& bytes) {
  try {
    platform::WriteFileAtomically(path, bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

// Besides the fixed names, it accepts G, M or UV, an optional '-', at least seven digits and
// ".dat": "G0001234.dat" and "UV-0000050.dat" match, while "G123.dat" and "M0001234.dat.bak" do
// not.
bool IsLandslideResultName(const std::string& name) {
  static const char* const kFixed[] = {"Thick.dat", "Config.dat", kOutputListName, "Ru.dat", "K.dat", "Rain.dat"};
  for (const char* fixed : kFixed)
    if (name == fixed) return true;
  std::string_view rest(name);
  if (rest.starts_with("UV"))
    rest.remove_prefix(2);
  else if (rest.starts_with('G') || rest.starts_with('M'))
    rest.remove_prefix(1);
  else
    return false;
  if (rest.starts_with('-')) rest.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  return digits >= 7 && rest.substr(digits) == ".dat";
}

// Returns 0 and deletes nothing for an empty name, a link or anything that is not a directory;
// otherwise it returns what RemoveMatchingFiles returns.
int RemoveLandslideResultFiles(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The folder's own name: with a separator after it, a link would be
  // taken for the folder it points to.
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const fs::path named(text);
  if (text.empty() || fs::is_symlink(named, ec) || !fs::is_directory(named, ec)) return 0;
  return RemoveMatchingFiles(named, &IsLandslideResultName);
}

// G holds the surface h + zs per mesh rounded to three decimals, top row first; M holds its change
// since the base; UV holds four raw arrays. Without saved results it does nothing and returns
// true. The files are written as G, M, UV, and the first failure stops the rest.
bool CSlideMovement::WriteStepResultFiles() {
  if (!ResultsSaved() || m_pProperty == nullptr) return true;
  const CDataCalcArea area = m_pProperty->GetCalcArea();
  const double number = ResultFileNumber(m_Time);
  const std::string gName = ResultFileName("G", number);
  // Two outputs within the same tenth of a second share their names: the
  // later one replaces the earlier, and its M file holds the change since
  // the output before both, so that no motion is lost between the files.
  const bool replaces = !m_OutputFileNames.empty() && m_OutputFileNames.back() == gName;
  // On the first output the name list is empty, so the copy below fills the resized base.
  if (m_OutputBase.size() != MeshCount()) m_OutputBase.resize(MeshCount());
  if (!replaces) std::copy(m_pZg, m_pZg + MeshCount(), m_OutputBase.begin());
  const double* const base = m_OutputBase.data();
  const std::filesystem::path folder(m_OutputSetting.resultFolder);

  std::string g = GridHeader(area), m;
  g.reserve(g.size() + MeshCount() * 12 + 2 * m_ny);
  m.reserve(MeshCount() * 12 + 2 * m_ny);
  for (std::int32_t k = 0; k < m_ny; ++k) {
    const std::int32_t r = m_ny - 1 - k;
    for (std::int32_t c = 0; c < m_nx; ++c) {
      const std::size_t e = Ix(c, r);
      const double s = m_pH[e] + m_pZs[e];
      const double rounded = RoundToDecimals(s, 3);
      g += Column12(rounded);
      // After rounding, d is either zero (perhaps negative zero) or at least 0.001 in size, so the
      // test below only turns zero into a plain 0.0.
      const double d = RoundToDecimals(s - base[e], 3);
      // The outer ring of meshes always shows no change.
      const bool ring = k == 0 || k == m_ny - 1 || c == 0 || c == m_nx - 1;
      m += Column12((ring || std::fabs(d) < 0.0001) ? 0.0 : d);
      // The rounded surface becomes the base of the next output that does not replace this one.
      m_pZg[e] = rounded;
    }
    g += "\r\n";
    m += "\r\n";
  }
  // U, V, maximum speed and maximum depth follow one another, each MeshCount doubles in memory
  // mesh order and native byte order, unlike the G and M rows.
  std::vector<std::uint8_t> uv(MeshCount() * 4 * sizeof(double));
  std::size_t offset = 0;
  for (const double* block : {m_pU, m_pV, m_pMaxSpeed, m_pMaxH}) {
    std::memcpy(uv.data() + offset, block, MeshCount() * sizeof(double));
    offset += MeshCount() * sizeof(double);
  }
  const std::filesystem::path gPath = folder / gName, mPath = folder / ResultFileName("M", number),
                              uvPath = folder / ResultFileName("UV", number);
  if (!SaveResultFile(gPath, g)) {
    RecordWriteError(gPath);
    return false;
  }
  if (!SaveResultFile(mPath, m)) {
    RecordWriteError(mPath);
    return false;
  }
  if (!SaveResultFile(uvPath, uv)) {
    RecordWriteError(uvPath);
    return false;
  }
  // The name is listed only after all three files are written; a replacing output adds no second
  // entry.
  if (!replaces) m_OutputFileNames.push_back(gName);
  return true;
}

// With a document the thickness is ground minus sliding surface per node, never below 0; without
// one it comes from m_pH0, top row first.
bool CSlideMovement::WriteThickFile() {
  if (!ResultsSaved() || m_pProperty == nullptr) return true;
  const CDataCalcArea area = m_pProperty->GetCalcArea();
  std::string text = GridHeader(area);
  const CField* ground = m_pDoc != nullptr ? &m_pDoc->GetField(0) : nullptr;
  const CField* slip = m_pDoc != nullptr ? &m_pDoc->GetField(1) : nullptr;
  const bool slipMesh = slip != nullptr && slip->GetMesh().GetNx() > 0;
  for (std::int32_t j = 0; j < m_ny; ++j) {
    for (std::int32_t i = 0; i < m_nx; ++i) {
      double v;
      if (ground != nullptr) {
        const double g = ground->GetNodeValue(i, j);
        // Ground 105 over a sliding surface at 98 gives 7; a surface above the ground gives 0;
        // without a sliding-surface mesh g - g gives 0.
        v = std::max(0.0, g - (slipMesh ? slip->GetNodeValue(i, j) : g));
      } else {
        v = m_pH0[Ix(i, m_ny - 1 - j)];
      }
      text += Column12(v);
    }
    text += "\r\n";
  }
  const std::filesystem::path path = std::filesystem::path(m_OutputSetting.resultFolder) / "Thick.dat";
  if (!SaveResultFile(path, text)) {
    RecordWriteError(path);
    return false;
  }
  return true;
}

bool CSlideMovement::WriteConfigFile() {
  if (m_pProperty == nullptr || !ResultsSaved()) return true;
  const std::filesystem::path path = std::filesystem::path(m_OutputSetting.resultFolder) / "Config.dat";
  // Any exception from SaveConfigFile becomes a recorded write error and false.
  try {
    SaveConfigFile(path, m_pProperty->calcCondition);
  } catch (const std::exception&) {
    RecordWriteError(path);
    return false;
  }
  return true;
}

// It depends only on a result folder being set, not on ResultsSaved; an empty name list writes an
// empty file.
bool CSlideMovement::WriteOutputList() {
  if (m_OutputSetting.resultFolder.empty()) return true;
  std::string text, last;
  for (const std::string& name : m_OutputFileNames) {
    // Repeated names that follow one another are listed once.
    if (name == last) continue;
    text += name + "\r\n";
    last = name;
  }
  const std::filesystem::path path = std::filesystem::path(m_OutputSetting.resultFolder) / kOutputListName;
  if (!SaveResultFile(path, text)) {
    RecordWriteError(path);
    return false;
  }
  return true;
}
