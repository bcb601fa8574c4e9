// Model files as a download may bring them, built byte by byte: a LightWave
// object whose one surface has an image map of a projection no LightWave
// version defines (7). The import library reads it and then stops itself on
// an assertion in its material code (its process aborts); only with a known
// projection (0, planar) does it read the same triangle.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace pktest {

namespace lwo {

inline std::string Be32(uint32_t v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
inline std::string Be16(uint16_t v) { return std::string{char(v >> 8), char(v)}; }
inline std::string F32(float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  return Be32(v);
}
// A chunk: its tag, its length and its bytes, padded to an even length.
inline std::string Chunk(const char* tag, const std::string& body) {
  return tag + Be32(uint32_t(body.size())) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
// A sub-chunk: a 16-bit length.
inline std::string Sub(const char* tag, const std::string& body) { return tag + Be16(uint16_t(body.size())) + body; }
// A name: its bytes and a terminator, padded to an even length.
inline std::string Name(const std::string& s) {
  std::string b = s + '\0';
  if (b.size() % 2) b += '\0';
  return b;
}

}  // namespace lwo

// One triangle on the surface "Default", whose colour comes through an image
// map block of the given projection.
inline std::string LightWaveObjectWithProjection(uint16_t projection) {
  using namespace lwo;
  const std::string points = F32(0) + F32(0) + F32(0) + F32(1) + F32(0) + F32(0) + F32(0) + F32(1) + F32(0);
  const std::string header = Name("\x80") + Sub("CHAN", "COLR") + Sub("ENAB", Be16(1));
  const std::string block = Sub("IMAP", header) + Sub("PROJ", Be16(projection)) + Sub("IMAG", Be16(1));
  const std::string body =
      "LWO2" + Chunk("TAGS", Name("Default")) + Chunk("LAYR", Be16(0) + Be16(0) + F32(0) + F32(0) + F32(0) + Name("Layer")) +
      Chunk("PNTS", points) + Chunk("POLS", "FACE" + Be16(3) + Be16(0) + Be16(1) + Be16(2)) +
      Chunk("PTAG", "SURF" + Be16(0) + Be16(0)) +
      Chunk("SURF", Name("Default") + Name("") + Sub("COLR", F32(0.5f) + F32(0.5f) + F32(0.5f) + Be16(0)) +
                        Sub("BLOK", block));
  return "FORM" + Be32(uint32_t(body.size())) + body;
}

inline std::string LightWaveObjectThatAbortsTheImporter() { return LightWaveObjectWithProjection(7); }

}  // namespace pktest
