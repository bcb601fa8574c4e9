#include "PKSelectVectorEngine.h"

namespace PKTOOL {

namespace {
PKSelectVectorEngine* g_engine = nullptr;
}

PKSelectVectorEngine::~PKSelectVectorEngine() = default;

PKSelectVectorEngine* PKSelectVectorEngine::Get() { return g_engine; }

void PKSelectVectorEngine::Install(PKSelectVectorEngine* engine) { g_engine = engine; }

}  // namespace PKTOOL
