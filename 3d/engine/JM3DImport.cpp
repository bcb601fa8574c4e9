// The DXF, LightWave object and Wavefront object readers. The Open Asset
// Import Library reads the file in the model reading process beside the
// program (pk_model_reader), which hands back the meshes flattened: every mesh
// of every node becomes one object whose vertices carry the node's whole
// transform, so the objects start with identity matrices. What comes back is
// read as outside bytes (JM3DModelStream.h); a process that ends before it
// gave the model whole, however it ends, is a failure of this file only.
#include "JM3DImport.h"
#include "JM3DFolderFiles.h"
#include "JM3DKernelPath.h"
#include "JM3DModelStream.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/resources.h"

extern char** environ;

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

// The JPEG image of the mesh's diffuse texture. The name comes from the
// model's file, so it is looked for only inside the model's folder: as
// written when that is a relative path that stays below the folder, else by
// its last component there (an absolute name of the machine the model was
// made on, or one climbing out with ".."). A link that leads out of the
// folder is not followed.
std::unique_ptr<JM3DTexture> LoadTexture(const std::string& written, const std::filesystem::path& folder) {
  if (written.empty()) return nullptr;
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
std::unique_ptr<JM3DObject> MakeObject(const JM3DStreamMesh& mesh, std::unique_ptr<JM3DTexture> texture) {
  auto o = std::make_unique<JM3DObject>();
  o->SetName(mesh.name.c_str());
  const bool hasUV = !mesh.uv.empty();
  const bool textured = texture != nullptr && hasUV;
  if (textured) o->m_textures.push_back(std::move(texture));
  const size_t vertices = mesh.vertices.size() / 3;
  o->m_vertices.reserve(vertices);
  for (size_t i = 0; i < vertices; ++i) o->AddVertex({mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]});
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    JM3DFace f;
    f.texture = textured ? 0 : -1;
    for (int k = 0; k < 3; ++k) {
      const uint32_t index = mesh.triangles[t + size_t(k)];
      f.vertex[k] = static_cast<int32_t>(index);
      if (hasUV) {
        f.uv[k][0] = mesh.uv[2 * index];
        f.uv[k][1] = mesh.uv[2 * index + 1];
      }
    }
    o->AddFace(f);
  }
  if (o->m_faces.empty()) return nullptr;
  o->ComputeNormals();
  o->ComputeBounds();
  return o;
}

// The model reading process: beside the program, and only when no other user
// can change it (it reads the user's files as the user).
std::string ReaderProgram() {
  char self[4096];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  if (n == 0 || n >= sizeof self) return "";
  std::string folder = pkAnsiToUtf8(std::string(self, n));
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return "";
  folder.resize(slash);
  const std::string program = folder + "/pk_model_reader";
  return pkIsModuleFileTrusted(program.c_str(), folder.c_str(), nullptr, 0) ? program : "";
}

// The reading process of one file and its end of the pipe.
class ReaderProcess {
public:
  ReaderProcess(const std::string& program, const char* kind, const std::string& file) {
    int pipeEnds[2];
    if (program.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(kind), const_cast<char*>(file.c_str()),
                    nullptr};
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (m_pid > 0) m_fd = pipeEnds[0];
    else close(pipeEnds[0]);
  }
  ~ReaderProcess() {
    if (m_fd >= 0) close(m_fd);
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      Wait();
    }
  }
  bool Started() const { return m_fd >= 0; }
  // Exactly size bytes; false at the end of the stream or on an error.
  bool Read(uint8_t* out, size_t size) {
    for (size_t done = 0; done < size;) {
      const ssize_t got = read(m_fd, out + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<size_t>(got);
    }
    return true;
  }
  // Waits for the process; true when it ended by itself with success.
  bool Wait() {
    if (m_pid <= 0) return false;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

private:
  pid_t m_pid = -1;
  int m_fd = -1;
};

// The meshes the process hands back, and its result: kJM3DImportReaderStopped
// when it ended before its end record or broke the stream's rules.
int ReadMeshes(ReaderProcess& reader, Progress& progress, std::vector<JM3DStreamMesh>& meshes) {
  uint64_t total = 0;
  for (;;) {
    uint8_t header[kJM3DRecordHeader];
    if (!reader.Read(header, sizeof header)) return kJM3DImportReaderStopped;
    const uint32_t length = uint32_t(header[1]) | uint32_t(header[2]) << 8 | uint32_t(header[3]) << 16 |
                            uint32_t(header[4]) << 24;
    total += length;
    if (length > kJM3DMaxRecordBytes || total > 2ull * kJM3DMaxRecordBytes) return kJM3DImportReaderStopped;
    std::vector<uint8_t> body(length);
    if (length && !reader.Read(body.data(), length)) return kJM3DImportReaderStopped;
    switch (header[0]) {
      case kJM3DRecordProgress:
        if (length != 1 || body[0] > 80) return kJM3DImportReaderStopped;
        if (!progress.Step(body[0])) return kJM3DImportInterrupted;
        break;
      case kJM3DRecordMesh:
        if (meshes.size() >= kJM3DMaxMeshes) return kJM3DImportReaderStopped;
        meshes.emplace_back();
        if (!JM3DParseMeshRecord(body.data(), body.size(), meshes.back())) return kJM3DImportReaderStopped;
        break;
      case kJM3DRecordEnd: {
        if (length != 4) return kJM3DImportReaderStopped;
        const int32_t result = int32_t(uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 |
                                       uint32_t(body[3]) << 24);
        uint8_t more = 0;
        if (reader.Read(&more, 1) || !reader.Wait()) return kJM3DImportReaderStopped;
        switch (result) {
          case kJM3DImportOK: case kJM3DImportBadFormat: case kJM3DImportNoMemory: case kJM3DImportNoLayers:
          case kJM3DImportNoSurfaces:
            return result;
          default:
            return kJM3DImportReaderStopped;
        }
      }
      default:
        return kJM3DImportReaderStopped;
    }
  }
}

int Read(JM3DScene& scene, const char* path, Kind kind, JM3DProgressProc proc, void* context) {
  std::error_code ec;
  if (path == nullptr || !std::filesystem::is_regular_file(JM3DKernelPath(path), ec)) return kJM3DImportNotFound;
  Progress progress(proc, context);
  if (!progress.Step(0)) return kJM3DImportInterrupted;
  const int first = scene.ObjectCount();
  const int filesBefore = scene.FileCount();
  const std::string kernelPath = JM3DKernelPath(path);
  {
    // What the file's first bytes refuse is refused here, before any process.
    std::ifstream file(kernelPath, std::ios::binary);
    char head[12] = {};
    file.read(head, sizeof head);
    const std::streamsize got = file.gcount();
    if (!file.good() && !file.eof()) return kJM3DImportNoLayers;
    if (kind == Kind::LWO && (got < 12 || std::memcmp(head, "FORM", 4) != 0 ||
                              (std::memcmp(head + 8, "LWO2", 4) != 0 && std::memcmp(head + 8, "LWOB", 4) != 0 &&
                               std::memcmp(head + 8, "LWLO", 4) != 0)))
      return kJM3DImportBadFormat;
    if (got == 0) return kind == Kind::DXF ? kJM3DImportNoSurfaces : kJM3DImportNoLayers;
  }
  try {
    std::vector<JM3DStreamMesh> meshes;
    {
      ReaderProcess reader(ReaderProgram(), kind == Kind::DXF ? "dxf" : kind == Kind::LWO ? "lwo" : "obj", kernelPath);
      if (!reader.Started()) return kJM3DImportReaderStopped;
      const int read = ReadMeshes(reader, progress, meshes);
      if (read != kJM3DImportOK) return read;
    }
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) absolute = path;
    const std::filesystem::path folder = std::filesystem::path(absolute).parent_path();
    int part = 0;
    for (size_t done = 0; done < meshes.size(); ++done) {
      const JM3DStreamMesh& mesh = meshes[done];
      auto o = MakeObject(mesh, LoadTexture(mesh.texture, folder));
      if (o != nullptr) {
        o->m_partId = part++;
        o->m_fileIndex = scene.AddFileName(absolute.c_str());
        scene.AppendObject(std::move(o));
      }
      if (!progress.Step(80 + static_cast<int>(20 * (done + 1) / meshes.size()))) throw 0;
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
