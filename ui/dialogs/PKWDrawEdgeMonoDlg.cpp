/*
 * Passes the caller's three colour flags to the border dialog, with grey off.
 */
#include "PKWDrawEdgeMonoDlg.h"

namespace PKTOOL {

PKWDrawEdgeMonoDlg::PKWDrawEdgeMonoDlg(int32_t black, int32_t white, int32_t clear)
    : PKWDrawEdgeBaseDlg(kTemplateId, 0, black, white, clear) {}

PKWDrawEdgeMonoDlg::~PKWDrawEdgeMonoDlg() = default;

}  // namespace PKTOOL
