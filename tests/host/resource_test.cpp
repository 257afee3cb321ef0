// Strings and bitmaps from the resource file through the shell, with the
// file name rules and a damaged file.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/host/host_fixture.h"

namespace host_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "quandrix.tvk";

class ResourceTest : public HostTest {};

TEST_F(ResourceTest, StringIsCutToTheBufferAndTerminated) {
  AECHAR full[30];
  const int n = ISHELL_LoadResString(handset.shell(), kFile, 13, full, sizeof full);
  ASSERT_GT(n, 4) << "string 13 names a topic";
  EXPECT_EQ(full[n], 0);
  AECHAR small[3] = {7, 7, 7};
  EXPECT_EQ(ISHELL_LoadResString(handset.shell(), kFile, 13, small, sizeof small), 2);
  EXPECT_EQ(small[0], full[0]);
  EXPECT_EQ(small[1], full[1]);
  EXPECT_EQ(small[2], 0);
  EXPECT_EQ(ISHELL_LoadResString(handset.shell(), kFile, 999, full, sizeof full), 0);
  handset.faults().failNext("ISHELL_LoadResString");
  EXPECT_EQ(ISHELL_LoadResString(handset.shell(), kFile, 13, full, sizeof full), 0);
}

TEST_F(ResourceTest, BitmapRemembersItsResourceId) {
  void* object = ISHELL_LoadResObject(handset.shell(), kFile, 5016, CLASS_BITMAP);
  ASSERT_NE(object, nullptr);
  IBitmap* bitmap = static_cast<IBitmap*>(object);
  BitmapInfo info{};
  ASSERT_EQ(IBITMAP_GetInfo(bitmap, &info), 0);
  EXPECT_EQ(info.resourceId, 5016);
  EXPECT_EQ(info.width, 176);  // the screen's width: the applet copies it whole
  EXPECT_EQ(info.height, 200);
  IDISPLAY_BitBlt(display, 0, 0, 200, 200, bitmap, 0, 0, AEE_RO_COPY);
  show();
  EXPECT_FALSE(inkBox(handset).empty());
  IBITMAP_Release(bitmap);

  EXPECT_EQ(ISHELL_LoadResObject(handset.shell(), kFile, 5016, CLASS_DISPLAY), nullptr);
  EXPECT_EQ(ISHELL_LoadResObject(handset.shell(), kFile, 4999, CLASS_BITMAP), nullptr);
  handset.faults().failNext("ISHELL_LoadResObject");
  EXPECT_EQ(ISHELL_LoadResObject(handset.shell(), kFile, 5016, CLASS_BITMAP), nullptr);
}

// What a loaded bitmap holds, to compare one load with a later one.
struct Picture {
  BitmapInfo info{};
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> palette;
};

Picture Describe(IBitmap* bitmap) {
  Picture p;
  EXPECT_EQ(IBITMAP_GetInfo(bitmap, &p.info), 0);
  const std::size_t bytes = static_cast<std::size_t>(p.info.pitch) * p.info.height;
  const auto* first = static_cast<const std::uint8_t*>(p.info.pixels);
  p.pixels.assign(first, first + bytes);
  if (p.info.palette != nullptr) p.palette.assign(p.info.palette, p.info.palette + p.info.paletteSize);
  return p;
}

void ExpectSamePicture(const Picture& a, const Picture& b, uint16 id) {
  EXPECT_EQ(a.info.resourceId, id);
  EXPECT_EQ(b.info.resourceId, id);
  EXPECT_EQ(a.info.width, b.info.width) << id;
  EXPECT_EQ(a.info.height, b.info.height) << id;
  EXPECT_EQ(a.info.format, b.info.format) << id;
  EXPECT_EQ(a.info.pitch, b.info.pitch) << id;
  EXPECT_TRUE(a.pixels == b.pixels) << id;
  EXPECT_TRUE(a.palette == b.palette) << id;
}

// Released resource bitmaps are kept for reuse by later loads: they are no
// longer live, and a later load of any picture gets that picture's own
// contents, whichever bitmap held what before.
TEST_F(ResourceTest, BitmapsLoadedAgainAfterReleaseHoldTheirOwnPicture) {
  // The scene background, the intro, the menu icons and the texture images:
  // more pictures than are kept, of different sizes.
  const uint16 ids[] = {5014, 5016, 5017, 5018, 5019, 5020, 5012, 5013, 5011, 5004};
  const int baseline = handset.liveObjects();
  std::vector<Picture> first;
  std::vector<IBitmap*> held;
  for (uint16 id : ids) {
    auto* bitmap = static_cast<IBitmap*>(ISHELL_LoadResObject(handset.shell(), kFile, id, CLASS_BITMAP));
    ASSERT_NE(bitmap, nullptr) << id;
    first.push_back(Describe(bitmap));
    held.push_back(bitmap);
  }
  EXPECT_EQ(handset.liveObjects(), baseline + static_cast<int>(std::size(ids)));
  for (IBitmap* bitmap : held) EXPECT_EQ(IBITMAP_Release(bitmap), 0u);
  EXPECT_EQ(handset.liveObjects(), baseline);

  // In reverse order, each loaded and released in turn, then the background
  // once more after every other picture.
  for (std::size_t i = std::size(ids); i-- > 0;) {
    for (uint16 id : {ids[i], ids[0]}) {
      auto* again = static_cast<IBitmap*>(ISHELL_LoadResObject(handset.shell(), kFile, id, CLASS_BITMAP));
      ASSERT_NE(again, nullptr) << id;
      EXPECT_EQ(handset.liveObjects(), baseline + 1);
      const std::size_t at = id == ids[0] ? 0 : i;
      ExpectSamePicture(first[at], Describe(again), id);
      EXPECT_EQ(IBITMAP_Release(again), 0u);
      EXPECT_EQ(handset.liveObjects(), baseline);
    }
  }
}

TEST_F(ResourceTest, ALoadAfterAReleaseCanStillBeFailed) {
  const int baseline = handset.liveObjects();
  for (int round = 0; round < 3; ++round) {
    void* bitmap = ISHELL_LoadResObject(handset.shell(), kFile, 5014, CLASS_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    IBITMAP_Release(static_cast<IBitmap*>(bitmap));
    handset.faults().failNext("ISHELL_LoadResObject");
    EXPECT_EQ(ISHELL_LoadResObject(handset.shell(), kFile, 5014, CLASS_BITMAP), nullptr) << round;
    EXPECT_EQ(handset.liveObjects(), baseline);
  }
}

TEST_F(ResourceTest, NamesWithADirectoryPartAreRefused) {
  AECHAR buf[30];
  for (const char* name : {"../data/quandrix.tvk", "sub/quandrix.tvk", "sub\\quandrix.tvk",
                           "..", "", "/etc/passwd"}) {
    EXPECT_EQ(ISHELL_LoadResString(handset.shell(), name, 13, buf, sizeof buf), 0) << name;
    EXPECT_EQ(ISHELL_LoadResObject(handset.shell(), name, 5016, CLASS_BITMAP), nullptr) << name;
  }
  EXPECT_TRUE(logHas("host: refused resource file name \"../data/quandrix.tvk\""));
}

// A data folder whose resource file is cut short: every load fails with a
// logged reason, nothing crashes.
class DamagedResourceTest : public ::testing::Test {
 protected:
  static host::HandsetOptions options(const fs::path& dir) {
    host::HandsetOptions o;
    o.dataDir = dir.string();
    o.logToStderr = false;
    return o;
  }
};

TEST_F(DamagedResourceTest, TruncatedFileLoadsNothing) {
  const fs::path source = fs::path(QUANDRIX_DATA_DIR) / kFile;
  std::ifstream in(source, std::ios::binary);
  ASSERT_TRUE(in) << source;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path dir = fs::temp_directory_path() / ("quandrix_damaged_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (std::size_t keep : {std::size_t{0}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1}) {
    std::ofstream(dir / kFile, std::ios::binary).write(bytes.data(), static_cast<long>(keep));
    host::Handset handset(options(dir));
    AECHAR buf[30];
    EXPECT_EQ(ISHELL_LoadResString(handset.shell(), kFile, 13, buf, sizeof buf), 0) << keep;
    EXPECT_EQ(ISHELL_LoadResObject(handset.shell(), kFile, 5016, CLASS_BITMAP), nullptr) << keep;
    ASSERT_FALSE(handset.log().empty());
    EXPECT_EQ(handset.log().front().rfind("host: ", 0), 0u) << handset.log().front();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace host_test
