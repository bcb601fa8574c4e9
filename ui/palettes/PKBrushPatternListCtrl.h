// The thumbnail list of brush pattern files (the brush-pattern popup's list
// and the pattern management dialog's): each entry a pattern file, named by
// the pattern's name, pictured by its thumbnail, hinted with its file's date
// and name; optionally preceded by the tool's current pattern, which never
// moves and has no hint. Its menu may offer the management dialog.
// User-interface thread only.
#pragma once

#include <vector>

#include "KxFilePath.h"
#include "PKBrushPatternList.h"
#include "PKThumbnailListCtrl.h"

namespace PKTOOL {

class PKBrushPatternListCtrl : public PKThumbnailListCtrl {
public:
  static constexpr const char* kWndClassName = "PKBrushPatternListCtrl";
  // The window class of the list: "PKBrushPatternListCtrl".
  void GetClassName(KxString* out) const override { *out = kWndClassName; }
  enum : UINT { kMenu = 1019 };

  struct PatternListItem {
    KxString name;
    KxFilePath path;
    HBITMAP image = nullptr;  // the cached picture, owned
    int32_t imageMode = 0;
    int64_t created = -1;  // local seconds; -1 until needed
  };

  PKBrushPatternListCtrl() = default;
  ~PKBrushPatternListCtrl() override;
  PKBrushPatternListCtrl(const PKBrushPatternListCtrl&) = delete;
  PKBrushPatternListCtrl& operator=(const PKBrushPatternListCtrl&) = delete;

  // Shown first when its file exists; otherwise no current entry.
  void SetCurrentPattern(const PKBrushPattern::PATTERNFILEINFO& info);
  void SetPatterns(const PKBrushPatternList& list);
  // Appends the entries' names and paths (not the current pattern's).
  void GetPatterns(PKBrushPatternList& out) const;
  // The selected entry's name and path; false when nothing is selected.
  bool GetSelectedPattern(PKBrushPattern::PATTERNFILEINFO& out) const;
  // Renames the selected pattern, and with save its file too.
  void RenameSelected(const char* name, int save);
  // Takes the selected pattern out of the list, and with deleteFile its file.
  void DeleteSelected(int deleteFile);
  void ClearItems();

  int GetItemCount() const override { return showCurrent + static_cast<int>(items.size()); }
  KxString GetItemName(int index) override;
  bool GetItemHint(KxString& out, int index) override;
  void SortItems() override;
  bool DrawItemImage(HDC dc, const RECT& box, int index) override;
  bool OnCommand(int id) override;
  UINT GetMenuId() const override { return kMenu; }
  void PrepareMenu(HMENU popup) override;
  // Opens the pattern management dialog over the main window with a copy of
  // the list's patterns, modes and selected pattern. 1 when it ran.
  virtual int RunManageDialog();

  PatternListItem current;
  int32_t showCurrent = 0;
  std::vector<PatternListItem> items;
  int32_t canManage = 0;

private:
  PatternListItem* Entry(int index);
  static void DropImage(PatternListItem& item);
};

}  // namespace PKTOOL
