// libFuzzer target over the readers of tidemill's results and of the
// placed landslide case's tables (tsunami/result_reader.h): the input is
// read as a level snapshot, the maxima, the Ru and K tables and the base
// thickness of a small mesh. Nothing may crash, leak or overrun.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "conditions/calc_area.h"
#include "platform/fuzz_input_file.h"
#include "model/quake_wave.h"
#include "model/time_history.h"
#include "tsunami/result_reader.h"
#include "tsunami/tsunami_movement.h"

namespace {

CDataCalcArea Area(int nx, int ny, double pitch, double x0) {
  CDataCalcArea a;
  a.xmin = x0;
  a.ymin = 0.0;
  a.nx = nx;
  a.ny = ny;
  a.dx = a.dy = pitch;
  a.UpdateMaximum();
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::QuietMessageBoxes();
  const auto& path = fuzzing::InputFile(data, size, ".dat");
  const CDataCalcArea area = Area(7, 5, 20.0, 0.0);
  CTsunamiMesh mesh;
  mesh.nullValue = -999.0;
  if (!mesh.Create(area, true)) return 0;
  ReadTsunamiLevels(path, mesh, true);
  ReadTsunamiMaxima(path, mesh);
  RuHistory ru;
  ReadRuTable(path, ru);
  QuakeWaveSet waves;
  ReadSeismicTable(path, waves);
  std::vector<double> base(static_cast<std::size_t>(area.nx) * area.ny, 0.0);
  ReadBaseThickness(path, Area(4, 3, 30.0, 10.0), area, base);
  return 0;
}
