#include "PKWSelectAreaSpecificGrayscaleDlg.h"

namespace PKTOOL {

PKWSelectAreaSpecificGrayscaleDlg::PKWSelectAreaSpecificGrayscaleDlg() : PKWSelectAreaSpecificBaseDlg(kTemplateId, 1, 1, 1, 1) {}

PKWSelectAreaSpecificGrayscaleDlg::~PKWSelectAreaSpecificGrayscaleDlg() = default;

}  // namespace PKTOOL
