// More triangles than the frame store first holds: the store grows and the
// frame shows every triangle. Only a store that cannot grow (its allocation
// failed) makes the draw that overflows say so; that frame still shows what
// fitted and ends in a type-4 event with code 3, and the next frame is whole
// again.
#include <cstdint>
#include <vector>

#include "engine/frame_store.h"
#include "engine_on_handset.h"

namespace reliability {
namespace {

constexpr std::int16_t kFrameErrorOverflow = 3;
constexpr std::uint32_t kBatch = 4096;  // triangles a draw call adds
constexpr std::uint16_t kGreen = 0x07E0;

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

TEST_F(EngineOnHandset, AFrameOfMoreTrianglesThanTheFirstStoreHoldsDrawsThemAll) {
  const TriangleBatch batch = SmallTriangles();
  ASSERT_EQ(batch.indices.size(), kBatch * 3);
  const auto vertexCount = static_cast<std::uint32_t>(batch.vertices.size());
  const std::uint32_t batches = engine::FrameStore::kFirstCapacity / kBatch + 1;
  std::vector<Vertex> nearGreen = coveringQuad();
  for (Vertex& v : nearGreen) v.r = 0, v.g = 255;
  // Twice: the second frame runs in the store the first one grew.
  for (int frame = 0; frame < 2; ++frame) {
    paintDevice();
    I3D_ResetFrame(i3d);
    for (std::uint32_t call = 0; call < batches; ++call) {
      ASSERT_EQ(I3D_DrawTriangles(i3d, batch.vertices.data(), batch.indices.data(), kBatch, vertexCount),
                SUCCESS)
          << call;
    }
    // The last triangles of the frame, nearer than the rest, cover the screen.
    ASSERT_EQ(drawQuad(nearGreen), SUCCESS);
    const FrameEvent outcome = renderFrame();
    EXPECT_EQ(outcome.type, FRAME_EVENT_DONE) << frame;
    EXPECT_EQ(countColour(kGreen), width * height) << frame;
  }
}

TEST_F(EngineOnHandset, AFrameStoreThatCannotGrowIsAFrameError) {
  const TriangleBatch batch = SmallTriangles();
  ASSERT_EQ(batch.indices.size(), kBatch * 3);
  const auto vertexCount = static_cast<std::uint32_t>(batch.vertices.size());

  handset.faults().failAlways(engine::FrameStore::kGrowthFault, ENOMEMORY);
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
  handset.faults().clear();
  paintDevice();
  I3D_ResetFrame(i3d);
  ASSERT_EQ(drawQuad(coveringQuad()), SUCCESS);
  const FrameEvent next = renderFrame();
  EXPECT_EQ(next.type, FRAME_EVENT_DONE);
  EXPECT_EQ(changedInside(screen()), width * height);
}

TEST_F(EngineOnHandset, AFrameStoreThatFailedToGrowOnceGrowsInTheNextFrame) {
  const TriangleBatch batch = SmallTriangles();
  const auto vertexCount = static_cast<std::uint32_t>(batch.vertices.size());
  const std::uint32_t batches = engine::FrameStore::kFirstCapacity / kBatch + 1;
  handset.faults().failNext(engine::FrameStore::kGrowthFault, ENOMEMORY);
  for (int frame = 0; frame < 2; ++frame) {
    I3D_ResetFrame(i3d);
    int failed = 0;
    for (std::uint32_t call = 0; call <= batches; ++call) {
      failed += I3D_DrawTriangles(i3d, batch.vertices.data(), batch.indices.data(), kBatch,
                                  vertexCount) == ENOMEMORY;
    }
    const FrameEvent outcome = renderFrame();
    if (frame == 0) {
      EXPECT_EQ(failed, 2);  // the draw that overflowed, and nothing is added after it
      EXPECT_EQ(outcome.type, FRAME_EVENT_ERROR);
      EXPECT_EQ(outcome.errorCode, kFrameErrorOverflow);
    } else {
      EXPECT_EQ(failed, 0);
      EXPECT_EQ(outcome.type, FRAME_EVENT_DONE);
    }
  }
}

}  // namespace
}  // namespace reliability
