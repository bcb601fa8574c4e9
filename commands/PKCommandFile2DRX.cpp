/*
 * Reuses the image file import under its own command number and gives it a 2DRX settings record.
 */
#include "PKCommandFile2DRX.h"

#include "PKCommandSettingsData2DRX.h"

namespace PKTOOL {

PKCommandFile2DRX::PKCommandFile2DRX() : PKCommandFile2DRX(kNumber) {}

PKCommandFile2DRX::PKCommandFile2DRX(int32_t number) : PKCommandFileImportImageFile(number, 1) {}

void PKCommandFile2DRX::CreateSettingsRecord() { SetSettings(new PKCommandSettingsData2DRX()); }

}  // namespace PKTOOL
