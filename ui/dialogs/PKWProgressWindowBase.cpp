/*
 * Supplies the out-of-line destructor and loads the dialog template for the id given at
 * construction.
 */
#include "PKWProgressWindowBase.h"

#include "PKDialogsModule.h"

namespace PKTOOL {

PKWProgressWindowBase::~PKWProgressWindowBase() = default;

const PkDialogTemplate* PKWProgressWindowBase::GetTemplate() { return LoadDialogsTemplate(m_nTemplateId); }

}  // namespace PKTOOL
