/*
 * Implements fault validity, the 80-byte archive record, indexed access to the ten values in sheet
 * order, and a list that owns a heap copy of each fault. Sheet order puts the origin first and
 * record order puts it last, so ValueOf and Serialize use different sequences.
 */
#include "tsunami/tsunami_fault.h"

#include <cmath>

#include "platform/archive.h"

bool CTsunamiFault::IsValid() const {
  // Any NaN or infinite value fails first. The no-value markers are compared separately below.
  for (int k = 0; k < kFaultValueCount; ++k)
    if (!std::isfinite(FaultValue(*this, k))) return false;
  return origin.x != kNoValue && origin.y != kNoValue && ruptureTime >= 0.0 && depth >= 0.0 &&
         slip >= 0.0 && length >= 0.0 && width >= 0.0 && dip != kNoValue &&
         strike != kNoValue && slipAngle != kNoValue;
}

// The same calls read or write, depending on the archive's direction. The version is ignored:
// eight doubles (64 bytes), then the origin in the last 16.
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

const std::array<const char*, kFaultValueCount>& FaultValueNames() {
  static const std::array<const char*, kFaultValueCount> names{
      "基準点位置 X", "基準点位置 Y", "破壊開始時間", "断層面上縁深さ", "すべり量 (Slip)",
      "傾斜角 (Dip)", "走向 (Strike)", "すべり角度",   "断層の長さ",     "断層の幅"};
  return names;
}

namespace {

// Value k of a fault, writable when the fault is.
template <typename Fault>
auto& ValueOf(Fault& f, int k) {
  // Any k outside 0 to 8, negatives included, selects the width. With a const fault the result is
  // a const reference, so one switch serves both overloads.
  switch (k) {
    case 0: return f.origin.x;
    case 1: return f.origin.y;
    case 2: return f.ruptureTime;
    case 3: return f.depth;
    case 4: return f.slip;
    case 5: return f.dip;
    case 6: return f.strike;
    case 7: return f.slipAngle;
    case 8: return f.length;
    default: return f.width;
  }
}

}  // namespace

double FaultValue(const CTsunamiFault& fault, int k) { return ValueOf(fault, k); }

double& FaultValue(CTsunamiFault& fault, int k) { return ValueOf(fault, k); }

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
  // Clearing first means a rejected count leaves the list empty. ReadCount gets the 80-byte record
  // size and a ceiling of one million.
  m_faults.clear();
  const std::int32_t n = ar.ReadCount(kRecordBytes, 1000000, "fault count");
  for (std::int32_t k = 0; k < n; ++k) {
    auto f = std::make_unique<CTsunamiFault>();
    f->Serialize(ar, version);
    m_faults.push_back(std::move(f));
  }
}
