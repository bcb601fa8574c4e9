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

namespace PKTOOL {

class PKCmdUI;
class PKTone;
class PKWToneListCtrl;

// The record behind each row.
struct PKWToneLinkedItem {
  PKTone* tone = nullptr;  // owned
  int image = -1;          // index in the image list; -1 when detached
  int order = 0;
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
  PKTone* GetTone(int row) const;
  int GetRowCount() const;
  // Rows in their order (top first).
  int FirstSelectedRow() const;
  // 38011 opens the selected tone in the designer, 38013 deletes the
  // selected rows after asking; 1 for those two, 0 for any other id.
  int OnCommand(int id);
  void UpdateCommandState(PKCmdUI* ui) const;
  // Deletes the selected rows without asking; a row whose tone was saved in
  // the tone history folder takes that file with it.
  void DeleteSelectedRows();
  // Moves the selected rows before row `insertAt` (the row count: to the
  // end), the others keeping their order.
  void MoveSelectedRows(int insertAt);
  void ClearSelection();
  // Shows the selected row's tone in the tone designer (read-only).
  void OpenInDesigner(int activate);

  void SetPartner(PKWToneListCtrl* partner) { m_partner = partner; }
  void SetHistoryList(PKWToneLinkedListCtrl* history) { m_history = history; }
  // The tone history folder, whose files the list deletes with their rows.
  void SetHistoryFolder(const KxFilePath& folder) { m_historyFolder = folder; }
  uint16_t GetOptions() const { return m_options; }
  // The item data of a row.
  PKWToneLinkedItem* ItemOf(int row) const;

private:
  int InsertRow(PKTone* tone, int select, int focus);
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

}  // namespace PKTOOL
