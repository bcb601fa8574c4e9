/*
 * Keeps one of three colours chosen and its button checked. Init labels and enables the buttons
 * and settles the starting choice, OnClicked replaces it, and both end in CheckOnly; ColorWord
 * turns the choice into a colour value.
 */
#include "PKSelectColorChoice.h"

#include "KxString.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// Texts of the three buttons ("黑", "白", "透明").
constexpr uint32_t kTexts[3] = {17130, 17131, 17132};
// Where a choice that is not allowed moves, in order of preference.
constexpr int kMoves[3][2] = {{1, 2}, {0, 2}, {0, 1}};
}  // namespace

PKSelectColorChoice::PKSelectColorChoice(int32_t black, int32_t white, int32_t clear)
    : allowed{black, white, clear}, m_black(KxWFlatButton::kCheck), m_white(KxWFlatButton::kCheck),
      m_clear(KxWFlatButton::kCheck) {}

KxWFlatButton& PKSelectColorChoice::Button(int index) {
  return index == 0 ? m_black : index == 1 ? m_white : m_clear;
}

void PKSelectColorChoice::CheckOnly(int index) {
  for (int i = 0; i < 3; ++i) Button(i).SetCheck(i == index ? 1 : 0, 1);
}

void PKSelectColorChoice::Init(int moveChoice) {
  for (int i = 0; i < 3; ++i) {
    KxString text;
    LoadDialogsString(text, kTexts[i]);
    Button(i).SetItemText(text.GetStr(), 0);
    ::EnableWindow(Button(i).GetHandle(), allowed[i] ? TRUE : FALSE);
  }
  // Must come before choice is used as an index into allowed and kMoves.
  if (choice < 0 || choice > 2) choice = kBlack;
  if (moveChoice && !allowed[choice]) {
    const int first = kMoves[choice][0], second = kMoves[choice][1];
    // With only clear allowed, black tries white (1) first, finds it barred and ends at clear (2).
    choice = allowed[first] ? first : second;
  }
  CheckOnly(choice);
}

int PKSelectColorChoice::OnClicked(int id) {
  if (id < kBlackId || id > kClearId) return 0;
  // The ids run in the order of the choices: 1211 - 1210 = 1, white.
  choice = id - kBlackId;
  CheckOnly(choice);
  return 1;
}

uint32_t PKSelectColorChoice::ColorWord() const {
  return choice == kBlack ? 0xFF000000u : choice == kWhite ? 0xFFFFFFFFu : 0u;
}

}  // namespace PKTOOL
