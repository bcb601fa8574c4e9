// The DXF, LightWave object and Wavefront object readers, over the Open Asset
// Import Library. Its scene is flattened: every mesh of every node becomes
// one object whose vertices carry the node's whole transform, so the objects
// start with identity matrices.
#include "JM3DImport.h"
#include "JM3DFolderFiles.h"
#include "JM3DKernelPath.h"

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace PKTOOL {

namespace {

enum class Kind { DXF, LWO, OBJ };

// Reports positions 0..100 once each and remembers an interruption.
class Progress {
public:
  Progress(JM3DProgressProc proc, void* context) : m_proc(proc), m_context(context) {}
  bool Step(int position) {
    if (m_interrupted) return false;
    if (m_proc == nullptr || position <= m_last) return true;
    m_last = position;
    if (m_proc(position, m_context) == 0) m_interrupted = true;
    return !m_interrupted;
  }
  bool Interrupted() const { return m_interrupted; }

private:
  JM3DProgressProc m_proc;
  void* m_context;
  int m_last = -1;
  bool m_interrupted = false;
};

// The library's reading takes positions 0..80.
class ReadProgress : public Assimp::ProgressHandler {
public:
  explicit ReadProgress(Progress& p) : m_p(p) {}
  bool Update(float fraction) override {
    if (fraction < 0.0f) return !m_p.Interrupted();
    const float f = fraction > 1.0f ? 1.0f : fraction;
    return m_p.Step(static_cast<int>(f * 80.0f));
  }

private:
  Progress& m_p;
};

aiMatrix4x4 Global(const aiNode* node) {
  aiMatrix4x4 m = node->mTransformation;
  for (const aiNode* p = node->mParent; p != nullptr; p = p->mParent) m = p->mTransformation * m;
  return m;
}

void CollectNodes(const aiNode* node, std::vector<const aiNode*>& out, int depth) {
  if (node == nullptr || depth > 1000) return;
  out.push_back(node);
  for (unsigned i = 0; i < node->mNumChildren; ++i) CollectNodes(node->mChildren[i], out, depth + 1);
}

// The JPEG image of the mesh's diffuse texture. The name comes from the
// model's file, so it is looked for only inside the model's folder: as
// written when that is a relative path that stays below the folder, else by
// its last component there (an absolute name of the machine the model was
// made on, or one climbing out with ".."). A link that leads out of the
// folder is not followed.
std::unique_ptr<JM3DTexture> LoadTexture(const aiScene& in, const aiMesh& mesh, const std::filesystem::path& folder) {
  if (mesh.mMaterialIndex >= in.mNumMaterials || in.mMaterials[mesh.mMaterialIndex] == nullptr) return nullptr;
  aiString name;
  if (in.mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS) return nullptr;
  const std::string written = name.C_Str();
  std::string ext = std::filesystem::path(written).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".jpg" && ext != ".jpeg") return nullptr;
  const std::vector<std::filesystem::path> tries = JM3DPlacesInFolder(folder, written, nullptr);
  const std::filesystem::path kernelFolder(JM3DKernelPath(folder.string()));
  std::error_code ec;
  for (const std::filesystem::path& p : tries) {
    const std::filesystem::path kernel(JM3DKernelPath(p.string()));
    if (!std::filesystem::is_regular_file(kernel, ec) || !JM3DInsideFolder(kernel, kernelFolder)) continue;
    auto t = std::make_unique<JM3DTexture>();
    if (t->LoadJpeg(p.string().c_str())) return t;
  }
  return nullptr;
}

// One object from one mesh placed by its node; null when it has no triangles.
std::unique_ptr<JM3DObject> MakeObject(const aiMesh& mesh, const aiMatrix4x4& place, const char* name,
                                       std::unique_ptr<JM3DTexture> texture) {
  auto o = std::make_unique<JM3DObject>();
  o->SetName(name);
  const bool textured = texture != nullptr && mesh.HasTextureCoords(0);
  if (textured) o->m_textures.push_back(std::move(texture));
  o->m_vertices.reserve(mesh.mNumVertices);
  for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
    const aiVector3D v = place * mesh.mVertices[i];
    o->AddVertex({v.x, v.y, v.z});
  }
  const aiVector3D* uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0] : nullptr;
  for (unsigned i = 0; i < mesh.mNumFaces; ++i) {
    const aiFace& face = mesh.mFaces[i];
    if (face.mNumIndices != 3) continue;  // points and lines
    JM3DFace f;
    f.texture = textured ? 0 : -1;
    bool valid = true;
    for (int k = 0; k < 3; ++k) {
      const unsigned index = face.mIndices[k];
      if (index >= mesh.mNumVertices) valid = false;
      f.vertex[k] = static_cast<int32_t>(index);
      if (valid && uv != nullptr) {
        f.uv[k][0] = uv[index].x;
        f.uv[k][1] = uv[index].y;
      }
    }
    if (valid) o->AddFace(f);
  }
  if (o->m_faces.empty()) return nullptr;
  o->ComputeNormals();
  o->ComputeBounds();
  return o;
}

int Read(JM3DScene& scene, const char* path, Kind kind, JM3DProgressProc proc, void* context) {
  std::error_code ec;
  if (path == nullptr || !std::filesystem::is_regular_file(JM3DKernelPath(path), ec)) return kJM3DImportNotFound;
  Progress progress(proc, context);
  if (!progress.Step(0)) return kJM3DImportInterrupted;
  const int first = scene.ObjectCount();
  const int filesBefore = scene.FileCount();
  try {
    Assimp::Importer importer;
    importer.SetProgressHandler(new ReadProgress(progress));  // the importer deletes it
    // v = 0 is the top row of a texture here.
    const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_FlipUVs |
                           aiProcess_SortByPType;
    // The reader of the kind, whatever the name says: the bytes go in with the
    // kind as hint. A Wavefront file named ".obj" is read from its folder so
    // that its material file is found.
    const char* hint = kind == Kind::DXF ? "dxf" : kind == Kind::LWO ? "lwo" : "obj";
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const aiScene* in = nullptr;
    if (kind == Kind::OBJ && ext == ".obj") {
      in = importer.ReadFile(JM3DKernelPath(path), flags);
    } else {
      std::ifstream file(JM3DKernelPath(path), std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (!file.good() && !file.eof()) return kJM3DImportNoLayers;
      if (kind == Kind::LWO && (bytes.size() < 12 || std::memcmp(bytes.data(), "FORM", 4) != 0 ||
                                (std::memcmp(bytes.data() + 8, "LWO2", 4) != 0 &&
                                 std::memcmp(bytes.data() + 8, "LWOB", 4) != 0 &&
                                 std::memcmp(bytes.data() + 8, "LWLO", 4) != 0)))
        return kJM3DImportBadFormat;
      if (bytes.empty()) return kind == Kind::DXF ? kJM3DImportNoSurfaces : kJM3DImportNoLayers;
      in = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, hint);
    }
    if (progress.Interrupted()) return kJM3DImportInterrupted;
    if (in == nullptr || in->mRootNode == nullptr) {
      switch (kind) {
        case Kind::DXF: return kJM3DImportNoSurfaces;  // assimp refuses drawings without faces
        case Kind::LWO: return kJM3DImportBadFormat;
        case Kind::OBJ: return kJM3DImportNoLayers;
      }
    }
    std::vector<const aiNode*> nodes;
    CollectNodes(in->mRootNode, nodes, 0);
    size_t meshCount = 0;
    for (const aiNode* n : nodes) meshCount += n->mNumMeshes;
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) absolute = path;
    size_t done = 0;
    int part = 0;
    for (const aiNode* n : nodes) {
      const aiMatrix4x4 place = Global(n);
      for (unsigned i = 0; i < n->mNumMeshes; ++i, ++done) {
        const unsigned m = n->mMeshes[i];
        if (m >= in->mNumMeshes || in->mMeshes[m] == nullptr) continue;
        const aiMesh& mesh = *in->mMeshes[m];
        const char* name = n->mName.length > 0 ? n->mName.C_Str() : mesh.mName.C_Str();
        auto o = MakeObject(mesh, place, name, LoadTexture(*in, mesh, std::filesystem::path(absolute).parent_path()));
        if (o != nullptr) {
          o->m_partId = part++;
          o->m_fileIndex = scene.AddFileName(absolute.c_str());
          scene.AppendObject(std::move(o));
        }
        if (!progress.Step(80 + static_cast<int>(20 * (done + 1) / meshCount))) throw 0;
      }
    }
    if (scene.ObjectCount() == first) {
      switch (kind) {
        case Kind::DXF: return kJM3DImportNoSurfaces;
        case Kind::LWO: return kJM3DImportNoLayers;
        case Kind::OBJ: return kJM3DImportNoLayers;
      }
    }
    if (kind == Kind::LWO) scene.m_addedObjectCount = scene.ObjectCount() - first;
    for (int i = first; i < scene.ObjectCount(); ++i) scene.Object(i)->UpdateWorldMatrices();
    progress.Step(100);
    scene.m_objectsChanged = 1;
    scene.m_drawingChanged = 1;
    return kJM3DImportOK;
  } catch (...) {
    // A failed read leaves the scene as it was.
    while (scene.ObjectCount() > first) scene.RemoveObject(scene.ObjectCount() - 1);
    if (scene.FileCount() > filesBefore) scene.m_files.resize(filesBefore);
    if (progress.Interrupted()) return kJM3DImportInterrupted;
    try {
      throw;
    } catch (const std::bad_alloc&) {
      return kJM3DImportNoMemory;
    } catch (...) {
      return kind == Kind::LWO ? kJM3DImportBadFormat : kJM3DImportNoLayers;
    }
  }
}

}  // namespace

int ImportDXFFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context) {
  return Read(scene, path, Kind::DXF, progress, context);
}

int ImportLWOFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context) {
  return Read(scene, path, Kind::LWO, progress, context);
}

int ImportOBJFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context) {
  return Read(scene, path, Kind::OBJ, progress, context);
}

}  // namespace PKTOOL
