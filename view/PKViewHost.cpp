#include "PKViewHost.h"

#include <algorithm>

namespace PKTOOL {

namespace {

PKViewHost* g_host = nullptr;

PKViewHost& BaseHost() {
  static PKViewHost host;
  return host;
}

}  // namespace

PKViewHost::~PKViewHost() = default;

PKRememberedViewSettings& PKViewHost::GetRememberedViewSettings() { return m_remembered; }

int PKViewHost::GetAngleStep() const { return std::clamp(GetRotationStep(), 1, 180); }

PKViewHost* pkGetViewHost() { return g_host ? g_host : &BaseHost(); }

PKViewHost* pkSetViewHost(PKViewHost* host) {
  PKViewHost* previous = g_host;
  g_host = host;
  return previous;
}

}  // namespace PKTOOL
