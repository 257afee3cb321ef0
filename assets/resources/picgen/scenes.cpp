// The scene background, the intro picture and the main-menu pictures.
#include <algorithm>
#include <cmath>

#include "assets/resources/picgen/pictures.h"

namespace picgen {
namespace {

struct Vec3 {
  float x, y, z;
};

// A cube turned and seen in perspective; faces turned away are skipped and
// the rest take their colour by the axis they face.
void drawCube(Canvas& c, float cx, float cy, float size, Rgb top, Rgb front, Rgb side) {
  const float yaw = 0.62f, pitch = 0.5f, eye = 7.f;
  // Turns a corner about the y axis by yaw, then about the x axis by pitch, and scales it by
  // depth. The cube spans -1 to 1 on each axis, so cx, cy is where its centre lands and size is
  // its half edge in pixels at centre depth.
  const auto project = [&](Vec3 p) {
    const float x1 = p.x * std::cos(yaw) + p.z * std::sin(yaw);
    const float z1 = -p.x * std::sin(yaw) + p.z * std::cos(yaw);
    const float y2 = p.y * std::cos(pitch) - z1 * std::sin(pitch);
    const float z2 = p.y * std::sin(pitch) + z1 * std::cos(pitch);
    // A corner lies at most 1.74 from the centre, so eye + z2 stays above 5 and the division
    // cannot meet zero.
    const float k = size * eye / (eye + z2);
    // Canvas rows grow downwards while y2 grows upwards, hence the minus.
    return Point{cx + x1 * k, cy - y2 * k};
  };
  struct Face {
    Vec3 corners[4];
    Rgb colour;
  };
  const Face faces[6] = {
      {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, top},
      {{{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}, scale(top, 0.72f)},
      {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, front},
      {{{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}, scale(front, 0.72f)},
      {{{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}, side},
      {{{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}, scale(side, 0.72f)},
  };
  for (const Face& f : faces) {
    std::vector<Point> p;
    for (const Vec3& v : f.corners) p.push_back(project(v));
    float area = 0;
    for (std::size_t i = 0; i < 4; ++i)
      area += p[i].x * p[(i + 1) % 4].y - p[(i + 1) % 4].x * p[i].y;
    if (area <= 0) continue;
    c.fillPolygon(p, f.colour);
    for (std::size_t i = 0; i < 4; ++i) c.line(p[i], p[(i + 1) % 4], 1.4f, rgb(0x0A0A14), 0.7f);
  }
}

// A rounded tile graded from top-left to bottom-right on the menu's white.
Canvas iconTile(Rgb from, Rgb to) {
  Canvas c(28, 28, rgb(0xFFFFFF));
  c.shade([&](float x, float y, Rgb old) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
      for (int sx = 0; sx < 4; ++sx) {
        // Sixteen samples in a 4x4 grid centred on (x, y), at most 0.375 away on each axis. The
        // share that falls inside the tile smooths its rounded corners.
        const float px = x - 0.5f + (sx + 0.5f) / 4, py = y - 0.5f + (sy + 0.5f) / 4;
        // Distance from the sample to the inner square 4 to 24, zero inside it. Within 4 of that
        // square counts as tile, which rounds the corners: (2, 2) gives 4 + 4 = 8 and is in, (1,
        // 1) gives 9 + 9 = 18 and is out.
        const float dx = std::max({4 - px, 0.f, px - 24}), dy = std::max({4 - py, 0.f, py - 24});
        if (dx * dx + dy * dy <= 16) ++hits;
      }
    return mix(old, mix(from, to, (x + y) / 56), hits / 16.f);
  });
  return c;
}

// (dx, dy) must be a unit vector, as it sets both length and width. The base corners lie 5 behind
// the tip and 5 to either side: tip (14, 3) pointing (0, -1) gives (19, 8) and (9, 8).
void arrowHead(Canvas& c, Point tip, float dx, float dy, Rgb colour) {
  const float s = 5;
  c.fillPolygon({tip, {tip.x - dx * s - dy * s, tip.y - dy * s + dx * s},
                 {tip.x - dx * s + dy * s, tip.y - dy * s - dx * s}},
                colour);
}

}  // namespace

// Painted from back to front: sky, sun, clouds, far hills, near hill, trees. Each later step
// covers or blends with what is already there, so the order of the steps is part of the picture.
Canvas sceneBackground() {
  Canvas c(320, 320);
  c.shade([](float, float y, Rgb) {
    const float t = std::min(y / 150, 1.f);
    return mix(rgb(0x2B5EA7), rgb(0xCFE6F5), t);
  });
  // The wide faint disc goes first and shows as a glow around the solid one.
  c.fillCircle(140, 34, 16, rgb(0xFFF4C2), 0.35f);
  c.fillCircle(140, 34, 11, rgb(0xFFE98A));
  // Clouds: opaque puffs, shaded a little towards their flat bottoms.
  const auto cloud = [&](float x, float y, float s) {
    const Rgb shadow = rgb(0xD8E2EE), light = rgb(0xFFFFFF);
    c.fillCircle(x, y, 7 * s, shadow);
    c.fillCircle(x + 8 * s, y - 4 * s, 9 * s, shadow);
    c.fillCircle(x + 18 * s, y, 7 * s, shadow);
    c.fillRect(x, y, x + 18 * s, y + 7 * s, shadow);
    // The light puffs are one unit smaller and one unit higher than the grey ones under them, so a
    // grey rim is left along the bottom.
    c.fillCircle(x, y - 1 * s, 6 * s, light);
    c.fillCircle(x + 8 * s, y - 5 * s, 8 * s, light);
    c.fillCircle(x + 18 * s, y - 1 * s, 6 * s, light);
  };
  cloud(24, 28, 1.1f);
  cloud(92, 62, 0.8f);
  cloud(196, 40, 1.3f);
  cloud(270, 90, 0.9f);
  // Two rows of hills with soft edges, the nearer one grassy.
  const auto farEdge = [](float x) { return 112 + 10 * std::sin(x / 23) + 6 * std::sin(x / 9 + 1); };
  // The crest stays within 13 rows of 128, that is 115 to 141. The grass and the trees both call
  // this function, which keeps the trunks on the ground if the curve is changed.
  const auto nearEdge = [](float x) { return 128 + 9 * std::sin(x / 31 + 2) + 4 * std::sin(x / 13); };
  c.shade([&](float x, float y, Rgb old) {
    const float far = farEdge(x);
    const Rgb hill = mix(rgb(0x8DB3AC), rgb(0x6A9489), std::clamp((y - far) / 20, 0.f, 1.f));
    // Works as pixel coverage: 0 from half a pixel above the edge, 0.5 on it, 1 from half a pixel
    // below. Above the edge the old colour is kept, so sky and clouds survive.
    return mix(old, hill, std::clamp(y - far + 0.5f, 0.f, 1.f));
  });
  c.shade([&](float x, float y, Rgb old) {
    const float near = nearEdge(x);
    const float depth = std::clamp((y - near) / 170, 0.f, 1.f);
    Rgb grass = mix(rgb(0x5AA843), rgb(0x2C5E22), depth);
    // Mown stripes that widen towards the viewer.
    const float stripe = std::sin((y - near) * (0.25f - 0.2f * depth) + x * 0.02f);
    // With noise in [0, 1] the brightness stays between 0.865 and 1.035. The noise period of 64
    // cells spans 384 pixels, more than the picture's 320, so no repeat shows.
    grass = scale(grass, 0.95f + 0.06f * stripe + 0.05f * (tileNoise(x / 6, y / 6, 64, 51) - 0.5f));
    return mix(old, grass, std::clamp(y - near + 0.5f, 0.f, 1.f));
  });
  // A few trees along the near hill's crest.
  for (float x : {18.f, 31.f, 118.f, 168.f, 176.f, 236.f, 292.f}) {
    // Trunks start two rows below the crest so that no gap opens where the ground slopes. The
    // crown's lowest point is at base - 4 and overlaps the trunk, whose top is at base - 6.
    const float base = nearEdge(x) + 2;
    c.fillRect(x - 1, base - 6, x + 1, base, rgb(0x5B3A1E));
    c.fillCircle(x, base - 9, 5, rgb(0x2E6B2A));
    c.fillCircle(x - 1.5f, base - 10.5f, 2.5f, rgb(0x4C8E3C));
  }
  return c;
}

// Composed for the area the applet copies it to: the screen's 176 columns
// and the 200 rows above the bottom edge, everything centred on column 88.
Canvas introPicture() {
  constexpr int kWidth = 176;
  constexpr int kHeight = 200;
  constexpr float cx = kWidth / 2.f;
  Canvas c(kWidth, kHeight);
  c.shade([](float x, float y, Rgb) {
    // The gradient is centred a little above the middle, near the cube. The bottom corners are
    // about 149 pixels away, beyond the radius of 130, so the value is capped at 1 below.
    const float d = std::sqrt((x - cx) * (x - cx) + (y - 80) * (y - 80)) / 130;
    return mix(rgb(0x24408E), rgb(0x070B1E), std::min(d, 1.f));
  });
  // Floor grid in perspective under the cube.
  for (int i = -6; i <= 6; ++i)
    c.line({cx + i * 6.f, 128}, {cx + i * 27.f, kHeight}, 1, rgb(0x5C7CFA), 0.45f);
  for (int j = 0; j < 5; ++j) {
    // Squaring j spreads the rows towards the viewer: 128, 132.5, 146, 168.5 and 200.
    const float y = 128 + 72 * (j * j) / 16.f;
    c.line({0, y}, {static_cast<float>(kWidth), y}, 1, rgb(0x5C7CFA), 0.45f);
  }
  drawCube(c, cx, 74, 38, rgb(0xF4C542), rgb(0xD64045), rgb(0x3A86FF));
  const host::BakedFont& title = host::titleFont();
  const char* name = "Quandrix";
  const float w = Canvas::textWidth(title, name);
  // The black copy is drawn first, two pixels right and down, and becomes the shadow of the white
  // one.
  c.text(title, cx - w / 2 + 2, 158 + 2, name, rgb(0x000000));
  c.text(title, cx - w / 2, 158, name, rgb(0xFFFFFF));
  const char* sub = "fixed-point 3-D demo";
  const float sw = Canvas::textWidth(host::normalFont(), sub);
  c.text(host::normalFont(), cx - sw / 2, 184, sub, rgb(0xBFD0FF));
  return c;
}

Canvas transformIcon() {
  Canvas c = iconTile(rgb(0xFF9F43), rgb(0xE0561B));
  const Rgb white = rgb(0xFFFFFF);
  // The bars end at 5 and 23, inside the arrow heads, whose tips are at 3 and 25 and bases at 8
  // and 20, so no gap shows between them.
  c.line({14, 5}, {14, 23}, 2.2f, white);
  c.line({5, 14}, {23, 14}, 2.2f, white);
  arrowHead(c, {14, 3}, 0, -1, white);
  arrowHead(c, {14, 25}, 0, 1, white);
  arrowHead(c, {3, 14}, -1, 0, white);
  arrowHead(c, {25, 14}, 1, 0, white);
  return c;
}

Canvas projectionIcon() {
  Canvas c = iconTile(rgb(0x4D96FF), rgb(0x1A4FB5));
  const Rgb white = rgb(0xFFFFFF);
  const Point eye{4, 14};
  const Point corners[4] = {{17, 8}, {17, 20}, {25, 4}, {25, 24}};
  // The outline must run round the shape in order. The corners array pairs them by edge instead
  // and serves only for the rays.
  c.fillPolygon({{17, 8}, {25, 4}, {25, 24}, {17, 20}}, white, 0.3f);
  for (const Point& p : corners) c.line(eye, p, 1.1f, white);
  c.line({17, 8}, {17, 20}, 1.4f, white);
  c.line({25, 4}, {25, 24}, 1.6f, white);
  // Drawn last to cover the point where the four rays meet.
  c.fillCircle(eye.x, eye.y, 2.2f, rgb(0xFFE66D));
  return c;
}

Canvas lightingIcon() {
  Canvas c = iconTile(rgb(0x4B3F72), rgb(0x1F1A38));
  c.shade([](float x, float y, Rgb old) {
    // Maps the disc of radius 10 around (14, 15) to the unit circle. Pixels outside it keep the
    // tile, which also keeps the square root below from a negative argument.
    const float dx = (x - 14) / 10, dy = (y - 15) / 10;
    const float r2 = dx * dx + dy * dy;
    if (r2 > 1) return old;
    const float nz = std::sqrt(1 - r2);
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
    const float diffuse = std::max(0.f, dx * lx + dy * ly + nz * lz);
    // The highlight compares the surface normal with the direction halfway between the light and a
    // viewer at (0, 0, 1). That sum is divided by its length, and the power of 24 narrows the
    // spot.
    const float highlight = std::pow(std::max(0.f, (dx * lx + dy * ly + nz * (lz + 1)) /
                                                  std::sqrt(lx * lx + ly * ly + (lz + 1) * (lz + 1))),
                                24.f);
    Rgb colour = mix(rgb(0x3A1C08), rgb(0xFFB347), 0.15f + 0.85f * diffuse);
    colour = mix(colour, rgb(0xFFFFFF), highlight);
    // Fades the ball into the tile near its rim: full colour up to r2 = 11/12, then down to 0 at
    // r2 = 1.
    const float edge = std::clamp((1 - r2) * 12, 0.f, 1.f);
    return mix(old, colour, edge);
  });
  c.fillCircle(5, 5, 2.2f, rgb(0xFFF3B0));
  return c;
}

Canvas textureIcon() {
  Canvas c = iconTile(rgb(0x52B788), rgb(0x1B6B45));
  // A checkered square leaning back in perspective.
  const Point a{5, 23}, b{23, 23}, d{19, 6}, e{9, 6};
  const auto at = [&](float u, float v) {
    const Point bottom{a.x + (b.x - a.x) * u, a.y};
    const Point top{e.x + (d.x - e.x) * u, e.y};
    const float t = v * v * 0.3f + v * 0.7f;
    return Point{bottom.x + (top.x - bottom.x) * t, bottom.y + (top.y - bottom.y) * t};
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Neighbouring cells compute their shared corners from the same fractions, so their edges
      // meet. Cell (0, 0) is the lower left one and is red.
      const float u0 = i / 4.f, u1 = (i + 1) / 4.f, v0 = j / 4.f, v1 = (j + 1) / 4.f;
      const Rgb colour = (i + j) % 2 ? rgb(0xFFFFFF) : rgb(0xE63946);
      c.fillPolygon({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, colour);
    }
  return c;
}

}  // namespace picgen
