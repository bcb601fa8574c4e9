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

void pkSetPageTemplateRoots(const PKPageTemplateRoots& roots) { Roots() = roots; }

void pkWireDialogs(PKServices& services) {
  // The hosts read the libraries when a dialog opens, so roots named later count.
  static PKDialogStoryHost storyHost(&pkPageTemplateState(), &Roots());
  static PKDialogPageFileServices pageFileServices(&pkPageTemplateState(), &Roots());
  services.storyHost = &storyHost;
  services.pageFileServices = &pageFileServices;
}

}  // namespace PKTOOL
