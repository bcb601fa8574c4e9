/*
 * Drives the phase text and bar of one progress dialog through window handles taken once in the
 * constructor, the page dialog coming before the story dialog. Begin sets the range, Step moves
 * one on and Finish jumps to the end. Without a dialog the handles stay null and no message is
 * sent.
 */
#include "PKOutputProgress.h"

#include "PKWPageProgressDlg.h"
#include "PKWStoryProgressDlg.h"
#include "kxwWindowState.h"

namespace PKTOOL {

std::string LoadProgramString(int id) {
  char buffer[512];
  // Keeps the result an empty string when the id has no text.
  buffer[0] = 0;
  LoadStringA(kxwGetInstanceHandle(), UINT(id), buffer, int(sizeof buffer));
  return buffer;
}

PKOutputProgress::PKOutputProgress(PKWPageProgressDlg* page, PKWStoryProgressDlg* story) {
  if (page && page->GetHandle()) {
    m_window = page->GetHandle();
    m_text = page->m_phaseText.GetHandle();
    m_bar = page->m_phaseBar.GetHandle();
  } else if (story && story->GetHandle()) {
    m_window = story->GetHandle();
    m_text = story->m_phaseText.GetHandle();
    m_bar = story->m_phaseBar.GetHandle();
  }
}

void PKOutputProgress::SetText(int textId) {
  if (m_text) SetWindowTextA(m_text, LoadProgramString(textId).c_str());
}

void PKOutputProgress::Begin(int textId, int total) {
  m_total = total;
  if (!m_window) return;
  SetText(textId);
  if (m_bar) {
    SendMessageA(m_bar, PBM_SETRANGE32, 0, LPARAM(total));
    SendMessageA(m_bar, PBM_SETSTEP, 1, 0);
    SendMessageA(m_bar, PBM_SETPOS, 0, 0);
  }
  if (HWND note = GetDlgItem(m_window, -1)) ShowWindow(note, SW_SHOW);
}

void PKOutputProgress::Step() {
  if (m_bar) SendMessageA(m_bar, PBM_STEPIT, 0, 0);
}

void PKOutputProgress::Finish() {
  // The position is set, not stepped, so the bar fills even when fewer than m_total steps were
  // made.
  if (m_bar) SendMessageA(m_bar, PBM_SETPOS, WPARAM(m_total), 0);
}

}  // namespace PKTOOL
