/*
 * Finds the library's resource module on the first call and keeps it for the template lookups;
 * each alert is built on the stack and shown with no window passed to it.
 */
#include "PK3DLayersModule.h"

#include "KxAlert.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pk3DLayers);

namespace PKTOOL {

HMODULE pk3DLayersModule() {
  static HMODULE module = pkResourceModule(pk_resources_pk3DLayers());
  return module;
}

const PkDialogTemplate* Load3DLayersTemplate(uint32_t id) { return pkCachedDialogTemplate(pk3DLayersModule(), id); }

void Show3DAlert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

void Show3DAlert(uint32_t id, const char* text) {
  KxAlert alert;
  alert.SetAlertID(id, 0, text);
  alert.doAlert(nullptr);
}

}  // namespace PKTOOL
