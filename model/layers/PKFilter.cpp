#include "PKFilter.h"

namespace PKTOOL {

namespace {
PKFilter::Maker g_maker = nullptr;
}

PKFilter::~PKFilter() = default;

PKFilter* PKFilter::Create(uint32_t kind) { return g_maker ? g_maker(kind) : nullptr; }

void PKFilter::SetMaker(Maker maker) { g_maker = maker; }

}  // namespace PKTOOL
