#include "PKLPIManager.h"

#include <cstring>
#include <memory>

#include "KxException.h"
#include "PKFilterPlugInBlock.h"
#include "PKPlugInModuleT.h"
#include "PKPlugInScan.h"
#include "win32/windows.h"

// ---- PKLPIModule: loading and the information query ----

PKLPIModule::PKLPIModule(const KxFilePath& path) : m_path(path) {}

PKLPIModule::~PKLPIModule() {
  if (m_library) {
    try {
      Unload();
    } catch (...) {
    }
  }
}

int32_t PKLPIModule::Send(PKFilterPlugInBlock& block, int32_t selector) { return block.Call(m_entry, selector); }

bool PKLPIModule::Load() {
  if (!m_library) {
    m_library = pkOpenPlugInLibrary(m_path);
    if (!m_library) return false;
    m_entry = reinterpret_cast<PKLPIEntryPoint>(pkFindPlugInSymbol(m_library, PKLPI_ENTRY_POINT_NAME));
    if (!m_entry) {
      pkClosePlugInLibrary(m_library);
      m_library = nullptr;
      return false;
    }
  }
  PKFilterPlugInBlock block;
  if (Send(block, kPKLPISelectorAccept) == 0) return true;
  Unload();
  return false;
}

void PKLPIModule::Unload() {
  if (m_entry) {
    PKFilterPlugInBlock block;
    try {
      Send(block, kPKLPISelectorRelease);  // its answer does not matter
    } catch (...) {
    }
  }
  if (m_library) pkClosePlugInLibrary(m_library);
  m_library = nullptr;
  m_entry = nullptr;
}

bool PKLPIModule::QueryInfo() {
  const bool wasLoaded = IsLoaded();
  if (!wasLoaded && !Load()) return false;
  bool result = false;
  try {
    PKFilterPlugInBlock block;
    if (Send(block, kPKLPISelectorInfo) == 0) {
      PKLPIInfo& info = block.GetInfo();
      m_kind = info.kind;
      m_flags = info.flags;
      char text[65];
      std::memcpy(text, info.category, 64);
      text[64] = 0;
      m_category = text;
      std::memcpy(text, info.name, 64);
      text[64] = 0;
      m_name = text;
      if (info.icon) {
        m_icon.Attach(info.icon, 1);
        info.icon = nullptr;
      }
      result = true;
      if (m_flags & kPKLPIHasSettings) {
        block.SetSettings(&m_settings);
        if (Send(block, kPKLPISelectorDefaults) != 0) {
          if (pkFilterHasError()) pkFilterShowError(nullptr);
          result = false;
        }
      }
    }
  } catch (...) {
    // A host failure while the module filled its records leaves the module out.
    result = false;
  }
  if (!wasLoaded) Unload();
  return result;
}

HBITMAP PKLPIModule::CreateIconBitmap() const {
  HBITMAP icon = m_icon;
  if (!icon) return nullptr;
  BITMAP bm{};
  if (!::GetObjectA(icon, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  HBITMAP copy = ::CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 32, nullptr);
  if (!copy) return nullptr;
  HDC from = ::CreateCompatibleDC(nullptr);
  HDC to = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = ::SelectObject(from, icon);
  HGDIOBJ oldTo = ::SelectObject(to, copy);
  ::BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  return copy;
}

// ---- PKLPIManager ----

PKLPIManager::PKLPIManager() = default;

PKLPIManager::~PKLPIManager() { DeleteAllModules(); }

bool PKLPIManager::Scan(const KxFilePath& folder) {
  if (!folder.IsExistence() || !folder.IsFolder()) return false;
  if (!ScanFolder(folder)) return false;
  // By category, then by name; the sort need not keep the order of equal modules.
  const int n = m_modules.GetSize();
  for (int i = 0; i < n; ++i) {
    int smallest = i;
    for (int j = i + 1; j < n; ++j) {
      PKLPIModule* a = m_modules[j];
      PKLPIModule* b = m_modules[smallest];
      int order = a->GetCategoryCopy().Compare(b->GetCategoryCopy());
      if (order == 0) order = a->GetNameCopy().Compare(b->GetNameCopy());
      if (order < 0) smallest = j;
    }
    if (smallest != i) {
      PKLPIModule* m = m_modules[i];
      m_modules[i] = m_modules[smallest];
      m_modules[smallest] = m;
    }
  }
  return true;
}

bool PKLPIManager::ScanFolder(const KxFilePath& folder) {
  return pkScanPlugInFolder(folder, "qfl", [this](const KxFilePath& path) {
    auto module = std::make_unique<PKLPIModule>(path);
    if (!module->QueryInfo()) return false;
    m_modules.Add(module.release());
    return true;
  }, &m_refused);
}

void PKLPIManager::DeleteAllModules() {
  for (int i = 0; i < m_modules.GetSize(); ++i) delete m_modules[i];
  m_modules.RemoveAll();
  m_refused.clear();
}

PKLPIModule* PKLPIManager::FindModule(int32_t value, int mode) const {
  const int n = m_modules.GetSize();
  switch (mode) {
    case 0:
      return value >= 0 && value < n ? m_modules[value] : nullptr;
    case 1:
      for (int i = 0; i < n; ++i)
        if (m_modules[i]->GetCommandId() == value) return m_modules[i];
      return nullptr;
    case 2:
      for (int i = 0; i < n; ++i)
        if (m_modules[i]->GetKindWord() == value) return m_modules[i];
      return nullptr;
    default:
      return nullptr;
  }
}

void PKLPIManager::BuildFilterMenu(HMENU menu, int modal, int ownItems) {
  if (!menu) return;
  const int own = ownItems < 0 ? 0 : (ownItems > 5 ? 5 : ownItems);
  while (::GetMenuItemCount(menu) > own) {
    HMENU sub = ::GetSubMenu(menu, own);
    ::RemoveMenu(menu, own, MF_BYPOSITION);
    if (sub) ::DestroyMenu(sub);
  }
  const int n = m_modules.GetSize();
  if (n == 0) return;
  ::InsertMenuA(menu, own, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  int categories = 0;
  for (int i = 0; i < n; ++i) {
    PKLPIModule* module = m_modules[i];
    const KxString category = module->GetCategoryCopy();
    HMENU sub = nullptr;
    for (int pos = own + 1; pos <= own + categories; ++pos) {
      char text[256] = {};
      ::GetMenuStringA(menu, pos, text, sizeof text, MF_BYPOSITION);
      if (std::strcmp(text, category.GetStr()) == 0) {
        sub = ::GetSubMenu(menu, pos);
        break;
      }
    }
    const bool isNew = sub == nullptr;
    if (isNew) sub = ::CreatePopupMenu();
    const int32_t id = PKLPIModule::kFirstCommandId + i;
    KxString item = module->GetNameCopy();
    item += "...";
    ::AppendMenuA(sub, MF_STRING, id, item.GetStr());
    if (isNew) {
      ::InsertMenuA(menu, own + 1 + categories, MF_BYPOSITION | MF_POPUP | (modal ? MF_GRAYED : MF_ENABLED),
                    reinterpret_cast<UINT_PTR>(sub), category.GetStr());
      ++categories;
    }
    module->SetCommandId(id);
  }
}
