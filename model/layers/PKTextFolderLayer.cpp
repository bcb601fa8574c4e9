#include "PKTextFolderLayer.h"

namespace PKTOOL {

PKTextFolderLayer::PKTextFolderLayer() {
  m_typeCode = kLayerTextFolder;
}

PKTextFolderLayer::~PKTextFolderLayer() = default;

}  // namespace PKTOOL
