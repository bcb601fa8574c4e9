/*
 * Moves a scene between the description's entries and the scene's own objects. Import consumes its
 * input: each entry is copied into a new object, deleted and its slot set to null, and the
 * hierarchy is linked once all objects exist. Export leaves the scene untouched and appends newly
 * allocated entries, which the description owns until they are deleted by DeleteAll or an import.
 * The two directions pair the same fields, so a field added to one normally has to be added to the
 * other.
 */
#include "PK3DSceneObj.h"

#include <cstring>
#include <memory>

#include "PK3D4PlanScene.h"
#include "win32/codepage.h"

namespace PKTOOL {

PK3DObjInfo::~PK3DObjInfo() = default;

PK3DSceneObj::~PK3DSceneObj() { DeleteAll(); }

PK3DObjInfo* PK3DSceneObj::AddObject() {
  auto info = std::make_unique<PK3DObjInfo>();
  // The unique_ptr keeps hold of the entry until push_back has succeeded, so a failed growth of
  // the vector does not leak it.
  m_objects.push_back(info.get());
  return info.release();
}

void PK3DSceneObj::DeleteAll() {
  for (PK3DObjInfo*& info : m_objects) {
    // Slots emptied by an import are null here, and deleting null does nothing.
    delete info;
    info = nullptr;
  }
  m_objects.clear();
  m_objects.shrink_to_fit();
}

namespace {

// Copies at most 256 bytes of a name, leaving out a double-byte character that would
// not fit whole; the rest of the 257-byte buffer is zero.
void CopyName(char (&out)[257], const char* in, size_t capacity) {
  std::memset(out, 0, sizeof out);
  size_t n = 0;
  while (n < capacity && in[n] && n < 256) {
    const bool lead = IsDBCSLeadByte(BYTE(in[n])) != 0;
    // A lead byte at the very end of the input, with no second byte after it, counts as a single
    // byte, so the loop does not step past the terminator.
    const size_t width = lead && n + 1 < capacity && in[n + 1] ? 2 : 1;
    // With 255 bytes taken, a two-byte character would make 257, so copying stops at 255. At most
    // 256 bytes are used and the last one stays zero as the terminator.
    if (n + width > 256) break;
    n += width;
  }
  std::memcpy(out, in, n);
}

template <size_t N>
void CopyOut(char (&out)[N], const char* in) {
  std::memset(out, 0, N);
  // One byte less than the buffer is copied, so the zero written by memset still ends a name that
  // had to be cut.
  std::strncpy(out, in, N - 1);
}

PK3D4PlanVector Vec(const double v[3]) { return {v[0], v[1], v[2]}; }

void Put(double out[3], const PK3D4PlanVector& v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }

// Row by row in the description, column-major in the library.
PK3D4PlanMatrix FromRows(const double rows[16]) {
  PK3D4PlanMatrix m;
  // The element in row 1, column 3 comes from rows[7]. Going through at(r, c) keeps the matrix's
  // own storage order out of these loops.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.at(r, c) = rows[4 * r + c];
  return m;
}

void ToRows(const PK3D4PlanMatrix& m, double rows[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) rows[4 * r + c] = m.at(r, c);
}

}  // namespace

void ImportSceneDescription(PK3D4PlanScene& scene, PK3DSceneObj* description) {
  if (!description) return;
  for (int i = 0; i < description->GetCount(); ++i) {
    PK3D4PlanObject* o = scene.CreateObject();
    // Entries handled before the throw are already deleted with null slots, while the rest still
    // belong to the description.
    if (!o) throw std::bad_alloc();
    const PK3DObjInfo* info = description->GetAt(i);
    if (!info) {  // an empty slot keeps its place as an object without geometry
      o->m_nullObject = 1;
      continue;
    }
    CopyName(o->m_name, info->m_name, sizeof info->m_name);
    CopyName(o->m_displayName, info->m_displayName, sizeof info->m_displayName);
    o->m_fileIndex = info->m_fileIndex;
    o->m_userFlagA = info->m_userFlagA;
    o->m_styleIndex = info->m_styleIndex;
    o->m_offsetInUse = info->m_offsetInUse;
    o->m_parentIndex = info->m_parent;
    o->m_nullObject = info->m_listedFlag;
    o->m_hasBase = info->m_hasBase;
    o->m_hidden = info->m_userFlagB;
    // Derived rather than copied: a style index of 0 or more switches the outline off, and -1
    // leaves it on.
    o->m_noOutline = info->m_styleIndex >= 0 ? 1 : 0;
    o->m_keys = info->m_keys;
    o->m_keyState = info->m_keyState;
    o->m_brightness = info->m_brightness;
    o->m_contrast = info->m_contrast;
    std::memcpy(o->m_options, info->m_options, sizeof o->m_options);
    o->m_items = info->m_items;
    o->m_vertices.reserve(info->m_vertices.size());
    for (const PK3D4PlanVector& v : info->m_vertices) o->AddVertex(v);
    o->m_faces.reserve(info->m_faces.size());
    for (const PK3DFaceInfo& f : info->m_faces) {
      PK3D4PlanFace face;
      for (int k = 0; k < 3; ++k) {
        face.vertex[k] = f.vertex[k];
        face.cornerNormal[k] = Vec(f.normals[k]);
        // The tag travels as a double beside u and v. A 32-bit integer fits a double exactly, so
        // it comes back unchanged.
        face.corner[k].tag = int32_t(f.texture[k][0]);
        face.corner[k].u = f.texture[k][1];
        face.corner[k].v = f.texture[k][2];
      }
      face.normal = Vec(f.faceNormal);
      face.material = f.material;
      o->m_faces.push_back(face);
    }
    o->m_mirror = Vec(info->m_mirror);
    o->SetKeyTransform(Vec(info->m_keyScale), Vec(info->m_keyRotation), Vec(info->m_keyPosition));
    o->m_baseScale = Vec(info->m_baseScale);
    o->m_baseRotation = Vec(info->m_baseRotation);
    o->m_basePosition = Vec(info->m_basePosition);
    // Without a base the two matrices in the description are ignored.
    if (info->m_hasBase) {
      o->m_keyMatrix = FromRows(info->m_matKey);
      o->m_baseMatrix = FromRows(info->m_matBase);
    }
    o->SetTransform(Vec(info->m_scale), Vec(info->m_rotation), Vec(info->m_position));
    // Remembers the transform as imported. Export returns it as the result when the edit is not
    // accepted, and as the undo transform when it is.
    o->m_initialScale = o->m_scale;
    o->m_initialRotation = o->m_rotation;
    o->m_initialPosition = o->m_position;
    o->m_local = o->m_world;
    delete info;
    // The null keeps a later DeleteAll from deleting the same entry twice. From here on only the
    // new object is used.
    description->SetAt(i, nullptr);
    o->ComputeVertexNormals();
    o->ComputeLocalBox();
  }
  // Linking waits until the loop is over because an entry's parent may stand later in the list.
  scene.LinkHierarchy();
}

void ExportSceneDescription(const PK3D4PlanScene& scene, PK3DSceneObj* description, int result) {
  if (!description) return;
  for (const PK3D4PlanObject* o : scene.objects) {
    PK3DObjInfo* info = description->AddObject();
    CopyOut(info->m_name, o->m_name);
    CopyOut(info->m_displayName, o->m_displayName);
    info->m_fileIndex = o->m_fileIndex;
    info->m_userFlagA = o->m_userFlagA;
    info->m_styleIndex = o->m_styleIndex;
    info->m_offsetInUse = o->m_offsetInUse;
    info->m_parent = o->m_parentIndex;
    info->m_userFlagB = o->m_hidden;
    // The flag names differ on the two sides: m_listedFlag carries m_nullObject and m_userFlagB
    // carries m_hidden, the same pairs as in the import.
    info->m_listedFlag = o->m_nullObject;
    info->m_hasBase = o->m_hasBase;
    info->m_keys = o->m_keys;
    info->m_keyState = o->m_keyState;
    info->m_brightness = o->m_brightness;
    info->m_contrast = o->m_contrast;
    std::memcpy(info->m_options, o->m_options, sizeof info->m_options);
    info->m_items = o->m_items;
    info->m_vertices.reserve(o->m_vertices.size());
    // Only positions are handed over; the import computes the vertex normals again.
    for (const PK3D4PlanVertex& v : o->m_vertices) info->m_vertices.push_back(v.position);
    info->m_faces.reserve(o->m_faces.size());
    for (const PK3D4PlanFace& face : o->m_faces) {
      PK3DFaceInfo f;
      for (int k = 0; k < 3; ++k) {
        f.vertex[k] = face.vertex[k];
        Put(f.normals[k], face.cornerNormal[k]);
        f.texture[k][0] = double(face.corner[k].tag);
        f.texture[k][1] = face.corner[k].u;
        f.texture[k][2] = face.corner[k].v;
      }
      f.material = face.material;
      Put(f.faceNormal, face.normal);
      info->m_faces.push_back(f);
    }
    Put(info->m_mirror, o->m_mirror);
    if (result == 1) {
      Put(info->m_scale, o->m_scale);
      Put(info->m_rotation, o->m_rotation);
      Put(info->m_position, o->m_position);
      Put(info->m_undoScale, o->m_initialScale);
      Put(info->m_undoRotation, o->m_initialRotation);
      Put(info->m_undoPosition, o->m_initialPosition);
    } else {
      // The undo fields keep the zeros of their construction in this branch.
      Put(info->m_scale, o->m_initialScale);
      Put(info->m_rotation, o->m_initialRotation);
      Put(info->m_position, o->m_initialPosition);
    }
    Put(info->m_keyScale, o->m_keyScale);
    Put(info->m_keyRotation, o->m_keyRotation);
    Put(info->m_keyPosition, o->m_keyPosition);
    Put(info->m_baseScale, o->m_baseScale);
    Put(info->m_baseRotation, o->m_baseRotation);
    Put(info->m_basePosition, o->m_basePosition);
    // Written whether or not the object has a base, although the import reads them only when
    // m_hasBase is set.
    ToRows(o->m_keyMatrix, info->m_matKey);
    ToRows(o->m_baseMatrix, info->m_matBase);
  }
}

}  // namespace PKTOOL
