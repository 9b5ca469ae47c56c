// One loaded QUILLA model: the case-wide settings, the slip-surface
// topology, the four surface fields and the soil-layer fields, and the
// reader of a whole data file into it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "loader/field.h"
#include "loader/property.h"
#include "loader/topology.h"

namespace platform {
class Archive;
}

namespace loader {

struct SlopeModel {
  // Every field is bound to this model's property.
  SlopeModel();
  SlopeModel(const SlopeModel&) = delete;
  SlopeModel& operator=(const SlopeModel&) = delete;

  // Deletes the soil-layer fields.
  void ReleaseTisoFields() { tisoFields.clear(); }

  COrbeckProperty property;
  CSlideTopology topology;
  CField geoField;
  CField slideField;
  CField field3;
  CField waterField;
  std::vector<std::unique_ptr<CField>> tisoFields;
};

enum class LoadResult { Loaded, NotQuillaData };

// Reads one data file into `model`, which should be newly constructed: the
// version (NotQuillaData, with nothing else read, outside the accepted
// window), the property block after a reset, the topology, the four
// surface fields and the soil-layer fields; nothing after the last soil
// layer is read. A truncated or damaged file raises platform::ArchiveError
// (or std::bad_alloc), and so does a file that holds no model: no node in
// its calculation area nor on any surface's mesh (as a valid version
// followed by zeros reads); the model is then partly read and should be
// discarded.
LoadResult LoadSlopeData(platform::Archive& ar, SlopeModel& model);

}  // namespace loader
