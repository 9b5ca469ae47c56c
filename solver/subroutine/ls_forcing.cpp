// The time-dependent loads of the submarine landslide: the pore-pressure
// ratio and the seismic accelerations (as ratios to gravity), once per step
// of layer 1, with their per-step logs.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "solver/fio/fio.h"
#include "solver/input/input_files.h"
#include "solver/output/result_grids.h"
#include "solver/state/run_params.h"
#include "solver/subroutine/core.h"

namespace tidemill {

namespace {

// The next value of a series file: the first number of the next line that
// holds anything; 0 when the file has ended or the line does not begin
// with a number. "nan", "inf" and numbers beyond the range of a real are no
// numbers here.
float NextSeriesValue(fio::Reader& file) {
  if (!file.IsOpen()) return 0.0f;
  std::string line;
  while (file.ReadLine(line) == 0) {
    std::size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    std::size_t e = line.find_first_of(" \t,\r", b);
    if (e == std::string::npos) e = line.size();
    std::string token = line.substr(b, e - b);
    std::replace(token.begin(), token.end(), 'D', 'E');
    std::replace(token.begin(), token.end(), 'd', 'e');
    if (!token.empty() && token[0] == '+') token.erase(0, 1);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    if (ec != std::errc() || ptr != token.data() + token.size()) return 0.0f;
    const float value = static_cast<float>(v);
    return std::isfinite(value) ? value : 0.0f;
  }
  return 0.0f;
}

// A line of a forcing log. Its formats are the program's own: a value they
// cannot hold (a time past 999,999.999 s) is written as asterisks, and the
// end of the run names the log (the landslide layer's output folder and
// `name`) and fails, as for the tide-gauge files.
void Log(fio::Writer& log, const LayerArray& LAYERS, const char* name,
         std::initializer_list<fio::Out> values, const fio::Format& format) {
  if (!log.IsOpen()) return;
  const std::size_t before = log.StarredFields();
  log.Write(format, values);
  if (log.StarredFields() == before) return;
  const int layer = RUN_PARAMS.LS_LAYER;
  const bool known = layer >= 1 && layer <= kLayerRecords;
  const std::string folder(known ? fio::TrimRight(LAYERS(layer).OUT_FOLDER) : std::string_view());
  NoteStarredFields(folder + name, format.text(), false, log.StarredFields(), true);
}

}  // namespace

void LS_FORCING(LayerArray& LAYERS, int n) {
  RunParams& p = RUN_PARAMS;
  if (p.LS_ON != 1) return;
  const float dt = LAYERS(1).DT;
  const float fn = static_cast<float>(n);
  const float t = fn * dt;
  RunFiles& files = Files();
  static const fio::Format poreFormat("(2F10.3)"), seismicFormat("(4F10.3)");

  // Pore-pressure ratio.
  if (p.RU_KIND == 1) {
    p.RU_NOW = p.RU_RISE < p.EPS ? p.RU_CONST : std::min(p.RU_CONST, fn * (p.RU_CONST / p.RU_RISE) * dt);
    Log(files.poreLog, LAYERS, "Pore_data.dat", {t, p.RU_NOW}, poreFormat);
  } else if (p.RU_KIND == 2) {
    p.RU_NOW = 0.0f;
    if (p.RU_OPEN == 1) p.RU_NOW = NextSeriesValue(files.pore);
    Log(files.poreLog, LAYERS, "Pore_data.dat", {t, p.RU_NOW}, poreFormat);
  } else {
    p.RU_NOW = 0.0f;
  }

  // Seismic ratios.
  const auto off = [&] { p.KV_NOW = p.KX_NOW = p.KY_NOW = 0.0f; };
  switch (p.SEIS_KIND) {
    case 1: {
      if (t > p.SEIS_DUR) return off();
      const auto ramp = [&](float v) {
        return p.SEIS_RISE < p.EPS ? v : std::min(v, dt * (fn * (v / p.SEIS_RISE)));
      };
      p.KV_NOW = ramp(p.SEIS_KV);
      p.KX_NOW = ramp(p.SEIS_KX);
      p.KY_NOW = ramp(p.SEIS_KY);
      break;
    }
    case 2: {
      if (t > p.SEIS_DUR) return off();
      const float r = (p.SEIS_RISE < p.EPS || t > p.SEIS_RISE) ? 1.0f : t / p.SEIS_RISE;
      const auto wave = [&](float v, float period) {
        const float phase = period > p.EPS ? fn * (dt * (2.0f * p.PI / period)) : 0.0f;
        return std::sin(phase) * (r * v);
      };
      p.KV_NOW = wave(p.SEIS_KV, p.SEIS_TV);
      p.KX_NOW = wave(p.SEIS_KX, p.SEIS_TX);
      p.KY_NOW = wave(p.SEIS_KY, p.SEIS_TY);
      break;
    }
    case 3:
      off();
      if (t > p.SEIS_DUR) return;
      if (p.SEIS_OPEN_V == 1) p.KV_NOW = NextSeriesValue(files.seismic[0]);
      if (p.SEIS_OPEN_X == 1) p.KX_NOW = NextSeriesValue(files.seismic[1]);
      if (p.SEIS_OPEN_Y == 1) p.KY_NOW = NextSeriesValue(files.seismic[2]);
      break;
    default:
      return off();
  }
  Log(files.seismicLog, LAYERS, "Seismic_data.dat", {t, p.KV_NOW, p.KX_NOW, p.KY_NOW}, seismicFormat);
}

}  // namespace tidemill
