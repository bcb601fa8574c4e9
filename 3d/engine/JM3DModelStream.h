// What the model reading process (pk_model_reader) hands back to the program:
// the model's meshes, flattened and placed, in a stream of records on its
// standard output. The program reads it as it reads any outside bytes: every
// count and length is checked against what the record holds before it is
// used, and a stream that breaks the rules is refused whole.
//
// A record is a kind byte, a 32-bit length and that many bytes; numbers are
// little-endian:
//   'P' progress: u8 position 0..80 of the reading
//   'M' mesh: u32 name length, the name's bytes; u32 vertex count n, n x
//       (x, y, z) f32 placed by the mesh's node; u8 1 when n x (u, v) f32
//       texture coordinates follow, else 0; u32 triangle count t, t x 3 u32
//       vertex indexes; u32 length and the bytes of the diffuse texture's
//       name as the model writes it (empty when none)
//   'E' end: i32 result (kJM3DImportOK or the reader's failure code); the
//       last record, always there when the reading was not cut short
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PKTOOL {

constexpr uint8_t kJM3DRecordProgress = 'P';
constexpr uint8_t kJM3DRecordMesh = 'M';
constexpr uint8_t kJM3DRecordEnd = 'E';
constexpr size_t kJM3DRecordHeader = 5;
// The largest record, and the most meshes a stream may bring.
constexpr uint32_t kJM3DMaxRecordBytes = 1u << 30;
constexpr size_t kJM3DMaxMeshes = 1u << 20;
constexpr uint32_t kJM3DMaxNameBytes = 1u << 16;

struct JM3DStreamMesh {
  std::string name;
  std::vector<float> vertices;  // x, y, z
  std::vector<float> uv;        // u, v per vertex, or empty
  std::vector<uint32_t> triangles;  // three indexes each, each below the vertex count
  std::string texture;
};

// A mesh record's body into mesh; false when it breaks a rule of the format
// (a length past the body's end, bytes left over, an index outside the
// vertices).
bool JM3DParseMeshRecord(const uint8_t* body, size_t size, JM3DStreamMesh& mesh);

}  // namespace PKTOOL
