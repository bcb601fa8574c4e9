/*
 * Gets the dialog's layout by handing its fixed template id to the 3D UI module's loader.
 */
#include "CDeleteWarningDialog.h"

#include "PK3DUIModule.h"

namespace PKTOOL {

const PkDialogTemplate* CDeleteWarningDialog::GetTemplate() { return Load3DUITemplate(kTemplateId); }

}  // namespace PKTOOL
