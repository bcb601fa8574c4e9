/*
 * Turns a 3D scene, its render settings and its objects into a tagged byte stream and back, in a
 * full form that carries meshes and textures and a lighter form that names the model files
 * instead. Writer appends records of tag, length and payload to a growing buffer, nested where a
 * section holds records of its own, and copies the result into a global memory block that the
 * caller then owns. Span walks the records back, and a read past the end or a refused value throws
 * through Damaged. Records take effect in stored order, so counts, vertices and textures must
 * precede the data that depends on them. The layer reader gathers into a scene of its own and
 * merges last; the settings readers fill the caller's scene directly and hand the objects back as
 * items.
 */
#include "JM3DStream.h"
#include "JM3DKernelPath.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unordered_map>

#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/kernel.h"

namespace PKTOOL {

namespace {

// Top-level and section tags.
enum : uint32_t {
  // Next stops at tag 0 whatever length follows it, so no record at any nesting level may use 0 as
  // its tag.
  kEnd = 0,
  kSettings = 1,
  kSceneSection = 2,
  kObject = 3,
};

// Settings section tags.
enum : uint32_t {
  // These numbers are stored in the stream, so changing one makes existing files read differently.
  // They may repeat the top-level values, because a section's payload is read by a function of its
  // own.
  kSetOutputMode = 1, kSetOutlineWidth = 2, kSetEdgeThreshold = 3, kSetOuterEmphasis = 4,
  kSetLightAngles = 5, kSetToneStopCount = 6, kSetToneLines = 7, kSetToneLevels = 8,
  kSetToneDensities = 9, kSetShowGrid = 12, kSetWireframe = 13, kSetResolutionIndex = 14,
  kSetTextureOutput = 15, kSetGridOutput = 16, kSetGridResolution = 17, kSetDepthCurveSet = 18,
  kSetDepthForOuter = 19, kSetDepthPointCount = 20, kSetDepthPointCapacity = 21,
  kSetDepthPoints = 22, kSetUseDepthCurve = 23, kSetSmoothing = 24, kSetSmoothingLevel = 25,
};

// Scene section tags.
enum : uint32_t {
  kSceneObjectCount = 1, kSceneAngles = 257, kSceneViewAngle = 258, kSceneDistance = 259,
  kSceneViewPoint = 260, kSceneViewOffset = 261, kSceneFile = 262, kSceneCameraPosition = 263,
  kSceneLookAt = 264,
};

// Object record tags. 257..1537 are those of the settings files; 513..521
// hold the mesh and what else a layer needs to redraw without the model file.
enum : uint32_t {
  // kObjBaseRow0 stands for four tags, 276 to 279, one for each matrix row, so 277 to 279 are
  // taken too. kObjOlderFileIndex is accepted on reading but not written here.
  kObjName = 257, kObjDisplayName = 258, kObjPath = 259, kObjOlderFileIndex = 260,
  kObjScale = 273, kObjRotation = 274, kObjPosition = 275, kObjBaseRow0 = 276,
  kObjSavedIndex = 289, kObjParentIndex = 290, kObjFileIndex = 291, kObjPartId = 292,
  kObjBackFaceStart = 293, kObjCurrentKey = 1281, kObjKeys = 1282, kObjHidden = 1537,
  kObjVertices = 513, kObjFaces = 514, kObjLocal = 515, kObjTransform = 516, kObjInitial = 517,
  kObjFlags = 518, kObjTexture = 519, kObjMirror = 520, kObjBaseScale = 521,
};

// One key is a 4-byte frame and three vectors of three 8-byte doubles: 4 + 3 * 24 = 76. It must
// follow the layout WriteObjectRecord writes, since ReadKeys checks the key count with it.
constexpr uint32_t kStoredKeyBytes = 76;
// Three vertex indices, the texture index and the flags take 5 * 4 = 20 bytes, and three pairs of
// texture coordinates take 6 * 8 = 48, together 68.
constexpr uint32_t kStoredFaceBytes = 68;
// The readers of tone levels and densities fill this many slots, so both arrays in the settings
// need at least 16 entries.
constexpr int kMaxToneStops = 16;
constexpr int kMaxDepthPoints = 32;

// Does not return, so code after a failed check can count on the value being good.
[[noreturn]] void Damaged() { kxThrowError(KXERR_FILE_FORMAT); }

// --- writing ---

class Writer {
public:
  // The 8-byte header that OpenStream expects: four magic bytes, then the version. It comes first
  // because the constructor runs before a record can be begun.
  Writer() {
    Bytes("JM3D", 4);
    I32(kJM3DStreamVersion);
  }
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_buf.insert(m_buf.end(), b, b + n);
  }
  // Writes the low byte first whatever the machine's own byte order: 0x1234 becomes 34 12 00 00.
  void U32(uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Bytes(b, 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  // The bit pattern is copied, so the value comes back exactly. The low half goes first, and
  // Span::F64 joins the halves in that order.
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    U32(static_cast<uint32_t>(u));
    U32(static_cast<uint32_t>(u >> 32));
  }
  void Vec(const JM3DVector& v) { F64(v.x); F64(v.y); F64(v.z); }
  // The length is not known yet, so a zero holds its place until End fills it in. Its position is
  // remembered as an index because the buffer can move when it grows.
  void Begin(uint32_t tag) {
    U32(tag);
    m_open.push_back(m_buf.size());
    U32(0);
  }
  // Closes the record begun last. The length counts the payload alone: with the length field at 12
  // and the buffer grown to 20, it is 20 - 12 - 4 = 4, one 32-bit value. A call without an open
  // record would read an empty stack.
  void End() {
    const size_t at = m_open.back();
    m_open.pop_back();
    const uint32_t len = static_cast<uint32_t>(m_buf.size() - at - 4);
    for (int i = 0; i < 4; ++i) m_buf[at + i] = static_cast<uint8_t>(len >> (8 * i));
  }
  void RecI32(uint32_t tag, int32_t v) { Begin(tag); I32(v); End(); }
  // Stores any non-zero value as 1 in a one-byte payload. The reading side must use Byte for such
  // a tag, as I32 would need four bytes and throw.
  void RecByte(uint32_t tag, int32_t v) { Begin(tag); uint8_t b = v ? 1 : 0; Bytes(&b, 1); End(); }
  void RecF64(uint32_t tag, double v) { Begin(tag); F64(v); End(); }
  void RecVec(uint32_t tag, const JM3DVector& v) { Begin(tag); Vec(v); End(); }
  // Writes at most capacity - 1 characters and then a NUL, so a field without a terminator is cut
  // rather than overrun. Text then accepts the result into a buffer of the same size.
  void RecText(uint32_t tag, const char* text, size_t capacity) {
    Begin(tag);
    Bytes(text, strnlen(text, capacity - 1));
    uint8_t nul = 0;
    Bytes(&nul, 1);
    End();
  }
  // Next wants 8 bytes before it looks at a tag, so the end record has a length too.
  void Terminate() { U32(kEnd); U32(0); }

  // A new zero-filled movable shared block holding the stream.
  HGLOBAL ToBlock(uint32_t& size) const {
    // Size stays 0 on each path that returns null. The caller needs the size handed back here,
    // since the block itself may be larger than requested.
    size = 0;
    if (m_buf.size() > UINT32_MAX) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, m_buf.size());
    if (h == nullptr) return nullptr;
    void* p = GlobalLock(h);
    if (p == nullptr) {
      GlobalFree(h);
      return nullptr;
    }
    std::memcpy(p, m_buf.data(), m_buf.size());
    GlobalUnlock(h);
    size = static_cast<uint32_t>(m_buf.size());
    return h;
  }

private:
  std::vector<uint8_t> m_buf;
  // Positions of the length fields of records still open, innermost last, which is what lets
  // records nest.
  std::vector<size_t> m_open;
};

// The order matters: ReadSettings takes the number of tone levels and densities from the stop
// count it has already read, so that count must be written first.
void WriteSettings(Writer& w, const tagRENDERSETTINGS& s) {
  w.Begin(kSettings);
  w.RecI32(kSetOutputMode, s.outputMode);
  w.RecI32(kSetResolutionIndex, s.resolutionIndex);
  w.RecI32(kSetOutlineWidth, s.outlineWidth);
  w.RecI32(kSetEdgeThreshold, s.edgeThreshold);
  w.RecI32(kSetOuterEmphasis, s.outerLineEmphasis);
  w.RecByte(kSetUseDepthCurve, s.useDepthCurve);
  w.RecByte(kSetDepthCurveSet, s.depthCurveSet);
  w.RecByte(kSetDepthForOuter, s.depthForOuterLines);
  w.RecI32(kSetDepthPointCount, s.depthPointCount);
  w.RecI32(kSetDepthPointCapacity, kMaxDepthPoints);
  // The whole point array is written whatever depthPointCount says, and the reader expects the
  // whole array back.
  w.Begin(kSetDepthPoints);
  for (const auto& p : s.depthPoints) { w.F32(p[0]); w.F32(p[1]); }
  w.End();
  w.RecByte(kSetTextureOutput, s.textureOutput);
  w.RecByte(kSetGridOutput, s.gridOutput);
  w.RecI32(kSetGridResolution, s.gridResolutionIndex);
  w.Begin(kSetLightAngles);
  for (double a : s.lightAngles) w.F64(a);
  w.End();
  // One clamped count serves the count record and both arrays, so they agree: a count of 20 writes
  // 16 and sixteen values, and -1 writes 0 and two empty records.
  const int stops = std::clamp(s.toneStopCount, 0, kMaxToneStops);
  w.RecI32(kSetToneStopCount, stops);
  w.RecF64(kSetToneLines, s.toneLines);
  w.Begin(kSetToneLevels);
  for (int i = 0; i < stops; ++i) w.I32(s.toneStopLevels[i]);
  w.End();
  w.Begin(kSetToneDensities);
  for (int i = 0; i < stops; ++i) w.I32(s.toneStopDensities[i]);
  w.End();
  w.RecI32(kSetShowGrid, s.showGrid);
  w.RecI32(kSetWireframe, s.wireframe);
  w.RecI32(kSetSmoothing, s.smoothing);
  w.RecI32(kSetSmoothingLevel, s.smoothingLevel);
  w.End();
}

void WriteCamera(Writer& w, const JM3DScene& scene, bool withFiles) {
  w.Begin(kSceneSection);
  w.RecI32(kSceneObjectCount, scene.ObjectCount());
  w.RecVec(kSceneAngles, scene.m_cameraAngles);
  w.RecF64(kSceneViewAngle, scene.m_viewAngle);
  w.RecF64(kSceneDistance, scene.m_distanceCoefficient);
  w.RecVec(kSceneViewPoint, scene.m_viewPoint);
  w.RecVec(kSceneCameraPosition, scene.m_cameraPosition);
  w.RecVec(kSceneLookAt, scene.m_lookAt);
  w.Begin(kSceneViewOffset);
  w.F64(scene.m_viewOffsetX);
  w.F64(scene.m_viewOffsetY);
  w.End();
  if (withFiles)
    for (int i = 0; i < scene.FileCount(); ++i) {
      const JM3DFileEntry* e = scene.File(i);
      w.Begin(kSceneFile);
      // The payload is the text, a NUL and a 4-byte use count. The count has no tag of its own, so
      // ReadCamera finds it as the last four bytes.
      const size_t n = strnlen(e->absolutePath, sizeof(e->absolutePath) - 1);
      w.Bytes(e->absolutePath, n);
      uint8_t nul = 0;
      w.Bytes(&nul, 1);
      w.I32(e->useCount);
      w.End();
    }
  w.End();
}

void WriteMatrix(Writer& w, const JM3DMatrix& m) {
  for (const auto& row : m.m)
    for (double v : row) w.F64(v);
}

// The settings part of an object record; with full, also the mesh and the rest.
void WriteObjectRecord(Writer& w, const JM3DScene* scene, const JM3DObject& o, int savedIndex,
                       int parentIndex, bool full) {
  w.Begin(kObject);
  w.RecText(kObjName, o.m_name, sizeof(o.m_name));
  w.RecText(kObjDisplayName, o.m_secondName, sizeof(o.m_secondName));
  // A single object is written without a scene. It then has no file table to look in, and its path
  // is stored empty, as it is when File gives no entry.
  const JM3DFileEntry* file = scene != nullptr ? scene->File(o.m_fileIndex) : nullptr;
  w.RecText(kObjPath, file != nullptr ? file->relativePath : "", 260);
  w.RecVec(kObjScale, o.m_scale);
  w.RecVec(kObjRotation, o.m_rotation);
  w.RecVec(kObjPosition, o.m_position);
  for (int r = 0; r < 4; ++r) {
    // The row number is part of the tag: row 2 is stored under 276 + 2 = 278.
    w.Begin(kObjBaseRow0 + r);
    for (double v : o.m_base.m[r]) w.F64(v);
    w.End();
  }
  w.RecI32(kObjSavedIndex, savedIndex);
  w.RecI32(kObjFileIndex, o.m_fileIndex);
  w.RecI32(kObjPartId, o.m_partId);
  w.RecI32(kObjParentIndex, parentIndex);
  w.RecI32(kObjBackFaceStart, o.m_backFaceStart);
  w.RecI32(kObjCurrentKey, o.m_currentFrame);
  w.Begin(kObjKeys);
  w.I32(static_cast<int32_t>(o.m_keys.size()));
  for (const JM3DKey& k : o.m_keys) {
    w.I32(k.frame);
    w.Vec(k.position);
    w.Vec(k.rotation);
    w.Vec(k.scale);
  }
  w.End();
  w.RecI32(kObjHidden, o.m_hidden);
  if (full) {
    w.Begin(kObjFlags);
    // Ten values in one record without tags between them. ReadFullObject reads them by position,
    // so both lists must keep the same order.
    for (int32_t v : {o.m_fixedMatrix, o.m_singleSided, o.m_contrast, o.m_brightness, o.m_flipVertical,
                      o.m_flipHorizontal, o.m_quarterTurn, o.m_textureShown, o.m_backFaceCulling,
                      o.m_styleIndex})
      w.I32(v);
    w.End();
    w.Begin(kObjInitial);
    w.Vec(o.m_initialScale);
    w.Vec(o.m_initialRotation);
    w.Vec(o.m_initialPosition);
    w.End();
    w.RecVec(kObjMirror, o.m_mirror);
    w.RecVec(kObjBaseScale, o.m_baseScale);
    w.Begin(kObjLocal);
    WriteMatrix(w, o.m_local);
    w.End();
    w.Begin(kObjTransform);
    WriteMatrix(w, o.m_transform);
    w.End();
    // Textures and vertices go before the faces, because the reader checks a face's indices
    // against what it has read so far.
    for (const auto& t : o.m_textures) {
      w.Begin(kObjTexture);
      w.I32(t->Width());
      w.I32(t->Height());
      w.I32(t->Channels());
      w.I32(static_cast<int32_t>(t->path.size()));
      w.Bytes(t->path.data(), t->path.size());
      // The number of pixel bytes is not stored. The reader works it out from width, height and
      // channels and requires it to equal what is left of the record.
      w.Bytes(t->Pixels().data(), t->Pixels().size());
      w.End();
    }
    w.Begin(kObjVertices);
    w.I32(static_cast<int32_t>(o.m_vertices.size()));
    for (const JM3DVector& v : o.m_vertices) w.Vec(v);
    w.End();
    w.Begin(kObjFaces);
    w.I32(static_cast<int32_t>(o.m_faces.size()));
    for (const JM3DFace& f : o.m_faces) {
      for (int32_t v : f.vertex) w.I32(v);
      w.I32(f.texture);
      w.I32(f.flags);
      for (const auto& uv : f.uv) { w.F64(uv[0]); w.F64(uv[1]); }
    }
    w.End();
  }
  w.End();
}

// --- reading ---

// A span of bytes read front to back; every read checks what remains.
class Span {
public:
  // Holds a pointer and no copy, so the bytes must outlive the span and the spans Next makes from
  // it.
  Span(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
  size_t Remaining() const { return m_n - m_at; }
  const uint8_t* Here() const { return m_p + m_at; }
  // Compares with what remains instead of adding n to the position, so a huge n cannot wrap around
  // and pass.
  void Need(size_t n) const {
    if (n > Remaining()) Damaged();
  }
  void Skip(size_t n) { Need(n); m_at += n; }
  uint32_t U32() {
    Need(4);
    const uint8_t* b = Here();
    m_at += 4;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint8_t Byte() { Need(1); return m_p[m_at++]; }
  float F32() {
    const uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    // NaN and infinity count as damage, which keeps them out of the settings, matrices and
    // geometry read through here.
    if (!std::isfinite(f)) Damaged();
    return f;
  }
  double F64() {
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    const uint64_t u = lo | hi << 32;
    double d;
    std::memcpy(&d, &u, 8);
    if (!std::isfinite(d)) Damaged();
    return d;
  }
  JM3DVector Vec() {
    // Declaring the three one after another fixes the order of the reads. As arguments of an
    // ordinary function call their order would be unspecified.
    const double x = F64(), y = F64(), z = F64();
    return {x, y, z};
  }
  // A count of items of `each` bytes that must fit in what remains.
  uint32_t Count(size_t each) {
    // Checked before the caller sizes a vector, so a short stream claiming two billion items fails
    // here and not in a huge allocation. The product is taken in 64 bits so that it cannot wrap.
    const int32_t n = I32();
    if (n < 0 || static_cast<uint64_t>(n) * each > Remaining()) Damaged();
    return static_cast<uint32_t>(n);
  }
  // NUL-terminated text of the whole payload into a fixed buffer.
  template <size_t N>
  void Text(char (&out)[N]) {
    // Text that runs to the end of the payload without a NUL is accepted; text of N characters or
    // more is refused because its terminator would not fit.
    const size_t len = strnlen(reinterpret_cast<const char*>(Here()), Remaining());
    if (len >= N) Damaged();
    std::memset(out, 0, N);
    std::memcpy(out, Here(), len);
    // Uses up the whole payload, even bytes behind the NUL, so a field stored after the text must
    // be kept out of this span.
    m_at = m_n;
  }

  // The next record: false at the end record or where the stream ends early
  // (then `cut` is set). Its payload is a span of its own.
  bool Next(uint32_t& tag, Span& payload, bool& cut) {
    cut = false;
    if (Remaining() < 8) {
      // Nothing left is the normal end of a nested section, which carries no end record; 1 to 7
      // leftover bytes are the start of a broken one.
      cut = Remaining() != 0;
      return false;
    }
    tag = U32();
    const uint32_t len = U32();
    if (tag == kEnd) return false;
    if (len > Remaining()) {
      cut = true;
      m_at = m_n;
      return false;
    }
    // The payload gets its own bounds, so its reader cannot run into the next record. This span
    // moves past the full length however much of it is read, which is how unknown tags are
    // skipped.
    payload = Span(Here(), len);
    m_at += len;
    return true;
  }

private:
  const uint8_t* m_p;
  size_t m_n;
  size_t m_at = 0;
};

// Checks the magic and the version; false for another magic.
bool OpenStream(Span& s, int32_t& version) {
  // The size is tested first because the comparison and the version together need 8 bytes. The
  // version is passed back unjudged.
  if (s.Remaining() < 8 || std::memcmp(s.Here(), "JM3D", 4) != 0) return false;
  s.Skip(4);
  version = s.I32();
  return true;
}

// Tags missing from the stream leave their fields in out untouched, so the caller's starting
// values act as defaults.
void ReadSettings(Span s, tagRENDERSETTINGS& out) {
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  while (s.Next(tag, p, cut)) {
    switch (tag) {
      case kSetOutputMode: out.outputMode = p.I32(); break;
      case kSetResolutionIndex: out.resolutionIndex = p.I32(); break;
      case kSetOutlineWidth: out.outlineWidth = p.I32(); break;
      case kSetEdgeThreshold: out.edgeThreshold = p.I32(); break;
      case kSetOuterEmphasis: out.outerLineEmphasis = p.I32(); break;
      case kSetUseDepthCurve: out.useDepthCurve = p.Byte(); break;
      case kSetDepthCurveSet: out.depthCurveSet = p.Byte(); break;
      case kSetDepthForOuter: out.depthForOuterLines = p.Byte(); break;
      case kSetDepthPointCount: {
        const int32_t n = p.I32();
        // Refused here so that a stored count cannot exceed the 32 points the stream format allows
        // for.
        if (n < 0 || n > kMaxDepthPoints) Damaged();
        out.depthPointCount = n;
        break;
      }
      case kSetDepthPoints:
        for (auto& point : out.depthPoints) {
          point[0] = p.F32();
          point[1] = p.F32();
        }
        break;
      case kSetTextureOutput: out.textureOutput = p.Byte(); break;
      case kSetGridOutput: out.gridOutput = p.Byte(); break;
      case kSetGridResolution: out.gridResolutionIndex = p.I32(); break;
      case kSetLightAngles:
        for (double& a : out.lightAngles) a = p.F64();
        break;
      case kSetToneStopCount: {
        const int32_t n = p.I32();
        if (n < 0 || n > kMaxToneStops) Damaged();
        out.toneStopCount = n;
        break;
      }
      case kSetToneLines: out.toneLines = p.F64(); break;
      case kSetToneLevels:
        // All 16 slots are set so that no old values linger behind the count: with a count of 3,
        // slots 0 to 2 come from the stream and 3 to 15 become 0.
        for (int i = 0; i < kMaxToneStops; ++i)
          out.toneStopLevels[i] = i < out.toneStopCount ? p.I32() : 0;
        break;
      case kSetToneDensities:
        // As for the levels, except that slots beyond the count become 100.
        for (int i = 0; i < kMaxToneStops; ++i)
          out.toneStopDensities[i] = i < out.toneStopCount ? p.I32() : 100;
        break;
      case kSetShowGrid: out.showGrid = p.I32(); break;
      case kSetWireframe: out.wireframe = p.I32(); break;
      case kSetSmoothing: out.smoothing = p.I32(); break;
      case kSetSmoothingLevel: out.smoothingLevel = p.I32(); break;
      default: break;  // the capacity (21) and unknown tags
    }
  }
}

void ReadCamera(Span s, JM3DScene& scene) {
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  while (s.Next(tag, p, cut)) {
    switch (tag) {
      case kSceneAngles: scene.m_cameraAngles = p.Vec(); break;
      case kSceneViewAngle: {
        const double a = p.F64();
        // Both ends are excluded, so an angle of exactly 0 or 180 is refused as well.
        if (!(a > 0.0 && a < 180.0)) Damaged();
        scene.m_viewAngle = a;
        break;
      }
      case kSceneDistance: scene.m_distanceCoefficient = p.F64(); break;
      case kSceneViewPoint: scene.SetViewPoint(p.Vec()); break;
      case kSceneCameraPosition: scene.m_cameraPosition = p.Vec(); break;
      case kSceneLookAt: scene.m_lookAt = p.Vec(); break;
      case kSceneViewOffset:
        scene.m_viewOffsetX = p.F64();
        scene.m_viewOffsetY = p.F64();
        break;
      case kSceneFile: {
        // The smallest entry is an empty text's NUL plus the 4-byte use count. Without this check
        // the subtraction of 4 below could wrap around.
        if (p.Remaining() < 5) Damaged();
        JM3DFileEntry e;
        std::memset(&e, 0, sizeof(e));
        // A separate span without the last four bytes, because Text uses up all it is given. For
        // "a.obj" the payload is 5 + 1 + 4 = 10 bytes: the text span gets 6, and the count is read
        // from the other 4.
        Span text(p.Here(), p.Remaining() - 4);
        text.Text(e.absolutePath);
        p.Skip(p.Remaining() - 4);
        e.useCount = p.I32();
        // Entries are appended in stored order, the order the objects' file indices refer to.
        scene.m_files.push_back(e);
        break;
      }
      default: break;
    }
  }
  scene.m_viewChanged = 1;
  scene.m_cameraChanged = 1;
}

void ReadMatrix(Span& p, JM3DMatrix& m) {
  for (auto& row : m.m)
    for (double& v : row) v = p.F64();
}

std::vector<JM3DKey> ReadKeys(Span& p) {
  // Two limits apply: the keys must fit in the remaining bytes, and their number must not exceed
  // kJM3DMaxKeys. Both are tested before the vector is made.
  const uint32_t n = p.Count(kStoredKeyBytes);
  if (n > static_cast<uint32_t>(kJM3DMaxKeys)) Damaged();
  std::vector<JM3DKey> keys(n);
  for (JM3DKey& k : keys) {
    k.frame = p.I32();
    k.position = p.Vec();
    k.rotation = p.Vec();
    k.scale = p.Vec();
  }
  return keys;
}

// The settings part of an object record into an item.
void ReadItemTag(uint32_t tag, Span& p, JM3DSceneItem& item) {
  // Shared by the light and the full object reader. Tags it does not know are ignored, so the
  // light reader passes over mesh records if it meets them.
  switch (tag) {
    case kObjName: p.Text(item.name); break;
    case kObjDisplayName: p.Text(item.displayName); break;
    case kObjPath: p.Text(item.path); break;
    case kObjScale: item.scale = p.Vec(); break;
    case kObjRotation: item.rotation = p.Vec(); break;
    case kObjPosition: item.position = p.Vec(); break;
    case kObjBaseRow0: case kObjBaseRow0 + 1: case kObjBaseRow0 + 2: case kObjBaseRow0 + 3:
      // The tag gives the row: 278 - 276 = 2 fills the third row of the base matrix.
      for (double& v : item.base.m[tag - kObjBaseRow0]) v = p.F64();
      break;
    case kObjSavedIndex: item.savedIndex = p.I32(); break;
    case kObjParentIndex: item.parentIndex = p.I32(); break;
    // Two tags lead to one field; if a record holds both, the later one wins.
    case kObjFileIndex: case kObjOlderFileIndex: item.fileIndex = p.I32(); break;
    case kObjPartId: item.partId = p.I32(); break;
    case kObjBackFaceStart: item.backFaceStart = p.I32(); break;
    case kObjCurrentKey: item.currentKey = p.I32(); break;
    case kObjKeys: item.keys = ReadKeys(p); break;
    case kObjHidden: item.hidden = p.I32(); break;
    default: break;
  }
}

JM3DSceneItem ReadItem(Span s) {
  JM3DSceneItem item;
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  while (s.Next(tag, p, cut)) ReadItemTag(tag, p, item);
  return item;
}

// A full object record into an empty object; the saved parent index goes to
// the object's parent index.
void ReadFullObject(Span s, JM3DObject& o) {
  // Collects the fields shared with settings files. They are moved to the object after the loop,
  // when the whole record has been read.
  JM3DSceneItem item;
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  bool sawMesh = false;
  while (s.Next(tag, p, cut)) {
    switch (tag) {
      case kObjFlags: {
        int32_t* fields[] = {&o.m_fixedMatrix, &o.m_singleSided, &o.m_contrast, &o.m_brightness,
                             &o.m_flipVertical, &o.m_flipHorizontal, &o.m_quarterTurn, &o.m_textureShown,
                             &o.m_backFaceCulling, &o.m_styleIndex};
        for (int32_t* f : fields) *f = p.I32();
        o.SetContrast(o.m_contrast);
        o.SetBrightness(o.m_brightness);
        break;
      }
      case kObjInitial:
        o.m_initialScale = p.Vec();
        o.m_initialRotation = p.Vec();
        o.m_initialPosition = p.Vec();
        break;
      case kObjMirror: o.m_mirror = p.Vec(); break;
      case kObjBaseScale: o.m_baseScale = p.Vec(); break;
      case kObjLocal: ReadMatrix(p, o.m_local); break;
      case kObjTransform: ReadMatrix(p, o.m_transform); break;
      case kObjTexture: {
        const int32_t w = p.I32(), h = p.I32(), c = p.I32();
        const uint32_t pathLen = p.Count(1);
        std::string path(reinterpret_cast<const char*>(p.Here()), pathLen);
        p.Skip(pathLen);
        auto t = std::make_unique<JM3DTexture>();
        // Width and height both 0 mean a texture known by its path alone, which is kept without
        // pixels. If just one of them is 0, the record is refused.
        if (w != 0 || h != 0) {
          if (w <= 0 || h <= 0 || (c != 1 && c != 3)) Damaged();
          // Multiplied in 64 bits: 65536 by 65536 with one channel is 4294967296, which would
          // become 0 in 32 bits and pass for an empty image.
          const uint64_t bytes = uint64_t(w) * uint64_t(h) * uint64_t(c);
          if (bytes != p.Remaining()) Damaged();
          if (!t->SetImage(w, h, c, p.Here(), p.Remaining())) Damaged();
        }
        t->path = path;
        o.m_textures.push_back(std::move(t));
        break;
      }
      case kObjVertices: {
        // A vertex is three 8-byte doubles, 24 bytes.
        const uint32_t n = p.Count(24);
        o.m_vertices.resize(n);
        for (JM3DVector& v : o.m_vertices) v = p.Vec();
        sawMesh = true;
        break;
      }
      case kObjFaces: {
        const uint32_t n = p.Count(kStoredFaceBytes);
        o.m_faces.clear();
        o.m_faces.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
          JM3DFace f;
          for (int32_t& v : f.vertex) v = p.I32();
          f.texture = p.I32();
          f.flags = p.I32();
          for (auto& uv : f.uv) { uv[0] = p.F64(); uv[1] = p.F64(); }
          // Vertex indices must name a vertex already read, so that later code can index the array
          // directly. For the texture, -1 is allowed and means none.
          for (int32_t v : f.vertex)
            if (v < 0 || static_cast<size_t>(v) >= o.m_vertices.size()) Damaged();
          if (f.texture < -1 || f.texture >= static_cast<int32_t>(o.m_textures.size())) Damaged();
          o.m_faces.push_back(f);
        }
        sawMesh = true;
        break;
      }
      default: ReadItemTag(tag, p, item); break;
    }
  }
  o.SetName(item.name);
  o.SetSecondName(item.displayName);
  o.m_fileIndex = item.fileIndex;
  o.m_partId = item.partId;
  o.m_parentIndex = item.parentIndex;
  o.m_scale = item.scale;
  o.m_rotation = item.rotation;
  o.m_position = item.position;
  o.m_base = item.base;
  o.m_currentFrame = item.currentKey;
  o.m_keys = std::move(item.keys);
  // Orders the keys by frame; keys on the same frame keep their stored order.
  std::stable_sort(o.m_keys.begin(), o.m_keys.end(),
                   [](const JM3DKey& a, const JM3DKey& b) { return a.frame < b.frame; });
  o.m_hidden = item.hidden;
  // Tested after the loop because this value is stored ahead of the faces, whose number is not
  // known until then. -1 and a start equal to the face count are both accepted.
  if (item.backFaceStart < -1 || item.backFaceStart > static_cast<int32_t>(o.m_faces.size())) Damaged();
  o.m_backFaceStart = item.backFaceStart;
  // Normals and bounds are not in the stream and are derived from the mesh again; a record without
  // vertices and faces has nothing to derive them from.
  if (sawMesh) {
    o.ComputeNormals();
    o.ComputeBounds();
  }
  // The world matrix is not stored either. It starts as the local one, since no parent is linked
  // at this point.
  o.m_world = o.m_local;
}

}  // namespace

JM3DSceneItem* JM3DSceneItemList::Item(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &items[index];
}

void DestroySceneItemList(JM3DSceneItemList& list) { list.items.clear(); }

// Copies the bytes out and leaves the block with its owner. A null block, or one that cannot be
// locked, gives an empty vector. Size must not exceed the block, as it is used as given.
std::vector<uint8_t> JM3DBlockBytes(HGLOBAL block, uint32_t size) {
  std::vector<uint8_t> out;
  if (block == nullptr) return out;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  if (p == nullptr) return out;
  out.assign(p, p + size);
  GlobalUnlock(block);
  return out;
}

void JM3DFreeBlock(HGLOBAL block) {
  if (block != nullptr) GlobalFree(block);
}

namespace {

// True when following parent(i) from every node in [first, n) never loops;
// parent answers -1 at a root. Linear: each node is walked once.
template <class Parent>
bool NoParentCycle(int first, int n, Parent parent) {
  // With parents 0 to 1, 1 to 2 and 2 to 0, the walk from 0 marks all three 1, comes back to 0 and
  // finds a loop. Running into a node marked 2 ends the walk early, because that node already
  // leads to a root. Parent must answer below n, as its answer indexes this vector.
  std::vector<uint8_t> state(n, 0);  // 0 unseen, 1 on the current walk, 2 known to end at a root
  std::vector<int> walk;
  for (int i = std::max(first, 0); i < n; ++i) {
    walk.clear();
    int at = i;
    while (at >= 0 && state[at] == 0) {
      state[at] = 1;
      walk.push_back(at);
      at = parent(at);
    }
    if (at >= 0 && state[at] == 1) return false;
    // Marked after the walk has ended well; while it is under way the mark 1 is what reveals a
    // loop.
    for (int w : walk) state[w] = 2;
  }
  return true;
}

}  // namespace

bool JM3DCheckParentIndices(const JM3DScene& scene, int first) {
  const int n = scene.ObjectCount();
  for (int i = std::max(first, 0); i < n; ++i) {
    const int parent = scene.Object(i)->m_parentIndex;
    // The range test must come before the cycle test, which uses the parent as an index. Negative
    // indices pass, as they mark a root.
    if (parent >= n || parent == i) return false;
  }
  return NoParentCycle(first, n, [&](int i) {
    const int p = scene.Object(i)->m_parentIndex;
    return p < 0 ? -1 : p;
  });
}

namespace {

// The settings, the camera and every object; a layer's stream (layer true) also holds the
// camera's model file table and every object's full record, which a scene settings file
// leaves out.
HGLOBAL WriteSceneStream(const JM3DScene& scene, const tagRENDERSETTINGS& settings, uint32_t& size, bool layer) {
  size = 0;
  try {
    Writer w;
    WriteSettings(w, settings);
    WriteCamera(w, scene, layer);
    // An object's position in the scene is its saved index, and parents are given in the same
    // numbering.
    for (int i = 0; i < scene.ObjectCount(); ++i) {
      const JM3DObject* o = scene.Object(i);
      WriteObjectRecord(w, &scene, *o, i, scene.IndexOfObject(o->m_parent), layer);
    }
    w.Terminate();
    return w.ToBlock(size);
  } catch (const std::bad_alloc&) {
    size = 0;
    return nullptr;
  }
}

}  // namespace

HGLOBAL WriteLayer3DStream(const JM3DScene& scene, const tagRENDERSETTINGS& settings, uint32_t& size) {
  return WriteSceneStream(scene, settings, size, true);
}

int ReadLayer3DStream(JM3DScene& scene, tagRENDERSETTINGS& settings, const void* block, size_t size) {
  // A null block becomes an empty span, so it fails the header check and answers 1 instead of
  // throwing.
  Span s(static_cast<const uint8_t*>(block), block != nullptr ? size : 0);
  int32_t version = 0;
  if (!OpenStream(s, version)) return 1;
  if (version != kJM3DStreamVersion) scene.m_olderVersion = version;
  // The objects, file entries and camera are read aside and enter the scene
  // together, so a damaged stream leaves the scene as it was.
  JM3DScene read;
  // Starts as a copy of the caller's settings, so tags absent from the stream keep their present
  // values after the merge.
  tagRENDERSETTINGS readSettings = settings;
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  while (s.Next(tag, p, cut)) {
    switch (tag) {
      case kSettings: ReadSettings(p, readSettings); break;
      case kSceneSection: ReadCamera(p, read); break;
      case kObject: {
        auto o = std::make_unique<JM3DObject>();
        ReadFullObject(p, *o);
        read.AppendObject(std::move(o));
        break;
      }
      default: break;
    }
  }
  // Runs before the indices are shifted and before objects, files or camera are merged; from here
  // on the parent indices can be relied on.
  if (!JM3DCheckParentIndices(read, 0)) Damaged();
  const int first = scene.ObjectCount();
  const int firstFile = scene.FileCount();
  for (int i = 0; i < read.ObjectCount(); ++i) {
    JM3DObject* o = read.Object(i);
    // Stored indices count from 0 within the stream, while the objects are appended behind those
    // already there. With 4 objects in the scene, a stored parent 1 becomes 5; a root stays
    // negative.
    if (o->m_parentIndex >= 0) o->m_parentIndex += first;
    // Shifted like the parents, but by the number of file entries: with 2 in the scene, stored 0
    // becomes 2. An index outside the stream's own table becomes -1, so it cannot end up naming an
    // unrelated file.
    o->m_fileIndex = o->m_fileIndex >= 0 && o->m_fileIndex < read.FileCount() ? o->m_fileIndex + firstFile : -1;
  }
  settings = readSettings;
  scene.m_files.insert(scene.m_files.end(), read.m_files.begin(), read.m_files.end());
  // The camera is replaced and not merged. A stream without a scene section therefore brings in
  // the values a new scene starts with.
  scene.m_cameraAngles = read.m_cameraAngles;
  scene.m_viewAngle = read.m_viewAngle;
  scene.m_distanceCoefficient = read.m_distanceCoefficient;
  scene.SetViewPoint(read.m_viewPoint);
  scene.m_cameraPosition = read.m_cameraPosition;
  scene.m_lookAt = read.m_lookAt;
  scene.m_viewOffsetX = read.m_viewOffsetX;
  scene.m_viewOffsetY = read.m_viewOffsetY;
  scene.m_cameraChanged = 1;
  scene.m_smoothingLevel = readSettings.smoothingLevel;
  while (read.ObjectCount() > 0) scene.AppendObject(read.TakeObject(0));
  scene.m_drawingChanged = 1;
  return 0;
}

HGLOBAL WriteSceneSettingsStream(const JM3DScene& scene, const tagRENDERSETTINGS& settings, uint32_t& size) {
  return WriteSceneStream(scene, settings, size, false);
}

namespace {

// Saved parent indices that name a stored item must form no cycle.
void CheckItemCycles(const JM3DSceneItemList& list) {
  const int n = list.Count();
  std::unordered_map<int32_t, int> bySaved;
  // Parents are named by saved index, which need not equal the position in the list, as an object
  // file keeps the scene's numbering. If two items share a saved index, emplace keeps the first.
  for (int j = 0; j < n; ++j) bySaved.emplace(list.items[j].savedIndex, j);
  auto parentOf = [&](int i) {
    const int32_t want = list.items[i].parentIndex;
    if (want < 0) return -1;
    const auto it = bySaved.find(want);
    // A parent that is not among the items counts as none, so that item is treated as a root.
    return it == bySaved.end() ? -1 : it->second;
  };
  if (!NoParentCycle(0, n, parentOf)) Damaged();
}

int ReadItems(JM3DScene& scene, tagRENDERSETTINGS* settings, const void* block, size_t size,
              JM3DSceneItemList& items) {
  Span s(static_cast<const uint8_t*>(block), block != nullptr ? size : 0);
  int32_t version = 0;
  if (!OpenStream(s, version)) return 1;
  if (version != kJM3DStreamVersion) scene.m_olderVersion = version;
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  while (s.Next(tag, p, cut)) {
    // Object files are read with null settings; any settings or scene section in them is passed
    // over and the camera stays as it is.
    if (tag == kSettings && settings != nullptr) {
      ReadSettings(p, *settings);
    } else if (tag == kSceneSection && settings != nullptr) {
      ReadCamera(p, scene);
    } else if (tag == kObject) {
      items.items.push_back(ReadItem(p));
    }
  }
  // Has to wait for the last item, because a parent can be stored after its children.
  CheckItemCycles(items);
  return 0;
}

void CollectDescendants(const JM3DObject& o, std::vector<const JM3DObject*>& out, int depth) {
  if (depth > 100000) Damaged();
  // Children are added after their own descendants, and the starting object is left to the caller.
  // For A with children B and D, where B has a child C, the result is C, B, D.
  for (const JM3DObject* c : o.m_children) {
    if (c == nullptr) continue;
    CollectDescendants(*c, out, depth + 1);
    out.push_back(c);
  }
}

}  // namespace

int ReadSceneSettingsStream(JM3DScene& scene, tagRENDERSETTINGS& settings, const void* block, size_t size,
                            JM3DSceneItemList& items) {
  return ReadItems(scene, &settings, block, size, items);
}

HGLOBAL WriteObjectSettingsStream(const JM3DScene& scene, const JM3DObject& object, uint32_t& size) {
  size = 0;
  try {
    Writer w;
    std::vector<const JM3DObject*> tail;
    CollectDescendants(object, tail, 0);
    // The object is written first and as a root, while its descendants refer to scene indices: an
    // object at 5 with a child at 6 gives saved index 5 with parent -1, then saved index 6 with
    // parent 5.
    WriteObjectRecord(w, &scene, object, scene.IndexOfObject(&object), -1, false);
    for (const JM3DObject* o : tail)
      WriteObjectRecord(w, &scene, *o, scene.IndexOfObject(o), scene.IndexOfObject(o->m_parent), false);
    w.Terminate();
    return w.ToBlock(size);
  } catch (const std::bad_alloc&) {
    size = 0;
    return nullptr;
  }
}

int ReadObjectSettingsStream(JM3DScene& scene, const void* block, size_t size, JM3DSceneItemList& items) {
  return ReadItems(scene, nullptr, block, size, items);
}

void* JM3DObject::WriteToStream(const JM3DObject& object, uint32_t& size) {
  size = 0;
  try {
    Writer w;
    // A full record without a scene: saved index 0, no parent, and an empty model path. The result
    // is a global memory block that the caller has to free.
    WriteObjectRecord(w, nullptr, object, 0, -1, true);
    w.Terminate();
    return w.ToBlock(size);
  } catch (const std::bad_alloc&) {
    size = 0;
    return nullptr;
  }
}

void JM3DObject::ReadFromStream(JM3DObject& object, const void* block, size_t size) {
  Span s(static_cast<const uint8_t*>(block), block != nullptr ? size : 0);
  int32_t version = 0;
  if (!OpenStream(s, version)) Damaged();
  uint32_t tag;
  Span p(nullptr, 0);
  bool cut;
  while (s.Next(tag, p, cut))
    if (tag == kObject) {
      // The first object record is taken and the rest of the stream is left unread. The object
      // should be empty, because textures are appended to those it already has.
      ReadFullObject(p, object);
      // An index stored here would refer to a scene the object is no longer part of.
      object.m_parentIndex = -1;
      return;
    }
  // Reached when the stream ends without an object record. A wrong header throws as well, unlike
  // in the scene readers, which answer 1.
  Damaged();
}

HGLOBAL ReadFileToBlock(const char* path, uint32_t& size) {
  size = 0;
  std::FILE* f = path != nullptr ? std::fopen(JM3DKernelPath(path).c_str(), "rb") : nullptr;
  // A null path is reported with the same code as a file that does not exist; other failures to
  // open share the second code.
  if (f == nullptr) kxThrowError(errno == ENOENT || path == nullptr ? 2 : 5);
  struct stat st;
  // Opening a directory for reading can succeed, so the open file is checked to be a regular one.
  // The upper limit also makes the later conversion to 32 bits exact.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0x7FFFFFFF) {
    std::fclose(f);
    kxThrowError(KXERR_FILE_FORMAT);
  }
  const size_t n = static_cast<size_t>(st.st_size);
  // An empty file still gets a one-byte block, because a movable request for 0 bytes yields a
  // discarded block. The size returned stays 0.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n > 0 ? n : 1);
  if (h == nullptr) {
    std::fclose(f);
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  void* p = GlobalLock(h);
  const size_t got = n > 0 ? std::fread(p, 1, n, f) : 0;
  GlobalUnlock(h);
  std::fclose(f);
  if (got != n) {
    // The block is a plain handle that nothing releases on a throw, so it must be freed first.
    GlobalFree(h);
    kxThrowError(30);  // read fault
  }
  size = static_cast<uint32_t>(n);
  return h;
}

namespace {

struct SplitPath {
  std::string drive;                 // "C:" or empty
  std::vector<std::string> folders;  // without the drive
  char separator = '/';
};

SplitPath Split(const std::string& path) {
  SplitPath out;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    out.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  // A backslash is chosen when the path has backslashes and no forward slash; a mixed path or one
  // without separators gets '/'.
  out.separator = rest.find('\\') != std::string::npos && rest.find('/') == std::string::npos ? '\\' : '/';
  std::string part;
  for (char c : rest) {
    if (c == '/' || c == '\\') {
      // Empty parts are dropped, so leading and doubled separators vanish: "/a//b" gives a and b.
      // The last part has no separator behind it and is added after the loop, which puts a file's
      // name at the end of folders.
      if (!part.empty()) out.folders.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) out.folders.push_back(part);
  return out;
}

}  // namespace

// Answers 1 with the path in out, or 0 with out untouched. Settings in "C:\work\set\" and a model
// "C:\work\models\m.x" share one folder, so one step up and the rest of the model's path give
// "..\models\m.x".
int MakeRelativePath(const char* settingsPath, const JM3DFileEntry& entry, char (&out)[260]) {
  const std::string model(entry.absolutePath, strnlen(entry.absolutePath, sizeof(entry.absolutePath)));
  const std::string settings = settingsPath != nullptr ? settingsPath : "";
  const size_t cutAt = settings.find_last_of("/\\");
  // Without a separator the settings path names no folder to be relative to.
  if (cutAt == std::string::npos) return 0;
  SplitPath folder = Split(settings.substr(0, cutAt + 1));
  SplitPath file = Split(model);
  std::string result;
  // No relative path leads from one drive to another, so the model's path is kept as it is.
  if (folder.drive != file.drive) {
    result = model;
  } else {
    // An empty model path, or one made of separators alone, has no file name to store.
    if (file.folders.empty()) return 0;
    const std::string name = file.folders.back();
    file.folders.pop_back();
    size_t shared = 0;
    while (shared < folder.folders.size() && shared < file.folders.size() &&
           folder.folders[shared] == file.folders[shared])
      ++shared;
    for (size_t i = shared; i < folder.folders.size(); ++i) result += std::string("..") + folder.separator;
    for (size_t i = shared; i < file.folders.size(); ++i) result += file.folders[i] + folder.separator;
    result += name;
  }
  // At most 259 characters fit, since the last byte is needed for the NUL. A longer path is
  // refused and not cut, as a cut one would name another file.
  if (result.size() >= sizeof(out)) return 0;
  std::memset(out, 0, sizeof(out));
  std::memcpy(out, result.data(), result.size());
  return 1;
}

}  // namespace PKTOOL
