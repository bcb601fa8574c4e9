#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JM3DImport.h"
#include "JM3DSettingsFiles.h"
#include "JM3DStream.h"
#include "JM3DModelStream.h"
#include "PkHostileModels.h"
#include "PkScratchFolder.h"
#include "pkjpeg/pkJpeg.h"
#include "win32/codepage.h"

#include <unistd.h>

using namespace PKTOOL;

namespace {

const std::string kData = std::string(PK_TEST_DATA_DIR) + "/3d/";
const std::string kModels = "/usr/share/assimp/models/";

size_t Triangles(const JM3DScene& s) {
  size_t n = 0;
  for (int i = 0; i < s.ObjectCount(); ++i) n += s.Object(i)->m_faces.size();
  return n;
}

using Reader = int (*)(JM3DScene&, const char*, JM3DProgressProc, void*);

// Models of the tests' own, whose counts are known by construction.
TEST(JM3DImport, OwnModels) {
  struct Case {
    const char* file;
    Reader read;
    int objects;
    size_t triangles;
  } cases[] = {
      {"cube.obj", ImportOBJFile, 2, 12},  // two groups of quads
      {"faces.dxf", ImportDXFFile, 2, 4},  // written by make_dxf.py: two 3DFACE triangles and a quad on two layers
  };
  for (const Case& c : cases) {
    JM3DScene s;
    ASSERT_EQ(c.read(s, (kData + c.file).c_str(), nullptr, nullptr), kJM3DImportOK) << c.file;
    EXPECT_EQ(s.ObjectCount(), c.objects) << c.file;
    EXPECT_EQ(Triangles(s), c.triangles) << c.file;
    ASSERT_EQ(s.FileCount(), 1);
    EXPECT_EQ(s.File(0)->useCount, c.objects);
    for (int i = 0; i < s.ObjectCount(); ++i) {
      EXPECT_EQ(s.Object(i)->m_partId, i);
      EXPECT_EQ(s.Object(i)->m_fileIndex, 0);
    }
  }
  // The cube's corners stay where the file put them.
  JM3DScene s;
  ASSERT_EQ(ImportOBJFile(s, (kData + "cube.obj").c_str(), nullptr, nullptr), 0);
  s.UpdateWorldVertices();
  const JM3DBox box = s.ComputeBounds();
  EXPECT_EQ(box.min, JM3DVector(0, 0, 0));
  EXPECT_EQ(box.max, JM3DVector(1, 1, 1));
}

// The library's own reading of its test models is the judge of the counts.
TEST(JM3DImport, TestModelsAgainstTheLibrary) {
  if (!std::filesystem::exists(kModels)) GTEST_SKIP() << "assimp-testmodels not installed";
  struct Case {
    const char* file;
    Reader read;
  } cases[] = {
      {"OBJ/box.obj", ImportOBJFile},          {"OBJ/WusonOBJ.obj", ImportOBJFile},
      {"LWO/LWO2/boxuv.lwo", ImportLWOFile},   {"LWO/LWO2/hierarchy.lwo", ImportLWOFile},
      {"LWO/LWO2/sphere_with_gradient.lwo", ImportLWOFile}, {"DXF/wuson.dxf", ImportDXFFile},
      {"DXF/PinkEggFromLW.dxf", ImportDXFFile},
  };
  for (const Case& c : cases) {
    const std::string path = kModels + c.file;
    Assimp::Importer importer;
    const aiScene* judge = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
    ASSERT_NE(judge, nullptr) << c.file;
    size_t triangles = 0, vertices = 0;
    for (unsigned m = 0; m < judge->mNumMeshes; ++m) {
      bool any = false;
      for (unsigned f = 0; f < judge->mMeshes[m]->mNumFaces; ++f)
        if (judge->mMeshes[m]->mFaces[f].mNumIndices == 3) ++triangles, any = true;
      if (any) vertices += judge->mMeshes[m]->mNumVertices;
    }
    JM3DScene s;
    ASSERT_EQ(c.read(s, path.c_str(), nullptr, nullptr), kJM3DImportOK) << c.file;
    size_t ours = 0;
    for (int i = 0; i < s.ObjectCount(); ++i) ours += s.Object(i)->m_vertices.size();
    EXPECT_EQ(Triangles(s), triangles) << c.file;
    EXPECT_EQ(ours, vertices) << c.file;
    EXPECT_GT(triangles, 0u) << c.file;
  }
}

// Diffuse textures of the material file that are JPEG images come in,
// looked for beside the model.
TEST(JM3DImport, JpegTextures) {
  if (!std::filesystem::exists(kModels + "OBJ/spider.obj")) GTEST_SKIP() << "assimp-testmodels not installed";
  std::ifstream mtlFile(kModels + "OBJ/spider.mtl");
  const std::string mtl((std::istreambuf_iterator<char>(mtlFile)), std::istreambuf_iterator<char>());
  JM3DScene s;
  ASSERT_EQ(ImportOBJFile(s, (kModels + "OBJ/spider.obj").c_str(), nullptr, nullptr), 0);
  int textured = 0, plain = 0;
  for (int i = 0; i < s.ObjectCount(); ++i) {
    const JM3DObject* o = s.Object(i);
    if (o->m_textures.empty()) {
      ++plain;
      for (const JM3DFace& f : o->m_faces) EXPECT_EQ(f.texture, -1);
      continue;
    }
    ++textured;
    ASSERT_TRUE(o->m_textures[0]->HasImage());
    EXPECT_EQ(o->m_textures[0]->Channels(), 3);
    const std::string name = std::filesystem::path(o->m_textures[0]->path).filename().string();
    EXPECT_NE(mtl.find("map_Kd .\\" + name), std::string::npos) << name;  // named by the material file
    EXPECT_TRUE(std::filesystem::exists(o->m_textures[0]->path));
    for (const JM3DFace& f : o->m_faces) EXPECT_EQ(f.texture, 0);
  }
  EXPECT_EQ(textured, s.ObjectCount());
  EXPECT_EQ(plain, 0);
  // A model without material file has no textures.
  JM3DScene cube;
  ASSERT_EQ(ImportOBJFile(cube, (kData + "cube.obj").c_str(), nullptr, nullptr), 0);
  for (int i = 0; i < cube.ObjectCount(); ++i) EXPECT_TRUE(cube.Object(i)->m_textures.empty());
}

struct Steps {
  std::vector<int> seen;
  int stopAt = 1000;
};
int Record(int position, void* context) {
  auto* s = static_cast<Steps*>(context);
  s->seen.push_back(position);
  return position >= s->stopAt ? 0 : 1;
}

TEST(JM3DImport, ResultCodes) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "jm3d_import_test";
  std::filesystem::create_directories(dir);
  const std::string empty = (dir / "empty.obj").string();
  std::ofstream(empty) << "# nothing\n";
  const std::string junk = (dir / "junk.lwo").string();
  std::ofstream(junk) << "FORM\0\0\0\4LWO2 and then nothing that makes sense";

  struct Case {
    std::string path;
    Reader read;
    int code;
  } cases[] = {
      {kData + "missing.dxf", ImportDXFFile, kJM3DImportNotFound},
      {kData + "missing.lwo", ImportLWOFile, kJM3DImportNotFound},
      {kData + "missing.obj", ImportOBJFile, kJM3DImportNotFound},
      {kData + "lines.dxf", ImportDXFFile, kJM3DImportNoSurfaces},
      {kData + "cube.obj", ImportLWOFile, kJM3DImportBadFormat},
      {junk, ImportLWOFile, kJM3DImportBadFormat},
      {empty, ImportOBJFile, kJM3DImportNoLayers},
  };
  for (const Case& c : cases) {
    JM3DScene s;
    s.CreateObject();
    EXPECT_EQ(c.read(s, c.path.c_str(), nullptr, nullptr), c.code) << c.path;
    EXPECT_EQ(s.ObjectCount(), 1) << c.path;
    EXPECT_EQ(s.FileCount(), 0) << c.path;
  }
  std::filesystem::remove_all(dir);
}

TEST(JM3DImport, ProgressAndInterruption) {
  Steps steps;
  JM3DScene s;
  ASSERT_EQ(ImportOBJFile(s, (kData + "cube.obj").c_str(), Record, &steps), 0);
  ASSERT_FALSE(steps.seen.empty());
  EXPECT_EQ(steps.seen.front(), 0);
  EXPECT_EQ(steps.seen.back(), 100);
  for (size_t i = 1; i < steps.seen.size(); ++i) EXPECT_GT(steps.seen[i], steps.seen[i - 1]);

  // Stopped at any step: the scene stays as it was.
  for (int stop : {0, 80, 90, 100}) {
    Steps halt;
    halt.stopAt = stop;
    JM3DScene t;
    EXPECT_EQ(ImportOBJFile(t, (kData + "cube.obj").c_str(), Record, &halt), kJM3DImportInterrupted) << stop;
    EXPECT_EQ(t.ObjectCount(), 0) << stop;
    EXPECT_EQ(t.FileCount(), 0) << stop;
  }
}

// A LightWave object that stops the import library itself (an assertion in
// its material code aborts its process) is a failure of that file only: its
// reading process ends, the answer says so, the scene stays as it was, and
// this process goes on; the same triangle with a projection the library knows
// is read.
TEST(JM3DImport, AFileThatAbortsTheLibraryEndsOnlyItsReadingProcess) {
  pktest::ScratchFolder scratch{"jm3d-abort", "/tmp"};
  const std::string bad = scratch.File("downloaded.lwo"), good = scratch.File("planar.lwo");
  std::ofstream(bad, std::ios::binary) << pktest::LightWaveObjectThatAbortsTheImporter();
  std::ofstream(good, std::ios::binary) << pktest::LightWaveObjectWithProjection(0);
  JM3DScene s;
  s.CreateObject();
  Steps steps;
  EXPECT_EQ(ImportLWOFile(s, bad.c_str(), Record, &steps), kJM3DImportReaderStopped);
  EXPECT_EQ(s.ObjectCount(), 1);
  EXPECT_EQ(s.FileCount(), 0);
  EXPECT_LT(steps.seen.back(), 100);
  ASSERT_EQ(ImportLWOFile(s, good.c_str(), nullptr, nullptr), kJM3DImportOK);
  EXPECT_EQ(s.ObjectCount(), 2);
  EXPECT_EQ(s.Object(1)->m_faces.size(), 1u);
}

// What the reading process hands back is read as outside bytes: a mesh record
// that breaks a rule of the stream is refused whole.
TEST(JM3DModelStream, MeshRecordsThatBreakTheRulesAreRefused) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto f32 = [&](float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    return u32(v);
  };
  const std::string points = f32(0) + f32(0) + f32(0) + f32(1) + f32(0) + f32(0) + f32(0) + f32(1) + f32(0);
  const std::string named = u32(3) + "tri";
  struct Case {
    const char* what;
    std::string body;
    bool taken;
  };
  const Case cases[] = {
      {"a triangle", named + u32(3) + points + '\0' + u32(1) + u32(0) + u32(1) + u32(2) + u32(0), true},
      {"with texture coordinates", named + u32(3) + points + '\1' + std::string(24, '\0') + u32(1) + u32(0) + u32(1) +
                                       u32(2) + u32(4) + "a.jp",
       true},
      {"an index past the vertices", named + u32(3) + points + '\0' + u32(1) + u32(0) + u32(1) + u32(3) + u32(0), false},
      {"more vertices than bytes", named + u32(0x40000000) + points + '\0' + u32(0) + u32(0), false},
      {"more triangles than bytes", named + u32(3) + points + '\0' + u32(0xFFFFFFFF) + u32(0), false},
      {"a name past the end", u32(1000) + "tri", false},
      {"a flag other than 0 or 1", named + u32(3) + points + '\2' + u32(0) + u32(0), false},
      {"bytes left over", named + u32(3) + points + '\0' + u32(0) + u32(0) + "x", false},
      {"cut short", named + u32(3) + points.substr(0, 20), false},
  };
  for (const Case& c : cases) {
    JM3DStreamMesh mesh;
    EXPECT_EQ(JM3DParseMeshRecord(reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size(), mesh), c.taken)
        << c.what;
  }
}

}  // namespace

// The program hands the engine file names in its ANSI code page (what the file
// dialogs give): a model in a folder with a Chinese name is read, and a
// settings file written and read back there, by that name.
TEST(JM3DImport, FileNamesInTheAnsiCodePage) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("jm3d-ansi-" + std::to_string(::getpid())) / "模型";
  std::filesystem::create_directories(dir);
  const std::filesystem::path model = dir / "立方体.obj";
  std::filesystem::copy_file(kData + "cube.obj", model, std::filesystem::copy_options::overwrite_existing);
  const std::string ansi = pkUtf8ToAnsi(model.string());
  ASSERT_NE(ansi, model.string()) << "the name should differ in the ANSI code page";

  JM3DScene s;
  EXPECT_EQ(ImportOBJFile(s, ansi.c_str(), nullptr, nullptr), kJM3DImportOK);
  EXPECT_EQ(Triangles(s), 12u);

  const std::string settings = pkUtf8ToAnsi((dir / "场景.bin").string());
  const char bytes[] = "scene";
  JM3DWriteFileReplacing(settings.c_str(), bytes, sizeof bytes);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "场景.bin"));
  uint32_t size = 0;
  HGLOBAL block = ReadFileToBlock(settings.c_str(), size);
  EXPECT_EQ(size, sizeof bytes);
  JM3DFreeBlock(block);
  std::filesystem::remove_all(dir.parent_path());
}

// A texture name read from a model is looked for only inside the model's
// folder: a relative name that stays below it, else its last component there;
// never a name climbing out with "..", an absolute name or a link leading out.
TEST(JM3DImport, TextureNamesStayInsideTheModelsFolder) {
  pktest::ScratchFolder scratch{"jm3d-textures", "/tmp"};
  ASSERT_FALSE(scratch.Path().empty());
  const std::filesystem::path root = scratch.Path(), models = root / "models", folder = models / "house";
  std::filesystem::create_directories(folder / "maps");
  // An 8 x 8 grey JPEG.
  std::vector<uint8_t> pixels(8 * 8 * 3, 128), jpeg(4096);
  PKJpegProperties props;
  ASSERT_EQ(pkJpegInit(&props), PKJPEG_OK);
  props.dibBytes = pixels.data();
  props.dibWidth = props.dibHeight = props.jpegWidth = props.jpegHeight = 8;
  props.jpegBytes = jpeg.data();
  props.jpegSize = uint32_t(jpeg.size());
  ASSERT_EQ(pkJpegWrite(&props, PKJPEG_WRITE_IMAGE), PKJPEG_OK);
  jpeg.resize(props.jpegSizeOut);
  pkJpegFree(&props);
  auto put = [&](const std::filesystem::path& p) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  };
  put(root / "secret.jpg");
  put(models / "other.jpg");
  put(folder / "maps" / "wood.jpg");
  std::filesystem::create_symlink(root / "secret.jpg", folder / "leak.jpg");
  std::filesystem::create_symlink("maps/wood.jpg", folder / "inner.jpg");
  const std::string secret = (root / "secret.jpg").string(), secretInner = (root / "inner.jpg").string();

  struct Case {
    const char* written;
    const char* found;  // below the model's folder, or null: no texture
  } const cases[] = {
      {"maps/wood.jpg", "maps/wood.jpg"},
      {"maps\\wood.jpg", "maps/wood.jpg"},
      {"maps/../maps/./wood.jpg", "maps/wood.jpg"},
      {"inner.jpg", "inner.jpg"},  // a link that stays inside
      {"C:\\tex\\inner.jpg", "inner.jpg"},  // an absolute name: its last component
      {secretInner.c_str(), "inner.jpg"},
      {secret.c_str(), nullptr},
      {"../../secret.jpg", nullptr},
      {"../other.jpg", nullptr},
      {"maps/../../other.jpg", nullptr},
      {"leak.jpg", nullptr},  // a link that leads out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::ofstream(folder / "house.mtl") << "newmtl m\nKd 1 1 1\nmap_Kd " << c.written << "\n";
    std::ofstream(folder / "house.obj") << "mtllib house.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                           "usemtl m\nf 1/1 2/2 3/3\n";
    JM3DScene s;
    ASSERT_EQ(ImportOBJFile(s, (folder / "house.obj").c_str(), nullptr, nullptr), kJM3DImportOK);
    ASSERT_EQ(s.ObjectCount(), 1);
    const auto& textures = s.Object(0)->m_textures;
    if (!c.found) {
      EXPECT_TRUE(textures.empty()) << textures[0]->path;
      continue;
    }
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(std::filesystem::path(textures[0]->path).lexically_normal(), folder / c.found);
  }
}
