// libFuzzer target over the QUILLA reader: any input either loads or is
// refused with an archive error (or a memory failure); nothing else may
// escape, crash or leak.
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

#include "loader/slope_model.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Archive ar(std::span<const std::uint8_t>(data, size));
  loader::SlopeModel model;
  try {
    if (loader::LoadSlopeData(ar, model) == loader::LoadResult::Loaded) {
      // Walk what the exports read, so that a loaded model is also used.
      const CGridPoints& mesh = model.geoField.GetMesh();
      double sum = 0.0;
      for (std::int32_t i = 0; mesh.GetNy() > 0 && i < mesh.GetNx(); ++i)
        for (std::int32_t j = 0; j < mesh.GetNy(); ++j) sum += mesh.GetNode(i, j).value;
      for (const auto& f : model.tisoFields) sum += f->soil.q1 + f->GetHeightPalette().GetCount();
      volatile double sink = sum;
      (void)sink;
    }
  } catch (const platform::ArchiveError&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
