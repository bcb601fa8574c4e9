#include "PK3DLayersModule.h"

#include <map>
#include <memory>

#include "KxAlert.h"
#include "win32/resources.h"
#include "win32/restemplates.h"

PK_DECLARE_RESOURCES(pk3DLayers);

namespace PKTOOL {

HMODULE pk3DLayersModule() {
  static HMODULE module = pkResourceModule(pk_resources_pk3DLayers());
  return module;
}

const PkDialogTemplate* Load3DLayersTemplate(uint32_t id) {
  static std::map<uint32_t, std::unique_ptr<PkDialogTemplate>> cache;
  auto found = cache.find(id);
  if (found != cache.end()) return found->second.get();
  auto tpl = std::make_unique<PkDialogTemplate>();
  if (!pkLoadDialogTemplate(pk3DLayersModule(), id, *tpl)) tpl.reset();
  return (cache[id] = std::move(tpl)).get();
}

void Show3DAlert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

}  // namespace PKTOOL
