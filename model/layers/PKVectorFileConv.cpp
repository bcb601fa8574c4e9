#include "PKVectorFileConv.h"

namespace PKTOOL {

namespace {
PKVectorFileConv::Maker g_maker = nullptr;
}

PKVectorFileConv::~PKVectorFileConv() = default;

void PKVectorFileConv::SetMaker(Maker maker) { g_maker = maker; }

PKVectorFileConv* PKVectorFileConv::Create() { return g_maker ? g_maker() : nullptr; }

}  // namespace PKTOOL
