#include "tsunami/tsunami_fault.h"

#include "platform/archive.h"

bool CTsunamiFault::IsValid() const {
  return origin.x != kNoValue && origin.y != kNoValue && ruptureTime >= 0.0 && depth >= 0.0 &&
         slip >= 0.0 && length >= 0.0 && width >= 0.0 && dip != kNoValue &&
         strike != kNoValue && slipAngle != kNoValue;
}

void CTsunamiFault::Serialize(platform::Archive& ar, std::int32_t /*version*/) {
  ar.Io(ruptureTime);
  ar.Io(depth);
  ar.Io(slip);
  ar.Io(dip);
  ar.Io(strike);
  ar.Io(slipAngle);
  ar.Io(length);
  ar.Io(width);
  origin.Serialize(ar);
}

CTsunamiFault* CTsunamiFaultArray::GetFault(std::int32_t index) {
  return index >= 0 && index < GetSize() ? m_faults[index].get() : nullptr;
}

const CTsunamiFault* CTsunamiFaultArray::GetFault(std::int32_t index) const {
  return index >= 0 && index < GetSize() ? m_faults[index].get() : nullptr;
}

void CTsunamiFaultArray::Add(const CTsunamiFault& fault) {
  m_faults.push_back(std::make_unique<CTsunamiFault>(fault));
}

std::int32_t CTsunamiFaultArray::CountValid() const {
  std::int32_t n = 0;
  for (const auto& f : m_faults) n += f->IsValid() ? 1 : 0;
  return n;
}

void CTsunamiFaultArray::Copy(const CTsunamiFaultArray& source) {
  if (this == &source) return;
  m_faults.clear();
  for (const auto& f : source.m_faults) Add(*f);
}

void CTsunamiFaultArray::Serialize(platform::Archive& ar, std::int32_t version) {
  constexpr std::size_t kRecordBytes = 80;
  if (ar.IsStoring()) {
    ar << GetSize();
    for (auto& f : m_faults) f->Serialize(ar, version);
    return;
  }
  m_faults.clear();
  const std::int32_t n = ar.ReadCount(kRecordBytes, 1000000, "fault count");
  for (std::int32_t k = 0; k < n; ++k) {
    auto f = std::make_unique<CTsunamiFault>();
    f->Serialize(ar, version);
    m_faults.push_back(std::move(f));
  }
}
