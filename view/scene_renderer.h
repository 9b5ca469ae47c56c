// The OpenGL drawing of one frame of the 3D view (fixed-function GL 1.1,
// GLU and freeglut), with no window code: the canvas makes its context
// current, calls DrawFrame and swaps. The base scene (terrain or moving
// mass) comes first, then the layers in the order of scene::PlanFrame.
//
// The per-node spheres of a layer are one batch of vertex arrays, kept in
// display lists while they do not change and skipped in runs that lie out
// of the view, and the moving mass in per-mesh mode and the wave surface
// are drawn from vertex arrays, so that a 200 x 200 case stays interactive
// under a software renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/points.h"
#include "view/scene_math.h"

class CField;
class COrbeckDoc;
class IMeshSetEditor;
class IControlPointEditor;
class IEllipseSectionEditor;

// Draws a text line at a position in normalised device co-ordinates; the
// canvas implements it with an installed CJK font so that Japanese shows
// as Japanese.
class ITextDrawer {
 public:
  virtual ~ITextDrawer() = default;
  virtual void DrawTextAt(double ndcX, double ndcY, const std::string& utf8, bool large,
                          const Point3D& color) = 0;
};

// Which editors are open while the frame is drawn.
struct SceneEditors {
  IMeshSetEditor* meshSet = nullptr;
  IControlPointEditor* controlPoint = nullptr;
  IEllipseSectionEditor* ellipseSection = nullptr;
  bool sectionEditorVisible = false;
};

class CSceneRenderer {
 public:
  CSceneRenderer() = default;
  ~CSceneRenderer();
  CSceneRenderer(const CSceneRenderer&) = delete;
  CSceneRenderer& operator=(const CSceneRenderer&) = delete;

  // One whole frame into the current context's draw buffer (no swap).
  // `readout` receives the status-bar text of a marked mesh node.
  void DrawFrame(COrbeckDoc& doc, int width, int height, const SceneEditors& editors,
                 ITextDrawer* text, const std::function<void(const std::string&)>& readout);

  // The matrices of the last frame (picking).
  const scene::Matrix4& GetModelview() const { return m_modelview; }
  const scene::Matrix4& GetProjection() const { return m_projection; }
  const scene::FramePlan& GetLastPlan() const { return m_lastPlan; }

  // Recomputes the model range box of the document.
  static void ApplyDrawSettings(COrbeckDoc& doc);
  // Forget the GL objects (the context is going away or was replaced).
  void ReleaseGlObjects();

 private:
  struct Frame;
  void DrawTerrainScene(Frame& f, CField& field);
  void DrawMovingMassScene(Frame& f);
  void DrawSoilMassOutline(Frame& f, CField& field, std::uint32_t color, std::int32_t kind);
  void DrawBasePlane(Frame& f, CField& field);
  void DrawWaterSurface(Frame& f, CField& field);
  void DrawPolygonAreas(Frame& f, CField& field);
  void DrawUnstableMassSpheres(Frame& f, CField& field);
  void DrawEditMarker(Frame& f, CField& field);
  void DrawAxisTriad(Frame& f, CField& field);
  void DrawSectionLines(Frame& f, CField& field);
  void DrawSectionPlanes(Frame& f);
  void DrawMaximumContours(Frame& f);
  void DrawStatusTexts(Frame& f);
  // A lit solid sphere (unit display list, scaled), or GLUT's own when no
  // list can be made.
  void DrawSphere(double x, double y, double z, double radius, int slices);

 public:
  struct SphereItem {
    Point3D colour;
    double x, y, z, radius;
  };

 private:
  // A run of consecutive spheres of a batch, the box around them and its
  // display list (0 while not compiled).
  struct SphereChunk {
    std::size_t first = 0, count = 0;
    Point3D lo, hi;
    unsigned int list = 0;
  };
  static constexpr std::size_t kSpheresPerChunk = 256;
  // The last set of spheres of one layer: its vertex arrays, replaced by
  // display lists once it has been drawn twice unchanged.
  struct SphereBatch {
    std::vector<SphereItem> items;
    int slices = 0;
    std::size_t verticesPerSphere = 0, indicesPerSphere = 0;
    std::vector<float> vertices, normals, colors;
    std::vector<unsigned int> indices;
    std::vector<SphereChunk> chunks;
    bool compiled = false;
    bool listsFailed = false;
  };
  // Lit spheres (specular, shininess 128, local viewer, light 0), with the
  // colour as per-vertex material; runs of spheres outside the view are
  // skipped.
  void DrawSphereItems(const std::vector<SphereItem>& items, int slices, SphereBatch& batch);
  void BuildSphereArrays(const std::vector<SphereItem>& items, int slices, SphereBatch& batch);
  bool CompileSphereLists(SphereBatch& batch);
  static void DrawSphereChunkArrays(const SphereBatch& batch, const SphereChunk& chunk);
  static void ReleaseSphereLists(SphereBatch& batch);
  unsigned int SphereList(int slices);

  scene::Matrix4 m_modelview = scene::IdentityMatrix();
  scene::Matrix4 m_projection = scene::IdentityMatrix();
  scene::FramePlan m_lastPlan;
  unsigned int m_sphereList8 = 0;
  unsigned int m_sphereList12 = 0;
  SphereBatch m_massSpheres;
  SphereBatch m_unstableSpheres;
  std::vector<float> m_unitSphere;
  std::vector<unsigned int> m_unitSphereIndex;
  int m_unitSphereSlices = 0;
  std::vector<float> m_vertices;
  std::vector<float> m_colors;
  std::vector<float> m_normals;
  std::vector<unsigned int> m_indices;
};

// glutInit once for the process: the spheres and the stroke labels need it.
// The application calls it at start-up; later calls do nothing.
void InitGlutOnce(int argc, char** argv);
bool IsGlutInitialised();
