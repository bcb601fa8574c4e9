/*
 * Hands the caller's black, white and clear settings to the shared fill dialog with template 738.
 */
#include "PKWSelectAreaFillMonochromeDlg.h"

namespace PKTOOL {

PKWSelectAreaFillMonochromeDlg::PKWSelectAreaFillMonochromeDlg(int32_t black, int32_t white, int32_t clear)
    : PKWSelectAreaFillBaseDlg(kTemplateId, 0, black, white, clear) {}

PKWSelectAreaFillMonochromeDlg::~PKWSelectAreaFillMonochromeDlg() = default;

}  // namespace PKTOOL
