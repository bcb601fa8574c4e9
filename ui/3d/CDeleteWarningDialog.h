// The question before the 3D layer property page deletes an object that has a
// parent or children: such a deletion takes the related part objects with it.
// Run modally; 1 for "确定", 2 for "取消", Escape or the close box.
#pragma once

#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class CDeleteWarningDialog : public KxWDialogImplT<KxWindow> {
 public:
  enum : int { kTemplateId = 136 };

  CDeleteWarningDialog() = default;
  ~CDeleteWarningDialog() override = default;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
};

}  // namespace PKTOOL
