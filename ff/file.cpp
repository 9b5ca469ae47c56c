#include "ff/file.h"

namespace ff {

File::~File() { close(); }

void File::close() {
  if (fp_ != nullptr) {
    std::fclose(fp_);
    fp_ = nullptr;
  }
}

void File::readBin(void* data, std::size_t size) {
  if (fp_ == nullptr || std::fread(data, 1, size, fp_) != size) throw Err("File.readBin");
}

long long File::remaining() const {
  if (fp_ == nullptr) return -1;
  const long here = std::ftell(fp_);
  if (here < 0 || std::fseek(fp_, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(fp_);
  std::fseek(fp_, here, SEEK_SET);
  if (end < here) return -1;
  return static_cast<long long>(end) - here;
}

bool FileRB::open(const std::filesystem::path& path) {
  if (fp_ != nullptr) return false;
  fp_ = std::fopen(path.c_str(), "rb");
  return fp_ != nullptr;
}

}  // namespace ff
