/*
 * Drives a real engine inside a simulated handset and counts the pixels it changes. SetUp fetches
 * the display, its bitmap and the engine in that order, because each call needs the one before,
 * then paints the bitmap with a marker colour. A test queues triangles and calls renderFrame,
 * which pumps the host loop until onFrame has stored an outcome. The counting methods then compare
 * the bitmap with the marker, so a test must repaint before it can measure a second frame alone.
 */
#include "engine_on_handset.h"

namespace reliability {

host::HandsetOptions EngineOnHandset::quietOptions() {
  host::HandsetOptions options;
  options.logToStderr = false;
  return options;
}

void EngineOnHandset::SetUp() {
  IShell* shell = handset.shell();
  ASSERT_NE(shell, nullptr);
  ASSERT_EQ(ISHELL_CreateInstance(shell, CLASS_DISPLAY, reinterpret_cast<void**>(&display)),
            SUCCESS);
  ASSERT_EQ(IDISPLAY_GetDeviceBitmap(display, &device), SUCCESS);
  ASSERT_EQ(ISHELL_CreateInstance(shell, CLASS_I3D, reinterpret_cast<void**>(&i3d)), SUCCESS);
  ASSERT_EQ(I3D_SetDestination(i3d, device), SUCCESS);
  ASSERT_EQ(I3D_SetFrameCallback(i3d, onFrame, this), SUCCESS);
  BitmapInfo info{};
  ASSERT_EQ(IBITMAP_GetInfo(device, &info), SUCCESS);
  // pixels() reads the bitmap as 16-bit values and pitchPixels() halves the pitch, so both depend
  // on this format.
  ASSERT_EQ(info.format, BITMAP_FORMAT_RGB565);
  width = info.width;
  height = info.height;
  paintDevice();
}

// GoogleTest runs this even when an ASSERT ended SetUp early, hence the null checks. Work already
// due on the host runs before the objects are counted.
void EngineOnHandset::TearDown() {
  if (i3d != nullptr) I3D_Release(i3d);
  if (device != nullptr) IBITMAP_Release(device);
  if (display != nullptr) IDISPLAY_Release(display);
  handset.runDue();
  EXPECT_EQ(handset.liveObjects(), 0);
}

void EngineOnHandset::onFrame(void* context, const FrameEvent* event) {
  if (event->type == FRAME_EVENT_DONE || event->type == FRAME_EVENT_ERROR) {
    static_cast<EngineOnHandset*>(context)->outcomes.push_back(*event);
  }
}

std::uint16_t* EngineOnHandset::pixels() const {
  BitmapInfo info{};
  if (IBITMAP_GetInfo(device, &info) != SUCCESS) return nullptr;
  return static_cast<std::uint16_t*>(info.pixels);
}

int EngineOnHandset::pitchPixels() const {
  BitmapInfo info{};
  if (IBITMAP_GetInfo(device, &info) != SUCCESS) return 0;
  // The pitch is in bytes and a pixel takes two: 352 bytes make a row step of 176.
  return info.pitch / 2;
}

void EngineOnHandset::paintDevice() {
  std::uint16_t* p = pixels();
  const int pitch = pitchPixels();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[y * pitch + x] = kUntouched;
}

FrameEvent EngineOnHandset::renderFrame() {
  outcomes.clear();
  if (I3D_StartFrame(i3d) != SUCCESS) return FrameEvent{};
  // Ten turns bound the wait, so a frame that never reports an outcome fails the test instead of
  // hanging it.
  for (int turn = 0; turn < 10 && outcomes.empty(); ++turn) handset.advance(1);
  return outcomes.empty() ? FrameEvent{} : outcomes.front();
}

int EngineOnHandset::changedInside(const Region& region) const {
  const std::uint16_t* p = pixels();
  const int pitch = pitchPixels();
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (region.contains(x, y) && p[y * pitch + x] != kUntouched) ++n;
  return n;
}

int EngineOnHandset::changedOutside(const Region& region) const {
  const std::uint16_t* p = pixels();
  const int pitch = pitchPixels();
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!region.contains(x, y) && p[y * pitch + x] != kUntouched) ++n;
  return n;
}

int EngineOnHandset::countColour(std::uint16_t colour) const {
  const std::uint16_t* p = pixels();
  const int pitch = pitchPixels();
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += p[y * pitch + x] == colour;
  return n;
}

Vertex MakeVertex(std::int32_t x, std::int32_t y, std::int32_t z) {
  Vertex v{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.r = kRed;
  v.a = 255;
  return v;
}

std::vector<Vertex> EngineOnHandset::coveringQuad() {
  constexpr std::int32_t k = 100 << 16;
  constexpr std::int32_t z = 10 << 16;
  // The corners go round the edge, so drawQuad's two triangles share the diagonal 0-2 and leave no
  // gap.
  return {MakeVertex(-k, -k, z), MakeVertex(k, -k, z), MakeVertex(k, k, z), MakeVertex(-k, k, z)};
}

int EngineOnHandset::drawQuad(const std::vector<Vertex>& corners) {
  static constexpr std::uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};
  return I3D_DrawTriangles(i3d, corners.data(), kIndices, 2,
                           static_cast<std::uint32_t>(corners.size()));
}

}  // namespace reliability
