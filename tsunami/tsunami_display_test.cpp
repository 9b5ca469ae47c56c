/*
 * Checks how CTsunamiMovement draws through a display host. DisplayHost puts seven CFields on one
 * 3 x 2 property and counts calls to ClearDerivedFields, which empties surfaces 3 to 6. Each test
 * binds, adds one mesh, runs UpdateMeshDisplay or UpdateSlideSurfaces, and then reads the mesh
 * normals or surfaces 3 and 4.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "conditions/orbeck_property.h"
#include "model/field.h"
#include "tsunami/tsunami_movement.h"

namespace {

// The document's seven surfaces on a 3 x 2 area.
struct DisplayHost : CTsunamiDisplayHost {
  DisplayHost() {
    property.calcArea.nx = 3;
    property.calcArea.ny = 2;
    property.calcArea.UpdateMaximum();
    for (auto& f : fields) {
      f = std::make_unique<CField>();
      f->SetProperty(&property);
    }
  }
  CField& GetField(int index) override { return *fields[index]; }
  void ClearDerivedFields() override {
    ++cleared;
    // Surfaces 0 to 2 survive binding, but surface 6 must be refilled after it.
    for (int k = 3; k <= 6; ++k) fields[k]->Clear();
  }
  COrbeckProperty property;
  std::array<std::unique_ptr<CField>, 7> fields;
  int cleared = 0;
};

}  // namespace

TEST(TsunamiDisplay, NormalsUseTheNullValueBeyondTheEdge) {
  DisplayHost host;
  CTsunamiMovement t;
  t.BindDisplay(&host.property, &host);
  // BindDisplay asks the host to clear exactly once.
  EXPECT_EQ(host.cleared, 1);
  t.meshNullValue = -999.0;
  ASSERT_TRUE(t.AddMesh(host.property.calcArea));
  CTsunamiMesh& m = *t.GetMesh(0);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) m.SetLevel(i, r, 1.0, false);
  t.UpdateMeshDisplay(0);
  // Beyond the east edge GetLevel answers the null value, so x = 1 - (-999) = 1000. Equal levels
  // inside give 0.
  EXPECT_EQ(m.GetNormal(2, 0).x, 1000.0);  // east edge
  EXPECT_EQ(m.GetNormal(0, 0).x, 0.0);
  EXPECT_EQ(m.GetNormal(0, 1).y, 1000.0);  // north edge
}

TEST(TsunamiDisplay, SpheresShowTheSlidingSurfaceAndAreNotRedrawn) {
  DisplayHost host;
  host.property.outputSetting.massDisplayMode = 0;  // spheres: factor 0
  host.fields[0]->FillMesh(20.0);
  host.fields[6]->FillMesh(12.0);
  CTsunamiMovement t;
  t.BindDisplay(&host.property, &host);
  host.fields[6]->FillMesh(12.0);  // the binding emptied it
  t.landslide = 1;
  ASSERT_TRUE(t.AddMesh(host.property.calcArea));
  t.GetMesh(0)->SetSlideValue(1, 0, 3.0);
  t.UpdateMeshDisplay(0);
  // At factor 0 the drawn surface stays at the sliding surface, 12 + 3 x 0. Mesh row 0 lands on
  // surface row 2 - 1 - 0 = 1.
  EXPECT_EQ(host.fields[3]->GetNodeValue(1, 1), 12.0);  // surface row 1 = mesh row 0
  EXPECT_EQ(host.fields[4]->GetNodeValue(1, 1), 3.0);

  host.fields[3]->FillMesh(77.0);
  t.UpdateMeshDisplay(0);  // same factor 0 again: untouched
  EXPECT_EQ(host.fields[3]->GetNodeValue(0, 0), 77.0);
}

TEST(TsunamiDisplay, SlideSurfacesFromThicknessOrGround) {
  DisplayHost host;
  host.property.outputSetting.massDisplayMode = 1;
  host.property.outputSetting.massMagnification = 2.0;
  CTsunamiMovement t;
  t.BindDisplay(&host.property, &host);
  host.fields[0]->FillMesh(30.0);
  t.landslide = 1;
  ASSERT_TRUE(t.AddMesh(host.property.calcArea));
  // No thickness: surface 3 shows the ground.
  t.UpdateSlideSurfaces(0);
  EXPECT_EQ(host.fields[3]->GetNodeValue(2, 1), 30.0);
  // Once surfaces 2 and 6 both have meshes, the thickness branch is taken instead of the ground.
  host.fields[2]->FillMesh(1.5);
  host.fields[6]->FillMesh(10.0);
  t.UpdateSlideSurfaces(0);
  EXPECT_EQ(host.fields[3]->GetNodeValue(0, 0), 13.0);  // 10 + 1.5 x 2
  EXPECT_EQ(host.fields[4]->GetNodeValue(0, 0), 1.5);
  t.UpdateSlideSurfaces(5);  // no such mesh: nothing
}
