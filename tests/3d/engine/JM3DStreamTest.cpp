/*
 * Checks the engine's binary streams from both sides: what the writers produce is taken apart
 * record by record, and what the readers accept is fed to them from bytes built by hand. A stream
 * is the four magic bytes, a version, then records of tag, length and payload, closed by an empty
 * record with tag 0. Section records hold further records of the same shape, so the small builders
 * nest. Damaged input must throw and leave the scene as it was, while a stream that is merely cut
 * off reads up to its last whole record. The closing tests cover settings items, relative model
 * paths and loading a file into a block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JM3DStream.h"
#include "KxException.h"

using namespace PKTOOL;

namespace {

using Bytes = std::vector<uint8_t>;

// Builders of hand-made streams, independent of the engine's writer.
void Put32(Bytes& b, uint32_t v) {
  // Low byte first on whatever machine the test runs: the version 769, which is 0x301, becomes 01
  // 03 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF64(Bytes& b, double d) {
  uint64_t u;
  // Copying the bits keeps the exact value, including the not-a-number used in the damaged cases.
  std::memcpy(&u, &d, 8);
  Put32(b, static_cast<uint32_t>(u));
  Put32(b, static_cast<uint32_t>(u >> 32));
}
// The length counts the payload only, not the 8 bytes of tag and length. A payload may itself be a
// run of records, which is how sections are made.
Bytes Rec(uint32_t tag, const Bytes& payload) {
  Bytes b;
  Put32(b, tag);
  Put32(b, static_cast<uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
Bytes I32s(std::initializer_list<int32_t> v) {
  Bytes b;
  for (int32_t x : v) Put32(b, static_cast<uint32_t>(x));
  return b;
}
Bytes F64s(std::initializer_list<double> v) {
  Bytes b;
  for (double x : v) PutF64(b, x);
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}
Bytes Stream(const Bytes& records, int32_t version = 769) {
  Bytes b{'J', 'M', '3', 'D'};
  Put32(b, static_cast<uint32_t>(version));
  b.insert(b.end(), records.begin(), records.end());
  Put32(b, 0);
  Put32(b, 0);
  return b;
}

// Top-level (or section) records: tag and length of each.
std::vector<std::pair<uint32_t, uint32_t>> Records(const uint8_t* p, size_t n) {
  // Callers pass the bytes after the 8 byte header, or the payload of one section. Sections have
  // no closing record, so the walk also ends when fewer than 8 bytes remain.
  std::vector<std::pair<uint32_t, uint32_t>> out;
  size_t at = 0;
  while (at + 8 <= n) {
    uint32_t tag, len;
    std::memcpy(&tag, p + at, 4);
    std::memcpy(&len, p + at + 4, 4);
    if (tag == 0) break;
    out.push_back({tag, len});
    at += 8 + len;
  }
  return out;
}
// Finds the first record with the tag, walking from start, which is 8 to step over magic and
// version. The pointer leads into b itself and holds only while b is unchanged. When nothing
// matches, the result is null and len keeps the length of the last record passed.
const uint8_t* Payload(const Bytes& b, size_t start, uint32_t wantTag, uint32_t& len) {
  size_t at = start;
  while (at + 8 <= b.size()) {
    uint32_t tag;
    std::memcpy(&tag, &b[at], 4);
    std::memcpy(&len, &b[at + 4], 4);
    if (tag == wantTag) return &b[at + 8];
    at += 8 + len;
  }
  return nullptr;
}

// The size by reference: callers pass the block and its size from one call, `Take(Write(..., size),
// size)`, whose arguments C++ may evaluate in either order (GCC reads the size first).
Bytes Take(HGLOBAL h, const uint32_t& size) {
  Bytes b = JM3DBlockBytes(h, size);
  // The bytes have been copied out, so the handle is finished with here and must not be used by
  // the caller again.
  JM3DFreeBlock(h);
  return b;
}

// Two objects, the second a child of the first, both from one model file.
void FillScene(JM3DScene& s) {
  JM3DObject* a = s.CreateObject();
  a->SetName("body");
  a->SetSecondName("车身");
  for (JM3DVector v : {JM3DVector{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) a->AddVertex(v);
  JM3DFace f;
  f.vertex[1] = 1;
  f.vertex[2] = 2;
  f.uv[2][1] = 0.5;
  a->AddFace(f);
  a->SetTransform({2, 2, 2}, {0, 30, 0}, {1, 2, 3});
  a->m_base = a->m_transform;
  a->m_fileIndex = s.AddFileName("/models/car.obj");
  a->m_partId = 0;
  // Set before the key frame is added, because the key takes its position from the object at that
  // moment; the round trip expects (1, 2, 3) in it.
  a->m_position = {1, 2, 3};
  a->AddKeyFrame(10);
  JM3DObject* b = s.CreateObject();
  b->SetName("wheel");
  // The same path again, so both objects share one file entry with a use count of 2.
  b->m_fileIndex = s.AddFileName("/models/car.obj");
  b->m_partId = 1;
  b->m_hidden = 1;
  b->m_parent = a;
  a->AddChild(b);
  s.SetCameraRotation({10, 20, 30});
  s.SetViewPoint({0, 1, 80});
  s.m_viewOffsetX = 0.25;
}

TEST(JM3DStream, LayerStreamSectionsInOrder) {
  JM3DScene s;
  FillScene(s);
  tagRENDERSETTINGS set;
  set.toneStopCount = 3;
  uint32_t size = 0;
  const Bytes b = Take(WriteLayer3DStream(s, set, size), size);
  ASSERT_GT(size, 8u);
  ASSERT_EQ(b.size(), size);
  EXPECT_EQ(std::memcmp(b.data(), "JM3D", 4), 0);
  int32_t version;
  std::memcpy(&version, &b[4], 4);
  EXPECT_EQ(version, 769);
  // Ends with tag 0, length 0.
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 8, b.end()), std::vector<uint8_t>(8, 0));

  const auto top = Records(&b[8], b.size() - 8);
  // One settings section, one scene section, then a section with tag 3 for each of the two
  // objects.
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0].first, 1u);
  EXPECT_EQ(top[1].first, 2u);
  EXPECT_EQ(top[2].first, 3u);
  EXPECT_EQ(top[3].first, 3u);

  uint32_t len = 0;
  const uint8_t* settings = Payload(b, 8, 1, len);
  // The comparison covers order as well as lengths. Tags 8 and 9 hold a 4 byte value for each tone
  // stop, so the count of 3 set above gives 12 bytes; another count changes these two lengths.
  const std::vector<std::pair<uint32_t, uint32_t>> wantSettings = {
      {1, 4}, {14, 4}, {2, 4}, {3, 4}, {4, 4}, {23, 1}, {18, 1}, {19, 1}, {20, 4}, {21, 4}, {22, 256},
      {15, 1}, {16, 1}, {17, 4}, {5, 24}, {6, 4}, {7, 8}, {8, 12}, {9, 12}, {12, 4}, {13, 4}, {24, 4}, {25, 4}};
  EXPECT_EQ(Records(settings, len), wantSettings);
  const uint8_t* scene = Payload(b, 8, 2, len);
  const std::string path = "/models/car.obj";
  // A single file record, although two objects use the model, since the table holds each path
  // once.
  const std::vector<std::pair<uint32_t, uint32_t>> wantScene = {
      {1, 4}, {257, 24}, {258, 8}, {259, 8}, {260, 24}, {263, 24}, {264, 24}, {261, 16},
      {262, static_cast<uint32_t>(path.size() + 5)}};
  EXPECT_EQ(Records(scene, len), wantScene);
}

TEST(JM3DStream, LayerStreamRoundTrip) {
  JM3DScene s;
  FillScene(s);
  tagRENDERSETTINGS set;
  set.outputMode = 11;
  set.depthPointCount = 5;
  set.depthPoints[4][1] = 0.75f;
  set.lightAngles[1] = 12.5;
  set.toneStopCount = 3;
  set.toneStopLevels[2] = 40;
  set.toneStopDensities[2] = 90;
  set.useDepthCurve = 1;
  set.smoothingLevel = 7;
  uint32_t size = 0;
  const Bytes b = Take(WriteLayer3DStream(s, set, size), size);

  JM3DScene r;
  tagRENDERSETTINGS got;
  ASSERT_EQ(ReadLayer3DStream(r, got, b.data(), b.size()), 0);
  EXPECT_EQ(got.outputMode, 11);
  EXPECT_EQ(got.depthPointCount, 5);
  EXPECT_EQ(got.depthPoints[4][1], 0.75f);
  EXPECT_EQ(got.lightAngles[1], 12.5);
  EXPECT_EQ(got.toneStopLevels[2], 40);
  EXPECT_EQ(got.toneStopDensities[2], 90);
  // Stop 3 lies past the count of 3 and reads as density 100.
  EXPECT_EQ(got.toneStopDensities[3], 100);
  EXPECT_EQ(got.useDepthCurve, 1);
  EXPECT_EQ(got.smoothingLevel, 7);
  EXPECT_EQ(r.m_olderVersion, 0);
  EXPECT_EQ(r.m_cameraAngles, s.m_cameraAngles);
  EXPECT_EQ(r.m_viewPoint, s.m_viewPoint);
  // One hundredth of the stored view point's z of 80.
  EXPECT_DOUBLE_EQ(r.m_nearDistance, 0.8);
  EXPECT_EQ(r.m_viewOffsetX, 0.25);
  ASSERT_EQ(r.FileCount(), 1);
  EXPECT_STREQ(r.File(0)->absolutePath, "/models/car.obj");
  EXPECT_EQ(r.File(0)->useCount, 2);
  ASSERT_EQ(r.ObjectCount(), 2);
  const JM3DObject* a = r.Object(0);
  EXPECT_STREQ(a->m_name, "body");
  EXPECT_STREQ(a->m_secondName, "车身");
  EXPECT_EQ(a->m_vertices, s.Object(0)->m_vertices);
  ASSERT_EQ(a->m_faces.size(), 1u);
  EXPECT_EQ(a->m_faces[0].vertex[2], 2);
  EXPECT_EQ(a->m_faces[0].uv[2][1], 0.5);
  EXPECT_EQ(a->m_transform, s.Object(0)->m_transform);
  EXPECT_EQ(a->m_base, s.Object(0)->m_base);
  EXPECT_EQ(a->m_local, s.Object(0)->m_local);
  ASSERT_EQ(a->m_keys.size(), 1u);
  EXPECT_EQ(a->m_keys[0].frame, 10);
  EXPECT_EQ(a->m_keys[0].position, JM3DVector(1, 2, 3));
  // The reader gives parents as indices, with -1 for a root.
  EXPECT_EQ(a->m_parentIndex, -1);
  EXPECT_EQ(r.Object(1)->m_parentIndex, 0);
  EXPECT_EQ(r.Object(1)->m_hidden, 1);
  EXPECT_EQ(r.Object(1)->m_partId, 1);
  EXPECT_TRUE(JM3DCheckParentIndices(r, 0));

  // One object copied through its full record.
  uint32_t osize = 0;
  const Bytes ob = Take(JM3DObject::WriteToStream(*s.Object(0), osize), osize);
  // A fresh object outside any scene takes the record, so vertices and faces must come from the
  // bytes alone.
  JM3DObject copy;
  JM3DObject::ReadFromStream(copy, ob.data(), ob.size());
  EXPECT_EQ(copy.m_vertices, s.Object(0)->m_vertices);
  EXPECT_EQ(copy.m_faces.size(), 1u);
}

// The settings section as the layer page writes it: two stops; unknown tags
// at both levels are skipped; stops past the count become level 0, density 100.
TEST(JM3DStream, SettingsStopsAndUnknownTags) {
  // The count in tag 6 comes before the stop values that rely on it. Tag 1 stands last, behind the
  // unknown record, so it is only found if that record was skipped by exactly its length.
  const Bytes settings = Cat({Rec(6, I32s({2})), Rec(99, I32s({1, 2, 3})), Rec(8, I32s({200, 100})),
                              Rec(9, I32s({10, 20})), Rec(21, I32s({32})), Rec(1, I32s({3}))});
  const Bytes b = Stream(Cat({Rec(1, settings), Rec(77, Bytes(5, 0xEE)), Rec(2, Rec(258, F64s({30})))}));
  JM3DScene s;
  tagRENDERSETTINGS set;
  // Values other than the defaults, so the loop below shows that the read resets unused stops
  // instead of leaving them alone.
  set.toneStopLevels[5] = 9;
  set.toneStopDensities[5] = 9;
  ASSERT_EQ(ReadLayer3DStream(s, set, b.data(), b.size()), 0);
  EXPECT_EQ(set.outputMode, 3);
  EXPECT_EQ(set.toneStopCount, 2);
  EXPECT_EQ(set.toneStopLevels[0], 200);
  EXPECT_EQ(set.toneStopLevels[1], 100);
  EXPECT_EQ(set.toneStopDensities[1], 20);
  for (int i = 2; i < 16; ++i) {
    EXPECT_EQ(set.toneStopLevels[i], 0) << i;
    EXPECT_EQ(set.toneStopDensities[i], 100) << i;
  }
  EXPECT_EQ(s.m_viewAngle, 30.0);
}

TEST(JM3DStream, MagicVersionAndShortStreams) {
  JM3DScene s;
  tagRENDERSETTINGS set;
  Bytes other = Stream({});
  other[0] = 'X';
  EXPECT_NE(ReadLayer3DStream(s, set, other.data(), other.size()), 0);
  EXPECT_NE(ReadLayer3DStream(s, set, nullptr, 0), 0);

  const Bytes older = Stream(Rec(1, Rec(1, I32s({9}))), 768);
  ASSERT_EQ(ReadLayer3DStream(s, set, older.data(), older.size()), 0);
  EXPECT_EQ(s.m_olderVersion, 768);
  EXPECT_EQ(set.outputMode, 9);

  // Every cut of a good stream reads silently and keeps the whole records before the cut.
  JM3DScene full;
  FillScene(full);
  uint32_t size = 0;
  const Bytes b = Take(WriteLayer3DStream(full, tagRENDERSETTINGS(), size), size);
  size_t lastCount = 0;
  // The cuts start right after magic and version and end one byte short of the full stream, so
  // none of them has a complete closing record.
  for (size_t cut = 8; cut < b.size(); ++cut) {
    JM3DScene r;
    tagRENDERSETTINGS got;
    ASSERT_NO_THROW(EXPECT_EQ(ReadLayer3DStream(r, got, b.data(), cut), 0)) << cut;
    // A longer cut can only add objects. A cut inside an object's section drops that object, and
    // the count rises once its last byte is there.
    EXPECT_GE(static_cast<size_t>(r.ObjectCount()), lastCount);
    lastCount = r.ObjectCount();
  }
  EXPECT_EQ(lastCount, 2u);
}

// An object with three vertices, so corners 0 to 2 are valid. The vertices come first because the
// records in extra, such as faces, are checked against them.
Bytes ObjectWith(const Bytes& extra) {
  return Rec(3, Cat({Rec(513, Cat({I32s({3}), F64s({0, 0, 0, 1, 0, 0, 0, 1, 0})})), extra}));
}

// One stored face: five integers and six doubles, 68 bytes. Texture -1 means none; with no
// textures in the object, even index 0 is out of range.
Bytes Face(int a, int b, int c, int texture = -1) {
  return Cat({I32s({a, b, c, texture, 0}), F64s({0, 0, 0, 0, 0, 0})});
}

TEST(JM3DStream, DamagedStreamsThrowAndLeaveTheScene) {
  const double nan = std::nan("");
  // Several cases go just one step over a limit: 33 depth points where 32 are read further down,
  // corner 3 with three vertices, a view angle at either end of the open range 0 to 180. A motion
  // key takes 76 bytes, 4 for the frame and 72 for the rest, so a count of 2 over 76 bytes
  // promises a key that is not there.
  struct Case {
    const char* what;
    Bytes records;
  } cases[] = {
      {"six motion keys", ObjectWith(Rec(1282, Cat({I32s({6}), Bytes(6 * 76, 0)})))},
      {"key count past the payload", ObjectWith(Rec(1282, Cat({I32s({2}), Bytes(76, 0)})))},
      {"33 depth points", Rec(1, Rec(20, I32s({33})))},
      {"17 tone stops", Rec(1, Rec(6, I32s({17})))},
      {"stop values shorter than the count", Rec(1, Cat({Rec(6, I32s({3})), Rec(8, I32s({1, 2}))}))},
      {"view angle 0", Rec(2, Rec(258, F64s({0})))},
      {"view angle 180", Rec(2, Rec(258, F64s({180})))},
      {"view point not a number", Rec(2, Rec(260, F64s({0, 0, nan})))},
      {"short value", Rec(1, Rec(1, Bytes(2, 0)))},
      {"vertex count past the payload", Rec(3, Rec(513, Cat({I32s({1000}), F64s({0, 0, 0})})))},
      {"negative vertex count", Rec(3, Rec(513, I32s({-1})))},
      {"face corner out of range", ObjectWith(Rec(514, Cat({I32s({1}), Face(0, 1, 3)})))},
      {"face texture out of range", ObjectWith(Rec(514, Cat({I32s({1}), Face(0, 1, 2, 0)})))},
      {"back-face start past the faces", ObjectWith(Rec(293, I32s({2})))},
      {"parent out of range", Rec(3, Rec(290, I32s({4})))},
      {"parent itself", Rec(3, Rec(290, I32s({0})))},
      {"parent cycle", Cat({Rec(3, Rec(290, I32s({1}))), Rec(3, Rec(290, I32s({0})))})},
      {"file name without its end", Rec(2, Rec(262, Bytes(300, 'a')))},
  };
  for (const Case& c : cases) {
    JM3DScene s;
    // This object must survive the refused read. It also shows that stored parent indices count
    // the stream's own objects: in the case of an object that is its own parent, index 0 means the
    // record itself and not this object, or it would be accepted.
    s.CreateObject();
    tagRENDERSETTINGS set;
    const Bytes b = Stream(c.records);
    // Caught by hand instead of with EXPECT_THROW, because the error code is checked too.
    bool threw = false;
    try {
      ReadLayer3DStream(s, set, b.data(), b.size());
    } catch (const KxException& e) {
      threw = true;
      EXPECT_EQ(e.GetErrorCode(), KXERR_FILE_FORMAT) << c.what;
    }
    EXPECT_TRUE(threw) << c.what;
    EXPECT_EQ(s.ObjectCount(), 1) << c.what;
    // 6 is the value a fresh settings struct starts with.
    EXPECT_EQ(set.outputMode, 6) << c.what;
  }
  // The good forms of the same records read.
  JM3DScene s;
  tagRENDERSETTINGS set;
  const Bytes good = Stream(Cat({ObjectWith(Rec(514, Cat({I32s({1}), Face(0, 1, 2)}))), Rec(3, Rec(290, I32s({0}))),
                                 Rec(1, Rec(20, I32s({32})))}));
  ASSERT_EQ(ReadLayer3DStream(s, set, good.data(), good.size()), 0);
  EXPECT_EQ(s.ObjectCount(), 2);
  EXPECT_EQ(set.depthPointCount, 32);
  EXPECT_EQ(s.Object(0)->m_faces.size(), 1u);

  // Keys stored out of order come back in frame order.
  Bytes keys = I32s({2});
  // Each key is its frame plus 72 zero bytes, which makes up the 76.
  for (int frame : {9, 3}) keys = Cat({keys, I32s({frame}), Bytes(72, 0)});
  const Bytes unordered = Stream(Rec(3, Rec(1282, keys)));
  JM3DScene k;
  ASSERT_EQ(ReadLayer3DStream(k, set, unordered.data(), unordered.size()), 0);
  ASSERT_EQ(k.Object(0)->m_keys.size(), 2u);
  EXPECT_EQ(k.Object(0)->m_keys[0].frame, 3);
}

// A long chain of parents is checked in one pass; its end looping back is found.
TEST(JM3DStream, LongParentChains) {
  JM3DScene s;
  const int n = 20000;
  // Object 0 gets -1 and is the root, and every other object hangs on the one before it. Walking
  // up to the root anew from each object would take about 200 million steps.
  for (int i = 0; i < n; ++i) s.CreateObject()->m_parentIndex = i - 1;
  EXPECT_TRUE(JM3DCheckParentIndices(s, 0));
  // Joins the root to the last object, which turns the whole chain into one ring.
  s.Object(0)->m_parentIndex = n - 1;
  EXPECT_FALSE(JM3DCheckParentIndices(s, 0));
}

TEST(JM3DStream, SettingsFilesAndItems) {
  JM3DScene s;
  FillScene(s);
  // A grandchild under the wheel and a second child of the body.
  JM3DObject* nut = s.CreateObject();
  nut->SetName("nut");
  nut->m_parent = s.Object(1);
  s.Object(1)->AddChild(nut);
  JM3DObject* door = s.CreateObject();
  door->SetName("door");
  door->m_parent = s.Object(0);
  s.Object(0)->AddChild(door);
  // The settings streams store this relative path, and the item read back shows it in place of the
  // absolute one.
  ASSERT_TRUE(s.SetFileRelativePath(0, "car.obj"));

  uint32_t size = 0;
  Bytes b = Take(WriteObjectSettingsStream(s, *s.Object(0), size), size);
  JM3DScene r;
  JM3DSceneItemList items;
  ASSERT_EQ(ReadObjectSettingsStream(r, b.data(), b.size(), items), 0);
  ASSERT_EQ(items.Count(), 4);
  // The saved object, then each child's descendants before the child.
  const char* order[] = {"body", "nut", "wheel", "door"};
  // Parents are scene indices from the time of saving, not places in the list. The nut is item 1
  // and its parent 1 is the wheel, scene object 1, which comes later as item 2. Taken as a list
  // place, the nut would be its own parent.
  const int parents[] = {-1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(items.Item(i)->name, order[i]);
    EXPECT_EQ(items.Item(i)->parentIndex, parents[i]) << i;
  }
  EXPECT_STREQ(items.Item(0)->path, "car.obj");
  EXPECT_EQ(items.Item(0)->savedIndex, 0);
  EXPECT_EQ(items.Item(2)->partId, 1);
  EXPECT_EQ(items.Item(2)->hidden, 1);
  EXPECT_EQ(items.Item(0)->keys.size(), 1u);
  EXPECT_EQ(items.Item(0)->base, s.Object(0)->m_base);
  // An index past the end gives null.
  EXPECT_EQ(items.Item(9), nullptr);
  // Empties the list, which is then used again for the scene settings.
  DestroySceneItemList(items);
  EXPECT_EQ(items.Count(), 0);

  tagRENDERSETTINGS set;
  set.wireframe = 1;
  b = Take(WriteSceneSettingsStream(s, set, size), size);
  // No file records in the scene section.
  uint32_t len = 0;
  const uint8_t* scene = Payload(b, 8, 2, len);
  ASSERT_NE(scene, nullptr);
  // Settings files carry the model path in each object's item, so the scene section needs no file
  // table.
  for (const auto& rec : Records(scene, len)) EXPECT_NE(rec.first, 262u);
  JM3DScene r2;
  tagRENDERSETTINGS got;
  ASSERT_EQ(ReadSceneSettingsStream(r2, got, b.data(), b.size(), items), 0);
  EXPECT_EQ(got.wireframe, 1);
  EXPECT_EQ(r2.m_viewPoint, s.m_viewPoint);
  // Camera values go straight into the scene, but objects come back only as items, because their
  // shapes are not in a settings file.
  EXPECT_EQ(r2.ObjectCount(), 0);
  ASSERT_EQ(items.Count(), 4);
  EXPECT_STREQ(items.Item(3)->name, "door");
  EXPECT_EQ(items.Item(3)->parentIndex, 0);

  // Stored parents that loop are refused; a parent naming no stored item is a root.
  const Bytes loop = Stream(Cat({Rec(3, Cat({Rec(289, I32s({5})), Rec(290, I32s({6}))})),
                                 Rec(3, Cat({Rec(289, I32s({6})), Rec(290, I32s({5}))}))}));
  JM3DSceneItemList none;
  EXPECT_THROW(ReadObjectSettingsStream(r, loop.data(), loop.size(), none), KxException);
  // Tag 289 is the object's saved index and 290 its parent's. No record here has index 42, and the
  // read still succeeds.
  const Bytes orphan = Stream(Rec(3, Cat({Rec(289, I32s({5})), Rec(290, I32s({42})), Rec(260, I32s({3}))})));
  JM3DSceneItemList one;
  ASSERT_EQ(ReadObjectSettingsStream(r, orphan.data(), orphan.size(), one), 0);
  EXPECT_EQ(one.Item(0)->fileIndex, 3);  // the older tag 260 counts as 291
}

TEST(JM3DStream, RelativePathRule) {
  struct Case {
    const char* settings;
    const char* model;
    int result;
    const char* out;
  } cases[] = {
      {"C:\\a\\b\\c\\scene.qsd", "C:\\a\\car.obj", 1, "..\\..\\car.obj"},
      {"C:\\a\\b\\scene.qsd", "D:\\a\\b\\car.obj", 1, "D:\\a\\b\\car.obj"},
      {"C:\\a\\b\\scene.qsd", "C:\\a\\b\\car.obj", 1, "car.obj"},
      {"C:\\a\\b\\scene.qsd", "C:\\a\\x\\y\\car.obj", 1, "..\\x\\y\\car.obj"},
      {"/home/u/scenes/s.qsd", "/home/u/models/m.lwo", 1, "../models/m.lwo"},
      {"scene.qsd", "C:\\a\\car.obj", 0, ""},
  };
  for (const Case& c : cases) {
    JM3DFileEntry e{};
    std::strcpy(e.absolutePath, c.model);
    char out[260] = {};
    EXPECT_EQ(MakeRelativePath(c.settings, e, out), c.result) << c.settings;
    // The output is compared only on success, so its content after a refusal is left open.
    if (c.result) { EXPECT_STREQ(out, c.out) << c.settings; }
  }
}

TEST(JM3DStream, ReadFileToBlock) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "jm3d_block_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "five.bin").string();
  // The unnamed stream is destroyed at the end of this statement, so the five bytes are written
  // and the file closed before it is read.
  std::ofstream(file, std::ios::binary) << "abcde";
  uint32_t size = 0;
  const Bytes b = Take(ReadFileToBlock(file.c_str(), size), size);
  EXPECT_EQ(std::string(b.begin(), b.end()), "abcde");
  try {
    ReadFileToBlock((dir / "missing.bin").string().c_str(), size);
    ADD_FAILURE() << "no throw";
  } catch (const KxException& e) {
    // Code 2 is the system's number for a file that does not exist, so the exception passes on the
    // reason for the failed open.
    EXPECT_EQ(e.GetErrorCode(), 2);
  }
  // A folder is refused as well, although its path exists.
  EXPECT_THROW(ReadFileToBlock(dir.string().c_str(), size), KxException);
  std::filesystem::remove_all(dir);
}

}  // namespace
