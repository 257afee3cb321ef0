// Which closed parts a model's faces form, which way each is wound, and
// which of them are convex (every back face of a convex part seen from
// outside is hidden, so a draw may leave all of them out).
#include "engine/closed_parts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "box_models.h"
#include "engine/model_file.h"

namespace enginetest {
namespace {

engine::ClosedParts partsOf(const engine::ModelContent& c) {
  return engine::findClosedParts(c.faces.data(), static_cast<std::uint32_t>(c.faces.size()), c.groups.data(),
                                 static_cast<std::uint32_t>(c.groups.size()), c.positions.data(),
                                 static_cast<std::uint32_t>(c.positions.size()));
}

// The body's +z side with its middle vertex moved out along z by `raw`
// 16.16 units.
engine::ModelContent bulgedBody(std::int32_t raw) {
  engine::ModelContent c = bodyModel();
  c.positions[5 * 25 + 2 * 5 + 2].z += raw;
  return c;
}

engine::ModelContent fineBox(int n) {
  engine::ModelContent c;
  c.texCoords.push_back({0, 0});
  addBox(&c, {1, 0.7, 0.8, 0, 0, 0}, n, false, {200, 60, 40, 255});
  return c;
}

struct PartsCase {
  const char* name;
  engine::ModelContent content;
  std::vector<std::int8_t> winding;
  std::vector<std::uint8_t> convex;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class ClosedPartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(ClosedPartsTest, FindsEachPartsWindingAndWhetherItIsConvex) {
  const PartsCase& c = GetParam();
  const engine::ClosedParts parts = partsOf(c.content);
  EXPECT_EQ(parts.winding, c.winding);
  EXPECT_EQ(parts.convex, c.convex);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ClosedPartsTest,
    ::testing::Values(
        PartsCase{"Box", bodyModel(), {1}, {1}},
        PartsCase{"BoxWoundInwards", bodyModel(true), {-1}, {1}},
        PartsCase{"DentedBox", dentedBodyModel(), {1}, {0}},
        // The slab and the rod are thinner than the 1/16 unit the winding
        // is summed in: no clear inside, so not taken as convex either.
        PartsCase{"ThinPartsHaveNoClearInside", thinPartsModel(), {1, 0, 0}, {1, 0, 0}},
        // A vertex two 65536ths off its side, as rounding to 16.16 may
        // leave it, is within the slack; a bump of a thousandth of a unit
        // (seen from the faces beside it, tilted by it, about three times
        // as far out) is not.
        PartsCase{"BoxWithAVertexOffItsSideByRounding", bulgedBody(2), {1}, {1}},
        PartsCase{"BoxWithAVertexOffItsSidePastTheSlack", bulgedBody(64), {1}, {0}},
        PartsCase{"BoxWithAVertexPushedInwards", bulgedBody(-64), {1}, {0}},
        // Faces x vertices past the work a load may spend on the test.
        PartsCase{"PartTooLargeToTest", fineBox(24), {1}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A box's sides each have their own vertices: the copies along its edges
// and corners name the first vertex at their position, in vertex order.
TEST(ClosedPartsSeamTest, SeamCopiesNameTheFirstVertexAtTheirPosition) {
  const engine::ModelContent box = bodyModel();
  const engine::ClosedParts parts = partsOf(box);
  // 6 sides of 5 x 5 vertices, 6 x 4 x 4 + 2 positions.
  ASSERT_EQ(parts.seamCopies.size(), 150u - 98u + 1u);
  std::uint32_t last = 0;
  for (std::size_t k = 0; k + 1 < parts.seamCopies.size(); ++k) {
    const auto& copy = parts.seamCopies[k];
    EXPECT_LT(copy.first, copy.vertex);
    EXPECT_GT(copy.vertex, last);
    last = copy.vertex;
    const Vector& a = box.positions[copy.vertex];
    const Vector& b = box.positions[copy.first];
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << copy.vertex;
    for (std::uint32_t v = 0; v < copy.first; ++v) {
      const Vector& c = box.positions[v];
      EXPECT_FALSE(c.x == a.x && c.y == a.y && c.z == a.z) << copy.vertex << " has an earlier first, " << v;
    }
  }
  EXPECT_EQ(parts.seamCopies.back().vertex, UINT32_MAX);
}

engine::ModelContent demoModel(const char* name) {
  std::ifstream in(std::string(QUANDRIX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  engine::ModelContent content;
  std::string error;
  EXPECT_TRUE(engine::parseModelFile(bytes, &content, &error)) << name << ": " << error;
  return content;
}

// The ladybug's and the sphere's closed parts (tessellated domes, its head,
// the sphere) are convex once rounded to 16.16, which is what lets their
// draws leave every back face out.
TEST(ClosedPartsDemoTest, TheDemoModelsClosedPartsAreConvex) {
  for (const char* name : {"ladybug.vxm", "sphere.vxm"}) {
    const engine::ClosedParts parts = partsOf(demoModel(name));
    EXPECT_GT(parts.partCount(), 0u) << name;
    EXPECT_TRUE(parts.allConvex()) << name;
  }
}

}  // namespace
}  // namespace enginetest
