// Internal: the font object behind an HFONT.
#pragma once

#include <memory>

#include "../gdi/GdiInternal.h"
#include "FontEngine.h"
#include "win32/font.h"

namespace pk::text {

struct FontObject : pk::gdi::GdiObject {
  static constexpr DWORD kKind = OBJ_FONT;
  FontObject() : GdiObject(kKind) {}
  int describe(int size, void* out) const override;
  LOGFONTA logfont{};
  // Realised on first use; null when no font file matches (nothing is drawn).
  std::shared_ptr<FontInstance> instance;
  bool realizeTried = false;
  FontInstance* realized();
};

// The font selected into a DC, realised; null when the DC or font is invalid.
FontInstance* selectedFont(pk::gdi::DC& dc);

}  // namespace pk::text
