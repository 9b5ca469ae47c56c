/*
 * Reads and writes one field block and keeps the state derived from it. Serialize passes through
 * the drawable parts and the display settings. On load it then recomputes node normals, colours
 * and extents before reading the rest: name, soil parameters, the per-node values, and the palette
 * stops and texture that depend on the version. The node value count comes from the bound
 * property's calculation area, so SetProperty must be called before any Serialize. On load the
 * height palette is replaced as a whole by the five stored stops.
 */
#include "loader/field.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "loader/property.h"
#include "model/field.h"
#include "platform/archive.h"

namespace loader {

namespace {

// A block carries a gated member only when the file version is at least the threshold. For
// example, version 20040140 reads no k2, name2, q7 or q8, and those keep their current values.
constexpr std::int32_t kVersionPaletteStops = 20040131;
constexpr std::int32_t kVersionTexture = 20040134;
constexpr std::int32_t kVersionSoilSecondName = 20040142;
constexpr std::int32_t kVersionSoilQ7 = 20040158;
constexpr std::int32_t kVersionSoilQ8 = 20040163;

// Storing always writes exactly this many height-palette stops, and loading always reads this
// many.
constexpr int kPaletteStops = 5;

// Five stops at values 0 to 1. A loaded block from kVersionPaletteStops on replaces these.
std::unique_ptr<CSmoothPal> DefaultHeightPalette() {
  auto pal = std::make_unique<CSmoothPal>();
  pal->AddColor(0.0, 0.4f, 1.0f, 0.0f, 1.0f);
  pal->AddColor(0.2, 0.0f, 1.0f, 0.0f, 1.0f);
  pal->AddColor(0.4, 0.0f, 0.6f, 0.0f, 1.0f);
  pal->AddColor(0.7, 0.8f, 0.8f, 0.0f, 1.0f);
  pal->AddColor(1.0, 0.5f, 0.0f, 0.0f, 1.0f);
  return pal;
}

// Stops from 0 to kP / 2 in steps of kP / 8.
std::unique_ptr<CSmoothPal> DefaultSlopePalette() {
  auto pal = std::make_unique<CSmoothPal>();
  pal->AddColor(0.0, 0.0f, 0.0f, 1.0f, 1.0f);
  pal->AddColor(kP / 8.0, 0.0f, 1.0f, 1.0f, 1.0f);
  pal->AddColor(kP / 4.0, 0.0f, 1.0f, 0.0f, 1.0f);
  pal->AddColor(3.0 * kP / 8.0, 1.0f, 1.0f, 0.0f, 1.0f);
  pal->AddColor(kP / 2.0, 1.0f, 0.0f, 0.0f, 1.0f);
  return pal;
}

}  // namespace

// The member order is fixed, and each Io reads or writes depending on the archive's direction. A
// member skipped for an older version keeps its value, so a fresh object keeps the defaults from
// the header.
void CFieldSoilParam::Serialize(platform::Archive& ar, std::int32_t version) {
  ar.Io(name);
  ar.Io(q1);
  ar.Io(q2);
  ar.Io(q3);
  ar.Io(q4);
  ar.Io(k1);
  ar.Io(q5);
  ar.Io(q6);
  if (version >= kVersionSoilSecondName) {
    ar.Io(k2);
    ar.Io(name2);
  }
  if (version >= kVersionSoilQ7) ar.Io(q7);
  if (version >= kVersionSoilQ8) ar.Io(q8);
}

// Linear scan with an exact comparison on the value. Two stops with the same value therefore end
// as one stop, coloured by the later call.
void AddPaletteStop(CSmoothPal& palette, double value, float red, float green, float blue,
                    float alpha) {
  for (std::int32_t i = 0; i < palette.GetCount(); ++i) {
    CValColor* entry = palette.GetAt(i);
    if (entry->value == value) {
      entry->red = red;
      entry->green = green;
      entry->blue = blue;
      entry->alpha = alpha;
      return;
    }
  }
  palette.AddColor(value, red, green, blue, 1.0f);
}

CField::CField()
    : m_heightPalette(DefaultHeightPalette()),
      m_slopePalette(DefaultSlopePalette()),
      m_contours(std::make_unique<CContourList>()),
      m_controlPoints(std::make_unique<CRndPoints>()),
      m_mesh(std::make_unique<CGridPoints>()) {
  color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
  m_contours->SetInterval(10.0);
  m_underground.color = CColor(0.6f, 0.6f, 0.0f, 1.0f);
}

void CField::Serialize(platform::Archive& ar, std::int32_t version) {
  // The check runs before any read, so an unbound field consumes nothing from the archive.
  if (m_property == nullptr) throw std::logic_error("loader::CField: no property bound");
  CDrawObj::Serialize(ar);
  m_controlPoints->Serialize(ar);
  m_mesh->Serialize(ar);
  m_contours->Serialize(ar);
  ar.Io(scaleX);
  ar.Io(scaleY);
  ar.Io(scaleZ);
  ar.Io(rotationX);
  ar.Io(rotationY);
  ar.Io(rotationZ);
  ar.Io(d1);
  ar.Io(d2);
  ar.Io(d3);
  ar.Io(d5);
  ar.Io(d6);
  // UpdateExtents needs the control points and the mesh that were just read.
  if (ar.IsLoading()) {
    // Node normals and colours follow the palettes as they stand now,
    // before the block's own palette stops are read.
    UpdateNodeColors();
    UpdateExtents();
  }
  ar.Io(d4);
  ar.Io(name);
  soil.Serialize(ar, version);
  SerializeNodeValues(ar);
  ar.Io(member7);
  if (version >= kVersionPaletteStops) SerializePalette(ar);
  if (version >= kVersionTexture) texture.Serialize(ar, version);
}

void CField::SerializeNodeValues(platform::Archive& ar) {
  const AreaRecord& area = m_property->area;
  // The product is taken in 64 bits so it cannot overflow int32. For example, nx = ny = 70000
  // gives 4.9e9.
  const std::int64_t count = static_cast<std::int64_t>(area.nx) * area.ny;
  // Storing writes exactly count values. A shorter array is padded with the no-value, and values
  // past count are dropped.
  if (ar.IsStoring()) {
    for (std::int64_t k = 0; k < count; ++k)
      ar << (static_cast<std::size_t>(k) < m_nodeValues.size() ? m_nodeValues[k] : kNoValue);
    return;
  }
  m_nodeValues.clear();
  // A zero area leaves the array empty and reads nothing.
  if (count == 0) return;
  // The values are addressed with 32-bit byte sizes; a negative product or
  // one beyond that, or more values than the data holds, is refused.
  ar.Check(count > 0 && count <= std::numeric_limits<std::uint32_t>::max() / 8,
           "the node count of the calculation area is out of range");
  // Requiring the bytes first means a huge count with short data fails before the vector is
  // allocated. The upper bound is 536870911 values.
  ar.Require(static_cast<std::size_t>(count) * 8);
  m_nodeValues.assign(static_cast<std::size_t>(count), kNoValue);
  for (double& v : m_nodeValues) ar >> v;
}

// Each stop is written as a plane equation: a, b, c hold red, green, blue and d holds the value.
// Alpha is not stored. Where GetAt gives no entry, all four are written as zero.
void CField::SerializePalette(platform::Archive& ar) {
  if (ar.IsStoring()) {
    for (int i = 0; i < kPaletteStops; ++i) {
      XYZPlaneEquation stop;
      stop.a = stop.b = stop.c = stop.d = 0.0;
      if (const CValColor* e = m_heightPalette->GetAt(i)) {
        stop.a = e->red;
        stop.b = e->green;
        stop.c = e->blue;
        stop.d = e->value;
      }
      stop.Serialize(ar);
    }
    return;
  }
  // All five stops are read before the palette is swapped in. A read that throws therefore leaves
  // the previous height palette in place.
  XYZPlaneEquation stops[kPaletteStops];
  for (auto& s : stops) s.Serialize(ar);
  auto pal = std::make_unique<CSmoothPal>();
  for (const auto& s : stops)
    AddPaletteStop(*pal, s.d, static_cast<float>(s.a), static_cast<float>(s.b),
                   static_cast<float>(s.c), 1.0f);
  m_heightPalette = std::move(pal);
}

void CField::UpdateNodeColors() {
  // A mesh stored with columns but no rows (or the reverse) has no node to
  // colour; its passes would still walk every empty column.
  if (m_mesh->GetNx() <= 0 || m_mesh->GetNy() <= 0) return;
  // The shared mesh computes its normals and colours for a model field; a
  // stand-in carries this field's colour mode and palettes.
  ::CField colours;
  colours.colorMode = colorMode;
  colours.GetHeightPalette() = *m_heightPalette;
  colours.GetSlopePalette() = *m_slopePalette;
  m_mesh->UpdateNodeNormals(colours);
  m_mesh->UpdateNodeColors(colours);
}

void CField::UpdateExtents() {
  // The bounds start at opposite extremes so the first object taken sets them.
  m_minX = m_minY = m_minZ = 9e32;
  m_maxX = m_maxY = m_maxZ = -9e32;
  const auto take = [this](const CDrawObj& o) {
    m_minX = std::min(m_minX, o.GetMinX());
    m_minY = std::min(m_minY, o.GetMinY());
    m_minZ = std::min(m_minZ, o.GetMinZ());
    m_maxX = std::max(m_maxX, o.GetMaxX());
    m_maxY = std::max(m_maxY, o.GetMaxY());
    m_maxZ = std::max(m_maxZ, o.GetMaxZ());
  };
  const bool points = m_controlPoints->GetCount() > 0;
  // Only the mesh's column count is tested here. The underground's extent is derived from the mesh
  // and folded in with it.
  const bool mesh = m_mesh->GetNx() > 0;
  if (points) take(*m_controlPoints);
  if (mesh) {
    take(*m_mesh);
    m_underground.SetExtent(*m_mesh);
    take(m_underground);
  }
  // With neither control points nor a mesh, all six bounds become 0 rather than the start
  // extremes.
  if (!points && !mesh) m_minX = m_minY = m_minZ = m_maxX = m_maxY = m_maxZ = 0.0;
}

}  // namespace loader
