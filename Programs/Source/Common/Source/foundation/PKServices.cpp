#include "PKServices.h"

#include "win32/user.h"

namespace {
PKServices g_services;
}  // namespace

const PKServices& pkServices() { return g_services; }

void pkInstallServices(const PKServices& services) {
  // The window system keeps its own display; hand it over only on a change, so that
  // installing fakes in a test leaves a display attached by other means alone.
  const bool displayChanged = services.display != g_services.display;
  g_services = services;
  if (displayChanged) pkSetDisplay(services.display);
}

PKServicesScope::PKServicesScope(const PKServices& services) : m_previous(g_services) { pkInstallServices(services); }

PKServicesScope::~PKServicesScope() { pkInstallServices(m_previous); }
