/*
 * Draws one frame of the document's scene with fixed-function OpenGL and GLUT. DrawFrame refreshes
 * the model range and copies the document's settings into a Frame. It then asks scene::PlanFrame
 * which surface, base scene and overlay layers to show, and draws the base scene (terrain or
 * moving mass), the soil-mass outlines and each planned layer in order. After that it saves the
 * modelview and projection matrices, and only then draws the status texts, which replace both
 * matrices with identity. Sphere sets go through SphereBatch caches: they are built as CPU arrays
 * when the set changes, compiled into display lists when the same set comes again, and culled
 * chunk by chunk against the view.
 */
#include "view/scene_renderer.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include "core/color.h"
#include "document/orbeck_doc.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "view/view_editors.h"

namespace {

// Set only by InitGlutOnce. Every GLUT-based path (sphere lists, stroke labels) checks it through
// IsGlutInitialised, so those calls are skipped rather than made before glutInit.
bool g_glutInitialised = false;

// Sentinel for "no coordinate or height". DrawPolygonAreas and DrawEditMarker compare against it
// to drop sample points, fall back to the reference height, or suppress the 2D cross.
constexpr double kNull = -9e32;

}  // namespace

// glutInit needs a count of at least one and a usable argv. When the caller has none, a local
// one-entry argv with a program name and a terminating null is passed instead. Window close is set
// to continue execution, so closing a GLUT window does not end the process. Calls after the first
// return at once.
void InitGlutOnce(int argc, char** argv) {
  if (g_glutInitialised) return;
  // n is handed to glutInit by pointer, so it must be a local copy. Example: argc 0 gives n = 1
  // together with fallbackArgv.
  int n = argc > 0 ? argc : 1;
  char fallback[] = "morvane";
  char* fallbackArgv[] = {fallback, nullptr};
  glutInit(&n, argc > 0 ? argv : fallbackArgv);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
  g_glutInitialised = true;
}

bool IsGlutInitialised() { return g_glutInitialised; }

// Everything one frame reads, copied once at its start.
struct CSceneRenderer::Frame {
  // doc, editors, text and readout are references or pointers to the caller's objects, which must
  // outlive the frame. The settings structs below are copies.
  COrbeckDoc& doc;
  int width;
  int height;
  const SceneEditors& editors;
  ITextDrawer* text;
  const std::function<void(const std::string&)>& readout;
  // calc, out, draw and area are copied by value when DrawFrame builds the Frame. Changes made to
  // the document while the frame draws do not reach the frame's drawing code.
  CDataCalcCondition calc;
  CDataOutputSetting out;
  CDataFieldDraw draw;
  CDataCalcArea area;
  bool calculating;
  bool hasResults;
  // Copied before DrawFrame may reset the document's display mode to 0. Layers drawn in this frame
  // therefore still see the old mode, and the next frame sees 0.
  std::int32_t displayMode;

  // Scene origin height of a surface.
  double OriginZ(const CField& field) const {
    // Every height is drawn as (value - OriginZ) * E. Example: reference height 100, node 130,
    // exaggeration 2 gives scene z 60. A value surface keeps its own zero instead.
    return field.valueSurface ? 0.0 : draw.referenceHeight;
  }
  double E() const { return draw.verticalExaggeration; }
};

CSceneRenderer::~CSceneRenderer() = default;

// Deletes the compiled chunk lists of both sphere batches and resets the batches to empty, so the
// next draw rebuilds their arrays. The cached single-sphere list ids are reset to 0, so SphereList
// compiles new lists the next time it is called.
void CSceneRenderer::ReleaseGlObjects() {
  // Called with the context still current: the lists go with it.
  for (SphereBatch* batch : {&m_massSpheres, &m_unstableSpheres}) {
    ReleaseSphereLists(*batch);
    *batch = SphereBatch{};
  }
  m_sphereList8 = m_sphereList12 = 0;
}

// DrawFrame calls this first in every frame, so DrawSectionPlanes and the rest of the frame read a
// model range computed from the current area, draw settings and fields 0 and 1.
void CSceneRenderer::ApplyDrawSettings(COrbeckDoc& doc) {
  doc.m_Property.modelRange = scene::ComputeModelRange(
      doc.m_Property.calcArea, doc.m_Property.fieldDraw, doc.GetField(0), doc.GetField(1));
}

// Keeps one cached unit-sphere display list per slice count: 8 uses m_sphereList8, and any other
// count shares m_sphereList12. glIsList catches an id the current context no longer knows and
// rebuilds it. Returns 0 when GLUT is not initialised or glGenLists fails, and DrawSphere then
// falls back to immediate drawing.
unsigned int CSceneRenderer::SphereList(int slices) {
  unsigned int& list = slices == 8 ? m_sphereList8 : m_sphereList12;
  if (list != 0 && glIsList(list)) return list;
  list = 0;
  if (!IsGlutInitialised()) return 0;
  const GLuint id = glGenLists(1);
  if (id == 0) return 0;
  glNewList(id, GL_COMPILE);
  // Radius 1, so DrawSphere only has to scale by the wanted radius before calling the list.
  glutSolidSphere(1.0, slices, slices);
  glEndList();
  list = id;
  return list;
}

// Push and pop keep the translate and scale local to this sphere. Nothing is drawn until GLUT is
// initialised.
void CSceneRenderer::DrawSphere(double x, double y, double z, double radius, int slices) {
  if (!IsGlutInitialised()) return;
  glPushMatrix();
  glTranslated(x, y, z);
  const unsigned int list = SphereList(slices);
  if (list != 0) {
    glScaled(radius, radius, radius);
    glCallList(list);
  } else {
    // Fallback when no list could be made: GLUT draws the sphere at full radius directly, so no
    // scaling is applied.
    glutSolidSphere(radius, slices, slices);
  }
  glPopMatrix();
}

namespace {

// A unit sphere of `slices` slices and `slices` stacks as glutSolidSphere
// builds it: a vertex at each pole, stacks - 1 rings of `slices` vertices,
// fans at the poles and quads between the rings, faces wound counter-
// clockwise seen from outside. The positions are also the normals.
struct UnitSphere {
  std::vector<float> points;
  std::vector<unsigned int> triangles;
};

// Vertex layout: index 0 is the north pole, then rings st = 1..stacks-1 of n vertices each, then
// the south pole at index bottom = 1 + n*(stacks-1). Example for 8 slices: 1 + 7*8 + 1 = 58
// vertices. Each slice contributes 1 top fan triangle, 6 quads as 12 triangles and 1 bottom
// triangle, so the sphere has 8*14 = 112 triangles, or 336 indices.
UnitSphere MakeUnitSphere(int slices) {
  UnitSphere s;
  const int stacks = slices;
  s.points = {0.0f, 0.0f, 1.0f};
  for (int st = 1; st < stacks; ++st) {
    // phi runs from 0 at the north pole to pi at the south pole, and theta goes around the z axis.
    // The poles themselves are added outside the loop.
    const double phi = M_PI * st / stacks;
    for (int sl = 0; sl < slices; ++sl) {
      const double theta = 2.0 * M_PI * sl / slices;
      s.points.push_back(static_cast<float>(std::sin(phi) * std::cos(theta)));
      s.points.push_back(static_cast<float>(std::sin(phi) * std::sin(theta)));
      s.points.push_back(static_cast<float>(std::cos(phi)));
    }
  }
  s.points.insert(s.points.end(), {0.0f, 0.0f, -1.0f});
  const unsigned int n = static_cast<unsigned int>(slices);
  const unsigned int bottom = 1 + n * static_cast<unsigned int>(stacks - 1);
  // sl % n wraps the last slice back to the first, which closes each ring. Example with n = 8:
  // ring(2, 8) = 1 + 8 + 0 = 9, the first vertex of ring 2.
  const auto ring = [n](int st, unsigned int sl) {
    return 1 + n * static_cast<unsigned int>(st - 1) + sl % n;
  };
  for (unsigned int sl = 0; sl < n; ++sl) {
    s.triangles.insert(s.triangles.end(), {0u, ring(1, sl), ring(1, sl + 1)});
    for (int st = 1; st + 1 < stacks; ++st) {
      const unsigned int a = ring(st, sl), a1 = ring(st, sl + 1);
      const unsigned int b = ring(st + 1, sl), b1 = ring(st + 1, sl + 1);
      // The triangle order must keep outward faces as front faces, because DrawSphereItems culls
      // back faces. Reversing a triple would make that face disappear.
      s.triangles.insert(s.triangles.end(), {a, b, a1, a1, b, b1});
    }
    // The south fan lists the bottom pole second, the reverse of the north fan's pole-first order,
    // which keeps its faces wound the same way seen from outside.
    s.triangles.insert(s.triangles.end(), {ring(stacks - 1, sl), bottom, ring(stacks - 1, sl + 1)});
  }
  return s;
}

// Compares exactly, element by element and in order: position, radius and colour. Any change,
// including a mere reordering, counts as a new set and forces BuildSphereArrays.
bool SameSpheres(const std::vector<CSceneRenderer::SphereItem>& a,
                 const std::vector<CSceneRenderer::SphereItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const CSceneRenderer::SphereItem& p = a[k];
    const CSceneRenderer::SphereItem& q = b[k];
    if (p.x != q.x || p.y != q.y || p.z != q.z || p.radius != q.radius ||
        p.colour.x != q.colour.x || p.colour.y != q.colour.y || p.colour.z != q.colour.z)
      return false;
  }
  return true;
}

}  // namespace

// Deletes only the ids the context still recognises, then zeroes every chunk's id and clears
// compiled. The chunks and arrays are left in place for the caller to decide on.
void CSceneRenderer::ReleaseSphereLists(SphereBatch& batch) {
  for (const SphereChunk& chunk : batch.chunks)
    if (chunk.list != 0 && glIsList(chunk.list)) glDeleteLists(chunk.list, 1);
  for (SphereChunk& chunk : batch.chunks) chunk.list = 0;
  batch.compiled = false;
}

// Rebuilds the CPU geometry of a whole sphere set. The unit sphere is regenerated only when the
// slice count differs from the cached one. Each sphere's vertices are centre + radius * unit
// point, its normals are the unit points, and its colour is RGBA with alpha 1. The indices are
// offset by k * nv, so one draw call can span many spheres. Example: with nv = 58, sphere 2 uses
// vertices 116 to 173.
void CSceneRenderer::BuildSphereArrays(const std::vector<SphereItem>& items, int slices,
                                       SphereBatch& batch) {
  ReleaseSphereLists(batch);
  batch.chunks.clear();
  // Cleared so that a new set gets a fresh chance to be compiled, even if the previous set's lists
  // failed.
  batch.listsFailed = false;
  // Kept so that the next DrawSphereItems call can check with SameSpheres whether the set is
  // unchanged.
  batch.items = items;
  batch.slices = slices;
  if (m_unitSphereSlices != slices) {
    const UnitSphere unit = MakeUnitSphere(slices);
    m_unitSphere = unit.points;
    m_unitSphereIndex = unit.triangles;
    m_unitSphereSlices = slices;
  }
  // All spheres in one set of arrays: the unit sphere moved and scaled on
  // the CPU, with the colour as per-vertex ambient and diffuse material.
  const std::vector<float>& unit = m_unitSphere;
  const std::vector<unsigned int>& unitIndex = m_unitSphereIndex;
  const std::size_t nv = unit.size() / 3;
  batch.verticesPerSphere = nv;
  batch.indicesPerSphere = unitIndex.size();
  batch.vertices.resize(items.size() * nv * 3);
  batch.normals.resize(items.size() * nv * 3);
  batch.colors.resize(items.size() * nv * 4);
  batch.indices.resize(items.size() * unitIndex.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const SphereItem& s = items[k];
    float* v = batch.vertices.data() + k * nv * 3;
    float* n = batch.normals.data() + k * nv * 3;
    float* c = batch.colors.data() + k * nv * 4;
    for (std::size_t q = 0; q < nv; ++q) {
      v[3 * q] = static_cast<float>(s.x + s.radius * unit[3 * q]);
      v[3 * q + 1] = static_cast<float>(s.y + s.radius * unit[3 * q + 1]);
      v[3 * q + 2] = static_cast<float>(s.z + s.radius * unit[3 * q + 2]);
      n[3 * q] = unit[3 * q];
      n[3 * q + 1] = unit[3 * q + 1];
      n[3 * q + 2] = unit[3 * q + 2];
      c[4 * q] = static_cast<float>(s.colour.x);
      c[4 * q + 1] = static_cast<float>(s.colour.y);
      c[4 * q + 2] = static_cast<float>(s.colour.z);
      c[4 * q + 3] = 1.0f;
    }
    unsigned int* idx = batch.indices.data() + k * unitIndex.size();
    // The indices are absolute into the whole batch, which lets DrawSphereChunkArrays keep the
    // vertex pointer at the start and select a chunk only by its index offset.
    const unsigned int base = static_cast<unsigned int>(k * nv);
    for (std::size_t q = 0; q < unitIndex.size(); ++q) idx[q] = base + unitIndex[q];
  }
  // Runs of consecutive spheres with the box around them, so that a run
  // out of the view is skipped; the drawing order stays that of `items`.
  for (std::size_t first = 0; first < items.size(); first += kSpheresPerChunk) {
    SphereChunk chunk;
    chunk.first = first;
    // The last chunk holds the remainder. Example: with items.size() = 2*kSpheresPerChunk + 5, the
    // chunks hold kSpheresPerChunk, kSpheresPerChunk and 5 spheres.
    chunk.count = std::min(kSpheresPerChunk, items.size() - first);
    // Starts from opposite extremes so that the first sphere's bounds replace both corners.
    chunk.lo = Point3D(1e300, 1e300, 1e300);
    chunk.hi = Point3D(-1e300, -1e300, -1e300);
    for (std::size_t k = first; k < first + chunk.count; ++k) {
      const SphereItem& s = items[k];
      chunk.lo = Point3D(std::min(chunk.lo.x, s.x - s.radius), std::min(chunk.lo.y, s.y - s.radius),
                         std::min(chunk.lo.z, s.z - s.radius));
      chunk.hi = Point3D(std::max(chunk.hi.x, s.x + s.radius), std::max(chunk.hi.y, s.y + s.radius),
                         std::max(chunk.hi.z, s.z + s.radius));
    }
    batch.chunks.push_back(chunk);
  }
}

// Points the arrays at the whole batch and draws only this chunk's index range. Inside glNewList,
// the arrays are read at compile time and the data is stored in the list, which is why
// CompileSphereLists can free them afterwards. The client states are disabled again so later
// immediate-mode drawing does not pick up these pointers.
void CSceneRenderer::DrawSphereChunkArrays(const SphereBatch& batch, const SphereChunk& chunk) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, batch.vertices.data());
  glNormalPointer(GL_FLOAT, 0, batch.normals.data());
  glColorPointer(4, GL_FLOAT, 0, batch.colors.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(chunk.count * batch.indicesPerSphere),
                 GL_UNSIGNED_INT, batch.indices.data() + chunk.first * batch.indicesPerSphere);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
}

bool CSceneRenderer::CompileSphereLists(SphereBatch& batch) {
  // Drains errors left by earlier drawing, so each check after glEndList reports only this
  // compilation.
  while (glGetError() != GL_NO_ERROR) {
  }
  bool ok = true;
  for (SphereChunk& chunk : batch.chunks) {
    const GLuint list = glGenLists(1);
    // glGenLists returns 0 when it cannot supply an id.
    if (list == 0) {
      ok = false;
      break;
    }
    chunk.list = list;
    glNewList(list, GL_COMPILE);
    DrawSphereChunkArrays(batch, chunk);
    glEndList();
    // An error raised while compiling (for example out of memory) abandons all lists of this set.
    if (glGetError() != GL_NO_ERROR) {
      ok = false;
      break;
    }
  }
  if (!ok) {
    // No room for the lists: this set is drawn from the arrays.
    ReleaseSphereLists(batch);
    // Stops DrawSphereItems from retrying compilation on every frame while this same set is shown.
    // The arrays stay, and the set is drawn from them.
    batch.listsFailed = true;
    // Drains the errors the failed compilation raised, so later error checks start clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
  }
  batch.compiled = true;
  // The lists hold the geometry now; the arrays are made again for the
  // next set of spheres.
  for (std::vector<float>* a : {&batch.vertices, &batch.normals, &batch.colors}) {
    a->clear();
    a->shrink_to_fit();
  }
  batch.indices.clear();
  batch.indices.shrink_to_fit();
  return true;
}

// Sets up lighting with a white specular material, shininess 128 and colour material. Per-vertex
// colours then drive ambient and diffuse. An empty list returns before any state is touched and
// leaves the batch cache as it was. Lighting is left enabled on return, while colour material is
// turned off and the cull state is restored.
void CSceneRenderer::DrawSphereItems(const std::vector<SphereItem>& items, int slices,
                                     SphereBatch& batch) {
  if (items.empty()) return;
  glPolygonMode(GL_FRONT, GL_FILL);
  // A local viewer computes specular highlights from the eye position rather than from an
  // infinitely distant viewer.
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat specular[4] = {1, 1, 1, 1};
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  // The spheres are closed: their back faces are always behind their front
  // faces, so they are culled rather than rasterised and then hidden.
  const GLboolean culling = glIsEnabled(GL_CULL_FACE);
  // The previous cull mode and enable flag are saved here and put back at the end, so callers'
  // culling is unaffected.
  GLint cullMode = GL_BACK;
  glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  // A set of spheres seen for the first time (each step of a run) is drawn
  // straight from its arrays; drawn again unchanged (the view turned,
  // zoomed or redrawn) it is compiled into display lists, so the geometry
  // is not handed to the driver at every frame.
  if (batch.slices != slices || !SameSpheres(batch.items, items))
    BuildSphereArrays(items, slices, batch);
  else if (!batch.compiled && !batch.listsFailed)
    CompileSphereLists(batch);
  // clip = projection * modelview maps each chunk's bounding box into clip space. Chunks that
  // scene::BoxOutsideView rejects are not drawn at all.
  scene::Matrix4 modelview{}, projection{};
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  const scene::Matrix4 clip = scene::Multiply(projection, modelview);
  for (const SphereChunk& chunk : batch.chunks) {
    if (scene::BoxOutsideView(chunk.lo, chunk.hi, clip)) continue;
    // A compiled batch draws from its lists. Otherwise the arrays are still there, since only a
    // successful compilation frees them.
    if (batch.compiled)
      glCallList(chunk.list);
    else
      DrawSphereChunkArrays(batch, chunk);
  }
  if (!culling) glDisable(GL_CULL_FACE);
  glCullFace(static_cast<GLenum>(cullMode));
  glDisable(GL_COLOR_MATERIAL);
}

// Width and height are clamped to at least 1 before reaching glViewport and the field's
// projection. Order of work: model range, Frame copy, plan, base scene, outlines, layers, matrix
// capture, then status texts.
void CSceneRenderer::DrawFrame(COrbeckDoc& doc, int width, int height,
                               const SceneEditors& editors, ITextDrawer* text,
                               const std::function<void(const std::string&)>& readout) {
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  ApplyDrawSettings(doc);
  Frame f{doc,
          width,
          height,
          editors,
          text,
          readout,
          doc.m_Property.calcCondition,
          doc.m_Property.outputSetting,
          doc.m_Property.fieldDraw,
          doc.m_Property.calcArea,
          doc.m_bCalculating != 0,
          doc.m_bHasResults != 0,
          doc.m_nDisplayMode};

  // The planner only sees this flattened input: the frame flags, mesh presence for fields 0..6,
  // whether field 5 has contours, and whether the editors are open. The field, base scene and
  // layer list all come from its result.
  scene::FrameInputs in;
  in.calculating = f.calculating;
  in.hasResults = f.hasResults;
  in.displayMode = f.displayMode;
  in.surfaceSelection = f.draw.surfaceSelection;
  in.showUnstableMass = f.draw.drawUnstableMass != 0;
  in.drawAxes = f.draw.drawAxes != 0;
  in.drawInitialMass = f.draw.drawInitialMass != 0;
  in.drawMovementRange = f.draw.drawMovementRange != 0;
  in.massDisplayMode = f.out.massDisplayMode;
  in.analysisMode = f.calc.analysisMode;
  in.submergence = f.calc.submergenceOn == 1;
  for (int k = 0; k < 7; ++k) in.hasMesh[static_cast<std::size_t>(k)] = scene::HasMesh(doc.GetField(k));
  in.maximumHasContours = doc.GetField(5).GetContourList().GetCount() > 0;
  in.ellipseEditorOpen = editors.ellipseSection != nullptr;
  in.sectionEditorVisible = editors.sectionEditorVisible;
  const scene::FramePlan plan = scene::PlanFrame(in);
  m_lastPlan = plan;

  CField& F = doc.GetField(plan.field);
  // The chosen field is handed the document's property before any of its drawing, so it uses the
  // current settings.
  F.SetProperty(&doc.m_Property);
  // Base scene.
  if (plan.field == 3 || plan.field == 4) {
    if (F.contourDisplay == 1 && f.out.massDisplayMode != 0 &&
        F.GetContourList().GetCount() == 0 && scene::HasMesh(F))
      F.BuildContours();
  }
  // This runs after the Frame copy, so this frame still draws with the old mode.
  if (plan.resetDisplayMode) doc.m_nDisplayMode = 0;
  // The moving-mass scene always draws field 3 itself. The terrain scene draws the planned field
  // F.
  if (plan.scene == scene::BaseScene::MovingMass)
    DrawMovingMassScene(f);
  else
    DrawTerrainScene(f, F);
  // Kind 1 outlines the movement range by maximum speed. Kind 0 outlines the initial mass by
  // thickness, and may switch to the area-code outline.
  if (plan.movementRangeOutline) DrawSoilMassOutline(f, F, f.draw.movementRangeColor, 1);
  if (plan.initialMassOutline) DrawSoilMassOutline(f, F, f.draw.initialMassColor, 0);

  // Layers are drawn in the order the plan gives. Most turn lighting off for flat-coloured lines
  // and re-enable it afterwards. StatusTexts is only recorded here and drawn later.
  for (scene::Layer layer : plan.layers) {
    switch (layer) {
      case scene::Layer::UnstableSpheres:
        DrawUnstableMassSpheres(f, F);
        break;
      case scene::Layer::EditMarker:
        glDisable(GL_LIGHTING);
        DrawEditMarker(f, F);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::AxisTriad:
        glDisable(GL_LIGHTING);
        DrawAxisTriad(f, F);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::SectionLines:
        glDisable(GL_LIGHTING);
        DrawSectionLines(f, F);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::PolygonAreas:
        glDisable(GL_LIGHTING);
        DrawPolygonAreas(f, F);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::WaterSurface:
        glDisable(GL_LIGHTING);
        DrawWaterSurface(f, F);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::BasePlane:
        glDisable(GL_LIGHTING);
        DrawBasePlane(f, F);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::MaximumContours:
        glDisable(GL_LIGHTING);
        DrawMaximumContours(f);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::SectionPlanes:
        glDisable(GL_LIGHTING);
        DrawSectionPlanes(f);
        glEnable(GL_LIGHTING);
        break;
      case scene::Layer::StatusTexts:
        break;  // after the matrices are saved
    }
  }

  // Captured after all 3D layers and before the status texts, because DrawStatusTexts loads
  // identity matrices. In 2D mode element 10, the z-to-z term in OpenGL's column-major layout, is
  // overwritten in these saved copies only. The GL state itself is unchanged.
  glGetDoublev(GL_MODELVIEW_MATRIX, m_modelview.data());
  glGetDoublev(GL_PROJECTION_MATRIX, m_projection.data());
  if (f.draw.draw2D != 0) {
    m_modelview[10] = 1.0;
    m_projection[10] = -1.0;
  }
  if (std::find(plan.layers.begin(), plan.layers.end(), scene::Layer::StatusTexts) !=
      plan.layers.end()) {
    glDisable(GL_LIGHTING);
    DrawStatusTexts(f);
    glEnable(GL_LIGHTING);
  }
  // Blocks until all queued GL commands have completed before the frame returns.
  glFinish();
}

// --- Base scenes ----------------------------------------------------------------------

void CSceneRenderer::DrawTerrainScene(Frame& f, CField& field) {
  // Sets the viewport, lets the field set up the projection, loads an identity modelview, and
  // clears colour and depth to the background colour before the field draws itself.
  glViewport(0, 0, f.width, f.height);
  field.SetProperty(&f.doc.m_Property);
  field.SetProjection(f.width, f.height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const Point3D bg = ColorRefToRgb(f.draw.backgroundColor);
  glClearColor(static_cast<GLfloat>(bg.x), static_cast<GLfloat>(bg.y),
               static_cast<GLfloat>(bg.z), 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glColor3d(1.0, 1.0, 1.0);
  field.DrawField();

  // Values typed into the mesh editor while the surface has no mesh yet.
  int index = -1;
  // The surface is identified by comparing addresses. Only fields 0 and 1 have typed mesh values,
  // so index stays -1 for any other field.
  if (&field == &f.doc.GetField(0)) index = 0;
  if (&field == &f.doc.GetField(1)) index = 1;
  if (scene::HasMesh(field) || index < 0 || !f.doc.m_Property.HasMeshValues(index)) return;
  const std::vector<double>& values = f.doc.m_Property.meshValues[static_cast<std::size_t>(index)];
  const CDataCalcArea& a = f.area;
  // Needs at least nx*ny values, with node (i, j) at i + j*nx. A shorter vector draws nothing.
  if (values.size() < static_cast<std::size_t>(a.nx) * a.ny) return;
  const double z0 = f.OriginZ(field);
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glPointSize(3.0f);
  glColor3d(48 / 255.0, 128 / 255.0, 208 / 255.0);
  glBegin(GL_POINTS);
  for (int i = 0; i < a.nx; ++i)
    for (int j = 0; j < a.ny; ++j) {
      const double v = values[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * a.nx];
      // Values of 1e299 or more mark nodes with no typed value, and those nodes are skipped.
      if (v >= 1e299) continue;
      // Rows are flipped, so j = 0 lies at the top edge. Example: ymax 500, ymin 0, dy 10, j = 3
      // gives y = 470. The point is raised by dx/10 above its height.
      glVertex3d(i * a.dx, (a.ymax - j * a.dy) - a.ymin, (v - z0) * f.E() + a.dx / 10.0);
    }
  glEnd();
  glPointSize(1.0f);
  glPopMatrix();
  glEnable(GL_LIGHTING);
}

// Draws field 3 as terrain, then overlays the moving mass. Per node it builds thickness H and a
// flag M (maximum speed above staticSpeedLimit) from the slide engine in analysis mode 0, or from
// the tsunami mesh's landslide grids otherwise. Source row j lands at row ny-1-j. Mass display
// mode 0 draws spheres, mode 2 draws coloured cells following the terrain, and any other mode
// draws neither here. The method leaves polygon mode at GL_LINE and lighting enabled.
void CSceneRenderer::DrawMovingMassScene(Frame& f) {
  CField& field = f.doc.GetField(3);
  DrawTerrainScene(f, field);
  if (!scene::HasMesh(field)) return;
  const CDataCalcArea& a = f.area;
  const int nx = a.nx, ny = a.ny;
  // At least 2x2 nodes are required, because cells use a node and its right and lower neighbours.
  // The field's mesh must cover the calculation area.
  if (nx < 2 || ny < 2 || field.GetMesh().GetNx() < nx || field.GetMesh().GetNy() < ny) return;
  const std::size_t n = static_cast<std::size_t>(nx) * ny;
  std::vector<double> H(n, 0.0), Z(n, 0.0);
  std::vector<std::uint8_t> M(n, 0);
  const double vcr = f.out.staticSpeedLimit;
  if (f.calc.analysisMode == 0) {
    const CSlideMovement* engine = f.doc.GetMovement();
    // The engine's arrays must exist and match the area's node counts exactly. Otherwise only the
    // terrain is shown.
    if (engine == nullptr || engine->m_pH == nullptr || engine->m_pMaxSpeed == nullptr ||
        engine->m_nx != nx || engine->m_ny != ny)
      return;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const std::size_t src = static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx;
        // Row flip example: ny = 5, source row 0 goes to row 4.
        const std::size_t dst =
            static_cast<std::size_t>(i) + static_cast<std::size_t>(ny - 1 - j) * nx;
        H[dst] = engine->m_pH[src];
        M[dst] = engine->m_pMaxSpeed[src] > vcr ? 1 : 0;
      }
  } else {
    const CTsunamiMesh* mesh = f.doc.m_Tsunami.GetMesh(0);
    if (mesh == nullptr || !mesh->HasLandslideGrids()) return;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const std::size_t dst =
            static_cast<std::size_t>(i) + static_cast<std::size_t>(ny - 1 - j) * nx;
        const double h = mesh->GetSlideValue(i, j);
        // Null slide values count as zero thickness, which the threshold test below then drops.
        H[dst] = h == mesh->nullValue ? 0.0 : h;
        M[dst] = mesh->GetSlideMax(i, j) > vcr ? 1 : 0;
      }
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      Z[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx] = field.GetNodeValue(i, j);

  const double z0 = f.OriginZ(field), e = f.E();
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  const bool spheres = f.out.massDisplayMode == 0;
  const bool cells = f.out.massDisplayMode == 2;
  m_vertices.clear();
  m_colors.clear();
  std::vector<SphereItem> sphereList;
  for (int r = 0; r < ny - 1; ++r)
    for (int i = 0; i < nx - 1; ++i) {
      const std::size_t k = static_cast<std::size_t>(i) + static_cast<std::size_t>(r) * nx;
      const double h = H[k];
      const std::int32_t c = f.out.GetValueClass(h);
      // A cell is skipped when it has no value class, when MassColor gives no colour for it, or
      // when its thickness does not exceed thicknessThreshold.
      if (c < 0) continue;
      const std::optional<Point3D> colour = scene::MassColor(f.out, h, M[k] != 0);
      if (!colour) continue;
      if (h <= f.draw.thicknessThreshold) continue;
      const double x0 = i * a.dx, x1 = (i + 1) * a.dx;
      // y0 is the cell's node row in scene space and y1 lies one pitch below it, matching the
      // row-flipped layout.
      const double y0 = (ny - 1 - r) * a.dy, y1 = (ny - 2 - r) * a.dy;
      if (spheres) {
        const scene::SpherePlacement p = scene::PlaceSphere(a, f.draw, c);
        if (p.radius < 0.05) continue;
        // The sphere centre sits lift + 1.1 * radius above the ground node. Example: Z 120, lift
        // 0, radius 2, z0 100, e 1 gives z = 22.2.
        sphereList.push_back({*colour, x0, y0, (Z[k] + p.lift + 1.1 * p.radius - z0) * e, p.radius});
      } else if (cells) {
        // The corners are za at node (i, r), zb at (i+1, r), zc at (i, r+1) and zd at (i+1, r+1),
        // all exaggerated from z0.
        const double za = (Z[k] - z0) * e, zb = (Z[k + 1] - z0) * e;
        const double zc = (Z[k + nx] - z0) * e, zd = (Z[k + nx + 1] - z0) * e;
        // The cell becomes two triangles, (x0y0, x1y0, x0y1) and (x1y0, x0y1, x1y1). All six
        // vertices get the same colour below.
        const float tri[18] = {
            float(x0), float(y0), float(za), float(x1), float(y0), float(zb),
            float(x0), float(y1), float(zc), float(x1), float(y0), float(zb),
            float(x0), float(y1), float(zc), float(x1), float(y1), float(zd)};
        m_vertices.insert(m_vertices.end(), tri, tri + 18);
        for (int v = 0; v < 6; ++v) {
          m_colors.push_back(static_cast<float>(colour->x));
          m_colors.push_back(static_cast<float>(colour->y));
          m_colors.push_back(static_cast<float>(colour->z));
        }
      }
    }
  // Called even when no spheres were collected. An empty list returns at once and keeps the batch
  // cache for when the same set reappears.
  DrawSphereItems(sphereList, 8, m_massSpheres);
  // m_vertices and m_colors are member buffers cleared at the start of each call, so their
  // capacity is reused from frame to frame.
  if (!m_vertices.empty()) {
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
    glColorPointer(3, GL_FLOAT, 0, m_colors.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glEnable(GL_LIGHTING);
}

// --- Outlines, base plane, water ---------------------------------------------------------

void CSceneRenderer::DrawSoilMassOutline(Frame& f, CField& field, std::uint32_t color,
                                         std::int32_t kind) {
  // Marks each node of v non-zero when it lies inside the region, then lets scene::OutlineEdges
  // turn the marks into node-to-node edges, drawn 0.05 above the field's surface. Kind 0 marks
  // thickness of field 2 at or above the threshold. Kind 1 marks maximum speed at or above
  // staticSpeedLimit. Kind 2 marks area code 1. Nothing is drawn in analysis mode 2.
  const CDataCalcArea& a = f.area;
  const int nx = a.nx, ny = a.ny;
  if (!scene::HasMesh(field)) return;
  if (kind == 0 && !scene::HasMesh(f.doc.GetField(2))) return;
  if (f.calc.analysisMode == 2) return;
  if (field.GetMesh().GetNx() < nx || field.GetMesh().GetNy() < ny) return;
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // An initiation run turns the initial-mass outline into the area-code outline. The field-2 mesh
  // check above has already been applied by then.
  if (kind == 0 && f.calc.initiationRun == 1) kind = 2;
  const std::size_t n = static_cast<std::size_t>(nx) * ny;
  std::vector<double> v(n, 0.0);
  if (kind == 0) {
    const CField& thick = f.doc.GetField(2);
    if (thick.GetMesh().GetNx() < nx || thick.GetMesh().GetNy() < ny) return;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const double t = thick.GetNodeValue(i, j);
        if (t >= f.draw.thicknessThreshold)
          v[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx] = t;
      }
  } else if (kind == 1) {
    // Only one source is looked up: the engine in analysis mode 0, the tsunami mesh otherwise. A
    // node whose engine array is missing or mismatched falls back to the mesh, and then to 0.
    const CSlideMovement* engine = f.calc.analysisMode == 0 ? f.doc.GetMovement() : nullptr;
    const CTsunamiMesh* mesh = f.calc.analysisMode != 0 ? f.doc.m_Tsunami.GetMesh(0) : nullptr;
    for (int r = 0; r < ny; ++r)
      for (int i = 0; i < nx; ++i) {
        double s = 0.0;
        if (engine != nullptr && engine->m_pMaxSpeed != nullptr && engine->m_nx == nx &&
            engine->m_ny == ny)
          s = engine->m_pMaxSpeed[static_cast<std::size_t>(i) + static_cast<std::size_t>(r) * nx];
        else if (mesh != nullptr)
          s = mesh->GetSlideMax(i, r);
        if (s >= f.out.staticSpeedLimit)
          v[static_cast<std::size_t>(i) + static_cast<std::size_t>(ny - 1 - r) * nx] = s;
      }
  } else {
    const std::vector<double>& code = f.doc.m_Property.meshParam.areaCode;
    // An areaCode shorter than nx*ny leaves v all zero, so no edges are drawn.
    if (code.size() >= n)
      for (std::size_t k = 0; k < n; ++k) v[k] = code[k] == 1.0 ? 1.0 : 0.0;
  }
  const std::vector<scene::NodeEdge> edges = scene::OutlineEdges(v, nx, ny);
  const double z0 = f.OriginZ(field), e = f.E();
  SetGlColor(color);
  glLineWidth(2.0f);
  glBegin(GL_LINES);
  for (const scene::NodeEdge& edge : edges) {
    glVertex3d(edge.i0 * a.dx, (ny - 1 - edge.j0) * a.dy,
               (field.GetNodeValue(edge.i0, edge.j0) + 0.05 - z0) * e);
    glVertex3d(edge.i1 * a.dx, (ny - 1 - edge.j1) * a.dy,
               (field.GetNodeValue(edge.i1, edge.j1) + 0.05 - z0) * e);
  }
  glEnd();
  glLineWidth(1.0f);
  glEnable(GL_LIGHTING);
}

// With a mesh, the plane is skipped in display modes 1 and 3 and in 2D view. It spans the area's
// width and height at scene z = 0. Transparency t is a percentage giving alpha (100-t)/100, so t =
// 40 gives 0.6. Without a mesh, grid lines are added in the plane colour moved halfway to white
// (0.2 becomes 0.6), lifted by dx/10. Polygon mode is left at GL_FILL.
void CSceneRenderer::DrawBasePlane(Frame& f, CField& field) {
  const bool mesh = scene::HasMesh(field);
  if (mesh && (f.displayMode == 1 || f.displayMode == 3)) return;
  if (mesh && f.draw.draw2D != 0) return;
  const CDataCalcArea& a = f.area;
  const double W = std::fabs(a.xmax - a.xmin), H = std::fabs(a.ymax - a.ymin);
  // The front face is filled only when drawPlane is set. Back faces are always outlined.
  glPolygonMode(GL_FRONT, f.draw.drawPlane != 0 ? GL_FILL : GL_LINE);
  glPolygonMode(GL_BACK, GL_LINE);
  const Point3D c = ColorRefToRgb(f.draw.planeColor);
  const double t = f.draw.planeTransparency;
  const bool blend = t > 0.0;
  if (blend) {
    glColor4d(c.x, c.y, c.z, (100.0 - t) / 100.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glColor3d(c.x, c.y, c.z);
  }
  glBegin(GL_POLYGON);
  glVertex3d(0, H, 0);
  glVertex3d(0, 0, 0);
  glVertex3d(W, 0, 0);
  glVertex3d(W, H, 0);
  glEnd();
  if (blend) glDisable(GL_BLEND);
  if (!mesh) {
    glColor3d((c.x + 1) / 2, (c.y + 1) / 2, (c.z + 1) / 2);
    const double lift = a.dx / 10.0;
    glBegin(GL_LINES);
    for (int i = 0; i < a.nx; ++i) {
      glVertex3d(i * a.dx, 0, lift);
      glVertex3d(i * a.dx, H, lift);
    }
    for (int j = 0; j < a.ny; ++j) {
      glVertex3d(0, j * a.dy, lift);
      glVertex3d(W, j * a.dy, lift);
    }
    glEnd();
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

// Draws either a flat water plane at scene z = 0 over the cells that reach down to the reference
// height, or the tsunami wave surface. Either can be limited to nodes flagged in the plane range.
// When lit (a mesh is present and unlit colouring is off), lighting is on and depth writes are off
// while blending, so the translucent water does not block depth for later geometry. The method
// leaves lighting disabled in that case.
void CSceneRenderer::DrawWaterSurface(Frame& f, CField& field) {
  const bool mesh = scene::HasMesh(field);
  if ((f.displayMode == 1 || f.displayMode == 3) && mesh) return;
  const bool lit = mesh && f.draw.unlitColoredSurface == 0;
  glPushMatrix();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  const Point3D pc = ColorRefToRgb(f.draw.planeColor);
  const double alpha = (100.0 - f.draw.planeTransparency) / 100.0;
  if (lit) {
    glEnable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA,
                f.draw.planeBlendMode == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE_MINUS_SRC_COLOR);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const CDataCalcArea& a = f.area;
  const COrbeckProperty& prop = f.doc.m_Property;
  const bool ranged = prop.planeRangePolygon.GetCount() > 0;
  // A node index beyond planeRangeFlags counts as not flagged. Otherwise a non-zero y in its flag
  // point means flagged.
  const auto flagged = [&](std::size_t index) {
    return index < static_cast<std::size_t>(prop.planeRangeFlags.GetCount()) &&
           prop.planeRangeFlags.GetPoint(static_cast<std::int32_t>(index)).y != 0.0;
  };
  // The tsunami model's mode mirror is 2 - analysis mode.
  const bool wave = 2 - f.calc.analysisMode != 2 && f.displayMode != 0 && f.hasResults &&
                    f.calc.analysisMode != 0;
  if (!wave) {
    const GLfloat mat[4] = {static_cast<GLfloat>(pc.x), static_cast<GLfloat>(pc.y),
                            static_cast<GLfloat>(pc.z), static_cast<GLfloat>(alpha)};
    if (lit) {
      glNormal3d(0, 0, 1);
      glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, mat);
    } else {
      glColor4d(pc.x, pc.y, pc.z, alpha);
    }
    const int nx = a.nx, ny = a.ny;
    const bool values = field.GetMesh().GetNx() >= nx && field.GetMesh().GetNy() >= ny;
    const double level = f.draw.referenceHeight;
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        if (values) {
          const double z1 = field.GetNodeValue(i + 1, j + 1), z2 = field.GetNodeValue(i + 1, j);
          const double z3 = field.GetNodeValue(i, j + 1), z4 = field.GetNodeValue(i, j);
          // A cell is skipped only when all four corners lie above the level. Example: level 0 and
          // corners 1, 2, -0.5, 3 means the cell is drawn.
          if (z1 > level && z2 > level && z3 > level && z4 > level) continue;
        }
        if (ranged) {
          const std::size_t k = static_cast<std::size_t>(j) * nx + i;
          // k is node (i, j). The cell is kept when any of its corners k, k+1, k+nx or k+nx+1 is
          // flagged.
          if (!flagged(k) && !flagged(k + 1) && !flagged(k + nx) && !flagged(k + nx + 1)) continue;
        }
        // The four vertices form one quad as a triangle strip, with the row flipped as in the
        // other grids.
        const double X = i * a.dx, Y = (ny - 1 - j) * a.dy;
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3d(X + a.dx, Y - a.dy, 0);
        glVertex3d(X + a.dx, Y, 0);
        glVertex3d(X, Y - a.dy, 0);
        glVertex3d(X, Y, 0);
        glEnd();
      }
  } else if (CTsunamiMesh* mesh0 = f.doc.m_Tsunami.GetMesh(0); mesh0 != nullptr && mesh0->HasLevels()) {
    // The tsunami mesh keeps its own grid: positions from its own corner,
    // pitch and node counts.
    const CDataCalcArea& m = mesh0->area;
    const int nx = m.nx, ny = m.ny;
    // "津波高さ最大値の分布" (display mode 4) shows the highest level each
    // node reached in the run, the other modes the level of the shown step.
    const bool maxima = f.displayMode == 4 && mesh0->LevelMax().size() == mesh0->Levels().size();
    const auto level = [&](int i, int r) { return maxima ? mesh0->GetLevelMax(i, r) : mesh0->GetLevel(i, r); };
    // For maxima the normal comes from forward differences of the maximum levels, (w - right, w -
    // up, 1), since no stored normal exists for them.
    const auto normal = [&](int i, int r) {
      if (!maxima) return mesh0->GetNormal(i, r);
      const double w = level(i, r);
      return Point3D(w - level(i + 1, r), w - level(i, r + 1), 1.0);
    };
    // The ramp maps each level to a colour that is stored in the mesh through SetColor and read
    // back through GetColor when the arrays are filled.
    const Point4DArray ramp = scene::MakeWaveRamp(f.draw);
    for (int r = 0; r < ny; ++r)
      for (int i = 0; i < nx; ++i) {
        const Point3D c = ramp.InterpolateAt(level(i, r));
        mesh0->SetColor(i, r, c.x, c.y, c.z);
      }
    // Heights are scaled by exaggeration times waveMagnification, and null levels sit at 0.
    // Example: e 2, magnification 10, level 0.3 gives 6. slopeEmphasis scales only the normals' x
    // and y, steepening the shading.
    const double scale = f.E() * f.doc.m_Tsunami.waveMagnification;
    const double slope = f.draw.slopeEmphasis;
    const std::size_t count = static_cast<std::size_t>(nx) * ny;
    m_vertices.resize(count * 3);
    m_colors.resize(count * 4);
    m_normals.resize(count * 3);
    for (int r = 0; r < ny; ++r)
      for (int i = 0; i < nx; ++i) {
        const std::size_t k = static_cast<std::size_t>(r) * nx + i;
        const double z = level(i, r);
        // The tsunami grid uses its own pitch and unflipped rows starting from its own corner.
        m_vertices[3 * k] = static_cast<float>(i * m.dx);
        m_vertices[3 * k + 1] = static_cast<float>(r * m.dy);
        m_vertices[3 * k + 2] = static_cast<float>(z == mesh0->nullValue ? 0.0 : z * scale);
        const Point3D c = mesh0->GetColor(i, r);
        m_colors[4 * k] = static_cast<float>(c.x);
        m_colors[4 * k + 1] = static_cast<float>(c.y);
        m_colors[4 * k + 2] = static_cast<float>(c.z);
        m_colors[4 * k + 3] = static_cast<float>(alpha);
        const Point3D nrm = normal(i, r);
        m_normals[3 * k] = static_cast<float>(nrm.x * slope);
        m_normals[3 * k + 1] = static_cast<float>(nrm.y * slope);
        m_normals[3 * k + 2] = static_cast<float>(nrm.z);
      }
    m_indices.clear();
    const int calcNx = a.nx;
    for (int r = 0; r + 1 < ny; ++r)
      for (int i = 0; i + 1 < nx; ++i) {
        if (ranged) {
          const auto flag = [&](int c, int row) {
            // Range flags belong to the calculation grid, so the tsunami row is flipped with the
            // tsunami mesh's ny but indexed with the calculation grid's nx. A negative index
            // counts as unflagged.
            const long idx = static_cast<long>(ny - 1 - row) * calcNx + c;
            return idx >= 0 && flagged(static_cast<std::size_t>(idx));
          };
          if (!flag(i, r) && !flag(i + 1, r) && !flag(i, r + 1) && !flag(i + 1, r + 1)) continue;
        }
        const unsigned int k1 = static_cast<unsigned int>(r * nx + i + 1);
        const unsigned int k2 = static_cast<unsigned int>((r + 1) * nx + i + 1);
        const unsigned int k3 = static_cast<unsigned int>(r * nx + i);
        const unsigned int k4 = static_cast<unsigned int>((r + 1) * nx + i);
        // A cell with any null corner is left out, so holes appear where the mesh has no level.
        if (level(i + 1, r) == mesh0->nullValue || level(i + 1, r + 1) == mesh0->nullValue ||
            level(i, r) == mesh0->nullValue || level(i, r + 1) == mesh0->nullValue)
          continue;
        // The strip (k1, k2, k3, k4) as two triangles.
        m_indices.insert(m_indices.end(), {k1, k2, k3, k2, k3, k4});
      }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
    glColorPointer(4, GL_FLOAT, 0, m_colors.data());
    // Normals and colour material are only used when lit. The per-vertex alpha carries the plane
    // transparency in both cases.
    if (lit) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, 0, m_normals.data());
      glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
      glEnable(GL_COLOR_MATERIAL);
    }
    if (!m_indices.empty())
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT,
                     m_indices.data());
    if (lit) {
      glDisable(GL_COLOR_MATERIAL);
      glDisableClientState(GL_NORMAL_ARRAY);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  if (lit) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
  } else {
    glDisable(GL_BLEND);
  }
  glPopMatrix();
}

// --- Polygon areas -------------------------------------------------------------------------

void CSceneRenderer::DrawPolygonAreas(Frame& f, CField& field) {
  // Polygons come from the mesh-set editor when it is open, and then only in polygon mode, with
  // its selected face. Otherwise they come from the document's polyAreas, but only when not
  // calculating, in display mode 0 or 1, with polygon editing on. In every other case count stays
  // 0. selected stays INT32_MIN without the editor, so no face is ever highlighted then.
  std::int32_t count = 0, selected = INT32_MIN;
  IMeshSetEditor* editor = f.editors.meshSet;
  CPolyAreaArray& list = f.doc.m_Property.polyAreas;
  if (editor != nullptr) {
    if (editor->IsPolygonMode()) {
      count = editor->GetFaceCount();
      selected = editor->GetSelectedFace();
    }
  } else if (!f.calculating && (f.displayMode == 0 || f.displayMode == 1) &&
             f.doc.m_bPolygonEdit != 0) {
    count = list.GetCount();
  }
  const CDataCalcArea& a = f.area;
  const double z0 = f.OriginZ(field), e = f.E();
  const bool mesh = scene::HasMesh(field);
  const Point3D lineColour = ColorRefToRgb(f.draw.selectedAreaColor);
  for (std::int32_t k = 0; k < count; ++k) {
    CPolyArea* area = editor != nullptr ? editor->GetFace(k)
                                        : (k < list.GetCount() ? &list.GetAt(k) : nullptr);
    if (area == nullptr) continue;
    const bool isSelected = k == selected;
    const Point2DArray& outline = area->outline;
    std::vector<Point3D> points;
    const std::int32_t n = outline.GetCount();
    // Each edge is sampled at max(2, floor(length/dx)) parameters from 0 up to, but not including,
    // 1, so the edge's end comes from the next edge's start. Example: length 35 and dx 10 give 3
    // samples at 0, 1/3 and 2/3, and length 15 gives 2.
    for (std::int32_t edge = 0; edge < n && n >= 1; ++edge) {
      const Line2D line = outline.GetEdge(edge);
      const double q = a.dx > 0 ? line.GetLength() / a.dx : 0.0;
      const int segments = q >= 2.0 ? static_cast<int>(q) : 2;
      for (int t = 0; t < segments; ++t) {
        const Point2D p = line.GetPointAtParameter(static_cast<double>(t) / segments);
        if (p.x == kNull || p.y == kNull) continue;
        // Without a mesh, points sit dx/5 above z0. A mesh height of kNull falls back to the
        // reference height.
        double h = mesh ? field.GetHeightAt(p) : a.dx / 5.0 + z0;
        if (h == kNull) h = f.draw.referenceHeight;
        points.emplace_back(p.x, p.y, h);
      }
    }
    glPushMatrix();
    glLineWidth(6.0f);
    // The selected polygon is drawn opaque and every other one at half alpha with blending. All
    // use a 6-pixel line.
    if (isSelected) {
      glColor3d(lineColour.x, lineColour.y, lineColour.z);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4d(lineColour.x, lineColour.y, lineColour.z, 0.5);
    }
    glBegin(GL_LINE_LOOP);
    // Samples are in world coordinates, and subtracting xmin and ymin moves them into scene space.
    for (const Point3D& p : points) glVertex3d(p.x - a.xmin, p.y - a.ymin, (p.z - z0) * e);
    glEnd();
    // The outline's first vertex is marked with a 10-pixel point, but only when a mesh gives it a
    // height.
    if (n >= 1) {
      const Point2D v0 = outline.GetPoint(0);
      const double h = mesh ? field.GetHeightAt(v0) : kNull;
      if (h != kNull) {
        glPointSize(10.0f);
        glBegin(GL_POINTS);
        glVertex3d(v0.x - a.xmin, v0.y - a.ymin, (h - z0) * e);
        glEnd();
      }
    }
    glLineWidth(1.0f);
    glPointSize(1.0f);
    if (!isSelected) glDisable(GL_BLEND);
    glPopMatrix();

    glPushMatrix();
    if (isSelected) {
      glColor3d(1, 1, 1);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4d(1, 1, 1, 0.5);
    }
    glPointSize(3.0f);
    glBegin(GL_POINTS);
    // Inside nodes are shown only for the selected polygon on a meshed field. They are cached in
    // insideNodes until cacheStale is set again, and are stored already shifted to scene x, y and
    // relative to z0, so drawing only adds dx/5 and applies the exaggeration.
    if (mesh && isSelected) {
      if (area->cacheStale) {
        area->insideNodes.RemoveAll();
        for (int i = 0; i < a.nx; ++i)
          for (int j = 0; j < a.ny; ++j) {
            const Point2D p = field.GetNodePosition(i, j);
            if (outline.Contains(p.x, p.y, 1e-9))
              area->insideNodes.Add(p.x - a.xmin, p.y - a.ymin, field.GetNodeValue(i, j) - z0);
          }
        area->cacheStale = false;
      }
      for (std::int32_t q = 0; q < area->insideNodes.GetCount(); ++q) {
        const Point3D p = area->insideNodes.GetPoint(q);
        glVertex3d(p.x, p.y, (p.z + a.dx / 5.0) * e);
      }
    }
    glEnd();
    glPointSize(1.0f);
    if (!isSelected) glDisable(GL_BLEND);
    glPopMatrix();
  }
}

// --- Spheres, marker, triad ------------------------------------------------------------------

void CSceneRenderer::DrawUnstableMassSpheres(Frame& f, CField& field) {
  // Draws one sphere per node of field 2 with positive thickness and a value class, on top of
  // field 0 or 1. No thickness threshold is applied here, unlike the moving mass. Area code 2
  // picks the extension-area colour, and any other node takes its class colour. This set has its
  // own batch, so it and the moving mass keep separate caches.
  const CField& thick = f.doc.GetField(2);
  if (f.draw.drawUnstableMass == 0 || !scene::HasMesh(field) || !scene::HasMesh(thick)) return;
  if (&field != &f.doc.GetField(0) && &field != &f.doc.GetField(1)) return;
  const CDataCalcArea& a = f.area;
  if (thick.GetMesh().GetNx() < a.nx || thick.GetMesh().GetNy() < a.ny ||
      field.GetMesh().GetNx() < a.nx || field.GetMesh().GetNy() < a.ny)
    return;
  const double z0 = f.OriginZ(field), e = f.E();
  const std::vector<double>& code = f.doc.m_Property.meshParam.areaCode;
  // Area codes are used only when there are at least nx*ny of them, indexed j*nx + i.
  const bool coded = code.size() >= static_cast<std::size_t>(a.nx) * a.ny;
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  std::vector<SphereItem> items;
  for (int i = 0; i < a.nx; ++i)
    for (int j = 0; j < a.ny; ++j) {
      const double h = thick.GetNodeValue(i, j);
      if (h <= 0.0) continue;
      const std::int32_t c = f.out.GetValueClass(h);
      if (c < 0) continue;
      const Point3D colour =
          coded && code[static_cast<std::size_t>(j) * a.nx + i] == 2.0
              ? f.out.extensionAreaColor
              : f.out.classColors[static_cast<std::size_t>(c)];
      const scene::SpherePlacement p = scene::PlaceSphere(a, f.draw, c);
      if (p.radius < 0.05) continue;
      const double z = field.GetNodeValue(i, j);
      items.push_back({colour, i * a.dx, (a.ny - 1 - j) * a.dy,
                       (z + p.lift + 1.1 * p.radius - z0) * e, p.radius});
    }
  DrawSphereItems(items, 8, m_unstableSpheres);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

// Shows which edit target is selected, and never while calculating. For surface selection 1 or 3
// it marks the control point in the last selected row (1-based) with a drop line to z = 0 and a
// half-size sphere. For selection 2 or 4 it marks a mesh node from the active cell of the mesh-set
// editor, or else from the control-point editor's rows, and sends a readout. In 2D view a blue
// cross follows at the marked point.
void CSceneRenderer::DrawEditMarker(Frame& f, CField& field) {
  if (f.calculating) return;
  const CDataCalcArea& a = f.area;
  const double r = scene::MarkerRadius(a), e = f.E(), z0 = f.OriginZ(field);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  double px = kNull, py = kNull, ph = kNull;
  const std::int32_t sel = f.draw.surfaceSelection;
  if ((sel == 1 || sel == 3) && f.editors.controlPoint != nullptr) {
    std::int32_t first = 0, last = 0;
    f.editors.controlPoint->GetSelectedRows(first, last);
    if (last >= 1 && last <= field.GetControlPointCount()) {
      const CCoordinate& cp = field.GetControlPoint(last - 1);
      const double zs = (cp.z - z0) * e;
      glColor4d(0.75, 0.75, 1.0, 0.875);
      glLineWidth(2.0f);
      glBegin(GL_LINES);
      glVertex3d(cp.x - a.xmin, cp.y - a.ymin, zs);
      glVertex3d(cp.x - a.xmin, cp.y - a.ymin, 0.0);
      glEnd();
      glLineWidth(1.0f);
      DrawSphere(cp.x - a.xmin, cp.y - a.ymin, zs, 0.5 * r, 12);
      px = cp.x;
      py = cp.y;
      ph = cp.z;
    }
  } else if (sel == 2 || sel == 4) {
    std::int32_t col = -1, row = -1;
    bool open = false;
    if (f.editors.meshSet != nullptr) {
      f.editors.meshSet->GetActiveCell(col, row);
      open = true;
    } else if (f.editors.controlPoint != nullptr) {
      f.editors.controlPoint->GetSelectedRows(col, row);
      open = true;
    }
    // The 1-based column and row are clamped to the node counts. Example: nx 50 and column 60 give
    // 50. Zero or negative values fail the check below.
    col = std::min(col, a.nx);
    row = std::min(row, a.ny);
    if (open && col >= 1 && row >= 1 && scene::HasMesh(field) &&
        field.GetMesh().GetNx() >= col && field.GetMesh().GetNy() >= row) {
      const int i = col - 1, j = row - 1;
      // Row 1 is the top row, so Y = (ny - row) * dy.
      const double X = i * a.dx, Y = (a.ny - row) * a.dy;
      const double z = field.GetNodeValue(i, j);
      const double zs = (z - z0) * e;
      double top, bottom, ball;
      // A height beyond 1e6 is treated as having no real height. A node below z0 gets a line from
      // its negative scene z up to 6r. Otherwise the line rises from 0 to 6r above the node.
      // Example: r 1 and zs 10 give a line from 0 to 16 with the ball at 17.
      if (std::fabs(z) > 1e6) {
        top = 6 * r;
        bottom = 0.0;
        ball = 7 * r;
      } else if (z < z0) {
        top = 6 * r;
        bottom = zs;
        ball = 7 * r;
      } else {
        top = zs + 6 * r;
        bottom = 0.0;
        ball = zs + 7 * r;
      }
      glColor4d(1.0, 0.75, 0.75, 0.875);
      glLineWidth(2.0f);
      glBegin(GL_LINES);
      glVertex3d(X, Y, top);
      glVertex3d(X, Y, bottom);
      glEnd();
      glLineWidth(1.0f);
      DrawSphere(X, Y, ball, r, 12);
      if (f.readout) f.readout(scene::FormatNodeReadout(col, row, a.xmin + X, a.ymin + Y, z));
      px = a.xmin + X;
      py = a.ymin + Y;
      // The 2D cross uses z0 for a node with no real height.
      ph = std::fabs(z) > 1e6 ? z0 : z;
    }
  }
  glDisable(GL_BLEND);
  // The cross lies at the unexaggerated height above z0, with arms r/2 long in x and y.
  if (f.draw.draw2D != 0 && px != kNull && py != kNull && ph != kNull) {
    const double x = px - a.xmin, y = py - a.ymin, h = ph - z0;
    glColor3d(0, 0, 1);
    glBegin(GL_LINES);
    glVertex3d(x - r / 2, y, h);
    glVertex3d(x + r / 2, y, h);
    glVertex3d(x, y - r / 2, h);
    glVertex3d(x, y + r / 2, h);
    glEnd();
  }
}

// The triad shape comes from scene::MakeAxisTriad, with plan view taken from field 0, and nothing
// is drawn without a triad. Lines are white on a dark background and dark blue otherwise. The z
// axis and its label are drawn only when the triad has z segments.
void CSceneRenderer::DrawAxisTriad(Frame& f, CField& field) {
  (void)field;
  const bool plan = f.doc.GetField(0).projectionMode == CField::kPlanView;
  const std::optional<scene::AxisTriad> triad = scene::MakeAxisTriad(f.area, plan);
  if (!triad) return;
  glPushMatrix();
  glLineWidth(2.0f);
  const Point3D colour =
      IsDarkColor(f.draw.backgroundColor) ? Point3D(1, 1, 1) : Point3D(0, 0, 0.75);
  const auto lines = [](const std::vector<std::pair<Point3D, Point3D>>& segments) {
    glBegin(GL_LINES);
    for (const auto& s : segments) {
      glVertex3d(s.first.x, s.first.y, s.first.z);
      glVertex3d(s.second.x, s.second.y, s.second.z);
    }
    glEnd();
  };
  const auto label = [&](const scene::TriadLabel& l) {
    if (!IsGlutInitialised()) return;
    glPushMatrix();
    glTranslated(l.position.x, l.position.y, l.position.z);
    glRotated(l.angleZ, 0, 0, 1);
    glRotated(l.angleY, 0, 1, 0);
    glRotated(l.angleX, 1, 0, 0);
    glScaled(triad->strokeScale, triad->strokeScale, triad->strokeScale);
    // glutStrokeCharacter advances the modelview by each character's width, so the push and pop
    // around every label keep labels independent.
    for (const char* c = l.text; *c != '\0'; ++c) glutStrokeCharacter(GLUT_STROKE_ROMAN, *c);
    glPopMatrix();
  };
  glColor3d(colour.x, colour.y, colour.z);
  lines(triad->xy);
  label(triad->labels[0]);
  label(triad->labels[1]);
  if (!triad->z.empty()) {
    glColor3d(0.4, 0.4, 0.75);
    lines(triad->z);
    label(triad->labels[2]);
  }
  glLineWidth(1.0f);
  glPopMatrix();
}

// --- Sections --------------------------------------------------------------------------------

void CSceneRenderer::DrawSectionLines(Frame& f, CField& field) {
  // Drawn only with the ellipse editor open, its first ellipsoid defined, and a field other than 2
  // or 4. Editor nodes are draped on field 0's height regardless of the drawn field. Segment
  // points are taken in pairs (k, k+1), and an odd last point is ignored.
  IEllipseSectionEditor* editor = f.editors.ellipseSection;
  if (editor == nullptr) return;
  if (&field == &f.doc.GetField(2) || &field == &f.doc.GetField(4)) return;
  if (!editor->m_work[0].IsEllipsoidDefined()) return;
  const CDataCalcArea& a = f.area;
  const double z0 = f.OriginZ(field), e = f.E();
  const CField& ground = f.doc.GetField(0);
  glPointSize(3.0f);
  glLineWidth(1.0f);
  glColor3d(0.75, 0.75, 1.0);
  glBegin(GL_POINTS);
  for (const Point3DArray& nodes : editor->m_nodes)
    for (std::int32_t k = 0; k < nodes.GetCount(); ++k) {
      const Point3D p = nodes.GetPoint(k);
      const double h = ground.GetHeightAt(Point2D(p.x, p.y));
      glVertex3d(p.x - a.xmin, p.y - a.ymin, (h - z0) * e);
    }
  glEnd();
  const Point3D colours[2] = {Point3D(1, 0.6, 1), Point3D(1, 0.83, 0.83)};
  for (int s = 0; s < 2; ++s) {
    const Point3DArray& seg = editor->m_segments[static_cast<std::size_t>(s)];
    glColor3d(colours[s].x, colours[s].y, colours[s].z);
    glBegin(GL_LINES);
    for (std::int32_t k = 0; k + 1 < seg.GetCount(); k += 2) {
      const Point3D p = seg.GetPoint(k), q = seg.GetPoint(k + 1);
      glVertex3d(p.x - a.xmin, p.y - a.ymin, (p.z - z0) * e);
      glVertex3d(q.x - a.xmin, q.y - a.ymin, (q.z - z0) * e);
    }
    glEnd();
  }
  glPointSize(1.0f);
}

// The section positions are relative to the area's corner, and the margins are 1/20 of the model
// size (sizeX 400 gives mx 20). In 2D view two crossing lines lie at minZ - mz, unexaggerated. In
// 3D view two translucent vertical quads span the model range plus margins, with z exaggerated
// from the reference height and mz added after scaling.
void CSceneRenderer::DrawSectionPlanes(Frame& f) {
  const CDataModelRange& m = f.doc.m_Property.modelRange;
  const CDataSectionView& s = f.doc.m_Property.sectionView;
  const CDataCalcArea& a = f.area;
  const double x0 = a.xmin, y0 = a.ymin, z0 = f.draw.referenceHeight, e = f.E();
  const double X = s.xSectionPosition - x0, Y = s.ySectionPosition - y0;
  const double mx = m.sizeX / 20, my = m.sizeY / 20, mz = m.sizeZ / 20;
  const double ylo = m.minY - my - y0, yhi = m.maxY + my - y0;
  const double xlo = m.minX - mx - x0, xhi = m.maxX + mx - x0;
  if (f.draw.draw2D != 0) {
    const double zp = m.minZ - mz;
    glColor3d(0.75, 0.75, 1);
    glLineWidth(3.0f);
    glBegin(GL_LINES);
    glVertex3d(X, ylo, zp);
    glVertex3d(X, yhi, zp);
    glVertex3d(xlo, Y, zp);
    glVertex3d(xhi, Y, zp);
    glEnd();
    glLineWidth(1.0f);
    return;
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColor4d(0.75, 1.0, 0.5, 0.3);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const double zlo = (m.minZ - z0) * e - mz, zhi = (m.maxZ - z0) * e + mz;
  glBegin(GL_QUADS);
  glVertex3d(X, ylo, zlo);
  glVertex3d(X, ylo, zhi);
  glVertex3d(X, yhi, zhi);
  glVertex3d(X, yhi, zlo);
  glVertex3d(xlo, Y, zlo);
  glVertex3d(xlo, Y, zhi);
  glVertex3d(xhi, Y, zhi);
  glVertex3d(xhi, Y, zlo);
  glEnd();
  glDisable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

// Field 5's contours are always drawn, with its contour display forced on. Field 0's contour at
// the reference height is drawn here only while its own contour display is off: it is switched on
// temporarily, with contours built once if missing, and set back to off afterwards.
void CSceneRenderer::DrawMaximumContours(Frame& f) {
  CField& maximum = f.doc.GetField(5);
  maximum.SetProperty(&f.doc.m_Property);
  maximum.contourDisplay = 1;
  maximum.GetContourList().Draw(maximum);
  CField& ground = f.doc.GetField(0);
  if (ground.contourDisplay == 0) {
    ground.contourDisplay = 1;
    if (ground.GetContourList().GetCount() == 0 && scene::HasMesh(ground)) ground.BuildContours();
    ground.GetContourList().DrawLevel(ground, f.draw.referenceHeight);
    ground.contourDisplay = 0;
  }
}

// --- Texts ------------------------------------------------------------------------------------

void CSceneRenderer::DrawStatusTexts(Frame& f) {
  // Nothing is drawn without a text drawer. Engine texts are read only when an engine exists. Both
  // matrices are replaced with identity and depth testing is off, so the texts overlay the scene.
  // The pop restores only the modelview, and the projection stays identity, which is why DrawFrame
  // saves its matrices before calling this.
  if (f.text == nullptr) return;
  scene::StatusTextInputs in;
  in.analysisMode = f.calc.analysisMode;
  if (const CSlideMovement* engine = f.doc.GetMovement(); engine != nullptr) {
    in.stepText = engine->m_strStepText;
    in.umaxText = engine->m_strUmaxText;
    in.vmaxText = engine->m_strVmaxText;
    in.engineNote = engine->m_strMessage;
  }
  in.tsunamiStepText = f.doc.m_Tsunami.stepText;
  in.tsunamiMaxText = f.doc.m_Tsunami.maxText;
  in.settingsNote = f.out.comment;
  in.darkBackground = IsDarkColor(f.draw.backgroundColor);
  glPushMatrix();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  for (const scene::TextLine& line : scene::MakeStatusLines(in))
    f.text->DrawTextAt(line.x, line.y, line.text, line.large, line.color);
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
}
