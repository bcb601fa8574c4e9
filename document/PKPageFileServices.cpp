#include "PKPageFileServices.h"

#include "PKServices.h"

namespace PKTOOL {

namespace {
constexpr int kIdCancel = 2;
PKPageFileServices g_defaultServices;
}  // namespace

PKPageFileServices::~PKPageFileServices() = default;

int PKPageFileServices::RunNewPageDialog(PKPageInfo&, int&, KxString&) { return kIdCancel; }

int PKPageFileServices::RunSaveAsDialog(int, double, KxString&, KxFilePath&, int&, int&) { return kIdCancel; }

PKPageFileServices* pkGetPageFileServices() {
  return pkServices().pageFileServices ? pkServices().pageFileServices : &g_defaultServices;
}

}  // namespace PKTOOL
