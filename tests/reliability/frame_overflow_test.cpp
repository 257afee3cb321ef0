// More triangles than a frame holds: the draw that overflows says so, the
// frame still shows what fitted and ends in a type-4 event with code 3, and
// the next frame is whole again.
#include <cstdint>
#include <vector>

#include "engine_on_handset.h"

namespace reliability {
namespace {

constexpr std::int16_t kFrameErrorOverflow = 3;
constexpr std::uint32_t kBatch = 4096;  // triangles a draw call adds

// A strip of small, non-overlapping triangles in a band across the screen:
// each survives clipping and covers pixel centres.
struct TriangleBatch {
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
};

TriangleBatch SmallTriangles() {
  TriangleBatch b;
  // 64 x 64 cells of 2 pixels at focal 256 and z 32: a cell is 1/4 unit.
  constexpr std::int32_t kCell = 1 << 14;
  constexpr std::int32_t kZ = 32 << 16;
  for (int row = 0; row <= 64; ++row)
    for (int col = 0; col <= 64; ++col)
      b.vertices.push_back(MakeVertex((col - 32) * kCell, (row - 32) * kCell, kZ));
  for (std::uint16_t row = 0; row < 64; ++row)
    for (std::uint16_t col = 0; col < 64 && b.indices.size() < kBatch * 3; ++col) {
      const std::uint16_t at = static_cast<std::uint16_t>(row * 65 + col);
      b.indices.insert(b.indices.end(), {at, static_cast<std::uint16_t>(at + 1),
                                         static_cast<std::uint16_t>(at + 65)});
    }
  return b;
}

TEST_F(EngineOnHandset, MoreTrianglesThanAFrameHoldsIsAFrameError) {
  const TriangleBatch batch = SmallTriangles();
  ASSERT_EQ(batch.indices.size(), kBatch * 3);
  const auto vertexCount = static_cast<std::uint32_t>(batch.vertices.size());

  I3D_ResetFrame(i3d);
  int overflowAt = -1;
  for (int call = 0; call < 64 && overflowAt < 0; ++call) {  // 256k triangles at most
    const int status =
        I3D_DrawTriangles(i3d, batch.vertices.data(), batch.indices.data(), kBatch, vertexCount);
    if (status == ENOMEMORY) {
      overflowAt = call;
    } else {
      ASSERT_EQ(status, SUCCESS) << call;
    }
  }
  ASSERT_GT(overflowAt, 0) << "the frame never filled";
  // Further draws into a full frame keep failing the same way.
  EXPECT_EQ(I3D_DrawTriangles(i3d, batch.vertices.data(), batch.indices.data(), 1, vertexCount),
            ENOMEMORY);

  const FrameEvent outcome = renderFrame();
  EXPECT_EQ(outcome.type, FRAME_EVENT_ERROR);
  EXPECT_EQ(outcome.errorCode, kFrameErrorOverflow);
  const int drawn = changedInside(screen());
  EXPECT_GT(drawn, 0);  // what fitted is on screen

  // A fresh frame is whole again.
  paintDevice();
  I3D_ResetFrame(i3d);
  ASSERT_EQ(drawQuad(coveringQuad()), SUCCESS);
  const FrameEvent next = renderFrame();
  EXPECT_EQ(next.type, FRAME_EVENT_DONE);
  EXPECT_EQ(changedInside(screen()), width * height);
}

}  // namespace
}  // namespace reliability
