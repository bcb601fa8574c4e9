// What the two attribute pages of the layer page share (the detailed page and
// the simple one): the layer they edit (by id), its UI kind, the capability
// flags that say which properties may change, the record the controls show
// and the record last written into the layer, and the writing itself.
//
// A change is written into the layer at once, so the page shows it live, but
// the undo step is held open: every change the page makes to one layer goes
// into one pending step, which OK (Commit) hands to the page's undo manager as
// a single history entry and Cancel (Revert) takes back. Moving to another
// layer or closing the page keeps the changes (commits). When the step cannot
// be handed to the undo manager the layer goes back to how it was, so no
// change is ever left without its undo. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "PKLayerProperties.h"
#include "PKWPropertyChildDlg.h"

namespace PKTOOL {

class PKDoItem;
class PKLayer;
class PKPageDocument;

class PKWPropertyLayerAttrDlg : public PKWPropertyChildDlg {
public:
  // The capability bits (which properties the page may change).
  enum PKLayerCapabilityFlags : uint32_t {
    kName = 0x1, kLock = 0x4, kColorMode = 0x10, kMainColor = 0x20, kSubColor = 0x40, kToneArea = 0x80,
    kPaletteColor = 0x100, kOutput = 0x200, kRulerAsLayer = 0x400, kRulerHidden = 0x800, kReduction = 0x1000,
    kOpacity = 0x2000,
  };
  // History names of the changes.
  enum : uint32_t {
    kHistoryDefault = 17056, kHistoryName = 7504, kHistoryOpacity = 17057, kHistoryColorMode = 7506,
    kHistorySwap = 7505, kHistoryColor = 17065, kHistoryPaletteColor = 7510, kHistoryLock = 7507,
    kHistoryOutput = 7516, kHistoryToneArea = 7508, kHistoryRulerAsLayer = 7520, kHistoryRulerHidden = 7522,
    kHistoryReduction = 7521,
  };
  // Controls both pages have.
  enum : int {
    kKindNameControl = 1238, kNameControl = 1013, kResolutionControl = 1464, kDepthControl = 1465,
    kLockControl = 1174, kToneShownControl = 1294, kRulerAsLayerControl = 1479, kRulerHiddenControl = 1497,
  };

  PKWPropertyLayerAttrDlg(int32_t layerId, uint32_t flags);
  ~PKWPropertyLayerAttrDlg() override;

  // Before the window is made: the layer's UI kind and properties (both the
  // current and the applied record).
  void SetKindAndRecord(int32_t uiKind, const PKLayerProperties& record);
  // Reloads the page for the layer (the same one or another); a pending step
  // of another layer is committed first.
  virtual void SetLayer(PKLayer* layer) = 0;
  // Reads the controls into the record; 1 when it equals the applied record.
  virtual int ReadControls(PKLayerProperties& record) = 0;
  // 1 when the records are equal in every property the flags allow.
  virtual int IsUnchanged(const PKLayerProperties& applied, const PKLayerProperties& current) const = 0;
  // Writes the current record into the layer (history string id, -1 for the
  // general name) and joins the change to the pending step.
  void ApplyToLayer(int32_t historyId);

  // 1 while changes wait for OK or Cancel.
  int HasPendingStep() const { return m_pending; }
  // The pending step as one undo step; 1 when it was recorded (or none was
  // pending), 0 when it could not be and the layer went back.
  int Commit();
  // The layer back as it was before the pending step; the page reloads.
  void Revert();
  // Told whenever a step opens or ends (the layer page enables OK and Cancel).
  void SetPendingListener(std::function<void()> listener) { m_onPendingChanged = std::move(listener); }
  // Where the page finds the active document (the layer page's own answer);
  // unset, the top page window's.
  void SetDocumentSource(std::function<PKPageDocument*()> source) { m_documentSource = std::move(source); }

  int IsModified() override { return m_pending; }
  // Closing keeps the changes.
  int OnClose(int result) override;
  // The history name the pending step will carry.
  uint32_t GetPendingHistoryId() const { return m_pendingHistoryId; }

  int32_t GetLayerId() const { return m_layerId; }
  int32_t GetUiKind() const { return m_uiKind; }
  uint32_t GetFlags() const { return m_flags; }
  const PKLayerProperties& GetCurrentRecord() const { return m_current; }
  const PKLayerProperties& GetAppliedRecord() const { return m_applied; }

  // The capability flags of the layer as both pages take them (without the
  // quick-mask adjustment, which only the layer page makes).
  static uint32_t ReadFlags(PKPageDocument* document, PKLayer* layer);

protected:
  // The properties the page writes (the simple page writes fewer).
  virtual uint32_t WrittenProperties() const = 0;
  // After an apply, while an action is being recorded (the detailed page).
  virtual void RecordActionStep(const PKLayerProperties& /*before*/) {}
  // The top page window's document; null without a page window.
  virtual PKPageDocument* GetActivePageDocument();
  // Hands the step to the document's undo manager (throws when it cannot).
  virtual void AddToUndoManager(PKPageDocument* document, PKDoItem* item);
  // The layer of the page's id in the active document, null when gone.
  PKLayer* FindLayer(PKPageDocument* document) const;
  // Writes the record's properties the mask allows into the layer; 1 when
  // anything was written.
  int WriteRecord(PKPageDocument* document, PKLayer* layer, const PKLayerProperties& record, uint32_t mask);
  // A new layer id: the pending step of the old layer is committed.
  void TakeLayer(PKLayer* layer);
  void NotifyPending();
  // The name of the UI kind's new layers, for a record without a name.
  static KxString DefaultName(int32_t uiKind);
  // The depth and resolution texts of the two disabled edits.
  void ShowDepthAndResolution();

  int32_t m_layerId;
  int32_t m_uiKind = 0;
  uint32_t m_flags;
  PKLayerProperties m_current;
  PKLayerProperties m_applied;
  int32_t m_updating = 0;

private:
  // The ruler layer of a layer that now keeps its rulers as a layer, in the
  // same undo step (7520).
  void AddRulerLayer(PKPageDocument* document, PKLayer* layer);

  int32_t m_pending = 0;
  PKLayerProperties m_original;
  uint32_t m_pendingHistoryId = 0;
  PKDoItem* m_rulerLayerItem = nullptr;
  std::function<void()> m_onPendingChanged;
  std::function<PKPageDocument*()> m_documentSource;
};

}  // namespace PKTOOL
