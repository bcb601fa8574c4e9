// Hand-made PSD files for the reader's tests: a big-endian byte writer, the
// channel encodings (raw, PackBits, ZIP) and a file assembler whose every
// section can be bent to show a fault.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace psdtest {

using Bytes = std::vector<uint8_t>;

struct Writer {
  Bytes b;
  void u8(uint32_t v) { b.push_back(uint8_t(v)); }
  void u16(uint32_t v) { u8(v >> 8), u8(v); }
  void u32(uint32_t v) { u16(v >> 16), u16(v); }
  void tag(const char* s) { b.insert(b.end(), s, s + 4); }
  void bytes(const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); }
  void patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  }
};

// A channel's data: compression code, then the rows.
inline Bytes Raw(const Bytes& rows) {
  Writer w;
  w.u16(0);
  w.bytes(rows);
  return w.b;
}

// PackBits, each row its own packets: runs of 3 or more as repeats, the rest literal.
inline Bytes PackRow(const uint8_t* p, size_t n) {
  Bytes out;
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && p[i + run] == p[i] && run < 128) ++run;
    if (run >= 3) {
      out.push_back(uint8_t(1 - int(run)));
      out.push_back(p[i]);
      i += run;
      continue;
    }
    size_t start = i, count = 0;
    while (i < n && count < 128) {
      size_t r = 1;
      while (i + r < n && p[i + r] == p[i] && r < 3) ++r;
      if (r >= 3) break;
      ++i, ++count;
    }
    out.push_back(uint8_t(count - 1));
    out.insert(out.end(), p + start, p + start + count);
  }
  return out;
}

inline Bytes Rle(const Bytes& rows, int rowBytes) {
  const size_t count = rows.size() / size_t(rowBytes);
  Writer w;
  w.u16(1);
  std::vector<Bytes> packed;
  for (size_t r = 0; r < count; ++r) packed.push_back(PackRow(rows.data() + r * size_t(rowBytes), size_t(rowBytes)));
  for (const Bytes& p : packed) w.u16(uint32_t(p.size()));
  for (const Bytes& p : packed) w.bytes(p);
  return w.b;
}

// ZIP with prediction (code 3) of 8- or 16-bit rows, else plain ZIP (code 2).
inline Bytes Zip(Bytes rows, int rowBytes, int predict, int bytesPerSample = 1) {
  if (predict) {
    for (size_t r = 0; r < rows.size() / size_t(rowBytes); ++r) {
      uint8_t* p = rows.data() + r * size_t(rowBytes);
      const int samples = rowBytes / bytesPerSample;
      for (int i = samples - 1; i > 0; --i) {
        if (bytesPerSample == 2) {
          const uint16_t cur = uint16_t((p[2 * i] << 8) | p[2 * i + 1]);
          const uint16_t prev = uint16_t((p[2 * i - 2] << 8) | p[2 * i - 1]);
          const uint16_t d = uint16_t(cur - prev);
          p[2 * i] = uint8_t(d >> 8), p[2 * i + 1] = uint8_t(d);
        } else {
          p[i] = uint8_t(p[i] - p[i - 1]);
        }
      }
    }
  }
  uLongf size = compressBound(uLong(rows.size()));
  Bytes z(size);
  compress(z.data(), &size, rows.data(), uLong(rows.size()));
  z.resize(size);
  Writer w;
  w.u16(predict ? 3 : 2);
  w.bytes(z);
  return w.b;
}

struct Channel {
  int16_t id;
  Bytes data;
};

struct Layer {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  std::vector<Channel> channels;
  std::string name;
  uint8_t flags = 0;
  Bytes mask;    // the layer mask data (its length goes before it)
  Bytes blocks;  // additional information blocks, whole
  uint32_t declaredChannels = 0xFFFFFFFF;  // the channel count written, when not the real one
};

inline Bytes Block(const char* key, const Bytes& body) {
  Writer w;
  w.tag("8BIM");
  w.tag(key);
  w.u32(uint32_t(body.size()));
  w.bytes(body);
  return w.b;
}
inline Bytes Section(uint32_t type) {
  Writer w;
  w.u32(type);
  if (type == 1 || type == 2) w.tag("8BIM"), w.tag("pass");
  return Block("lsct", w.b);
}
inline Bytes Unicode(const std::u16string& text) {
  Writer w;
  w.u32(uint32_t(text.size()));
  for (char16_t c : text) w.u16(c);
  if (text.size() % 2) w.u16(0);
  return Block("luni", w.b);
}

struct File {
  int32_t rows = 4, columns = 4;
  int16_t channels = 3, depth = 8, mode = 3, version = 1;
  int32_t resolution = 72;  // dpi; 0 writes no resolution resource
  Bytes resourcesBefore;    // whole resources written before the resolution one
  std::vector<Layer> layers;
  int negativeCount = 0;
  Bytes merged;  // compression code and data of the merged image
};

inline Bytes Build(const File& f) {
  Writer w;
  w.tag("8BPS");
  w.u16(uint32_t(f.version));
  for (int i = 0; i < 6; ++i) w.u8(0);
  w.u16(uint32_t(f.channels));
  w.u32(uint32_t(f.rows));
  w.u32(uint32_t(f.columns));
  w.u16(uint32_t(f.depth));
  w.u16(uint32_t(f.mode));
  w.u32(0);  // colour mode data
  Writer res;
  res.bytes(f.resourcesBefore);
  if (f.resolution) {
    res.tag("8BIM");
    res.u16(1005);
    res.u16(0);
    res.u32(16);
    res.u32(uint32_t(f.resolution) << 16), res.u16(1), res.u16(2);
    res.u32(uint32_t(f.resolution) << 16), res.u16(1), res.u16(2);
  }
  w.u32(uint32_t(res.b.size()));
  w.bytes(res.b);

  const size_t sectionAt = w.b.size();
  w.u32(0);
  if (!f.layers.empty()) {
    const size_t infoAt = w.b.size();
    w.u32(0);
    w.u16(uint32_t(f.negativeCount ? -int(f.layers.size()) : int(f.layers.size())) & 0xFFFF);
    for (const Layer& l : f.layers) {
      w.u32(uint32_t(l.top)), w.u32(uint32_t(l.left)), w.u32(uint32_t(l.bottom)), w.u32(uint32_t(l.right));
      w.u16(l.declaredChannels != 0xFFFFFFFF ? l.declaredChannels : uint32_t(l.channels.size()));
      for (const Channel& c : l.channels) w.u16(uint16_t(c.id)), w.u32(uint32_t(c.data.size()));
      w.tag("8BIM"), w.tag("norm");
      w.u8(255), w.u8(0), w.u8(l.flags), w.u8(0);
      Writer extra;
      extra.u32(uint32_t(l.mask.size()));
      extra.bytes(l.mask);
      extra.u32(0);  // blending ranges
      extra.u8(uint32_t(l.name.size()));
      extra.b.insert(extra.b.end(), l.name.begin(), l.name.end());
      for (size_t n = l.name.size() + 1; n % 4; ++n) extra.u8(0);
      extra.bytes(l.blocks);
      w.u32(uint32_t(extra.b.size()));
      w.bytes(extra.b);
    }
    for (const Layer& l : f.layers)
      for (const Channel& c : l.channels) w.bytes(c.data);
    if ((w.b.size() - infoAt - 4) % 2) w.u8(0);
    w.patch32(infoAt, uint32_t(w.b.size() - infoAt - 4));
    w.u32(0);  // global layer mask information
  }
  w.patch32(sectionAt, uint32_t(w.b.size() - sectionAt - 4));
  w.bytes(f.merged);
  return w.b;
}

// Rows of one value.
inline Bytes Fill(int rows, int columns, uint8_t v) { return Bytes(size_t(rows * columns), v); }

}  // namespace psdtest
