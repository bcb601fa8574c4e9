// The story host of the running program: the dialogs of the dialogs library,
// deleted pages kept as materials (PKMaterialStoryHost), and the two submission exports of a story, which need the application's print-shop
// defaults, its file-format plug-ins and the output library's writers.
#pragma once

#include "PKMaterialStoryHost.h"

struct PKServices;

namespace PKTOOL {

class PKAppStoryHost : public PKMaterialStoryHost {
 public:
  PKAppStoryHost();
  ~PKAppStoryHost() override;

  // The print-shop dialog over the application's print-shop defaults; on OK the
  // typed size at the chosen resolution, the details and the order are taken and
  // stored back as the defaults.
  int RunPrintShopDialog(PKOutputSettings& settings, PKPrintOrderSettings& order, int totalPages) override;
  int ExportForFrameEditor(PKStoryDocument& story, PKOutputSettings& settings, PKOutputTarget& target) override;
  int ExportPrintOrderData(PKStoryDocument& story, PKOutputSettings& settings, PKPrintOrderSettings& order,
                           std::vector<KxFilePath>& pageImages) override;
};

// Enters the program's story host in the registry (after the dialogs library's).
void pkWireAppStoryHost(PKServices& services);

}  // namespace PKTOOL
