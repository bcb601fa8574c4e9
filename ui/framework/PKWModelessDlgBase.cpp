/*
 * Creates the dialog without a modal loop and enters it in the host's list, then takes it out when
 * its window has gone.
 */
#include "PKWModelessDlgBase.h"

#include "PKWModelessHost.h"

int PKWModelessDlgBase::Create(HWND owner, LPARAM param) {
  m_lInitParam = (int32_t)param;
  m_bModal = 0;
  HWND h = CreateModeless(owner);
  if (!h) return 0;
  if (PKWModelessHost* host = pkGetModelessHost()) host->RegisterModelessDialog(h);
  return 1;
}

void PKWModelessDlgBase::OnFinalMessage(HWND hwnd) {
  if (!m_bModal)
    if (PKWModelessHost* host = pkGetModelessHost()) host->UnregisterModelessDialog(hwnd);
}
