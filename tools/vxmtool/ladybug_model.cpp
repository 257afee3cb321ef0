// "ladybug.vxm": the Transform and Projection topics' model. Back towards
// -Z (the camera, when it is not turned), head towards -Y (the top of the
// screen, +Y running down). Red elytra with seven black spots and a black
// seam, a black pronotum with white patches, a black head with white eye
// spots, a black underside, six legs and two antennae. Built in free units,
// then centred and scaled to stay within +-88 in y and +-118 in x.
#include <algorithm>
#include <cmath>

#include "model_builder.h"
#include "model_generators.h"
#include "shapes.h"

namespace vxm {
namespace {

constexpr Color kRed{214, 28, 22, 255};
constexpr Color kBlack{24, 22, 22, 255};
constexpr Color kWhite{240, 240, 236, 255};
// A touch lighter than the legs, so that the legs show against it.
constexpr Color kUnderside{48, 42, 40, 255};

struct Spot {
  double x, y, radius;
};
// The seven spots of Coccinella septempunctata, by their centre seen from
// above (x, y) and radius.
constexpr Spot kSpots[] = {{0, -52, 9},    {-27, -28, 11}, {27, -28, 11}, {-39, 14, 12},
                           {39, 14, 12},   {-21, 50, 10},  {21, 50, 10}};

bool inSpot(Vec3 p) {
  for (const Spot& s : kSpots) {
    const double dx = p.x - s.x, dy = p.y - s.y;
    if (dx * dx + dy * dy < s.radius * s.radius) return true;
  }
  return false;
}

bool near2(Vec3 p, double x, double y, double r) {
  return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) < r * r;
}

struct Groups {
  int leftShell, rightShell, spots, pronotum, patches, head, eyes, underside, legs, antennae;
};

Groups makeGroups(ModelBuilder& b) {
  Groups g{};
  auto make = [&b](Color c) {
    b.beginGroup(GroupStyle{c, true, 0});
    return b.currentGroup();
  };
  g.leftShell = make(kRed);
  g.rightShell = make(kRed);
  g.spots = make(kBlack);
  g.pronotum = make(kBlack);
  g.patches = make(kWhite);
  g.head = make(kBlack);
  g.eyes = make(kWhite);
  g.underside = make(kUnderside);
  g.legs = make(kBlack);
  g.antennae = make(kBlack);
  return g;
}

void addLegs(ModelBuilder& b, int group) {
  // Hip on the underside, knee out and down, foot further out.
  struct Leg {
    Vec3 hip, knee, foot;
  };
  constexpr Leg kLegs[] = {
      {{18, -36, 8}, {60, -50, 20}, {86, -74, 14}},
      {{20, 0, 9}, {64, 2, 22}, {92, 8, 14}},
      {{18, 32, 8}, {58, 50, 20}, {80, 82, 14}},
  };
  for (const Leg& leg : kLegs) {
    for (double side : {-1.0, 1.0}) {
      const Vec3 hip{side * leg.hip.x, leg.hip.y, leg.hip.z};
      const Vec3 knee{side * leg.knee.x, leg.knee.y, leg.knee.z};
      const Vec3 foot{side * leg.foot.x, leg.foot.y, leg.foot.z};
      addBar(b, hip, knee, 6, group);
      addBar(b, knee, foot, 4.5, group);
    }
  }
}

void addAntennae(ModelBuilder& b, int group) {
  for (double side : {-1.0, 1.0}) {
    const Vec3 base{side * 8, -92, -8};
    const Vec3 bend{side * 18, -110, -14};
    const Vec3 tip{side * 28, -120, -13};
    const Vec3 club{side * 33, -126, -12};
    addBar(b, base, bend, 3, group);
    addBar(b, bend, tip, 3, group);
    addBar(b, tip, club, 5, group);
  }
}

}  // namespace

bool generateLadybug(engine::ModelContent* out, std::string* error) {
  ModelBuilder b;
  const Groups g = makeGroups(b);

  // Elytra: a dome over the rear of the body, halved at x = 0, with a
  // black seam standing a little proud of the ridge.
  const Vec3 shellCentre{0, 15, 0};
  const Vec3 shellRadii{62, 78, 42};
  addEllipsoidCap(b, shellCentre, shellRadii, 10, 40, -1, [&](Vec3 c) {
    if (inSpot(c)) return g.spots;
    return c.x < 0 ? g.leftShell : g.rightShell;
  });
  auto ridge = [&](double y) {
    const double t = (y - shellCentre.y) / shellRadii.y;
    return Vec3{0, y, -shellRadii.z * std::sqrt(std::max(0.0, 1 - t * t))};
  };
  for (double y = -58; y < 88; y += 18) addBar(b, ridge(y), ridge(std::min(y + 18, 88.0)), 2.6, g.spots);
  // Pronotum: a lower black dome in front of the elytra, white at the
  // front corners.
  addEllipsoidCap(b, {0, -60, -4}, {40, 21, 24}, 6, 24, -1, [&](Vec3 c) {
    return near2(c, -25, -66, 9.5) || near2(c, 25, -66, 9.5) ? g.patches : g.pronotum;
  });
  // Head, with white eye spots on its front sides.
  addEllipsoid(b, {0, -82, -4}, {22, 13, 13}, 4, 16, [&](Vec3 c) {
    return c.z < -4 && (near2(c, -13, -88, 5.5) || near2(c, 13, -88, 5.5)) ? g.eyes : g.head;
  });
  // Underside: shallow black domes closing the elytra and the pronotum.
  addEllipsoidCap(b, shellCentre, {62, 78, 10}, 2, 40, +1, [&](Vec3) { return g.underside; });
  addEllipsoidCap(b, {0, -60, -4}, {40, 21, 8}, 2, 24, +1, [&](Vec3) { return g.underside; });
  addLegs(b, g.legs);
  addAntennae(b, g.antennae);

  // Centre on the bounding box in x and y and fit the scene's size.
  Vec3 low, high;
  b.boundingBox(&low, &high);
  const Vec3 middle{(low.x + high.x) / 2, (low.y + high.y) / 2, 0};
  const double halfX = (high.x - low.x) / 2, halfY = (high.y - low.y) / 2;
  const double factor = std::min(118.0 / halfX, 88.0 / halfY);
  b.translate(middle * -1);
  b.scale(factor);
  return b.build(out, error);
}

}  // namespace vxm
