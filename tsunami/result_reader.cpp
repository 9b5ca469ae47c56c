/*
 * Reads the solver's fixed-width grid files and the landslide case's tables and surfaces back into
 * the tsunami mesh, a base-thickness vector and the playback's histories. LineReader gives each
 * reader one line at a time, FixedWidthValue cuts grid lines into 12-character fields, and
 * ScanNumbers takes free-format numbers from table lines. Every reader returns false before it
 * touches its target when the file does not open. Grid readers stop after ny lines or at the end
 * of the file, whichever comes first, and ignore any lines beyond ny.
 */
#include "tsunami/result_reader.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "model/field.h"
#include "model/quake_wave.h"
#include "model/time_history.h"
#include "platform/number_format.h"
#include "tsunami/tsunami_movement.h"

namespace fs = std::filesystem;

namespace {

// Lines of a text file, CR LF or LF.
class LineReader {
 public:
  explicit LineReader(const fs::path& path) : m_in(path, std::ios::binary) {}
  bool IsOpen() const { return m_in.is_open(); }
  // The file is opened in binary, so a CR LF ending reaches getline intact; dropping the trailing
  // CR here makes both line endings split alike.
  bool Next(std::string& line) {
    if (!std::getline(m_in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  // Stops early at the end of the file, so a file shorter than its header leaves nothing for the
  // caller's loop.
  void Skip(int count) {
    std::string dummy;
    for (int k = 0; k < count && Next(dummy); ++k) {
    }
  }

 private:
  std::ifstream m_in;
};

// Numbers from the start of a line as sscanf's %lf would take them.
int ScanNumbers(std::string_view line, double* out, int count) {
  int found = 0;
  std::size_t pos = 0;
  // Each pass parses from where the previous number ended; a place where nothing parses ends the
  // scan, so a line with fewer than count numbers returns fewer and the callers skip it.
  while (found < count) {
    std::size_t used = 0;
    const std::string_view rest = line.substr(std::min(pos, line.size()));
    const double v = platform::ParseLeadingDouble(rest, &used);
    if (used == 0) break;
    out[found++] = v;
    pos += used;
  }
  return found;
}

}  // namespace

double FixedWidthValue(std::string_view line, std::int32_t k) {
  // substr clamps to the line's end, so a short last field is read as far as it goes: a
  // 30-character line gives field 2 from characters 24 to 29.
  const std::size_t start = static_cast<std::size_t>(k) * 12;
  if (start >= line.size()) return 0.0;
  return platform::ParseLeadingDouble(line.substr(start, 12));
}

bool ReadTsunamiLevels(const fs::path& file, CTsunamiMesh& mesh, bool trackMaxima) {
  LineReader in(file);
  if (!in.IsOpen()) return false;
  // Cleared only after the file opened, so a missing file keeps the previous snapshot; rows after
  // the file's last line stay as ClearLevels left them.
  mesh.ClearLevels();
  const std::int32_t nx = mesh.area.nx;
  const std::int32_t ny = mesh.area.ny;
  std::string line;
  for (std::int32_t k = 0; k < ny && in.Next(line); ++k)
    for (std::int32_t i = 0; i < nx; ++i)
      mesh.SetLevel(i, ny - 1 - k, FixedWidthValue(line, i), trackMaxima);
  return true;
}

// Nothing is cleared here: each value goes through UpdateLevelMax on top of what the maximum grid
// already holds.
bool ReadTsunamiMaxima(const fs::path& file, CTsunamiMesh& mesh) {
  LineReader in(file);
  if (!in.IsOpen()) return false;
  const std::int32_t nx = mesh.area.nx;
  const std::int32_t ny = mesh.area.ny;
  std::string line;
  for (std::int32_t k = 0; k < ny && in.Next(line); ++k)
    for (std::int32_t i = 0; i < nx; ++i) mesh.UpdateLevelMax(i, ny - 1 - k, FixedWidthValue(line, i));
  return true;
}

bool ReadRuTable(const fs::path& file, RuHistory& ru) {
  LineReader in(file);
  if (!in.IsOpen()) return false;
  std::string line;
  double v[2];
  // Samples are appended after any already held; a line without two leading numbers adds nothing.
  while (in.Next(line))
    if (ScanNumbers(line, v, 2) == 2) ru.samples.Add(v[0], v[1]);
  return true;
}

bool ReadSeismicTable(const fs::path& file, QuakeWaveSet& waves) {
  LineReader in(file);
  if (!in.IsOpen()) return false;
  // The file's column order is time, kx, ky, kv, while Add takes the time last; each coefficient
  // is multiplied by 980.
  const double gal = 9.8 * 100;
  QuakeWaveCase& c = waves.cases[0];
  std::string line;
  double v[4];
  while (in.Next(line))
    if (ScanNumbers(line, v, 4) == 4) c.samples.Add(v[1] * gal, v[2] * gal, v[3] * gal, v[0]);
  c.UpdateMinMax();
  return true;
}

bool ReadBaseThickness(const fs::path& file, const CDataCalcArea& placed, const CDataCalcArea& area,
                       std::vector<double>& base) {
  LineReader in(file);
  if (!in.IsOpen()) return false;
  // Six header lines come before the grid.
  in.Skip(6);
  std::string line;
  for (std::int32_t jl = 0; jl < placed.ny && in.Next(line); ++jl) {
    for (std::int32_t il = 0; il < placed.nx; ++il) {
      const CMeshIndex n = area.GetMeshIndex(placed.GetMeshPoint(il, jl));
      // Points that GetMeshIndex puts outside the tsunami area get a negative index and are
      // skipped; the size check also protects a base vector shorter than the area.
      if (n.i < 0 || n.j < 0) continue;
      const std::size_t index = static_cast<std::size_t>(n.j) * area.nx + n.i;
      if (index < base.size()) base[index] = FixedWidthValue(line, il);
    }
  }
  return true;
}

bool ReadLandslideSurface(const fs::path& file, const CDataCalcArea& placed,
                          const CDataCalcArea& area, const CField& ground, const CField& sliding,
                          CTsunamiMesh& mesh, std::int32_t shownSteps, double intervalSeconds) {
  LineReader in(file);
  if (!in.IsOpen()) return false;
  in.Skip(6);
  std::string line;
  for (std::int32_t jl = 0; jl < placed.ny && in.Next(line); ++jl) {
    for (std::int32_t il = 0; il < placed.nx; ++il) {
      const double g = FixedWidthValue(line, il);
      const Point2D p = placed.GetMeshPoint(il, jl);
      const CMeshIndex n = area.GetMeshIndex(p);
      if (n.i < 0 || n.j < 0) continue;
      // n.j counts from the north and mesh rows count from the south, hence the flip.
      const std::int32_t r = area.ny - 1 - n.j;
      const double zg = ground.GetHeightAt(p);
      const double zs = sliding.GetHeightAt(p);
      const double z0 = mesh.GetGroundLevel(n.i, r);
      // A node without a ground, sliding-surface or mesh ground height keeps its previous
      // thickness.
      if (zg == kNoValue || zs == kNoValue || z0 == mesh.nullValue || z0 == kNoValue) continue;
      // With ground 10, sliding surface 4, mesh ground 5 and a surface of 7, the thickness is
      // max(0, 6 + 2) = 8; a surface of -20 gives 0.
      const double h = std::max(0.0, (zg - zs) + (g - z0));
      // The old thickness must be read before it is overwritten: a drop from 10 to 8 over 2 s
      // gives a rate of 1.
      const double old = mesh.GetSlideValue(n.i, r);
      mesh.SetSlideValue(n.i, r, h);
      // Below two shown steps there is no earlier frame to compare with; the interval check keeps
      // the division away from zero and negative intervals.
      if (shownSteps >= 2 && intervalSeconds > 0.0) mesh.UpdateSlideMax(n.i, r, (old - h) / intervalSeconds);
    }
  }
  return true;
}
