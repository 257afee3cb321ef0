// vxmtool's OBJ importer on small files written here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/model_file.h"
#include "obj_import.h"

namespace {

namespace fs = std::filesystem;

class ObjImport : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vxm-obj-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  std::string dir_;
};

// A unit cube of six quads (no normals), two materials, texture
// coordinates on the front face only.
constexpr const char* kCubeObj = R"(mtllib cube.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl red
f 5/1 6/2 7/3 8/4
f 1 4 3 2
f 1 5 8 4
usemtl blue
f 2 3 7 6
f 4 8 7 3
f 1 2 6 5
)";
constexpr const char* kCubeMtl = R"(newmtl red
Kd 1 0 0
newmtl blue
Kd 0 0 1
)";

TEST_F(ObjImport, PolygonsMaterialsNormalsAndTexCoords) {
  write("cube.mtl", kCubeMtl);
  const std::string obj = write("cube.obj", kCubeObj);
  vxm::ImportOptions options;
  options.size = 100;
  engine::ModelContent c;
  std::string error, warnings;
  ASSERT_TRUE(vxm::importObj(obj, options, &c, &error, &warnings)) << error;

  EXPECT_EQ(c.faces.size(), 12u);  // six quads triangulated
  ASSERT_EQ(c.groups.size(), 2u);
  EXPECT_EQ(c.groups[0].color.r, 255);
  EXPECT_EQ(c.groups[0].color.b, 0);
  EXPECT_EQ(c.groups[1].color.b, 255);
  EXPECT_EQ(c.groups[0].faceCount + c.groups[1].faceCount, 12);
  EXPECT_NE(c.groups[0].part, c.groups[1].part);  // each material its own texture slot

  // Scaled to 100 across and centred; OBJ's +y (up) lands on -y (up the
  // screen), and its +z (towards the viewer) on -z (towards the camera).
  for (const Vector& p : c.positions) {
    EXPECT_EQ(std::abs(p.x), 50 * 65536);
    EXPECT_EQ(std::abs(p.y), 50 * 65536);
    EXPECT_EQ(std::abs(p.z), 50 * 65536);
  }
  // Normals computed from the faces point out of the cube, and each face is
  // wound towards its outside.
  for (const ModelFace& f : c.faces) {
    double cx = 0, cy = 0, cz = 0;
    for (int k = 0; k < 3; ++k) {
      const Vector& p = c.positions[f.vertex[k]];
      const VertexNormal& n = c.normals[f.vertex[k]];
      EXPECT_GT(double(p.x) * n.x + double(p.y) * n.y + double(p.z) * n.z, 0);
      cx += p.x, cy += p.y, cz += p.z;
    }
    const Vector &a = c.positions[f.vertex[0]], &b = c.positions[f.vertex[1]],
                 &d = c.positions[f.vertex[2]];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    EXPECT_GT(nx * cx + ny * cy + nz * cz, 0);
  }
  // The front face (OBJ z = 1) carries its texture coordinates in texels of
  // a 64-texel texture, v running down the image.
  bool sawCorner = false;
  for (const ModelFace& f : c.faces) {
    bool front = true;
    for (int k = 0; k < 3; ++k) front = front && c.positions[f.vertex[k]].z < 0;
    if (!front) continue;
    for (int k = 0; k < 3; ++k) {
      const Vector& p = c.positions[f.vertex[k]];
      const engine::ModelTexCoord& t = c.texCoords[f.texCoord[k]];
      if (p.z < 0 && p.x > 0 && p.y < 0) {  // OBJ (1, 1, 1): vt 1 1
        EXPECT_EQ(t.u, 64);
        EXPECT_EQ(t.v, 0);
        sawCorner = true;
      }
    }
  }
  EXPECT_TRUE(sawCorner);
  EXPECT_TRUE(engine::validateModelContent(c, &error)) << error;
}

TEST_F(ObjImport, GivenNormalsAndNoMaterialTakeTheEngineMaterial) {
  const std::string obj = write("tri.obj",
                                "v 0 0 0\nv 2 0 0\nv 0 2 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
  vxm::ImportOptions options;
  options.size = 0;  // keep the file's units
  engine::ModelContent c;
  std::string error;
  ASSERT_TRUE(vxm::importObj(obj, options, &c, &error, nullptr)) << error;
  ASSERT_EQ(c.groups.size(), 1u);
  EXPECT_FALSE(c.groups[0].flags & MODEL_GROUP_OWN_COLOR);
  ASSERT_EQ(c.faces.size(), 1u);
  EXPECT_EQ(c.positions[c.faces[0].vertex[0]].x, 0);
  EXPECT_EQ(c.normals[0].z, -16384);  // turned with the model
  EXPECT_EQ(c.texCoords.size(), 1u);  // none in the file: one at (0, 0)
}

TEST_F(ObjImport, UnreadableOrEmptyFilesFail) {
  engine::ModelContent c;
  std::string error;
  EXPECT_FALSE(vxm::importObj(dir_ + "/missing.obj", {}, &c, &error, nullptr));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(vxm::importObj(write("empty.obj", "# nothing\n"), {}, &c, &error, nullptr));
  EXPECT_NE(error.find("no vertices"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(vxm::importObj(write("points.obj", "v 0 0 0\nv 1 0 0\n"), {}, &c, &error, nullptr));
  EXPECT_NE(error.find("no faces"), std::string::npos) << error;
}

// Numbers the file format cannot hold: refused with the line they stand on,
// never converted (the conversion of infinity or NaN to an integer is
// undefined) and never written as a clamped position.
struct OutOfRangeCase {
  const char* name;
  const char* obj;
  double size;        // ImportOptions::size; 0 keeps the file's units
  const char* where;  // the line the error must name
};

const OutOfRangeCase kOutOfRange[] = {
    {"InfinitePosition", "# big\nv 0 0 0\nv 1e400 0 0\nv 0 1 0\nf 1 2 3\n", 200, "line 3"},
    {"NegativeInfinity", "v 0 0 0\nv 1 0 0\nv 0 -1e400 0\nf 1 2 3\n", 200, "line 3"},
    {"PastTheFloatRange", "v 1e308 0 0\nv -1e308 0 0\nv 0 1 0\nf 1 2 3\n", 200, "line 1"},
    {"InfiniteNormal", "v 0 0 0\nv 1 0 0\nv 0 1 0\r\nvn 0 0 1e400\nf 1//1 2//1 3//1\n", 200,
     "line 4"},
    {"InfiniteTexCoord", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1e400 0\nf 1/1 2/2 3/1\n", 200,
     "line 5"},
    {"UnscaledPastTheModelRange", "v 0 0 0\nv 40000 0 0\nv 0 1 0\nf 1 2 3\n", 0, "line 2"},
};

class ObjImportOutOfRange : public ObjImport,
                            public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(ObjImportOutOfRange, IsRefusedWithItsLine) {
  vxm::ImportOptions options;
  options.size = GetParam().size;
  engine::ModelContent c;
  std::string error;
  EXPECT_FALSE(vxm::importObj(write("bad.obj", GetParam().obj), options, &c, &error, nullptr));
  EXPECT_NE(error.find(std::string("bad.obj: ") + GetParam().where + ": "), std::string::npos)
      << error;
}

INSTANTIATE_TEST_SUITE_P(Numbers, ObjImportOutOfRange, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
