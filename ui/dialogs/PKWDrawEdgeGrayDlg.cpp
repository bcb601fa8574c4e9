/*
 * Fixes the border dialog to template 964 and its grey form.
 */
#include "PKWDrawEdgeGrayDlg.h"

namespace PKTOOL {

PKWDrawEdgeGrayDlg::PKWDrawEdgeGrayDlg() : PKWDrawEdgeBaseDlg(kTemplateId, 1, 1, 1, 1) {}

PKWDrawEdgeGrayDlg::~PKWDrawEdgeGrayDlg() = default;

}  // namespace PKTOOL
