#include "PKDialogsWiring.h"

#include "PKDialogPageFileServices.h"
#include "PKDialogStoryHost.h"
#include "PKPageTemplateRoots.h"
#include "PKPageTemplateState.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {
PKPageTemplateRoots& Roots() {
  static PKPageTemplateRoots roots;
  return roots;
}
}  // namespace

PKPageTemplateState& pkPageTemplateState() {
  static PKPageTemplateState state;
  return state;
}

void pkWireDialogs(PKServices& services, const PKPageTemplateRoots& roots) {
  Roots() = roots;
  static PKDialogStoryHost storyHost(&pkPageTemplateState(), &Roots());
  static PKDialogPageFileServices pageFileServices(&pkPageTemplateState(), &Roots());
  services.storyHost = &storyHost;
  services.pageFileServices = &pageFileServices;
}

}  // namespace PKTOOL
