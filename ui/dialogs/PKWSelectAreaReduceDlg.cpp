/*
 * Opens the shared width and corner dialog with template 523, set to reduce.
 */
#include "PKWSelectAreaReduceDlg.h"

namespace PKTOOL {

PKWSelectAreaReduceDlg::PKWSelectAreaReduceDlg() : PKWSelectAreaScaleBaseDlg(kTemplateId, 1) {}

PKWSelectAreaReduceDlg::~PKWSelectAreaReduceDlg() = default;

}  // namespace PKTOOL
