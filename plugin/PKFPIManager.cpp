/*
 * Keeps the format plug-ins found by a scan and picks the one that serves a file, a name or a
 * dialog filter. Scanning asks each module for its identity once; lookups by mask, extension and
 * name use that identity, while finding a reader by content runs the plug-ins' own header readers.
 * The list owns the modules and hands out plain pointers, which survive sorting but not removal.
 * An index counts among the modules its mask selects, so it is meaningful only with that mask.
 */
#include "PKFPIManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKFPIResult.h"
#include "PKPlugInScan.h"

namespace {

constexpr uint32_t kAllImagesString = 501;

bool Selected(const PKFPIModule& module, int mask) { return mask == 0 || module.Can(mask); }

}  // namespace

PKFPIManager::PKFPIManager() = default;

PKFPIManager::~PKFPIManager() { DeleteAllModules(); }

bool PKFPIManager::Scan(const KxFilePath& folder) {
  if (!folder.IsExistence() || !folder.IsFolder()) return false;
  // Modules are appended to those already listed, so the sort below covers earlier scans too. When
  // the scan reports nothing found, the order is left alone.
  if (!ScanFolder(folder)) return false;
  // Selection sort by format name: the first smallest name of the rest moves up.
  for (size_t i = 0; i < m_modules.size(); ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < m_modules.size(); ++j)
      if (m_modules[j]->GetFormatName().Compare(m_modules[smallest]->GetFormatName()) < 0) smallest = j;
    if (smallest != i) std::swap(m_modules[i], m_modules[smallest]);
  }
  return true;
}

bool PKFPIManager::ScanFolder(const KxFilePath& folder) {
  return pkScanPlugInFolder(folder, "qsl", [this](const KxFilePath& path) {
    auto module = std::make_unique<PKFPIModule>(path);
    // A module that cannot be loaded or does not identify itself is destroyed here and never
    // enters the list.
    if (!module->QueryInfo()) return false;
    m_modules.push_back(std::move(module));
    return true;
  }, &m_refused);
}

int PKFPIManager::CountModules(int mask) const {
  int count = 0;
  for (const auto& m : m_modules)
    if (Selected(*m, mask)) ++count;
  return count;
}

// Turns an index among the selected modules into a position in the whole list. If the first and
// third of three modules match the mask, index 1 gives position 2. The countdown runs only for
// matching modules, because the mask is tested first.
int PKFPIManager::IndexOf(int index, int mask) const {
  if (index < 0) return -1;
  for (size_t i = 0; i < m_modules.size(); ++i)
    if (Selected(*m_modules[i], mask) && index-- == 0) return static_cast<int>(i);
  return -1;
}

PKFPIModule* PKFPIManager::GetModule(int index, int mask) const {
  const int i = IndexOf(index, mask);
  return i < 0 ? nullptr : m_modules[static_cast<size_t>(i)].get();
}

PKFPIModule* PKFPIManager::FindModuleForFile(const KxFilePath& path, int mask) const {
  KxString name, extension;
  path.GetNameAndExtension(name, extension);
  if (extension.IsEmpty()) return nullptr;
  for (const auto& m : m_modules) {
    if (!Selected(*m, mask)) continue;
    for (int e = 0; e < m->GetExtensionCount(); ++e)
      if (m->GetExtension(e).CompareNoCase(extension) == 0) return m.get();
  }
  return nullptr;
}

PKFPIModule* PKFPIManager::FindReaderForFile(const KxFilePath& path, PKFPIModule* first) const {
  // The preferred module is tried once and left out of the order below, so its header reader does
  // not run twice on the same file.
  if (first && first->Reads(path)) return first;
  std::vector<PKFPIModule*> order;
  for (const auto& m : m_modules)
    if (m.get() != first && m->Can(kPKFPICanImport)) order.push_back(m.get());
  // Those of the file's extension first: a file named for its format is read by its own
  // plug-in, whatever another's header reader would make of it.
  KxString name, extension;
  path.GetNameAndExtension(name, extension);
  auto listsExtension = [&](const PKFPIModule* m) {
    for (int e = 0; e < m->GetExtensionCount(); ++e)
      if (!extension.IsEmpty() && m->GetExtension(e).CompareNoCase(extension) == 0) return true;
    return false;
  };
  // The stable partition keeps the name order within both groups: with A, B, C listed and only C
  // naming the extension, the order tried is C, A, B.
  std::stable_partition(order.begin(), order.end(), listsExtension);
  for (PKFPIModule* m : order)
    if (m->Reads(path)) return m;
  return nullptr;
}

// The result is a position in the whole list, so it goes with mask 0 in GetModule and
// RemoveModule; -1 means no match.
int PKFPIManager::FindModuleByName(const char* name) const {
  for (size_t i = 0; i < m_modules.size(); ++i)
    if (m_modules[i]->GetFormatName().Compare(name) == 0) return static_cast<int>(i);
  return -1;
}

void PKFPIManager::RemoveModule(int index, int mask) {
  const int i = IndexOf(index, mask);
  // Erasing destroys the module, which unloads it, and moves later modules down by one index.
  if (i >= 0) m_modules.erase(m_modules.begin() + i);
}

void PKFPIManager::DeleteAllModules() {
  m_modules.clear();
  m_refused.clear();
}

bool PKFPIManager::BuildFileFilter(KxString& text, int mask, int addAll, char separator) const {
  const int count = CountModules(mask);
  if (count == 0) return false;
  const char sep[2] = {separator, 0};
  KxString all;
  int done = 0;
  for (const auto& m : m_modules) {
    if (!Selected(*m, mask)) continue;
    KxString patterns;
    for (int e = 0; e < m->GetExtensionCount(); ++e) {
      if (e) patterns += ";";
      patterns += "*.";
      patterns += m->GetExtension(e);
    }
    patterns.MakeLower();
    all += patterns;
    // The count of selected modules keeps a semicolon from following the last one: "*.bmp;*.dib"
    // and "*.png" join to "*.bmp;*.dib;*.png".
    if (++done < count) all += ";";
    text += m->GetFormatName();
    text += " (";
    text += patterns;
    text += ")";
    text += sep;
    text += patterns;
    text += sep;
  }
  if (text.IsEmpty()) return false;
  if (addAll && count > 1) {
    KxString label;
    label.LoadStringA(kAllImagesString);
    text += label;
    text += sep;
    text += all;
    text += sep;
  }
  return true;
}
