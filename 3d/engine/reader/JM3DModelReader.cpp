// pk_model_reader KIND FILE: reads one model file (KIND dxf, lwo or obj) with
// the Open Asset Import Library and writes its meshes, flattened and placed by
// their nodes, to standard output in the stream JM3DModelStream.h describes.
// The program runs it for every DXF, LightWave and Wavefront file it reads, so
// that whatever the library does with a file it cannot take (an assertion
// that aborts, a crash, memory without end) ends this process, not the
// program.
#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "JM3DImportResults.h"
#include "JM3DModelStream.h"

using namespace PKTOOL;

namespace {

enum class Kind { DXF, LWO, OBJ };

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Records are built whole in memory and written at once.
class Record {
public:
  explicit Record(uint8_t kind) : m_bytes{kind, 0, 0, 0, 0} {}
  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
  }
  void F32(float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void Text(const char* text, size_t n) {
    if (n > kJM3DMaxNameBytes) n = kJM3DMaxNameBytes;
    U32(static_cast<uint32_t>(n));
    m_bytes.insert(m_bytes.end(), text, text + n);
  }
  // False when standard output no longer takes it (the program went away).
  bool Send() {
    const size_t body = m_bytes.size() - kJM3DRecordHeader;
    for (int i = 0; i < 4; ++i) m_bytes[size_t(1 + i)] = uint8_t(body >> (8 * i));
    for (size_t done = 0; done < m_bytes.size();) {
      const ssize_t n = write(STDOUT_FILENO, m_bytes.data() + done, m_bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

private:
  std::vector<uint8_t> m_bytes;
};

[[noreturn]] void End(int result) {
  Record end(kJM3DRecordEnd);
  end.U32(static_cast<uint32_t>(result));
  _exit(end.Send() ? 0 : 3);
}

// The library's reading, as positions 0..80.
class ReadProgress : public Assimp::ProgressHandler {
public:
  bool Update(float fraction) override {
    if (fraction < 0.0f) return true;
    const int position = static_cast<int>((fraction > 1.0f ? 1.0f : fraction) * 80.0f);
    if (position <= m_last) return true;
    m_last = position;
    Record p(kJM3DRecordProgress);
    p.U8(static_cast<uint8_t>(position));
    return p.Send();
  }

private:
  int m_last = -1;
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

// One mesh placed by its node: its triangles whose corners are all vertices
// of the mesh (points and lines are left out).
bool SendMesh(const aiScene& in, const aiMesh& mesh, const aiMatrix4x4& place, const char* name) {
  Record r(kJM3DRecordMesh);
  r.Text(name, std::strlen(name));
  r.U32(mesh.mNumVertices);
  for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
    const aiVector3D v = place * mesh.mVertices[i];
    r.F32(v.x), r.F32(v.y), r.F32(v.z);
  }
  const aiVector3D* uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0] : nullptr;
  r.U8(uv ? 1 : 0);
  if (uv)
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) r.F32(uv[i].x), r.F32(uv[i].y);
  std::vector<uint32_t> triangles;
  for (unsigned i = 0; i < mesh.mNumFaces; ++i) {
    const aiFace& face = mesh.mFaces[i];
    if (face.mNumIndices != 3) continue;
    bool valid = true;
    for (int k = 0; k < 3; ++k) valid = valid && face.mIndices[k] < mesh.mNumVertices;
    if (valid) triangles.insert(triangles.end(), face.mIndices, face.mIndices + 3);
  }
  r.U32(static_cast<uint32_t>(triangles.size() / 3));
  for (uint32_t index : triangles) r.U32(index);
  aiString texture;
  if (mesh.mMaterialIndex < in.mNumMaterials && in.mMaterials[mesh.mMaterialIndex] != nullptr &&
      in.mMaterials[mesh.mMaterialIndex]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
    r.Text(texture.C_Str(), texture.length);
  else
    r.Text("", 0);
  return r.Send();
}

// At most half of the machine's memory: what a file makes the library take
// beyond that ends this process with a failure of its own.
void LimitMemory() {
  if (kSanitized) return;  // the sanitizer's shadow takes address space beyond any limit
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return;
  const rlim_t half = static_cast<rlim_t>(pages) * static_cast<rlim_t>(page) / 2;
  const rlim_t least = rlim_t(1) << 30;
  struct rlimit limit{half > least ? half : least, half > least ? half : least};
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace

int main(int count, char** argv) {
  signal(SIGPIPE, SIG_IGN);  // a program gone away is seen as a failed write
  if (count != 3) return 2;
  const std::string kindName = argv[1], path = argv[2];
  const Kind kind = kindName == "dxf" ? Kind::DXF : kindName == "lwo" ? Kind::LWO : Kind::OBJ;
  if (kindName != "dxf" && kindName != "lwo" && kindName != "obj") return 2;
  LimitMemory();
  const int unread = kind == Kind::DXF ? kJM3DImportNoSurfaces : kind == Kind::LWO ? kJM3DImportBadFormat
                                                                                    : kJM3DImportNoLayers;
  try {
    Assimp::Importer importer;
    importer.SetProgressHandler(new ReadProgress);  // the importer deletes it
    // v = 0 is the top row of a texture here.
    const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_FlipUVs |
                           aiProcess_SortByPType;
    // The reader of the kind, whatever the name says: the bytes go in with the
    // kind as hint. A Wavefront file named ".obj" is read from its folder so
    // that its material file is found.
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const aiScene* in = nullptr;
    if (kind == Kind::OBJ && ext == ".obj") {
      in = importer.ReadFile(path, flags);
    } else {
      std::ifstream file(path, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
      if (bytes.empty() || (!file.good() && !file.eof())) End(unread);
      in = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, kindName.c_str());
    }
    if (in == nullptr || in->mRootNode == nullptr) End(unread);
    std::vector<const aiNode*> nodes;
    CollectNodes(in->mRootNode, nodes, 0);
    size_t sent = 0;
    for (const aiNode* n : nodes) {
      const aiMatrix4x4 place = Global(n);
      for (unsigned i = 0; i < n->mNumMeshes; ++i) {
        const unsigned m = n->mMeshes[i];
        if (m >= in->mNumMeshes || in->mMeshes[m] == nullptr || sent >= kJM3DMaxMeshes) continue;
        const aiMesh& mesh = *in->mMeshes[m];
        const char* name = n->mName.length > 0 ? n->mName.C_Str() : mesh.mName.C_Str();
        if (!SendMesh(*in, mesh, place, name)) _exit(3);
        ++sent;
      }
    }
    End(kJM3DImportOK);
  } catch (const std::bad_alloc&) {
    End(kJM3DImportNoMemory);
  } catch (...) {
    End(unread == kJM3DImportNoSurfaces ? kJM3DImportNoLayers : unread);
  }
}
