#include "PKPageFileServices.h"

namespace PKTOOL {

namespace {
constexpr int kIdCancel = 2;
PKPageFileServices g_defaultServices;
PKPageFileServices* g_services = nullptr;
}  // namespace

PKPageFileServices::~PKPageFileServices() = default;

int PKPageFileServices::RunNewPageDialog(PKPageInfo&, int&, KxString&) { return kIdCancel; }

int PKPageFileServices::RunSaveAsDialog(int, double, KxString&, KxFilePath&, int&, int&) { return kIdCancel; }

PKPageFileServices* pkGetPageFileServices() { return g_services ? g_services : &g_defaultServices; }

void pkSetPageFileServices(PKPageFileServices* services) { g_services = services; }

}  // namespace PKTOOL
