/*
 * Fixes the shared fill dialog to template 524 with all four options on.
 */
#include "PKWSelectAreaFillGrayscaleDlg.h"

namespace PKTOOL {

PKWSelectAreaFillGrayscaleDlg::PKWSelectAreaFillGrayscaleDlg() : PKWSelectAreaFillBaseDlg(kTemplateId, 1, 1, 1, 1) {}

PKWSelectAreaFillGrayscaleDlg::~PKWSelectAreaFillGrayscaleDlg() = default;

}  // namespace PKTOOL
