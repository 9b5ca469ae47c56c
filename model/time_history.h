// Tables of values over time of a case: the pore-water-pressure ratio ru
// and the 10-minute rainfall. A table's own time axis starts at zero and is
// placed on the simulation time axis by its start field. Also the owning
// list of fs-rate records that the simulation input keeps empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/point_arrays.h"
#include "platform/archive.h"

class RuHistory {
 public:
  RuHistory() = default;
  RuHistory(const RuHistory&) = default;
  RuHistory& operator=(const RuHistory&) = default;

  void Clear();
  void Copy(const RuHistory& other) { *this = other; }

  void Serialize(platform::Archive& ar, std::int32_t version);
  // ru at simulation time t: 0 before the start, outside the rows or with
  // fewer than 2 rows; linear between rows; the no-value when the rows
  // give no usable segment.
  double GetValueAt(double t) const;
  // Simulation time of the last row (0 with fewer than 2 rows).
  double GetEndTime() const;

  // Simulation time (s) of the table's time zero.
  double start = 0.0;
  // Calendar date of the table's time zero.
  platform::ArchiveDate date;
  // Multiple of the time step for the initiation period.
  double timeStepFactor = 1.0;
  // Velocity bound (m/s) that goes with the time-step factor.
  double speedLimit = 0.1;
  // x = time (s) since the table's time zero, y = ru.
  Point2DArray samples;
};

class RainHistory {
 public:
  RainHistory() = default;
  RainHistory(const RainHistory&) = default;
  RainHistory& operator=(const RainHistory&) = default;

  void Clear();
  void Copy(const RainHistory& other) { *this = other; }

  void Serialize(platform::Archive& ar, std::int32_t version);
  double GetEndTime() const;

  double start = 0.0;
  platform::ArchiveDate date;
  // x = time (s) since the table's time zero, y = 10-minute rainfall (mm).
  Point2DArray samples;
};

struct CHistoryFsrate {
  std::string name;
  std::string comment;
  Point2DArray values;
};

// Owning list of fs-rate records; never serialised.
class CFsrateArray {
 public:
  std::int32_t GetCount() const { return static_cast<std::int32_t>(m_items.size()); }
  void Add(std::unique_ptr<CHistoryFsrate> item) { m_items.push_back(std::move(item)); }
  void RemoveAll() { m_items.clear(); }

 private:
  std::vector<std::unique_ptr<CHistoryFsrate>> m_items;
};
