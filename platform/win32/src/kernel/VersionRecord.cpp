/*
 * Writes compiled version records for built-in modules and converts such records into the block
 * that VerQueryValueA searches. buildVersionRecord emits the compact "PKVR" form with 16-bit
 * lengths and counts, the same form cookVersionRecord accepts from a file's section. Cooking
 * parses and checks the whole record before it writes any output. The field order in the two
 * functions must therefore stay in step, and the cooked layout must match what VerQueryValueA
 * walks.
 */
#include "VersionRecord.h"

#include <cstdint>
#include <cstring>

#include "../res/ByteReader.h"
#include "win32/codepage.h"
#include "win32/kernel.h"

namespace pkkernel {
namespace {

// The low byte goes first, so 0x0409 is stored as 09 04.
void put16(std::vector<unsigned char>& v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}
// The length goes in front and no terminator follows, unlike putCString, whose texts are read up
// to their NUL.
void putText16(std::vector<unsigned char>& v, const std::string& s) {
  put16(v, static_cast<uint32_t>(s.size()));
  v.insert(v.end(), s.begin(), s.end());
}
void putCString(std::vector<unsigned char>& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}

}  // namespace

std::vector<unsigned char> buildVersionRecord(const std::string& name, int major, int minor, int build) {
  std::vector<unsigned char> v = {'P', 'K', 'V', 'R'};
  put16(v, 1);
  // Two 16-bit parts share a word: version 5.1 gives 0x00050001, and build 2600 gives 0x0A280000
  // below with a last part of 0.
  uint32_t ms = (static_cast<uint32_t>(major) << 16) | static_cast<uint32_t>(minor);
  uint32_t ls = static_cast<uint32_t>(build) << 16;
  // Thirteen words make the 52 bytes of VS_FIXEDFILEINFO. The first is the signature that
  // cookVersionRecord tests, and ms and ls appear twice, for the file and the product version.
  for (uint32_t x : {0xFEEF04BDu, 0x10000u, ms, ls, ms, ls, 0x3Fu, 0u, 0x40004u, 2u, 0u, 0u, 0u}) put32(v, x);
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + ".0";
  put16(v, 1);  // one string block
  putText16(v, "040904b0");
  const std::pair<std::string, std::string> values[] = {
      {"FileDescription", name + " (system stand-in)"},
      {"FileVersion", text},
      {"InternalName", name},
      {"OriginalFilename", name + ".dll"},
      {"ProductVersion", text},
  };
  put16(v, static_cast<uint32_t>(std::size(values)));
  for (const auto& [k, val] : values) {
    putText16(v, k);
    putText16(v, val);
  }
  // One translation pair, 0x0409 and 0x04B0, which together spell the key "040904b0" of the string
  // block above. Callers build the key from the pair, so the two must agree.
  put16(v, 1);
  put16(v, 0x0409);
  put16(v, 0x04B0);
  return v;
}

bool cookVersionRecord(const void* record, size_t size, std::vector<unsigned char>& block) {
  pkres::ByteReader r(record, size);
  if (!r.magic("PKVR") || r.u16() != 1) return false;
  uint32_t fixed[13];
  for (uint32_t& f : fixed) f = r.u32();
  struct Value {
    std::string name, text;
  };
  struct Block {
    std::string key;
    std::vector<Value> values;
  };
  std::vector<Block> blocks(r.u16());
  // A block needs at least 4 bytes, for its key length and its value count, so a count that the
  // remaining bytes can't hold is damage.
  if (!r.ok() || blocks.size() * 4 > r.remaining()) return false;
  for (Block& b : blocks) {
    b.key = r.text();
    size_t n = r.u16();
    // A value also needs at least 4 bytes, for two text lengths. Testing before the resize ties
    // the allocation to the size of the record.
    if (!r.ok() || n * 4 > r.remaining()) return false;
    b.values.resize(n);
    for (Value& val : b.values) {
      val.name = r.text();
      val.text = pkUtf8ToAnsi(r.text());
    }
  }
  size_t translations = r.u16();
  if (!r.ok() || translations * 4 > r.remaining()) return false;
  std::vector<uint32_t> pairs(translations);
  for (uint32_t& t : pairs) {
    uint32_t lang = r.u16();
    // The language goes in the low half, so put32 writes it before the code page: 0x0409 and
    // 0x04B0 become 0x04B00409.
    t = lang | (static_cast<uint32_t>(r.u16()) << 16);
  }
  if (!r.ok() || fixed[0] != 0xFEEF04BDu) return false;

  std::vector<unsigned char> out = {'P', 'K', 'V', 'I'};
  put32(out, 0);  // total size, written below
  for (uint32_t f : fixed) put32(out, f);
  put32(out, static_cast<uint32_t>(pairs.size()));
  for (uint32_t t : pairs) put32(out, t);
  put32(out, static_cast<uint32_t>(blocks.size()));
  for (const Block& b : blocks) {
    putCString(out, b.key);
    put32(out, static_cast<uint32_t>(b.values.size()));
    for (const Value& val : b.values) {
      putCString(out, val.name);
      putCString(out, val.text);
    }
  }
  uint32_t total = static_cast<uint32_t>(out.size());
  // The total is known only now and fills the gap at offset 4, where VerQueryValueA reads it to
  // find the end of the block.
  memcpy(out.data() + 4, &total, 4);
  // The caller's block is replaced only here, so a rejected record leaves it unchanged.
  block = std::move(out);
  return true;
}

}  // namespace pkkernel
