/*
 * Opens the shared width and corner dialog with template 522, not reducing.
 */
#include "PKWSelectAreaExpandDlg.h"

namespace PKTOOL {

PKWSelectAreaExpandDlg::PKWSelectAreaExpandDlg() : PKWSelectAreaScaleBaseDlg(kTemplateId, 0) {}

PKWSelectAreaExpandDlg::~PKWSelectAreaExpandDlg() = default;

}  // namespace PKTOOL
