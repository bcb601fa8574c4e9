#include "PKDialogsWiring.h"

#include "PKDialogBalloonHost.h"
#include "PKDialogPageFileServices.h"
#include "PKDialogStoryHost.h"
#include "PKPageTemplateState.h"
#include "PKServices.h"

namespace PKTOOL {

PKPageTemplateState& pkPageTemplateState() {
  static PKPageTemplateState state;
  return state;
}

void pkWireDialogs(PKServices& services) {
  // The hosts read the libraries (the registry's pageTemplateRoots) when a
  // dialog opens, so roots the application names later count.
  static PKDialogStoryHost storyHost(&pkPageTemplateState());
  static PKDialogPageFileServices pageFileServices(&pkPageTemplateState());
  services.storyHost = &storyHost;
  services.pageFileServices = &pageFileServices;
  // A balloon design's frame settings are asked for in the register-balloon dialog.
  static PKDialogBalloonHost balloonHost;
  services.balloonHost = &balloonHost;
}

}  // namespace PKTOOL
