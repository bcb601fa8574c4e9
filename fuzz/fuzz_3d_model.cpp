// The model readers: the first byte picks the kind (DXF, LightWave object,
// Wavefront object, block text), the rest is the file. A LightWave scene is
// read as text too. What a reader brings in is projected. The last kind is a
// mesh record as the model reading process hands it back.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "JM3DFolderFiles.h"
#include "JM3DImport.h"
#include "JM3DModelStream.h"
#include "PK3DLWSImporter.h"

using namespace PKTOOL;

// The import library loses memory on some malformed files inside its own
// readers (its Wavefront reader's error paths); those leaks are its, not
// findings of this program, and would stop every run at the first one.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 6 == 5) {
    JM3DStreamMesh mesh;
    if (JM3DParseMeshRecord(data + 1, size - 1, mesh))
      for (const uint32_t index : mesh.triangles)
        if (index >= mesh.vertices.size() / 3 || (!mesh.uv.empty() && 2 * index + 1 >= mesh.uv.size())) std::abort();
    return 0;
  }
  pkfuzz::ClearScratch();
  static const char* const kExtensions[] = {".dxf", ".lwo", ".obj", ".wbk", ".lws"};
  const int kind = data[0] % 6;
  const std::string path = pkfuzz::Scratch() + "/model" + kExtensions[kind];
  pkfuzz::WriteFile(path, data + 1, size - 1);
  JM3DScene scene;
  int result = 0;
  switch (kind) {
    case 0: result = ImportDXFFile(scene, path.c_str(), nullptr, nullptr); break;
    case 1: result = ImportLWOFile(scene, path.c_str(), nullptr, nullptr); break;
    case 2: result = ImportOBJFile(scene, path.c_str(), nullptr, nullptr); break;
    case 3: result = ImportBlockTextFile(scene, path.c_str(), nullptr, nullptr); break;
    default: {
      PK3DLWSImporter reader;
      if (reader.Read(path.c_str()))
        for (const PK3DLWSItem& item : reader.m_items) {
          JM3DObject o;
          JM3DObject::ApplyMotionKey(o, item, reader.m_poseCount - 1);
          // Whatever the scene names, only files of its own folder are opened.
          const std::string file = ResolveLightWavePath(reader.m_folder, item.path);
          if (!file.empty() && !JM3DInsideFolder(file, pkfuzz::Scratch())) std::abort();
        }
      return 0;
    }
  }
  if (result == kJM3DImportOK) {
    scene.SetViewSize(64, 48, 1);
    scene.SetVertexOffset(0.1);
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// One model of each kind the readers take (the first byte names the kind).
void ThreeDModelSeeds() {
  auto model = [&](const char* name, uint8_t kind, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{kind};
    out.insert(out.end(), bytes.begin(), bytes.end());
    Seed("fuzz_3d_model", name, out);
  };
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::string data = PK_FUZZ_TEST_DATA;
  model("faces.dxf", 0, pkfuzz::ReadFile(data + "/3d/faces.dxf"));
  model("cube.obj", 2, pkfuzz::ReadFile(data + "/3d/cube.obj"));
  // A LightWave object from the import library's test models, when installed.
  const std::vector<uint8_t> lwo = pkfuzz::ReadFile("/usr/share/assimp/models/LWO/LWO2/boxuv.lwo");
  if (!lwo.empty()) model("box.lwo", 1, lwo);
  // A mesh record of one triangle with texture coordinates, as the reading process writes it.
  std::vector<uint8_t> record;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) record.push_back(uint8_t(v >> (8 * i)));
  };
  u32(3);
  record.insert(record.end(), {'t', 'r', 'i'});
  u32(3);
  for (uint32_t bits : {0u, 0u, 0u, 0x3F800000u, 0u, 0u, 0u, 0x3F800000u, 0u}) u32(bits);
  record.push_back(1);
  for (int i = 0; i < 6; ++i) u32(0);
  u32(1);
  for (uint32_t index : {0u, 1u, 2u}) u32(index);
  u32(0);
  model("mesh.record", 5, record);
  model("house.wbk", 3, text("WBK 1\nblock walls\nbox 0 0 0 2 1 3\nend\nblock roof\nv 0 1 0\nv 2 1 0\nv 1 2 0\nf 1 2 3\n"));
  model("scene.lws", 4, text("LWSC\n5\nLoadObjectLayer 1 10000000 a.lwo\nObjectMotion\nNumChannels 1\nChannel 0\n"
                             "{ Envelope\n  2\n  Key 1 0 0 0 0 0 0 0 0\n  Key 2 1 0 0 0 0 0 0 0\n  Behaviors 1 1\n}\n"
                             "LoadObjectLayer 1 10000001 b.lwo\nParentItem 10000000\n"));
}

}  // namespace

PK_FUZZ_SEEDS(ThreeDModelSeeds)
