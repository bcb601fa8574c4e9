// The layer record of layer files: tails of older files, the older layout,
// file numbering, opening by kind, and damaged files.
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <memory>

#include "KxArchiveFile.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKFolderLayer.h"
#include "PKGroupLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRulerLayer.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Tests the layer record by writing layers to memory or building the bytes by hand, reading them
// back and opening them as files. A layer file is a short header, a record section and then class
// data that depends on the type. ReadFrom takes the two reading steps in order: the header picks
// the class, and the record is then read from the same archive. Damage shows up as an error code
// there, while OpenLayerFile turns it into null.
class LayerFileTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  PKPageInfo page{600, 2000, 2000};
};

// Items 1 to 25 of a record of the given type, without image or vectors.
Bytes RecordHead(uint32_t type) {
  Bytes b;
  // Order and width of the fields are the format itself: name, type, width, height, resolution,
  // then colours and opacity. An item added or dropped here shifts all that follow.
  b.str("old").u32(type).i32(0).i32(0).f64(600).u32(0).u32(0xffffff).u32(0xffffff).i32(256);
  // Begins with the x and y position.
  b.i32(0).i32(0).f64(0).i32(0).f64(1200).f64(0).i32(0).f64(1200);
  b.i32(0).i32(0).i32(1).i32(1).i32(0).u32(1).i32(0);
  b.i32(0).i32(0).i32(0).i32(0).i32(0);
  return b;
}

std::vector<uint8_t> LayerBytes(const Bytes& record, const Bytes& classData) {
  Bytes file;
  // Resulting offsets, which the damage tests use: kind at 0, version at 4, a flag word at 6,
  // record length at 10, and the record from 14 on, beginning with the length of the name.
  file.u32(kLayerKind).u16(1024).u32(0x80000000u).section(record).section(classData);
  return file.data;
}

Bytes EmptyRasterClassData() {
  // Raster records are given this body, while a grid record is read with an empty class data
  // section.
  Bytes body;
  body.u32(0).section(Bytes().i32(0)).i32(0).i32(0);
  return body;
}

std::unique_ptr<PKLayer> ReadFrom(const std::vector<uint8_t>& bytes, PKPageInfo* page) {
  MemIn in(bytes);
  // Null means that no class fits the type. Errors raised while reading pass through to the
  // caller, which CodeOf relies on.
  std::unique_ptr<PKLayer> layer(CreateLayerFromArchive(in.ar, page));
  if (layer) layer->ReadRecord(in.ar);
  return layer;
}

std::vector<uint8_t> WriteToBytes(PKLayer* layer) {
  MemOut out;
  layer->WriteRecord(out.ar);
  return out.Bytes();
}

void Fill(KxVOffscreen* image, int x, int y, int w, int h, uint32_t value) {
  // The lock is held for as long as pixels are written.
  KxVOffscreenAutoLock lock(image, 1);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      image->MoveCursor(i, j);
      // The setter has to fit the image's depth; at 2 and 8 bits the value is cut to one byte.
      switch (image->GetBitCount()) {
        case 2: image->Set2BitColor(static_cast<uint8_t>(value)); break;
        case 8: image->Set8BitColor(static_cast<uint8_t>(value)); break;
        default: image->SetColor(value); break;
      }
    }
}

}  // namespace

TEST_F(LayerFileTest, RecordThatEndsAfterItem25TakesDefaults) {
  std::unique_ptr<PKLayer> l = ReadFrom(LayerBytes(RecordHead(1), EmptyRasterClassData()), &page);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->GetName(), "old");
  EXPECT_EQ(l->GetRecordWordA(), 0);
  EXPECT_EQ(l->GetRecordWordE(), 0u);
  EXPECT_EQ(l->GetFolderDepth(), 0);
  // A role that is absent from the record falls back to the layer's own type, here 1.
  EXPECT_EQ(l->GetRoleKind(), 1u);
  EXPECT_EQ(l->GetDrawOwnImage(), 0);
  EXPECT_EQ(l->GetStoredBaseResolution(), 1200.0);
  // Taken from the header and not from the record.
  EXPECT_EQ(l->GetSerializeVersion(), 1024);
  // Kinds of the paper take the template role.
  std::unique_ptr<PKLayer> grid = ReadFrom(LayerBytes(RecordHead(kLayerGrid), Bytes()), &page);
  EXPECT_EQ(grid->GetStoredRoleKind(), 2049u);
  EXPECT_EQ(grid->GetDrawOwnImage(), 1);
}

TEST_F(LayerFileTest, FourBytesWhereGroupFourBeginsAreAnOlderWord) {
  Bytes rec = RecordHead(kLayerGroup);
  rec.i32(0).u32(0).u32(0).u32(0).u32(0).i32(77);  // groups 1 to 3, then one older word
  // A group's class data goes on with its own sections: those of an empty group.
  MemOut groupData;
  PKGroupLayer().WriteClassData(groupData.ar);
  const std::vector<uint8_t> groupClass = groupData.Bytes();
  std::vector<uint8_t> file = LayerBytes(rec, Bytes());
  // An empty section is just its four-byte length, so cutting four bytes removes exactly that one.
  file.resize(file.size() - 4);  // no empty section: the group's sections follow the record
  file.insert(file.end(), groupClass.begin(), groupClass.end());
  std::unique_ptr<PKLayer> g = ReadFrom(file, &page);
  ASSERT_TRUE(g);
  // The older word 77 is not kept as a number: for a group any such value seen here becomes 1, and
  // the raster below ignores it.
  EXPECT_EQ(g->GetGroupImage(), 1);
  EXPECT_EQ(g->GetStoredBaseResolution(), 1200.0);
  Bytes rec2 = RecordHead(1);
  rec2.i32(0).u32(0).u32(0).u32(0).u32(0).i32(77);
  std::unique_ptr<PKLayer> r = ReadFrom(LayerBytes(rec2, EmptyRasterClassData()), &page);
  EXPECT_EQ(r->GetGroupImage(), 0);
}

TEST_F(LayerFileTest, RoundTripKeepsRecordAndPixels) {
  // The second argument, 2, is what comes back as the output attribute.
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRaster, 2, &page));
  auto* l = static_cast<PKBitmapLayer*>(made.get());
  l->CreateImage(300, 280, 8, 600, "ink");
  // Covers x 10 to 14 and y 20 to 22.
  Fill(l->GetImage(), 10, 20, 5, 3, 200);
  l->SetPosition(-24, 48);
  l->SetFolderDepth(2);
  l->SetRecordWordA(-5);
  l->SetRecordWords(7, 8, 9);
  l->SetPartCode(4);
  l->SetToneAreaColor(0x123456);
  l->SetToneAreaOpacity(100);
  l->SetMainColor(0x00ff0000);
  l->SetColorMode(1);
  l->SetSelected(1);
  std::vector<uint8_t> bytes = WriteToBytes(l);
  std::unique_ptr<PKLayer> back = ReadFrom(bytes, &page);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetTypeCode(), 1u);
  EXPECT_EQ(back->GetName(), "ink");
  EXPECT_EQ(back->GetWidth(), 300);
  EXPECT_EQ(back->GetOutputAttribute(), 2u);
  EXPECT_EQ(back->GetPosition().x, -24);
  EXPECT_EQ(back->GetFolderDepth(), 2);
  EXPECT_EQ(back->GetRecordWordA(), -5);
  // The second of the three words set together, 8.
  EXPECT_EQ(back->GetRecordWordD(), 8u);
  EXPECT_EQ(back->GetPartCode(), 4u);
  EXPECT_EQ(back->GetToneAreaColor(), 0x123456u);
  EXPECT_EQ(back->GetMainColor(), 0x00ff0000u);
  EXPECT_EQ(back->GetColorMode(), 1);
  EXPECT_EQ(back->IsSelected(), 1);
  EXPECT_EQ(back->GetStoredRect(), KxRect(0, 0, 300, 280));
  EXPECT_EQ(back->GetBitDepth(), 8);
  ASSERT_TRUE(back->GetImage());
  ASSERT_TRUE(back->GetVectorData());
  KxVOffscreenAutoLock lock(back->GetImage(), 0);
  // (12, 21) lies inside the filled rectangle and (9, 21) just left of it, so pixels shifted by a
  // column or more to the left would show.
  back->GetImage()->MoveCursor(12, 21);
  EXPECT_EQ(back->GetImage()->Get8BitColor(), 200);
  back->GetImage()->MoveCursor(9, 21);
  EXPECT_EQ(back->GetImage()->Get8BitColor(), 0);
  // Writing the layer read back gives the same bytes.
  EXPECT_EQ(WriteToBytes(back.get()), bytes);
}

TEST_F(LayerFileTest, LockNotSavedAndOldLayoutDepth) {
  std::unique_ptr<PKLayer> l(CreateLayer(kLayerRaster, 1, &page));
  l->SetLocked(1);
  l->SetLockNotSaved(1);
  l->SetFolderDepth(2);
  // This version selects the older layout, which has no place for the folder depth: 2 is written
  // and 0 comes back.
  l->SetSerializeVersion(512);
  std::vector<uint8_t> bytes = WriteToBytes(l.get());
  // The version is stored low byte first at offset 4: 0 and 2 give 2 x 256 = 512.
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), 512);
  std::unique_ptr<PKLayer> back = ReadFrom(bytes, &page);
  // The layer was locked when written, but the lock-not-saved flag keeps that out of the file.
  EXPECT_EQ(back->IsLocked(), 0);
  EXPECT_EQ(back->GetFolderDepth(), 0);
  EXPECT_EQ(back->GetSerializeVersion(), 512);
}

TEST_F(LayerFileTest, GroupImageOfSixteenBitsIsStoredAsTwoBitsInOldLayout) {
  for (uint16_t version : {512, 1024}) {
    std::unique_ptr<PKLayer> g(CreateLayer(kLayerGroup, -1, &page));
    static_cast<PKBitmapLayer*>(g.get())->CreateImage(64, 64, 16, 600, "group");
    g->SetSerializeVersion(version);
    std::unique_ptr<PKLayer> back = ReadFrom(WriteToBytes(g.get()), &page);
    ASSERT_TRUE(back->GetImage());
    // The older layout reduces the 16-bit group image to 2 bits; the newer one keeps it.
    EXPECT_EQ(back->GetBitDepth(), version == 512 ? 2 : 16) << version;
    EXPECT_EQ(g->GetBitDepth(), 16);  // the layer's own image is untouched
  }
}

TEST_F(LayerFileTest, SkipImageStillReadsClassData) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerFolder, -1, &page));
  auto* folder = static_cast<PKFolderLayer*>(made.get());
  folder->CreateImage(32, 32, 2, 600, "folder");
  folder->ToggleOpen();
  ASSERT_EQ(folder->IsOpen(), 0);
  std::vector<uint8_t> bytes = WriteToBytes(folder);
  MemIn in(bytes);
  std::unique_ptr<PKLayer> back(CreateLayerFromArchive(in.ar, &page));
  // Has to be set after the layer is created and before its record is read, so the two steps of
  // ReadFrom are done separately here.
  back->SetSkipImage(1);
  back->ReadRecord(in.ar);
  EXPECT_EQ(back->GetImage(), nullptr);
  // The file holds a 2-bit image; without it the layer reports a depth of 1.
  EXPECT_EQ(back->GetBitDepth(), 1);
  EXPECT_EQ(back->IsOpen(), 0);
  // Skipped image data still has to be consumed, or the class data after it would be read from the
  // wrong place.
  EXPECT_EQ(in.ar.GetPosition(), bytes.size());
}

TEST_F(LayerFileTest, NextFileNumberFillsTheFirstGap) {
  // A gap counts only after an existing number: 0002 and 0003 lead to 0004 and not to 0001, while
  // 0001, 0002 and 0004 lead to 0003.
  struct Case {
    std::vector<const char*> existing;
    const char* expected;
  } cases[] = {
      {{"0001.qbt", "0002.qbt", "0004.qbt"}, "0003.qbt"},
      {{"0002.qbt", "0003.qbt"}, "0004.qbt"},
      {{}, "0001.qbt"},
      {{"0001.qtn", "0002.qtn"}, "0001.qbt"},  // numbered per extension
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::string layerDir = dir.Path() + "/layer";
    // Layer files go into this subfolder of the folder path set on the layer, and numbers are
    // looked up there.
    mkdir(layerDir.c_str(), 0700);
    for (const char* name : c.existing) WriteAll(layerDir + "/" + name, {1});
    std::unique_ptr<PKLayer> l(CreateLayer(kLayerRaster, 1, &page));
    l->SetFolderPath(dir.FilePath());
    l->CreateLayerFile();
    KxFilePath path;
    l->GetDocumentFilePath(path);
    KxString name;
    path.GetFileName(name);
    EXPECT_EQ(name, c.expected);
    EXPECT_TRUE(path.IsExistence());
    // Creating the file takes the number at once; the file stays empty until a record is written.
    EXPECT_EQ(ReadAll(path.GetPathString().GetStr()).size(), 0u);
  }
}

TEST_F(LayerFileTest, OpenLayerFileByKindAndRefusals) {
  TempFolder dir;
  std::unique_ptr<PKLayer> ruler(CreateLayer(kLayerRuler, -1, &page));
  ruler->SetName("r");
  std::string path = dir.Path() + "/0001.qru";
  WriteAll(path, WriteToBytes(ruler.get()));
  std::unique_ptr<PKLayer> back(OpenLayerFile(KxFilePath(path.c_str()), &page));
  ASSERT_TRUE(back);
  EXPECT_NE(dynamic_cast<PKRulerLayer*>(back.get()), nullptr);
  EXPECT_EQ(back->GetName(), "r");
  KxFilePath own;
  back->GetDocumentFilePath(own);
  // A layer opened from a file remembers that file as its own.
  EXPECT_EQ(own, KxFilePath(path.c_str()));

  // A colour layer has an extension but no class.
  std::string colour = dir.Path() + "/0001.qcr";
  WriteAll(colour, LayerBytes(RecordHead(kLayerColor), Bytes()));
  EXPECT_EQ(OpenLayerFile(KxFilePath(colour.c_str()), &page), nullptr);
  // A page header is not a layer.
  std::string other = dir.Path() + "/0002.qbt";
  std::vector<uint8_t> bytes = LayerBytes(RecordHead(1), EmptyRasterClassData());
  // Changes the first byte of the kind word, with everything after it still valid.
  bytes[0] = 'X';
  WriteAll(other, bytes);
  EXPECT_EQ(OpenLayerFile(KxFilePath(other.c_str()), &page), nullptr);
  {
    MemIn in(bytes);
    // Read directly, the same bytes raise an error code, which OpenLayerFile reports as null.
    EXPECT_EQ(CodeOf([&] { CreateLayerFromArchive(in.ar, &page); }), 0x2001000B);
  }
  EXPECT_EQ(OpenLayerFile(KxFilePath((dir.Path() + "/missing.qbt").c_str()), &page), nullptr);
}

TEST_F(LayerFileTest, EveryTruncationAndDamageIsRefused) {
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRasterV3, 1, &page));
  static_cast<PKBitmapLayer*>(made.get())->CreateImage(300, 300, 8, 600, "v3");
  Fill(made->GetImage(), 0, 0, 300, 2, 90);
  std::vector<uint8_t> bytes = WriteToBytes(made.get());
  TempFolder dir;
  std::string path = dir.Path() + "/0001.qra";
  // Cuts at every length up to 200 to cover the header and the first fields closely, then at every
  // seventh to keep the number of files down.
  for (size_t n = 0; n < bytes.size(); n += (n < 200 ? 1 : 7)) {
    WriteAll(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    std::unique_ptr<PKLayer> l(OpenLayerFile(KxFilePath(path.c_str()), &page));
    EXPECT_EQ(l, nullptr) << n;
  }
  // Sizes that claim more than the file holds.
  std::vector<uint8_t> bad = bytes;
  // Stored low byte first, this makes the length 0x7fffffff.
  bad[10] = 0xff, bad[11] = 0xff, bad[12] = 0xff, bad[13] = 0x7f;  // record section length
  WriteAll(path, bad);
  EXPECT_EQ(OpenLayerFile(KxFilePath(path.c_str()), &page), nullptr);
  bad = bytes;
  bad[14] = 0xff, bad[15] = 0xff;  // name length
  WriteAll(path, bad);
  EXPECT_EQ(OpenLayerFile(KxFilePath(path.c_str()), &page), nullptr);
  // Negative size.
  Bytes rec;
  rec.str("x").u32(1).i32(-5).i32(10).f64(600);
  WriteAll(path, LayerBytes(rec, Bytes()));
  EXPECT_EQ(OpenLayerFile(KxFilePath(path.c_str()), &page), nullptr);
  WriteAll(path, bytes);
  // The undamaged bytes open under the same path, so the refusals above come from the damage.
  std::unique_ptr<PKLayer> good(OpenLayerFile(KxFilePath(path.c_str()), &page));
  EXPECT_NE(good, nullptr);
}

// Crash inputs found by fuzzing: geometry that overflowed the vector extent
// on open and the geometry getters after it. Both are refused as damaged.
TEST_F(LayerFileTest, GeometryFoundByFuzzingIsRefused) {
  for (const char* name : {"layer-vector-extent-overflow.qvt", "layer-position-overflow.qbt"}) {
    const std::string path = std::string(PK_TEST_DATA_DIR) + "/readers/" + name;
    const std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_FALSE(bytes.empty()) << name;
    std::unique_ptr<PKLayer> layer(OpenLayerFile(KxFilePath(path.c_str()), &page));
    EXPECT_EQ(layer, nullptr) << name;
    if (layer) layer->GetBounds();
    // The null above doesn't tell the reason, so the bytes are read once more to check that the
    // code is the one for a bad format.
    EXPECT_EQ(CodeOf([&] { ReadFrom(bytes, &page); }), KXERR_FILE_FORMAT) << name;
  }
}

// Each geometry field of the record at and past its bounds.
TEST_F(LayerFileTest, GeometryBoundsOfTheRecord) {
  // The limits are inclusive: sizes up to 262144, positions up to 1048576 either way, resolutions
  // from 1 to 9600. A resolution of 0 is also accepted although 0.5 is not. NaN has its own row
  // because it compares false with both ends of a range.
  struct Case {
    int32_t width, height;
    double resolution;
    int32_t x, y;
    double base;
    bool opens;
  } cases[] = {
      {1 << 18, 1 << 18, 9600, 1 << 20, -(1 << 20), 1, true},
      {0, 0, 0, 0, 0, 0, true},
      {(1 << 18) + 1, 1, 600, 0, 0, 1200, false},
      {1, (1 << 18) + 1, 600, 0, 0, 1200, false},
      {1, 1, 0.5, 0, 0, 1200, false},
      {1, 1, 9601, 0, 0, 1200, false},
      {1, 1, std::nan(""), 0, 0, 1200, false},
      {1, 1, 600, (1 << 20) + 1, 0, 1200, false},
      {1, 1, 600, 0, -(1 << 20) - 1, 1200, false},
      {1, 1, 600, 0, 0, 0.5, false},
      {1, 1, 600, 0, 0, std::numeric_limits<double>::infinity(), false},
  };
  for (const Case& c : cases) {
    Bytes rec;
    rec.str("g").u32(1).i32(c.width).i32(c.height).f64(c.resolution).u32(0).u32(0xffffff).u32(0xffffff).i32(256);
    rec.i32(c.x).i32(c.y).f64(0).i32(0).f64(1200).f64(0).i32(0).f64(1200);
    rec.i32(0).i32(0).i32(1).i32(1).i32(0).u32(1).i32(0);
    rec.i32(0).i32(0).i32(0).i32(0).i32(0);
    // Unlike RecordHead, this writes the later items too, because the base resolution is the last
    // of them.
    rec.i32(0).u32(0).u32(0).u32(0).u32(0).i32(0).i32(0).u32(1).i32(1).u32(0).i32(256).f64(c.base);
    const std::vector<uint8_t> bytes = LayerBytes(rec, EmptyRasterClassData());
    const int code = CodeOf([&] { ReadFrom(bytes, &page); });
    // CodeOf gives 0 when nothing is raised.
    EXPECT_EQ(code, c.opens ? 0 : KXERR_FILE_FORMAT) << c.width << " " << c.height << " " << c.resolution << " "
                                                     << c.x << " " << c.y << " " << c.base;
  }
}

TEST_F(LayerFileTest, OldLayoutFilter) {
  // One state is passed to all the calls, so earlier answers affect later ones and the order of
  // the checks matters.
  PKOldLayoutState state;
  state.skipNestedRulers = 1;
  auto make = [&](uint32_t t) { return std::unique_ptr<PKLayer>(CreateLayer(t, -1, &page)); };
  auto folder = make(kLayerFolder), reverse = make(kLayerReverse), tmpl1 = make(kLayerTemplate), tmpl2 = make(kLayerTemplate), raster = make(kLayerRaster);
  auto v3 = make(5);
  auto ruler = make(kLayerRuler), emptyRuler = make(kLayerRuler), nested = make(kLayerFrameLine);
  static_cast<PKRulerLayer*>(ruler.get())->AddRulerObject(5);
  static_cast<PKRulerLayer*>(ruler.get())->AddRulerObject(2);
  static_cast<PKRulerLayer*>(nested.get())->AddRulerObject(1);
  // Depth 1 makes this ruler a nested one, which skipNestedRulers leaves out even though it has an
  // object.
  nested->SetFolderDepth(1);
  EXPECT_EQ(IsWritableInOldLayout(folder.get(), state), 0);
  EXPECT_EQ(IsWritableInOldLayout(reverse.get(), state), 0);
  EXPECT_EQ(IsWritableInOldLayout(tmpl1.get(), state), 1);
  // A second template is refused once the first has been accepted.
  EXPECT_EQ(IsWritableInOldLayout(tmpl2.get(), state), 0);
  EXPECT_EQ(IsWritableInOldLayout(raster.get(), state), 1);
  EXPECT_EQ(IsWritableInOldLayout(v3.get(), state), 0);  // no conversion available
  EXPECT_EQ(state.substitute, nullptr);
  EXPECT_EQ(IsWritableInOldLayout(ruler.get(), state), 1);
  // A ruler layer without objects is not written.
  EXPECT_EQ(IsWritableInOldLayout(emptyRuler.get(), state), 0);
  EXPECT_EQ(IsWritableInOldLayout(nested.get(), state), 0);
  // Counts the accepted layers: the first template, the raster and the ruler with objects.
  EXPECT_EQ(state.count, 3);
}
