/*
 * Sets a layer up as an empty, undrawable one and looks after two offscreens: the inherited image
 * and the work image. The drawing and pointer methods are neutral defaults, and their 0 lets an
 * event pass on to the next control.
 */
#include "PKBitmapControl.h"

#include "KxVOffscreen.h"
#include "PKPageDocument.h"

namespace PKTOOL {

// A control is a layer without page content: no image, not drawable, never in the output.
PKBitmapControl::PKBitmapControl(PKPageDocument* owner) : m_owner(owner) {
  m_image = nullptr;
  m_bitDepth = 0;
  m_extentRect = KxRect();
  m_typeCode = 0;
  m_drawable = 0;
  m_outputAttribute = 3;
  m_visible = 1;
}

// A virtual call made in a destructor runs this class's ReleaseOffscreen, so a subclass with more
// to free needs its own destructor.
PKBitmapControl::~PKBitmapControl() { ReleaseOffscreen(); }

void PKBitmapControl::ReleaseOffscreen() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  // Nulling each pointer lets a second call, such as the destructor's, delete nothing.
  m_image = nullptr;
  if (m_workImage) KxVOffscreen::DeleteOffscreen(m_workImage);
  m_workImage = nullptr;
  m_bitDepth = 0;
  m_extentRect = KxRect();
}

void PKBitmapControl::SetWorkImage(KxVOffscreen* image) {
  // Handing in the image already held keeps it; null just drops the old one.
  if (m_workImage && m_workImage != image) KxVOffscreen::DeleteOffscreen(m_workImage);
  m_workImage = image;
}

PKPageInfo* PKBitmapControl::GetOwnerPageInfo() const { return m_owner ? m_owner->GetPageInfo() : nullptr; }

void PKBitmapControl::DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) {}

void PKBitmapControl::DrawOverlayOnView(PKPageViewBase*) {}

int PKBitmapControl::OnPointerDown(const KxPoint&, uint32_t) { return 0; }

int PKBitmapControl::OnPointerDrag(const KxPoint&, HWND) { return 0; }

int PKBitmapControl::OnPointerUp(const KxPoint&, uint32_t) { return 0; }

int PKBitmapControl::OnPointerHover(const KxPoint&, int*, HWND) { return 0; }

}  // namespace PKTOOL
