/*
 * Decodes the body of one mesh record into a JM3DStreamMesh. JM3DParseMeshRecord calls the Body
 * readers in the order in which the fields lie in the record, and the first one that fails ends
 * the parse. Body copies nothing: it keeps pointers into the caller's buffer, which must outlive
 * it.
 */
#include "JM3DModelStream.h"

#include <cstring>

namespace PKTOOL {

namespace {

// Reads the body front to back; every read first checks what is left.
class Body {
public:
  Body(const uint8_t* bytes, size_t size) : m_at(bytes), m_end(bytes + size) {}
  size_t Left() const { return static_cast<size_t>(m_end - m_at); }
  bool U8(uint8_t& v) {
    if (Left() < 1) return false;
    v = *m_at++;
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = uint32_t(m_at[0]) | uint32_t(m_at[1]) << 8 | uint32_t(m_at[2]) << 16 | uint32_t(m_at[3]) << 24;
    m_at += 4;
    return true;
  }
  bool Text(std::string& out, uint32_t most) {
    uint32_t n = 0;
    if (!U32(n) || n > most || n > Left()) return false;
    out.assign(reinterpret_cast<const char*>(m_at), n);
    m_at += n;
    return true;
  }
  // count values of four bytes each.
  template <class T>
  bool Values(std::vector<T>& out, size_t count) {
    static_assert(sizeof(T) == 4);
    // Dividing what is left, instead of multiplying count, cannot overflow. It comes before resize
    // so that a false count never asks for memory: 10 bytes left allow 2 values.
    if (count > Left() / 4) return false;
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
      uint32_t v = 0;
      U32(v);
      std::memcpy(&out[i], &v, 4);
    }
    return true;
  }

private:
  const uint8_t* m_at;
  const uint8_t* m_end;
};

}  // namespace

bool JM3DParseMeshRecord(const uint8_t* bytes, size_t size, JM3DStreamMesh& mesh) {
  // Clears what an earlier record left; a failed parse leaves the fields read so far in mesh.
  mesh = JM3DStreamMesh{};
  Body body(bytes, size);
  uint32_t vertices = 0, triangles = 0;
  uint8_t hasUV = 0;
  if (!body.Text(mesh.name, kJM3DMaxNameBytes) || !body.U32(vertices) ||
      !body.Values(mesh.vertices, size_t(vertices) * 3) || !body.U8(hasUV) || hasUV > 1)
    return false;
  if (hasUV && !body.Values(mesh.uv, size_t(vertices) * 2)) return false;
  if (!body.U32(triangles) || !body.Values(mesh.triangles, size_t(triangles) * 3)) return false;
  for (const uint32_t index : mesh.triangles)
    if (index >= vertices) return false;
  return body.Text(mesh.texture, kJM3DMaxNameBytes) && body.Left() == 0;
}

}  // namespace PKTOOL
