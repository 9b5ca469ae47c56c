// libFuzzer target over the QUILLA reader: any input either loads or is
// refused with an archive error (or a memory failure); nothing else may
// escape, crash or leak. The input is read as a file is, through an
// archive that takes it from a source as it goes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "loader/slope_model.h"
#include "platform/archive.h"

namespace {

// The input, given out in pieces as a file's reads may be.
class InputSource : public platform::ArchiveSource {
 public:
  explicit InputSource(std::span<const std::uint8_t> data) : m_data(data) {}
  std::uint64_t Size() const override { return m_data.size(); }
  std::size_t Read(std::uint8_t* out, std::size_t size) override {
    const std::size_t n = std::min({size, std::size_t{1000}, m_data.size() - m_given});
    std::copy_n(m_data.data() + m_given, n, out);
    m_given += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_given = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Archive ar(std::make_unique<InputSource>(std::span<const std::uint8_t>(data, size)));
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
