#include "loader/slope_model.h"

#include "platform/archive.h"

namespace loader {

SlopeModel::SlopeModel() {
  for (CField* f : {&geoField, &slideField, &field3, &waterField}) f->SetProperty(&property);
}

LoadResult LoadSlopeData(platform::Archive& ar, SlopeModel& model) {
  std::int32_t version = 0;
  ar >> version;
  if (!IsQuillaVersion(version)) return LoadResult::NotQuillaData;

  model.property.Reset();
  model.property.version = version;
  model.property.Serialize(ar);
  model.topology.Serialize(ar, version);
  for (CField* f : {&model.geoField, &model.slideField, &model.field3, &model.waterField}) {
    f->SetProperty(&model.property);
    f->Serialize(ar, version);
  }
  const std::int32_t layers = model.property.soilLayerCount;
  if (layers > 0)
    ar.Check(static_cast<std::uint64_t>(layers) <= ar.Remaining() / CField::kMinBlockBytes,
             "the number of soil layers exceeds the data that remains");
  for (std::int32_t i = 0; i < layers; ++i) {
    auto field = std::make_unique<CField>();
    field->SetProperty(&model.property);
    field->Serialize(ar, version);
    model.tisoFields.push_back(std::move(field));
  }
  return LoadResult::Loaded;
}

}  // namespace loader
