/*
 * Holds the out-of-line virtual destructor of the abstract setting dialog.
 */
#include "PKToolSettingDialog.h"

namespace PKTOOL {

PKToolSettingDialog::~PKToolSettingDialog() = default;

}  // namespace PKTOOL
