/*
 * Owns the tools and their parameter records in two separate lists. A tool points at its record
 * and several tools can share one, so deleting a tool deletes its record only when no other tool
 * uses it. Tools are made by kind or from a settings file, and a folder scan makes them from the
 * files it finds. The selection is an index into the tool list; which tool gets the pointer is
 * worked out anew on each call from that selection, the held keys, the 3D view and a pending
 * transform.
 */
#include "PKToolManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "kxCommitTempFile.h"
#include "PKW3DRXView.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKTool.h"
#include "PKToolFactory.h"
#include "PKToolKinds.h"
#include "PKToolOptionStates.h"
#include "PKToolParam.h"
#include "PKToolParamFactory.h"
#include "PKToolSettingsFiles.h"
#include "PKToolTransform.h"
#include "PKTransformHost.h"
#include "PKToolVariant.h"
#include "PKTransform.h"
#include "PKWModelessHost.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

namespace fs = std::filesystem;

// Tool kinds the input rules name.
enum : int {
  kHand = 1, kZoom = 2, kRotate = 3, kLayerMove = 24, kObjectSelect = 31, kColorPick = 36, kLayerSelect = 37,
  kFreeTransform = 46, kLayer3D = 56,
};
// The limit alert: string 5901, one insert, OK, information icon.
constexpr uint32_t kLimitAlert = 5901u | (1u << 25) | (0u << 27) | (2u << 30);

int KeyDown(int vk) { return pkGetPageWindowHost()->IsKeyDown(vk); }

// Null when there is no page window, or when the first one is not a PKPageWindow.
PKPageWindow* TopPageWindow() { return dynamic_cast<PKPageWindow*>(PKPageWindowBase::GetFirst()); }

fs::path Kernel(const KxFilePath& path) { return fs::path(pkPathToKernel(path)); }

KxFilePath FromKernel(const fs::path& path) { return KxFilePath(pkPathFromKernel(path.c_str()).c_str()); }

// The error_code form does not throw on a file system error; such a path counts as missing.
bool Exists(const KxFilePath& path) {
  std::error_code ec;
  return fs::exists(Kernel(path), ec);
}

// Copies a file over its target in one step (kxSaveCopy), so a failure
// leaves the target as it was. False when it could not be copied.
bool CopyOver(const KxFilePath& from, const KxFilePath& to) {
  try {
    kxSaveCopy(from, to, "kxd");
    return true;
  } catch (const KxException&) {
    return false;
  }
}

// The same path with another extension.
KxFilePath WithExtension(const KxFilePath& path, const char* extension) {
  KxFilePath out(path);
  out.ChangeExtension(extension);
  return out;
}

}  // namespace

PKToolManager::PKToolManager(ToolMaker maker) : m_maker(maker ? maker : CreateToolObject) {}

PKToolManager::~PKToolManager() {
  for (int i = 0; i < m_records.GetSize(); ++i) {
    PKToolParam* record = m_records[i];
    if (GetToolOptionKind(record->GetToolKind()) != 0) record->WriteToFile(nullptr);
  }
  // The records go before the tools here and in Reset, so a tool's destructor must not touch its
  // record.
  for (int i = 0; i < m_records.GetSize(); ++i) delete m_records[i];
  for (int i = 0; i < m_tools.GetSize(); ++i) delete m_tools[i];
}

void PKToolManager::SetToolRoots(const KxFilePath& user, const KxFilePath& factory) {
  m_userRoot = user;
  m_factoryRoot = factory;
}

// ---- Creation and removal ----

PKTool* PKToolManager::Reset() {
  for (int i = 0; i < m_records.GetSize(); ++i) delete m_records[i];
  for (int i = 0; i < m_tools.GetSize(); ++i) delete m_tools[i];
  m_records.RemoveAll();
  m_tools.RemoveAll();
  // The lists are empty now, so index 0 will name the free transform tool made next.
  m_selected = 0;
  CreateTool(kFreeTransform);
  return CreateTool(kLayer3D);
}

// Makes a tool and gives it a record: option kinds 1 and 2 share the first record of their option
// kind, and other kinds get a new one. Null means that the kind is at its limit or that the maker
// has no object for it.
PKTool* PKToolManager::CreateTool(int kind) {
  if (!CheckToolLimit(kind)) return nullptr;
  std::unique_ptr<PKTool> tool(m_maker(kind));
  if (!tool) return nullptr;
  // The maker can be a function given by the caller, so the kind is set here and not left to it.
  tool->kind = kind;
  if (auto* transform = dynamic_cast<PKToolTransform*>(tool.get()); transform && m_transformHost)
    transform->SetHost(m_transformHost);
  const int optionKind = GetToolOptionKind(kind);
  PKToolParam* record = nullptr;
  // A second tool of option kind 2 finds the record made for the first, so no file is read again
  // and both tools work on the same settings.
  if (optionKind == 1 || optionKind == 2) record = FindSharedRecord(optionKind);
  if (!record) {
    std::unique_ptr<PKToolParam> made(CreateToolParam(kind));
    // A kind without a parameter class gets a plain base record, so each tool made here has one.
    if (!made) made = std::make_unique<PKToolParam>();
    made->SetToolKind(kind);
    record = made.get();
    m_records.Add(made.release());
    KxFilePath path;
    if (!m_userRoot.IsEmpty() && GetToolSettingsPath(path, m_userRoot, kind, 1)) {
      // A missing or damaged file leaves the defaults; the path is the record's file either way.
      if (!record->ReadFromFile(path)) record->SetSettingsPath(path);
    } else {
      // Without a settings file the record takes its kind's defaults (a
      // brush's size follows the pen's pressure, for one).
      record->Reset();
    }
  }
  tool->SetParam(record);
  m_tools.Add(tool.get());
  return tool.release();
}

// Takes the kind from the file's "KindName" entry and makes a tool, a record or both, depending on
// which out pointers are given. Kind 0 accepts whatever the file names; another value must match
// it. Nothing enters the manager's lists, so after a 1 the caller owns the results.
int PKToolManager::CreateToolFromFile(PKTool** toolOut, PKToolParam** recordOut, const KxFilePath& path, int kind) {
  if (toolOut) *toolOut = nullptr;
  if (recordOut) *recordOut = nullptr;
  int fileKind = 0;
  {
    // The inner scope ends this file object before the record reads the same path below.
    KxPreferenceFile file;
    if (file.OpenPreferenceFile(0, path)) {
      char name[64] = {0};
      if (file.GetPreferenceFile("KindName", name, sizeof name)) fileKind = FindToolKindByName(name);
    }
  }
  // A file that does not open or names an unknown kind leaves fileKind at 0 and stops here, before
  // anything is made.
  if (fileKind == 0 || (kind != 0 && kind != fileKind) || !CheckToolLimit(fileKind)) return 0;
  std::unique_ptr<PKToolParam> record;
  std::unique_ptr<PKTool> tool;
  if (recordOut) {
    record.reset(CreateToolParam(fileKind));
    if (!record) return 0;
    // The record is kept whether or not the read succeeds, and the path becomes its settings file
    // either way.
    record->ReadFromFile(path);
    record->SetSettingsPath(path);
  }
  if (toolOut) {
    tool.reset(m_maker(fileKind));
    if (!tool) return 0;
    tool->kind = fileKind;
  }
  if (tool && record) tool->SetParam(record.get());
  // The objects are handed out only once everything asked for exists. An earlier return frees what
  // was made and leaves the out pointers null.
  if (toolOut) *toolOut = tool.release();
  if (recordOut) *recordOut = record.release();
  return 1;
}

// The tool gets a record of its own even for option kinds 1 and 2, where CreateTool would share
// one.
PKTool* PKToolManager::AddToolFromFile(const KxFilePath& path, int kind) {
  PKTool* tool = nullptr;
  PKToolParam* record = nullptr;
  if (!CreateToolFromFile(&tool, &record, path, kind)) return nullptr;
  m_records.Add(record);
  m_tools.Add(tool);
  return tool;
}

int PKToolManager::DeleteTool(PKTool* tool) {
  const int index = IndexOf(tool);
  if (index < 0) return 0;
  // The record must be fetched before the tool is deleted, but removed only after the tool has
  // left the list; otherwise RemoveRecord would find it still in use and keep it.
  PKToolParam* record = tool->GetParam();
  m_tools.RemoveAt(index);
  delete tool;
  // Keeps the selection on the same tool when an earlier one goes: with 3 selected, deleting index
  // 1 gives 2. Deleting the selected tool moves the selection to the one before it, or leaves it
  // at 0, without activating that tool.
  if (m_selected >= index) m_selected = std::max(0, m_selected - 1);
  RemoveRecord(record);
  return 1;
}

// Deletes the record only when it is in the list and no tool points at it; a null, shared or
// unlisted record gives 0 and is left alone.
int PKToolManager::RemoveRecord(PKToolParam* record) {
  if (!record) return 0;
  for (int i = 0; i < m_tools.GetSize(); ++i)
    if (m_tools[i]->GetParam() == record) return 0;
  for (int i = 0; i < m_records.GetSize(); ++i) {
    if (m_records[i] != record) continue;
    m_records.RemoveAt(i);
    delete record;
    return 1;
  }
  return 0;
}

// Only the option kinds have to agree, not the tool kinds. On 1 the manager owns the record, which
// must not be listed already because teardown deletes once per entry; on 0 it stays with the
// caller. The tool's former record remains in the list, as other tools may share it.
int PKToolManager::ReplaceToolRecord(PKTool* tool, PKToolParam* record) {
  if (!tool || !record) return 0;
  if (GetToolOptionKind(record->GetToolKind()) != GetToolOptionKind(tool->kind)) return 0;
  tool->SetParam(record);
  m_records.Add(record);
  return 1;
}

// With 98 tools of the kind one more is allowed; at 99 the alert appears, so a call is not a
// silent test.
int PKToolManager::CheckToolLimit(int kind) {
  if (CountToolsOfKind(kind) < kMaxToolsPerKind) return 1;
  KxAlert alert;
  alert.SetAlertID(kLimitAlert, 0, "99");
  alert.doAlert(nullptr);
  return 0;
}

// ---- Look-ups ----

int PKToolManager::IndexOf(const PKTool* tool) const {
  for (int i = 0; i < m_tools.GetSize(); ++i)
    if (m_tools[i] == tool) return i;
  return -1;
}

int PKToolManager::CountToolsOfKind(int kind) const {
  int n = 0;
  for (int i = 0; i < m_tools.GetSize(); ++i) n += m_tools[i]->kind == kind;
  return n;
}

PKTool* PKToolManager::FindTool(int kind) const {
  for (int i = 0; i < m_tools.GetSize(); ++i)
    if (m_tools[i]->kind == kind) return m_tools[i];
  return nullptr;
}

int PKToolManager::CollectToolsOfKind(KxTArray<PKTool*>& out, int kind) const {
  out.RemoveAll();
  for (int i = 0; i < m_tools.GetSize(); ++i)
    if (m_tools[i]->kind == kind) out.Add(m_tools[i]);
  return out.GetSize() > 0 ? 1 : 0;
}

PKTool* PKToolManager::FindToolBySettingName(int kind, const KxString& name) const {
  for (int i = 0; i < m_tools.GetSize(); ++i) {
    PKTool* tool = m_tools[i];
    if (tool->kind != kind) continue;
    PKToolParam* record = tool->GetParam();
    // A tool whose record is missing or has no variant matches whatever name is asked for, so the
    // first such tool of the kind ends the search. The comparison below is case-sensitive.
    if (!record || !record->GetVariant()) return tool;
    if (std::string(record->GetSettingName().GetStr()) == name.GetStr()) return tool;
  }
  return nullptr;
}

PKTool* PKToolManager::FindToolBySettingNames(const char* kindName, const KxString& name) const {
  const int kind = kindName ? FindToolKindByName(kindName) : 0;
  return kind ? FindToolBySettingName(kind, name) : nullptr;
}

PKTool* PKToolManager::FindToolBySettingsPath(const KxFilePath& path) const {
  for (int i = 0; i < m_tools.GetSize(); ++i) {
    PKToolParam* record = m_tools[i]->GetParam();
    if (record && record->GetSettingsPath() == path) return m_tools[i];
  }
  return nullptr;
}

PKToolParam* PKToolManager::FindSharedRecord(int optionKind) const {
  for (int i = 0; i < m_records.GetSize(); ++i)
    if (GetToolOptionKind(m_records[i]->GetToolKind()) == optionKind) return m_records[i];
  return nullptr;
}

// A number is added even when the plain name is free: "Pen" becomes "Pen 1", or "Pen 2" when a
// tool of the kind is already called "Pen 1". The number 9999 is taken without a look-up, which
// ends the search.
void PKToolManager::MakeUniqueSettingName(KxString& name, int kind) const {
  const std::string base = name.GetStr();
  KxString candidate;
  for (int n = 1; n <= 9999; ++n) {
    candidate = (base + " " + std::to_string(n)).c_str();
    if (n == 9999 || !FindToolBySettingName(kind, candidate)) break;
  }
  name = candidate;
}

// ---- Selection and input ----

PKTool* PKToolManager::GetSelectedTool() const {
  // The range test matters for an empty list, where the index is still 0.
  return m_selected >= 0 && m_selected < m_tools.GetSize() ? m_tools[m_selected] : nullptr;
}

// The index is stored only after both calls, so during Deactivate and Activate GetSelectedTool
// still answers the old tool. Selecting the tool that is already selected runs both calls on it as
// well.
int PKToolManager::SelectToolAt(int index) {
  if (index < 0 || index >= m_tools.GetSize()) return 0;
  PKTool* previous = GetSelectedTool();
  PKTool* next = m_tools[index];
  if (previous) previous->Deactivate();
  int result = next->Activate();
  m_selected = index;
  const bool previousObject = previous && previous->kind == kObjectSelect;
  const bool nextObject = next->kind == kObjectSelect;
  // The top page is updated only when the change goes into or out of the object selection tool;
  // the answer is then 1 whatever Activate gave.
  if (previousObject != nextObject)
    if (PKPageWindow* top = TopPageWindow()) {
      top->view.Update(0, 1);
      result = 1;
    }
  return result;
}

int PKToolManager::SelectTool(PKTool* tool) {
  const int index = IndexOf(tool);
  return index < 0 ? 0 : SelectToolAt(index);
}

// The Space rule: rotate with Shift, else zoom with Ctrl, else hand; decided
// is set when Space is held.
PKTool* PKToolManager::SpaceTool(int& decided) {
  // The flag separates two null answers: Space is not held (0), or Space is held but the wanted
  // tool does not exist (1).
  decided = KeyDown(VK_SPACE) ? 1 : 0;
  if (!decided) return nullptr;
  if (KeyDown(VK_SHIFT)) return FindTool(kRotate);
  if (KeyDown(VK_CONTROL)) return FindTool(kZoom);
  return FindTool(kHand);
}

PKTool* PKToolManager::FreeTransformOverride() {
  // The top page window is in its free transform state while its page has a
  // pending transform: the transform tool takes the pointer.
  PKPageWindow* top = TopPageWindow();
  auto* tool = dynamic_cast<PKToolTransform*>(FindTool(kFreeTransform));
  PKPageDocument* page = top ? top->GetPageDocument() : nullptr;
  if (!top || !tool) return nullptr;
  // A panel's frame being resized takes every press, Space included.
  if (top->view.frameEdit) return tool;
  // Without a pending transform nothing overrides, and the caller's own choice stands.
  if (!tool->GetHost()->GetPendingTransform(page)) return nullptr;
  int space = 0;
  PKTool* spaceTool = SpaceTool(space);
  if (!space) return tool;
  // Space gives the view tools only when the selection's own transform lets
  // it (its first word cleared, as an image placement of a group layer does);
  // otherwise no tool overrides.
  PKSelectArea* area = page ? page->GetSelectArea() : nullptr;
  PKTransform* transform = area ? area->GetTransform() : nullptr;
  return transform && transform->firstWord == 0 ? spaceTool : nullptr;
}

// The first rule that applies wins: a modeless loop gives the hand; playback gives the transform
// tool or the hand; a visible 3D page gives the 3D tool; then come the held keys, and last a
// pending transform. This is not a pure query, since it can call OnLeave on the selected tool.
PKTool* PKToolManager::GetActiveTool() {
  if (IsModelessLoopRunning()) return FindTool(kHand);
  PKTool* selected = GetSelectedTool();
  if (pkGetAppHost()->IsPlayingActions()) {
    PKTool* over = FreeTransformOverride();
    return over ? over : FindTool(kHand);
  }
  if (!selected) return nullptr;
  // While the 3D layer page is open in the property palette the page takes
  // the pointer for its scene.
  if (PKW3DRXView* page = PKW3DRXView::GetActive(); page && page->GetHandle() && ::IsWindowVisible(page->GetHandle()))
    if (PKTool* tool = FindTool(kLayer3D)) return tool;
  PKTool* result = selected;
  const int k = selected->kind;
  // The key rules apply only between strokes, so pressing a modifier in mid-drag does not make
  // them switch tools.
  if (!selected->IsButtonDown()) {
    int space = 0;
    PKTool* spaceTool = SpaceTool(space);
    const bool ctrl = KeyDown(VK_CONTROL) == 1;
    const bool alt = KeyDown(VK_MENU) == 1;
    if (space) {
      result = spaceTool;
    } else if (ctrl && k >= 15 && k <= 20) {
      // Ctrl held with one of these letters keeps the selected tool, so a shortcut such as Ctrl+Z
      // does not bring up object selection. For kinds 15 to 20 this branch also wins over Alt when
      // both keys are held.
      bool editKey = false;
      for (int vk : {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'Y'}) editKey = editKey || KeyDown(vk);
      if (!editKey && TopPageWindow()) result = FindTool(kObjectSelect);
    } else if (alt && ((k >= 9 && k <= 20) || k == 25)) {
      if (TopPageWindow()) result = FindTool(kColorPick);
    } else if (alt && k == kLayerMove) {
      result = FindTool(kLayerSelect);
    } else if ((alt && k == kLayerSelect) || (ctrl && k == kColorPick)) {
      // Alt swaps layer move and layer select for as long as it is held, and Ctrl turns the colour
      // picker into layer move.
      result = FindTool(kLayerMove);
    }
    // A rule naming a kind without a tool leaves the selected tool.
    if (!result) result = selected;
  }
  if (result != selected) {
    // This runs on each call while a key rule replaces the tool, so OnLeave has to bear being
    // called repeatedly.
    selected->OnLeave();
    return result;
  }
  PKTool* over = FreeTransformOverride();
  return over ? over : selected;
}

// Reaches only the tools that exist now; a tool made later does not get the view from here.
int PKToolManager::SetViewOfAllTools(PKPageEditView* view) {
  for (int i = 0; i < m_tools.GetSize(); ++i) m_tools[i]->view = view;
  return m_tools.GetSize();
}

void PKToolManager::OnViewChanged(PKPageEditView* view) {
  if (!view || view != GetActivePageEditView()) return;
  PKTool* active = GetActiveTool();
  PKTool* selected = GetSelectedTool();
  if (active) active->OnViewChanged(view);
  // A selected tool that is replaced for the moment is told too, so it knows the new view when it
  // gets the pointer back. During a modeless loop only the active tool hears of it.
  if (!IsModelessLoopRunning() && selected && active != selected) selected->OnViewChanged(view);
}

void PKToolManager::OnViewPaint(PKPageEditView* view) {
  if (!view || view != GetActivePageEditView()) return;
  PKTool* active = GetActiveTool();
  PKTool* selected = GetSelectedTool();
  if (active) active->DrawCursor(view);
  if (!IsModelessLoopRunning() && selected && active != selected) {
    // While another tool has the pointer, the selected tool's cursor is still drawn, but only for
    // option kinds 2 and 3.
    const int optionKind = GetToolOptionKind(selected->kind);
    if (optionKind == 2 || optionKind == 3) selected->DrawCursor(view);
  }
}

// ---- Settings files ----

int PKToolManager::SaveRecord(PKToolParam* record, const KxFilePath* path) {
  if (!record || GetToolOptionKind(record->GetToolKind()) == 0) return 0;
  record->WriteToFile(path);
  return 1;
}

int PKToolManager::SaveRecordAsNewFile(PKToolParam* record) {
  if (!record || GetToolOptionKind(record->GetToolKind()) == 0 || m_userRoot.IsEmpty()) return 0;
  KxFilePath path;
  if (!GetNewSettingPath(path, m_userRoot, record->GetToolKind(), 1)) return 0;
  return record->WriteToFile(&path) ? 1 : 0;
}

int PKToolManager::LoadKindTools(int kind) {
  if (m_userRoot.IsEmpty()) return 0;
  KxFilePath folder;
  GetUserToolFolder(folder, m_userRoot, kind, 1);
  return ScanToolFolder(folder, kind);
}

// Loads the settings files of a folder and its subfolders, keeping "itp" and "tpf" files in pairs
// by copying whichever half is missing. Tools are made from the "tpf" half, and one whose path a
// tool already has is passed over, so a repeated scan does not load it twice.
int PKToolManager::ScanToolFolder(const KxFilePath& folder, int kind) {
  try {
    // The entries are gathered first because the loop below creates files in this folder, and a
    // running directory iterator may or may not report those.
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(Kernel(folder), ec), end; !ec && it != end; it.increment(ec))
      entries.push_back(it->path());
    for (const fs::path& entry : entries) {
      std::error_code e2;
      if (fs::is_directory(entry, e2)) {
        ScanToolFolder(FromKernel(entry), kind);
        continue;
      }
      const KxFilePath path = FromKernel(entry);
      if (path.IsExtensionFile("itp")) {
        const KxFilePath tpf = WithExtension(path, "tpf");
        // With only a.itp present, a.tpf is copied from it and loaded here, as the new file is not
        // among the entries. With both present this does nothing, and the a.tpf entry loads the
        // tool.
        if (!Exists(tpf) && !FindToolBySettingsPath(tpf) && CopyOver(path, tpf)) AddToolFromFile(tpf, kind);
      } else if (path.IsExtensionFile("tpf")) {
        if (FindToolBySettingsPath(path)) continue;
        AddToolFromFile(path, kind);
        const KxFilePath itp = WithExtension(path, "itp");
        if (!Exists(itp)) CopyOver(path, itp);
      }
    }
  } catch (...) {
    return 0;
  }
  // A folder that cannot be opened only sets ec, so it ends here with 1 and no tools; 0 is left
  // for exceptions. The results of subfolder scans are not passed up.
  return 1;
}

void PKToolManager::CopyFactoryToolSettings(int kind, int copyAll, int& promptState) {
  try {
    if (m_userRoot.IsEmpty()) return;
    KxFilePath user, factory;
    GetUserToolFolder(user, m_userRoot, kind, 1);
    if (m_factoryRoot.IsEmpty() || !FindFactoryToolFolder(factory, m_factoryRoot, kind)) return;
    std::error_code ec;
    for (fs::directory_iterator it(Kernel(factory), ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& entry = it->path();
      std::error_code e2;
      // Subfolders and names that start with a dot are skipped; rfind from position 0 can match
      // only at the very start.
      if (fs::is_directory(entry, e2) || entry.filename().string().rfind('.', 0) == 0) continue;
      const KxFilePath from = FromKernel(entry);
      KxFilePath to(user);
      to.CatSubPath(pkPathFromKernel(entry.filename().c_str()).c_str());
      if (copyAll) {
        // This replaces files of the same name in the user's folder, while the path below leaves
        // an existing "itp" file alone.
        CopyOver(from, to);
        continue;
      }
      if (!from.IsExtensionFile("itp") || Exists(to)) continue;
      if (promptState == 1609 || promptState == 1611) {
        CopyOver(from, to);
        // The companions follow their settings file: copying a.itp also brings a.jpg and a.brp
        // where the factory folder has them.
        for (const char* extension : {"jpg", "brp"}) {
          const KxFilePath side = WithExtension(from, extension);
          if (Exists(side)) CopyOver(side, WithExtension(to, extension));
        }
      }
    }
  } catch (...) {
    // Errors end the walk silently.
  }
}

// Folds a missing user folder, a kind without a state file and a thrown error into 0, so that
// loading and saving need only one test and never run without a path.
int PKToolManager::PaletteStatePath(KxFilePath& out, int kind) const {
  if (m_userRoot.IsEmpty()) return 0;
  try {
    return GetPaletteStatePath(out, m_userRoot, kind, 1);
  } catch (...) {
    // A folder that cannot be made: nothing to read or write.
    return 0;
  }
}

int PKToolManager::LoadToolOptionStates(int kind, KxString* currentSetting) {
  KxFilePath path;
  return PaletteStatePath(path, kind) ? ReadToolOptionStates(path, kind, currentSetting) : 0;
}

int PKToolManager::SaveToolOptionStates(int kind, const char* currentSetting) {
  KxFilePath path;
  return PaletteStatePath(path, kind) ? WriteToolOptionStates(path, kind, currentSetting) : 0;
}

}  // namespace PKTOOL
