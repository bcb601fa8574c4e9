// The block-text and LightWave scene readers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "JM3DImport.h"
#include "PK3DLWSImporter.h"

using namespace PKTOOL;

namespace {

// Owns a folder for the length of one test. The process id keeps test programs running side by
// side apart, but two instances alive in one process would share the folder, and the first to go
// would delete it under the other.
class TempDir {
public:
  TempDir() : m_dir(std::filesystem::temp_directory_path() / ("jm3d_files_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(m_dir);
  }
  ~TempDir() { std::filesystem::remove_all(m_dir); }
  // Replaces a file of the same name and makes the folders above it. Binary mode keeps line ends
  // exactly as the test spells them, and the temporary stream closes at the end of its statement,
  // so the text is on disk before the path is returned.
  std::string Write(const std::string& name, const std::string& text) const {
    const auto p = m_dir / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Only builds the name and creates nothing, which is why the tests also use it for files that
  // must be missing.
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }

private:
  std::filesystem::path m_dir;
};

TEST(JM3DBlockText, Blocks) {
  TempDir dir;
  // The three blocks end in three ways: by "end", by the next "block" line and by the end of the
  // file. One line ends in \r\n, and the \r must not become part of the name "roof ridge".
  const std::string file = dir.Write("house.wbk",
                                     "WBK 1\n"
                                     "# a house: a box and a roof\n"
                                     "block walls\n"
                                     "box 0 0 0 2 1 3\n"
                                     "end\n"
                                     "block roof ridge\r\n"
                                     "v 0 1 0\nv 2 1 0\nv 1 2 0\nv 1 2 3\n"
                                     "f 1 2 3\n"
                                     "f 1 3 4 2\n"
                                     "block empty\n"
                                     "v 0 0 0\n");
  JM3DScene s;
  ASSERT_EQ(ImportBlockTextFile(s, file.c_str(), nullptr, nullptr), kJM3DImportOK);
  ASSERT_EQ(s.ObjectCount(), 2);  // the block without surfaces brings nothing
  EXPECT_EQ(s.m_addedObjectCount, 2);
  const JM3DObject* walls = s.Object(0);
  EXPECT_STREQ(walls->m_name, "walls");
  EXPECT_EQ(walls->m_vertices.size(), 8u);
  // Six sides of two triangles each, sharing the eight corners.
  EXPECT_EQ(walls->m_faces.size(), 12u);
  EXPECT_EQ(walls->m_box.max, JM3DVector(2, 1, 3));
  // Every side of the box faces outwards: its normal points away from the centre.
  const JM3DVector centre{1, 0.5, 1.5};
  // Takes the middle of each triangle and measures its direction from the centre against the
  // normal. On the side x = 2 the offset in x is 2 - 1 = 1 and the normal is (1, 0, 0), so the
  // product is 1; a triangle wound the wrong way would give -1.
  for (const JM3DFace& f : walls->m_faces) {
    const JM3DVector c = (walls->m_vertices[f.vertex[0]] + walls->m_vertices[f.vertex[1]] +
                          walls->m_vertices[f.vertex[2]]) * (1.0 / 3.0);
    EXPECT_GT(f.normal.Dot(c - centre), 0.0);
  }
  const JM3DObject* roof = s.Object(1);
  EXPECT_STREQ(roof->m_name, "roof ridge");
  EXPECT_EQ(roof->m_faces.size(), 3u);  // a triangle and a quad fanned into two
  EXPECT_EQ(roof->m_partId, 1);
  // The file is counted once for each object made from it.
  EXPECT_EQ(s.File(0)->useCount, 2);
}

// Separates three failures: a first line that is not the expected header, a readable file without
// surfaces, and a line that cannot be accepted. In the last case the valid block a comes before
// the broken block b, and still nothing of the file may reach the scene.
TEST(JM3DBlockText, ResultCodes) {
  TempDir dir;
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"WBK 2\nblock a\nbox 0 0 0 1 1 1\n", kJM3DImportBadFormat},
      {"solid cube\n", kJM3DImportBadFormat},
      {"", kJM3DImportBadFormat},
      {"WBK 1\n", kJM3DImportNoSurfaces},
      {"WBK 1\nblock a\nv 0 0 0\nv 1 0 0\n", kJM3DImportNoSurfaces},
      {"WBK 1\nblock a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", kJM3DImportNoLayers},  // corner 4 missing
      {"WBK 1\nblock a\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", kJM3DImportNoLayers},  // corners count from 1
      {"WBK 1\nv 0 0 0\n", kJM3DImportNoLayers},                                     // outside a block
      {"WBK 1\nblock a\nv 0 0 nan\n", kJM3DImportNoLayers},
      {"WBK 1\nblock a\nbox 0 0 0 1 1\n", kJM3DImportNoLayers},
      {"WBK 1\nblock a\nsphere 1\n", kJM3DImportNoLayers},
      {"WBK 1\nblock a\nbox 0 0 0 1 1 1\nblock b\nv 0 0 0\nf 1 1 9\n", kJM3DImportNoLayers},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Write("case.wbk", c.text);
    JM3DScene s;
    EXPECT_EQ(ImportBlockTextFile(s, file.c_str(), nullptr, nullptr), c.code) << c.text;
    EXPECT_EQ(s.ObjectCount(), 0) << c.text;
    EXPECT_EQ(s.FileCount(), 0) << c.text;
  }
  JM3DScene s;
  EXPECT_EQ(ImportBlockTextFile(s, dir.Path("none.wbk").c_str(), nullptr, nullptr), kJM3DImportNotFound);
  const std::string good = dir.Write("good.wbk", "WBK 1\nblock a\nbox 0 0 0 1 1 1\n");
  // Goes on until position 100 and stops there. The scene must still be empty, so objects may not
  // be added before the last progress call has agreed.
  auto stop = [](int position, void*) { return position < 100 ? 1 : 0; };
  EXPECT_EQ(ImportBlockTextFile(s, good.c_str(), stop, nullptr), kJM3DImportInterrupted);
  EXPECT_EQ(s.ObjectCount(), 0);
}

// Gives all nine channels the same number of keys in a neutral pose: 0 for position (0 to 2) and
// rotation (3 to 5), 1 for scale (6 to 8). A test then changes only the values it is about.
PK3DLWSItem ItemWithKeys(int keys) {
  PK3DLWSItem item;
  for (int c = 0; c < 9; ++c)
    for (int k = 0; k < keys; ++k) item.channels[c].push_back(c >= 6 ? 1.0 : 0.0);
  return item;
}

TEST(JM3DLightWave, ApplyMotionKey) {
  JM3DObject o;
  // Keys count from 0, so with three keys index 3 is already one too far.
  EXPECT_FALSE(JM3DObject::ApplyMotionKey(o, ItemWithKeys(3), 3));
  EXPECT_FALSE(JM3DObject::ApplyMotionKey(o, ItemWithKeys(3), -1));
  PK3DLWSItem item = ItemWithKeys(4);
  item.channels[2][3] = 5;          // z position
  item.channels[3][3] = M_PI / 2;   // heading
  item.channels[5][3] = M_PI / 4;   // bank
  item.channels[7][3] = 2;
  // The pose changes handedness and units on the way in: z 5 becomes -5, heading pi/2 becomes -90
  // degrees in x, and bank pi/4 becomes 45 degrees in z with its sign kept. The same call also
  // records the pose as the initial and base state.
  ASSERT_TRUE(JM3DObject::ApplyMotionKey(o, item, 3));
  EXPECT_EQ(o.m_position, JM3DVector(0, 0, -5));
  EXPECT_NEAR(o.m_rotation.x, -90, 1e-12);
  EXPECT_NEAR(o.m_rotation.z, 45, 1e-12);
  EXPECT_EQ(o.m_scale, JM3DVector(1, 2, 1));
  EXPECT_EQ(o.m_initialPosition, o.m_position);
  EXPECT_EQ(o.m_base, o.m_transform);
  EXPECT_NEAR(o.m_transform.m[2][3], -5, 1e-12);
  // A channel one key short fails and changes nothing.
  item.channels[8].pop_back();
  // The short channel is the last one, so position and rotation could still be read. The marker
  // value 7 would be lost if the method wrote to the object before checking all nine channels.
  o.m_position = {7, 7, 7};
  EXPECT_FALSE(JM3DObject::ApplyMotionKey(o, item, 3));
  EXPECT_EQ(o.m_position, JM3DVector(7, 7, 7));
}

// Writes one channel in the newer layout: the number of keys, then a line for each with value,
// time and seven zeros. The times count up from 0, so {4, 5, 6} gets the times 0, 1 and 2.
std::string Envelope(int channel, std::initializer_list<double> values) {
  std::string s = "Channel " + std::to_string(channel) + "\n{ Envelope\n  " + std::to_string(values.size()) + "\n";
  double t = 0;
  for (double v : values) s += "  Key " + std::to_string(v) + " " + std::to_string(t++) + " 0 0 0 0 0 0 0\n";
  return s + "  Behaviors 1 1\n}\n";
}

// Only channel 0 moves, with keys x, x + 1 and x + 2; the others have a single key. Channels of
// unequal length in one item are therefore part of what the reader must accept.
std::string Motion(double x) {
  std::string s = "ObjectMotion\nNumChannels 9\n";
  s += Envelope(0, {x, x + 1, x + 2});
  for (int c = 1; c < 9; ++c) s += Envelope(c, {c >= 6 ? 1.0 : 0.0});
  return s;
}

TEST(JM3DLightWave, ReadScenes) {
  PK3DLWSImporter r;
  // The light between the two objects brings its own motion header, which must neither become an
  // item nor disturb the body's channels. ParentItem names an item by its number in the file,
  // while the parent checked below is an index into m_items: 10000001 becomes 1.
  ASSERT_TRUE(r.ReadText("LWSC\n5\n\nLoadObjectLayer 1 10000000 Objects/body.lwo\n" + Motion(1) +
                         "AddLight 20000000\nLightMotion\nNumChannels 9\n" +
                         "LoadObjectLayer 1 10000001 wheel.lwo\n" + Motion(4) + "ParentItem 10000000\n" +
                         "AddNullObject 10000002 pivot\nParentItem 10000001\n"));
  ASSERT_EQ(r.m_items.size(), 3u);
  EXPECT_EQ(r.m_items[0].path, "Objects/body.lwo");
  EXPECT_EQ(r.m_items[1].path, "wheel.lwo");
  EXPECT_EQ(r.m_items[1].parent, 0);
  EXPECT_EQ(r.m_items[2].name, "pivot");
  EXPECT_EQ(r.m_items[2].parent, 1);
  EXPECT_EQ(r.m_items[1].channels[0], (std::vector<double>{4, 5, 6}));
  // The longest channel decides: three keys in channel 0 against one in the others.
  EXPECT_EQ(r.m_poseCount, 3);

  // The older layout: a channel count, then per channel its keys, value first.
  std::string older = "LWSC\n2\nLoadObject cube.lwo\nObjectMotion (unnamed)\n  9\n";
  // Channel c gets the value c at time 0 and 7 at time 1, so channel 4 must read as {4, 7}. A
  // reader that mixed up value and time would give {0, 1}.
  for (int c = 0; c < 9; ++c) older += "  2\n  " + std::to_string(c) + " 0 2 0 0 0\n  7 1 2 0 0 0\n";
  older.insert(older.find("LoadObject"), "\v\f\n");  // a line of other blanks is a blank line
  ASSERT_TRUE(r.ReadText(older));
  // The reader is used a second time; a size of 1 shows that the three items of the first scene
  // are gone.
  ASSERT_EQ(r.m_items.size(), 1u);
  EXPECT_EQ(r.m_items[0].channels[4], (std::vector<double>{4, 7}));

  // In the fourth text each of two items names the other as parent, so a walk up the parents would
  // never end. The sixth announces two keys and breaks off within the first.
  const std::string bad[] = {
      "LWSX\n5\n",
      "LWSC\n5\nLoadObject a.lwo\nParentItem 10000000\n",                        // its own parent
      "LWSC\n5\nLoadObject a.lwo\nParentItem 10000009\n",                        // no such item
      "LWSC\n5\nLoadObject a.lwo\nParentItem 10000001\nLoadObject b.lwo\nParentItem 10000000\n",  // a loop
      "LWSC\n5\nLoadObject a.lwo\nObjectMotion\nNumChannels 12\n",
      "LWSC\n5\nLoadObject a.lwo\nObjectMotion\nNumChannels 9\nChannel 0\n{ Envelope\n  2\n  Key 1 0\n",
      "LWSC\n5\nLoadObject a.lwo\nObjectMotion\nNumChannels 1\nChannel 0\n{ Envelope\n  1\n  Key x 0\n}\n",
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(r.ReadText(text)) << text;
    // A failed read leaves no items behind, neither those parsed before the error nor those of the
    // preceding successful read.
    EXPECT_TRUE(r.m_items.empty());
  }
}

// A page stand-in: imports LightWave objects into its scene and records what
// the scene import asks of it.
class Host : public JM3DSceneImportHost {
public:
  JM3DScene& ImportScene() override { return scene; }
  bool ImportModelFileAs(const char* path, int) override {
    // Recorded before the import is tried, so the list also shows files that then fail to load.
    imported.push_back(path);
    return ImportLWOFile(scene, path, nullptr, nullptr) == kJM3DImportOK;
  }
  // Starts again from the base matrix and passes the result down, so resetting a root also places
  // its children.
  void ResetObjectMatrix(int index) override {
    resets.push_back(index);
    JM3DObject* o = scene.Object(index);
    o->m_local = o->m_base;
    o->UpdateWorldMatrices();
  }
  void ShowMessage(int id) override { messages.push_back(id); }
  void ShowMessageAbout(int id, const char* text) override {
    messages.push_back(id);
    texts.push_back(text);
  }
  JM3DScene scene;
  std::vector<std::string> imported;
  std::vector<int> resets;
  std::vector<int> messages;
  std::vector<std::string> texts;
};

TEST(JM3DLightWave, ImportScene) {
  const std::string models = "/usr/share/assimp/models/LWS/";
  if (!std::filesystem::exists(models + "simple_cube.lwo")) GTEST_SKIP() << "assimp-testmodels not installed";
  TempDir dir;
  std::filesystem::create_directories(dir.Path("Objects"));
  std::filesystem::copy_file(models + "simple_cube.lwo", dir.Path("Objects/cube.lwo"));
  // Both names lead to the one copy in Objects: the first is a drive path from another machine,
  // the second a bare name with no such file directly beside the scene.
  const std::string scene = dir.Write("two.lws", "LWSC\n5\nLoadObjectLayer 1 10000000 C:\\work\\Objects\\cube.lwo\n" +
                                                     Motion(1) + "LoadObjectLayer 1 10000001 cube.lwo\n" + Motion(4) +
                                                     "ParentItem 10000000\n");
  Host host;
  PK3DLWSImporter reader;
  ASSERT_EQ(ImportLightWaveScene(host, scene.c_str(), reader), 1);
  EXPECT_TRUE(host.messages.empty());
  // One import for each item, although both name the same file.
  ASSERT_EQ(host.imported.size(), 2u);
  ASSERT_EQ(host.scene.ObjectCount(), 2);
  JM3DObject* body = host.scene.Object(0);
  JM3DObject* wheel = host.scene.Object(1);
  EXPECT_EQ(wheel->m_parent, body);
  EXPECT_EQ(wheel->m_parentIndex, 0);
  // Only the root is reset; the wheel gets its place through its parent.
  EXPECT_EQ(host.resets, std::vector<int>{0});
  EXPECT_EQ(body->m_position, JM3DVector(1, 0, 0));
  // The wheel sits at its own key relative to the body.
  EXPECT_NEAR(wheel->m_world.m[0][3], 5, 1e-12);
  EXPECT_EQ(reader.m_poseCount, 3);

  // The test library's own scenes in the older and newer layouts.
  for (const char* name : {"move_x_oldformat_56.lws", "move_xz_bezier.lws"}) {
    Host h;
    PK3DLWSImporter r;
    EXPECT_EQ(ImportLightWaveScene(h, (models + name).c_str(), r), 1) << name;
    EXPECT_EQ(h.scene.ObjectCount(), 1) << name;
    EXPECT_EQ(r.m_poseCount, 3) << name;
  }

  // A scene with nothing but a null object reads correctly but has no model to bring in, which has
  // its own message. A missing scene file and a missing object file share one message.
  struct Case {
    std::string path;
    int message;
  } cases[] = {
      {dir.Path("none.lws"), kLWSMessageNotFound},
      {dir.Write("empty.lws", "LWSC\n5\nAddNullObject 10000000 alone\n"), kLWSMessageNoObject},
      {dir.Write("broken.lws", "LWSC\n5\nLoadObject a.lwo\nParentItem 10000000\n"), kLWSMessageFailed},
      {dir.Write("lost.lws", "LWSC\n5\nLoadObject gone.lwo\n"), kLWSMessageNotFound},
  };
  for (const Case& c : cases) {
    Host h;
    PK3DLWSImporter r;
    EXPECT_EQ(ImportLightWaveScene(h, c.path.c_str(), r), 0) << c.path;
    // Exactly one message for each failure, so the user is not told twice.
    EXPECT_EQ(h.messages, std::vector<int>{c.message}) << c.path;
  }
}

// A scene from outside names object files elsewhere on the machine: by a root,
// a drive, a climb out of its folder, or a link that leads out. None of them
// is handed to the model import; the message names the refused path. A file
// of that name inside the scene's folder is taken instead.
TEST(JM3DLightWave, ObjectsOutsideTheScenesFolderAreRefused) {
  TempDir dir;
  const std::string secret = dir.Write("secret/private.lwo", "not for the scene");
  // The file itself is of no interest: writing it makes scene/Objects exist, so that the names
  // climbing out through that folder lead to the real file.
  dir.Write("scene/Objects/readme.txt", "");
  std::error_code ec;
  std::filesystem::create_symlink(secret, dir.Path("scene/link.lwo"), ec);
  // Without the link, link.lwo would merely be missing and its cases would no longer test a way
  // out.
  ASSERT_FALSE(ec) << ec.message();
  const std::string written[] = {secret, "../secret/private.lwo", "Objects/../../secret/private.lwo",
                                 "..\\secret\\private.lwo", "C:" + secret, "link.lwo", "Objects/../link.lwo"};
  // At this point the scene folder has no private.lwo, so looking for the last part of the name
  // there finds nothing and the refusal stands. The file is added only after this loop.
  for (const std::string& name : written) {
    const std::string scene = dir.Write("scene/hostile.lws", "LWSC\n5\nLoadObject " + name + "\n");
    Host host;
    PK3DLWSImporter reader;
    EXPECT_EQ(ImportLightWaveScene(host, scene.c_str(), reader), 0) << name;
    // front() on an empty list would be undefined, but the message is only built when the check
    // fails, and then the list has an entry.
    EXPECT_TRUE(host.imported.empty()) << name << " was read from " << host.imported.front();
    EXPECT_EQ(host.messages, std::vector<int>{kLWSMessageOutsideFolder}) << name;
    // The message quotes the name as the scene spells it, not a resolved path.
    EXPECT_EQ(host.texts, std::vector<std::string>{name}) << name;
  }
  // The same name inside the folder is what the scene means.
  const std::string own = dir.Write("scene/private.lwo", "the scene's own");
  for (const std::string& name : {secret, std::string("../secret/private.lwo")}) {
    const std::string found = ResolveLightWavePath(dir.Path("scene"), name);
    // Both sides are made canonical, so dots or a linked temporary folder make no difference to
    // the comparison.
    EXPECT_EQ(std::filesystem::weakly_canonical(found), std::filesystem::weakly_canonical(own)) << name;
  }
  // A name that stays below the folder but is not there is only missing.
  bool refused = true;
  // The flag starts as true, so finding it false shows that the call itself cleared it. An empty
  // result alone does not tell a missing file from a refused one.
  EXPECT_EQ(ResolveLightWavePath(dir.Path("scene"), "Objects/gone.lwo", &refused), "");
  EXPECT_FALSE(refused);
}

}  // namespace
