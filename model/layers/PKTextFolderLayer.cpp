#include "PKTextFolderLayer.h"

namespace PKTOOL {

PKTextFolderLayer::PKTextFolderLayer() {
  m_typeCode = 0x20001;
}

PKTextFolderLayer::~PKTextFolderLayer() = default;

}  // namespace PKTOOL
