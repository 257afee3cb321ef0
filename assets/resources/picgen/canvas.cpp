/*
 * Draws shapes and text into a grid of float colours. The filled shapes all end in fillShape,
 * which counts the samples inside a test function and passes the share covered to blend; lines
 * become polygons first. Text takes its coverage from the font's bitmap but also ends in blend.
 * Both blend and shade write through set, which drops points off the canvas and limits the
 * channels, so callers may draw across the edges.
 */
#include "assets/resources/picgen/canvas.h"

#include <algorithm>
#include <cmath>

namespace picgen {

// Red is the highest byte: 0xFF8000 gives 255, 128, 0.
Rgb rgb(std::uint32_t hex) {
  return {float((hex >> 16) & 0xFF), float((hex >> 8) & 0xFF), float(hex & 0xFF)};
}

// t is not limited here: 0 gives a, 1 gives b, and values outside go past them.
Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, fill) {}

void Canvas::set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  c.r = std::clamp(c.r, 0.f, 255.f);
  c.g = std::clamp(c.g, 0.f, 255.f);
  c.b = std::clamp(c.b, 0.f, 255.f);
  pixels_[std::size_t(y) * width_ + x] = c;
}

void Canvas::blend(int x, int y, Rgb c, float alpha) {
  // The bounds are tested here as well as in set, because at() reads the pixel without any check.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  set(x, y, mix(at(x, y), c, std::min(alpha, 1.f)));
}

void Canvas::shade(const std::function<Rgb(float, float, Rgb)>& f) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) set(x, y, f(x + 0.5f, y + 0.5f, at(x, y)));
}

// The box is cut to the canvas and each pixel in it is tested at offsets 0.125, 0.375, 0.625 and
// 0.875 both ways. With 8 of the 16 samples inside, the colour goes on at half of alpha. The box
// must enclose the shape, as nothing outside it is tested.
void Canvas::fillShape(float x0, float y0, float x1, float y1,
                       const std::function<bool(float, float)>& inside, Rgb c, float alpha) {
  const int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
  const int ix1 = std::min(width_ - 1, int(std::ceil(x1))),
            iy1 = std::min(height_ - 1, int(std::ceil(y1)));
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      if (hits) blend(x, y, c, alpha * hits / 16.f);
    }
}

void Canvas::fillRect(float x0, float y0, float x1, float y1, Rgb c, float alpha) {
  // The right and bottom edges are left out, so two rectangles that share an edge never both claim
  // a sample. A right edge at 1.5 covers half of pixel 1.
  fillShape(x0, y0, x1, y1,
            [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c, alpha);
}

void Canvas::fillPolygon(const std::vector<Point>& p, Rgb c, float alpha) {
  if (p.size() < 3) return;
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Point& q : p) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  fillShape(x0, y0, x1, y1,
            [&](float x, float y) {
              bool in = false;
              // Counts the edges crossed to the right of the point; an odd count means inside, so
              // areas a polygon covers twice stay empty. The first test also rules out level
              // edges, which would divide by zero.
              for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                if ((p[i].y > y) != (p[j].y > y) &&
                    x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                  in = !in;
              }
              return in;
            },
            c, alpha);
}

void Canvas::fillCircle(float cx, float cy, float r, Rgb c, float alpha) {
  fillShape(cx - r, cy - r, cx + r, cy + r,
            [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
            c, alpha);
}

void Canvas::fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgb c) {
  fillShape(x0, y0, x1, y1,
            [=](float x, float y) {
              if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
              // Distance past the centre of the nearest corner's circle, zero along the straight
              // parts. With corners at 0 and 20 and a radius of 4, the point (1, 1) gives 3 and 3,
              // and 9 + 9 > 16 puts it outside.
              const float dx = std::max({x0 + radius - x, 0.f, x - (x1 - radius)});
              const float dy = std::max({y0 + radius - y, 0.f, y - (y1 - radius)});
              return dx * dx + dy * dy <= radius * radius;
            },
            c, 1);
}

void Canvas::line(Point a, Point b, float width, Rgb c, float alpha) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction, and the division below would fail.
  if (len == 0) return;
  // Half the width at a right angle to the line: from (0, 0) to (10, 0) with width 2 this is one
  // unit up and down. The ends are cut square at a and b.
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  fillPolygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
               {a.x - nx, a.y - ny}},
              c, alpha);
}

float Canvas::text(const host::BakedFont& font, float x, float baseline, std::string_view s,
                   Rgb c, float k) {
  float pen = x;
  // Read as unsigned, so that bytes above 127 do not turn into negative character codes.
  for (unsigned char ch : s) {
    const host::BakedGlyph* g = font.glyph(ch);
    // Each target pixel samples the glyph's coverage bilinearly.
    const float gx = pen + g->left * k, gy = baseline - g->top * k;
    const int tx0 = int(std::floor(gx)), ty0 = int(std::floor(gy));
    const int tx1 = int(std::ceil(gx + g->width * k)), ty1 = int(std::ceil(gy + g->height * k));
    // Zero outside the glyph, so the sampling below can read one step past the edge, and the edge
    // fades out.
    const auto cov = [&](int u, int v) -> float {
      if (u < 0 || v < 0 || u >= g->width || v >= g->height) return 0;
      return font.coverage[g->offset + std::size_t(v) * g->width + u] / 255.f;
    };
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) {
        // Maps the pixel's centre back to glyph samples, whose own centres lie at halves. At scale
        // 1 and a whole gx, the first pixel gives u = 0, exactly sample 0; at scale 2 it gives
        // -0.25, three quarters of sample 0.
        const float u = (tx + 0.5f - gx) / k - 0.5f, v = (ty + 0.5f - gy) / k - 0.5f;
        const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
        const float fu = u - u0, fv = v - v0;
        const float a = cov(u0, v0) * (1 - fu) * (1 - fv) + cov(u0 + 1, v0) * fu * (1 - fv) +
                        cov(u0, v0 + 1) * (1 - fu) * fv + cov(u0 + 1, v0 + 1) * fu * fv;
        blend(tx, ty, c, a);
      }
    pen += g->advance * k;
  }
  return pen - x;
}

// Adds up the same advances as text, so it can be used to align a string before drawing it.
float Canvas::textWidth(const host::BakedFont& font, std::string_view s, float k) {
  float w = 0;
  for (unsigned char ch : s) w += font.glyph(ch)->advance * k;
  return w;
}

}  // namespace picgen
