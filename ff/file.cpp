/*
 * Holds one C stream for binary reading: readBin throws Err on any short read or missing stream,
 * remaining measures the bytes left by seeking, and FileRB opens a path only once.
 */
#include "ff/file.h"

namespace ff {

File::~File() { close(); }

void File::close() {
  if (m_fp != nullptr) {
    std::fclose(m_fp);
    m_fp = nullptr;
  }
}

void File::readBin(void* data, std::size_t size) {
  if (m_fp == nullptr || std::fread(data, 1, size, m_fp) != size) throw Err("File.readBin");
}

long long File::remaining() const {
  if (m_fp == nullptr) return -1;
  const long here = std::ftell(m_fp);
  if (here < 0 || std::fseek(m_fp, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(m_fp);
  // Goes back to the saved position so the next read continues there.
  std::fseek(m_fp, here, SEEK_SET);
  if (end < here) return -1;
  return static_cast<long long>(end) - here;
}

bool FileRB::open(const std::filesystem::path& path) {
  if (m_fp != nullptr) return false;
  m_fp = std::fopen(path.c_str(), "rb");
  return m_fp != nullptr;
}

}  // namespace ff
