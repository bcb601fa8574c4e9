// Vector strokes of the older stored form (the record form and the table
// form), converted into a raster layer's image: sampled, fitted and drawn.
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "PKBitmapLayer.h"
#include "PKVectorOldFormConv.h"

using namespace PKTOOL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  auto layer = std::make_unique<PKBitmapLayer>();
  layer->SetBaseResolution(1200);
  layer->CreateImage(96, 96, 8, 600.0, "older");
  PKVectorOldFormConv conv;
  conv.Initialize();
  try {
    conv.Convert(data, static_cast<uint32_t>(size), KxRect(0, 0, 96, 96), layer.get(), size & 1);
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// Older vector strokes: a record-form block (a group holding a stroke with a
// square pen and its change points) and a table-form header. The program
// writes neither form any more; they are laid out here.
void OlderVectorSeeds() {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto f32 = [&](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  for (uint32_t version : {0x10000u, 0x20000u}) {
    b.clear();
    u32(0), u32(0), u32(0), u32(version);
    b.resize(512, 0);
    if (version == 0x10000u) {
      std::vector<uint8_t> head = b;
      b.clear();
      for (int i = 0; i < 4; ++i) u32(0);
      u32(0), u32(0x400), u32(1), u32(0);
      u32(4);
      for (float v : {-0.01f, -0.01f, 0.01f, -0.01f, 0.01f, 0.01f, -0.01f, 0.01f}) f32(v);
      u32(3);
      for (float x : {0.02f, 0.1f, 0.15f}) f32(x), f32(0.08f), f32(x * 4800);
      u32(2);
      f32(1), f32(0), f32(1), f32(600);
      for (int i = 0; i < 4; ++i) u32(0);
      std::vector<uint8_t> stroke = b;
      b.clear();
      u32(3), u32(uint32_t(stroke.size())), u32(0);
      b.insert(b.end(), stroke.begin(), stroke.end());
      std::vector<uint8_t> record = b;
      b.clear();
      for (int i = 0; i < 4; ++i) u32(0);
      u32(0);
      for (int i = 0; i < 7; ++i) u32(0);
      b.insert(b.end(), record.begin(), record.end());
      std::vector<uint8_t> groupBody = b;
      b = head;
      u32(2), u32(uint32_t(groupBody.size())), u32(1);
      b.insert(b.end(), groupBody.begin(), groupBody.end());
    }
    Seed("fuzz_older_vector", version == 0x10000u ? "record-form" : "table-form", b);
  }
}

}  // namespace

PK_FUZZ_SEEDS(OlderVectorSeeds)
