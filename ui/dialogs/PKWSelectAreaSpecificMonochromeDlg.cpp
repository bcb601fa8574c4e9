#include "PKWSelectAreaSpecificMonochromeDlg.h"

namespace PKTOOL {

PKWSelectAreaSpecificMonochromeDlg::PKWSelectAreaSpecificMonochromeDlg(int32_t black, int32_t white, int32_t clear)
    : PKWSelectAreaSpecificBaseDlg(kTemplateId, 0, black, white, clear) {}

PKWSelectAreaSpecificMonochromeDlg::~PKWSelectAreaSpecificMonochromeDlg() = default;

}  // namespace PKTOOL
