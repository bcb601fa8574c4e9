/*
 * Gives a palette button's image the picture and hint of a tool, taking the picture from the icon
 * file of the tool's setting or, when the setting has none, from a bitmap resource in the module
 * that pkPalettesModule looks up once and keeps.
 */
#include "PKToolButtonPictures.h"

#include "KxString.h"
#include "KxWFlatButton.h"
#include "PKTool.h"
#include "PKToolParam.h"
#include "PKToolVariant.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkPalettes);

namespace PKTOOL {

namespace {

constexpr COLORREF kTransparent = RGB(0xFF, 0x00, 0xFF);
// The setting's icon leaves this much of the button's client area free.
constexpr int kIconMargin = 5;

}  // namespace

int SetToolButtonHint(KxWFlatButton* button, int index, PKTool* tool) {
  if (!button || !tool) return 0;
  KxString name;
  tool->GetDisplayName(name, 1);
  button->SetItemHint(name.GetStr(), index, button->GetHintWindow(), 1);
  return 1;
}

// An icon file that yields no bitmap ends the call with 0; the resource picture stands in only
// where the setting has no icon file. Each bitmap is deleted here after SetBitmap, whether or not
// that call succeeded.
int DrawVariantIcon(KxWFlatButton* button, int index, PKTool* tool) {
  if (!button || !tool) return 0;
  // An index of -1 or beyond the images appends: the hint goes to the new one.
  const int at = index < 0 || index >= button->GetItemCount() ? button->GetItemCount() : index;
  PKToolParam* record = tool->GetParam();
  PKToolVariant* variant = record ? record->GetVariant() : nullptr;
  if (variant && variant->HasIconFile()) {
    RECT client{};
    if (button->GetHandle()) ::GetClientRect(button->GetHandle(), &client);
    HBITMAP picture = variant->GetIconBitmap(client.right - kIconMargin, client.bottom - kIconMargin);
    if (!picture) return 0;
    // SetBitmap gets the caller's index, not the adjusted one: with 3 images and an index of -1 it
    // is passed -1, while the hint goes to 3.
    const int ok = button->SetBitmap(picture, index, 0, 0, 0, kTransparent);
    ::DeleteObject(picture);
    if (!ok) return 0;
  } else {
    const int id = tool->GetIconId(4);
    if (!id) return 0;
    HBITMAP picture = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(id));
    if (!picture) return 0;
    const int ok = button->SetBitmap(picture, index, 0, 0, 0, kTransparent);
    ::DeleteObject(picture);
    if (!ok) return 0;
  }
  SetToolButtonHint(button, at, tool);
  return 1;
}

}  // namespace PKTOOL

void* pkPalettesModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkPalettes());
  return module;
}
