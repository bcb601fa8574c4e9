// The scanner object of the application: brings images in through the
// scanner source manager ("TWAIN_32", ordinal 1 is its entry), one source at
// a time, and hands each image to a notify window as message kMessageImage
// with a PKWTwainImage record whose contents the receiver then owns.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "PKTwainHost.h"
#include "twain/TwainTypes.h"

class KxVOffscreen;

namespace PKTOOL {

struct PKWTwainImage {
  uint16_t kind;          // 1 tiled image, 2 native DIB
  HGLOBAL dib;            // kind 2: a packed DIB in global memory
  KxVOffscreen* image;    // kind 1: a 24-bit image in the image pool
};

class PKWTwain {
public:
  enum : UINT {
    kMessageImage = 6400,    // SendMessage, lParam = PKWTwainImage*
    kMessageEnabled = 6401,  // SendMessage, wParam = transfer mechanism
    kMessageClosed = 6402,   // PostMessage, whenever the scanner closes
  };
  static constexpr uint32_t kAlertNoSource = 0x800000e2;

  // The source manager is the module of that name (another one in tests).
  explicit PKWTwain(PKTwainHost* host, const char* managerModule = "TWAIN_32.dll");
  virtual ~PKWTwain();
  PKWTwain(const PKWTwain&) = delete;
  PKWTwain& operator=(const PKWTwain&) = delete;

  void InitIdentity();
  int OpenSourceManager();
  int CloseSourceManager();
  // The source the next acquisition opens: with ask, the user's choice in the
  // source manager's chooser (1 when chosen; 0 with nothing changed or said
  // when cancelled; 0 with the alert when no source exists), else the
  // manager's default.
  int SelectSource(int ask);
  int IsSourceAvailable();
  int OpenSource();
  int SetTransferMechanism(int mechanism);
  int GetConditionCode();
  int EnableFeeder();
  int EnableSource(int showUI, int remember, int* result);
  int DisableSource();
  int CloseSource();
  void Close();
  int Acquire(HWND notify, int showUI, int preferMemory);
  int ProcessEvent(MSG* msg);

  int IsManagerOpen() const { return m_bManagerOpen; }
  int IsSourceOpen() const { return m_bSourceOpen; }
  int IsSourceEnabled() const { return m_bSourceEnabled; }
  int GetTransferMechanism() const { return m_transferMechanism; }
  const TW_IDENTITY& GetSourceIdentity() const { return m_source; }
  const TW_IDENTITY& GetAppIdentity() const { return m_app; }
  static int IsNoImageYet() { return s_noImageYet; }

  // Bounds of one memory transfer: strips beyond the image's rows, or a
  // transfer longer than this, end it as a failure.
  static constexpr int kTransferTimeoutMs = 300000;
  static constexpr int32_t kMaxImageSide = 1 << 17;

private:
  TW_UINT16 Entry(pTW_IDENTITY dest, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
  int GetOneValue(TW_UINT16 cap, TW_UINT32* value);
  int SetOneValue(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 value);
  void TransferMemory();
  void TransferNative();
  // After the last image of a memory transfer (or a failed one): discards what
  // is left and closes, unless an automatic scan that is not recording runs.
  void CloseAfterTransfer(int discard);
  void EndTransfers(int reset);
  void OnCancelWhileEnabling();
  void LeaveModal();
  // Says that no scanner source can be used (kAlertNoSource).
  void AlertNoSource();

  PKTwainHost* m_host;
  std::string m_managerModule;
  int m_bManagerOpen = 0;
  int m_bSourceOpen = 0;
  int m_bSourceEnabled = 0;
  int m_bShowUI = 0;
  int m_transferMechanism = TWSX_MEMORY;
  int m_bModal = 0;
  int m_imageSent = 0;  // an image went out since the source was enabled
  HMODULE m_library = nullptr;
  DSMENTRYPROC m_entry = nullptr;
  HWND m_notify = nullptr;
  TW_IDENTITY m_app{};
  TW_IDENTITY m_source{};

  static int s_noImageYet;
};

}  // namespace PKTOOL
