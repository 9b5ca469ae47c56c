/*
 * Reads a whole QUILLA model from an archive in a fixed order: the version, the property block,
 * the topology, the four surface fields, then as many soil-layer fields as the property declares.
 * Every field is bound to the model's property before it reads, since its reading may consult it.
 * Two checks guard the loop and the result: the declared soil-layer count is weighed against the
 * bytes left before any layer is allocated, and a model with no node anywhere is refused once
 * everything has been read.
 */
#include "loader/slope_model.h"

#include "platform/archive.h"

namespace loader {

namespace {

// A mesh has nodes only when both dimensions are positive, so a 0 x 40 mesh counts as empty.
bool HasNodes(const CField& field) {
  const CGridPoints& mesh = field.GetMesh();
  return mesh.GetNx() > 0 && mesh.GetNy() > 0;
}

// Whether the exports have anything of the file to answer: a node of the
// calculation area or of a surface's mesh.
bool HoldsAModel(const SlopeModel& model) {
  const AreaRecord& area = model.property.area;
  if (area.nx > 0 && area.ny > 0) return true;
  for (const CField* f : {&model.geoField, &model.slideField, &model.field3, &model.waterField})
    if (HasNodes(*f)) return true;
  for (const auto& f : model.tisoFields)
    if (HasNodes(*f)) return true;
  return false;
}

}  // namespace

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
  // Each soil-layer field takes at least kMinBlockBytes, so a count above Remaining() /
  // kMinBlockBytes can never be met. Refusing it here keeps a damaged count from allocating a
  // great many empty fields before reading runs out.
  if (layers > 0)
    ar.Check(static_cast<std::uint64_t>(layers) <= ar.Remaining() / CField::kMinBlockBytes,
             "the number of soil layers exceeds the data that remains");
  for (std::int32_t i = 0; i < layers; ++i) {
    auto field = std::make_unique<CField>();
    field->SetProperty(&model.property);
    field->Serialize(ar, version);
    model.tisoFields.push_back(std::move(field));
  }
  // A valid version followed only by zeros reads through every block without error, and this check
  // is what refuses it.
  ar.Check(HoldsAModel(model),
           "the file holds no model: no node in its calculation area or on any surface");
  return LoadResult::Loaded;
}

}  // namespace loader
