// A small icon list of tones that are not bound to the folder the tone list
// shows: the tone palette's favourites (tones the user collects) and its
// history (tones recently laid on a page). Each row keeps its own tone, so a
// row keeps working whatever folder the tone list shows. A row's identity is
// its tone's file path: two rows never hold tones of the same path.
//
// Rows keep an order number; rows can be reordered by dragging, dragged onto
// the page (the tone is laid there and recorded in the history list) or,
// from the favourites, onto the tone list (their files are copied into its
// folder), and deleted (a history copy's file goes with its row).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxWImageList.h"
#include "KxWListViewCtrl.h"
#include "win32/commctrl.h"

namespace PKTOOL {

class PKCmdUI;
class PKTone;
class PKWToneListCtrl;

// The record behind each row.
struct PKWToneLinkedItem {
  PKTone* tone = nullptr;  // owned
  int image = -1;          // index in the image list; -1 when detached
  int order = 0;           // the row count when the row was added: the sort key

  PKWToneLinkedItem() = default;
  ~PKWToneLinkedItem() { Clear(); }
  PKWToneLinkedItem(const PKWToneLinkedItem&) = delete;
  PKWToneLinkedItem& operator=(const PKWToneLinkedItem&) = delete;

  // Deletes the tone; no tone, no image (the order stays).
  void Clear();
  // Clears, then takes tone as its own (copy 0) or a copy of it, with its
  // name and file path (copy 1; when the copy fails the record stays clear
  // and the failure goes on).
  void SetTone(PKTone* tone, int copy);
};

class PKWToneLinkedListCtrl : public KxWListViewCtrl {
public:
  // Option bits: dropping rows on the partner copies their files there.
  enum : uint16_t { kOptionHistory = 1, kOptionCopyToPartner = 2 };
  static constexpr int kCmdChangeSettings = 38011;
  static constexpr int kCmdDelete = 38013;
  static constexpr uint32_t kAskDelete = 0xD0001964u;

  explicit PKWToneLinkedListCtrl(uint16_t options = 0);
  ~PKWToneLinkedListCtrl() override;

  void OnAttach() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // A row for a copy of the tone, unless a row of the same path exists (0).
  int AddTone(const PKTone& tone, int select, int focus);
  // A row that keeps the tone loaded from the file; 0 when the file is
  // missing, is no tone file or does not load (no alert).
  int AddToneFile(const KxFilePath& path, int select, int focus);
  // The row of the tone's path takes the tone's values, name and icon; 0 when none.
  int UpdateTone(const PKTone& tone);
  // Deletes the row of the tone's path; 0 when none.
  int RemoveTone(const PKTone& tone);
  // The row of the tone's path, or -1.
  int FindTone(const PKTone& tone) const;
  int FindPath(const KxFilePath& path) const;
  // The row's tone file; 0 when the row has no tone.
  int GetTonePath(int row, KxFilePath& out) const;
  int GetRowCount() const;
  // Rows in their order (top first).
  int FirstSelectedRow() const;
  // 38011 opens the selected tone in the designer, 38013 deletes the
  // selected rows after asking; 1 for those two, 0 for any other id.
  int OnCommand(int id);
  void UpdateCommandState(PKCmdUI* ui) const;
  // Deletes the selected rows without asking; a row whose tone was saved in
  // the tone history folder takes that file with it (DeleteRecordFile).
  void DeleteSelectedRows();
  // Deletes the tone's file when it lies directly in the tone history folder;
  // a tone file anywhere else is never deleted. 1 when a file was deleted.
  int DeleteRecordFile(const PKTone& tone) const;
  // Moves the selected rows before row `insertAt` (the row count: to the
  // end), the others keeping their order.
  void MoveSelectedRows(int insertAt);
  void ClearSelection();
  // LVN_GETDISPINFO: the row's picture and its tone's name. A failure is
  // shown (main window) and never leaves the notification; answers 0.
  int OnGetDispInfo(NMLVDISPINFOA* info);

  void SetPartner(PKWToneListCtrl* partner) { m_partner = partner; }
  void SetHistoryList(PKWToneLinkedListCtrl* history) { m_history = history; }
  // The tone history folder, whose files the list deletes with their rows.
  void SetHistoryFolder(const KxFilePath& folder) { m_historyFolder = folder; }
  uint16_t GetOptions() const { return m_options; }
  // The item data of a row.
  PKWToneLinkedItem* ItemOf(int row) const;

private:
  int InsertRow(PKTone* tone, int select, int focus);
  // Sorts the rows by their records' order (CompareLinkedOrder).
  void SortByOrder();
  void OnRowDeleted(int row, PKWToneLinkedItem* item);
  void DragRows(int row, POINT grab);

  KxWImageList m_images;
  std::vector<PKWToneLinkedItem*> m_records;  // owned, every row's
  PKWToneListCtrl* m_partner = nullptr;
  PKWToneLinkedListCtrl* m_history = nullptr;
  KxFilePath m_historyFolder;
  uint16_t m_options;
};

// The sort callback of the rows: -1, 0 or 1 as the first record's order is
// smaller than, equal to or larger than the second's (value not read).
int CALLBACK CompareLinkedOrder(LPARAM first, LPARAM second, LPARAM value);
// 1 on Windows XP (5.1) or later: the list keeps its rows sorted after each
// addition only then.
int IsWindowsXPOrLater();

// The tone of the list's row; null when the row has no record or no tone.
PKTone* GetListTone(const PKWToneLinkedListCtrl& list, int index);
// The file of the row's tone into path (1); 0 when the row has no tone
// (path untouched).
int GetListTonePath(const PKWToneLinkedListCtrl& list, KxFilePath& path, int index);
// Shows the first selected row's tone (read-only) in the property palette's
// tone designer: brought forward with activate, else only into a tone page
// the palette shows already. 0 when no row is selected, else 1.
int ShowSelectedTone(PKWToneLinkedListCtrl& list, int activate);

}  // namespace PKTOOL
