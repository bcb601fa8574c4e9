// The sample filter "Sample / Invert": inverts the pixels of the drawn part of a raster
// layer (the bounding rectangle of its content). Its settings block counts the runs made
// with it, so a layer file shows which settings the layer keeps. Its texts are its own
// string resources, in the interface's language.
#include <cstdint>
#include <cstring>

#include "PKLPIParam.h"
#include "win32/resources.h"
#include "win32/user.h"

PK_DECLARE_RESOURCES(pkwSampleFilter);

namespace {

constexpr UINT kCategoryText = 100, kNameText = 101, kNoImageText = 102;

// A text of the module into a buffer of `size` bytes (empty when missing).
void LoadText(UINT id, char* out, int size) {
  out[0] = 0;
  LoadStringA(pkResourceModule(pk_resources_pkwSampleFilter()), id, out, size);
}

constexpr uint32_t kKind = 30001;
constexpr uint32_t kSettingsVersion = 1;

struct Settings {
  uint32_t version;
  uint32_t runs;
};

bool LockSettings(PKLPIParam* p, Settings** out) {
  PKLPIHandleSuite* h = p->handleSuite;
  if (!p->settings || !h->IsValid(p->settings) || h->GetSize(p->settings) < sizeof(Settings)) return false;
  *out = static_cast<Settings*>(h->Lock(p->settings));
  return *out != nullptr;
}

int32_t Defaults(PKLPIParam* p) {
  PKLPIHandleSuite* h = p->handleSuite;
  if (!p->settings || !h->Alloc(p->settings, sizeof(Settings))) return kPKLPIFailed;
  Settings* s = nullptr;
  if (!LockSettings(p, &s)) return kPKLPIFailed;
  s->version = kSettingsVersion;
  s->runs = 0;
  h->Unlock(p->settings);
  return 0;
}

uint32_t Invert(uint32_t value, int32_t depth) {
  switch (depth) {
    case 1: return value ^ 1u;
    case 2: return value ^ 3u;
    case 8: return value ^ 0xFFu;
    case 24: return value ^ 0xFFFFFFu;
    default: return value ^ 0xFFFFFFu;  // 32 bits: the colour, not the alpha
  }
}

int32_t Run(PKLPIParam* p) {
  if (!p->layer) return kPKLPIFailed;
  PKLPIImageSuite* img = p->imageSuite;
  PKLPIImageObject* image = p->layerSuite->GetImage(p->layer);
  if (!image) {
    char text[256];
    LoadText(kNoImageText, text, sizeof text);
    p->errorSuite->SetErrorMessage(text, 1);
    return kPKLPIQuiet;
  }
  RECT area{};
  const int32_t depth = img->GetDepth(image);
  if (!img->GetExtentRect(image, &area)) return 0;  // nothing drawn: nothing to invert
  if (!img->BeginAccess(image, 1)) return kPKLPIFailed;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      img->Seek(image, x, y);
      switch (depth) {
        case 1: img->Set1BitColor(image, Invert(img->Get1BitColor(image), 1)); break;
        case 2: img->Set2BitColor(image, Invert(img->Get2BitColor(image), 2)); break;
        case 8: img->Set8BitColor(image, Invert(img->Get8BitColor(image), 8)); break;
        case 24: img->Set24BitColor(image, Invert(img->Get24BitColor(image), 24)); break;
        default: img->Set32BitColor(image, Invert(img->Get32BitColor(image), 32)); break;
      }
    }
    if (p->abortSuite->Abort()) break;
  }
  img->EndAccess(image);
  Settings* s = nullptr;
  if (LockSettings(p, &s)) {
    ++s->runs;
    p->handleSuite->Unlock(p->settings);
  }
  return 0;
}

int32_t Exchange(PKLPIParam* p) {
  PKLPIArchiveSuite* a = p->archiveSuite;
  PKLPIHandleSuite* h = p->handleSuite;
  if (!p->archive || !p->settings) return kPKLPIFailed;
  if (a->IsSaving(p->archive)) {
    Settings* s = nullptr;
    if (!LockSettings(p, &s)) return kPKLPIFailed;
    a->WriteU32(p->archive, s->version);
    a->WriteU32(p->archive, s->runs);
    h->Unlock(p->settings);
    return 0;
  }
  Settings read{};
  a->ReadU32(p->archive, &read.version);
  a->ReadU32(p->archive, &read.runs);
  if (read.version != kSettingsVersion) return kPKLPIFailed;
  if (!h->IsValid(p->settings) || h->GetSize(p->settings) != sizeof(Settings)) {
    if (!h->Alloc(p->settings, sizeof(Settings))) return kPKLPIFailed;
  }
  Settings* s = nullptr;
  if (!LockSettings(p, &s)) return kPKLPIFailed;
  *s = read;
  h->Unlock(p->settings);
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t EntryPoint(int32_t selector, PKLPIParam* p) {
  if (!p) return kPKLPIFailed;
  switch (selector) {
    case kPKLPISelectorAccept:
    case kPKLPISelectorRelease:
      return 0;
    case kPKLPISelectorInfo:
      p->info->kind = kKind;
      p->info->flags = kPKLPIHasSettings;
      LoadText(kCategoryText, p->info->category, sizeof p->info->category);
      LoadText(kNameText, p->info->name, sizeof p->info->name);
      return 0;
    case kPKLPISelectorDefaults:
      return Defaults(p);
    case kPKLPISelectorDialog:
      // Nothing to choose: the dialog is confirmed at once.
      p->dialogResult = 1;
      return 0;
    case kPKLPISelectorRun:
      return Run(p);
    case kPKLPISelectorSettingsIO:
      return Exchange(p);
    default:
      return kPKLPIFailed;
  }
}
