// The text page's ruby and style commands (buttons 1007 and 1044).
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "PKDialogFailure.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextSettings.h"
#include "PKTextWord.h"
#include "PKWTextDlg.h"
#include "PKWTextRubiDlg.h"
#include "PKWTextStyleDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Both ends are included, and a line break word becomes CR LF. GetWord is dereferenced unchecked,
// so the indexes must lie inside the text; first greater than last gives an empty string.
std::string WordsText(const PKText& text, int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) {
    const PKTextWord& w = *text.GetWord(i);
    out += w.IsLineBreak() ? "\r\n" : w.GetText().GetStr();
  }
  return out;
}

}  // namespace

// The dialog works on data through a pointer, so after IDOK the caller finds the edited rows and
// rubies in its own record.
int PKWTextDlg::RunRubyDialog(PKTextRubiDlgData& data) {
  PKWTextRubiDlg dialog(&data);
  return (int)dialog.DoModal(m_hWnd);
}

// Splits the selected words into rows, lets the dialog edit a copy of them, and writes the rubies
// back to m_text after IDOK. Any other answer leaves the block as it was, because the steps before
// the dialog fill the data record and do not touch m_text.
void PKWTextDlg::EditRuby() {
  if (!m_text) return;
  // 1. A selection inside one line holding a character.
  int firstLine = 0, lastLine = 0, min = 0, max = 0;
  if (!m_input.GetSelectedLines(firstLine, lastLine, 0) || firstLine != lastLine ||
      !m_input.GetSelectedWords(min, max, 0, 0))
    return;
  try {
    // 2., 3. The data record and the ruby every row starts with.
    auto data = std::make_unique<PKTextRubiDlgData>();
    PKTextStyle defaults;
    const PKTextStyle* style = IsUseStyleChecked() && CurrentStyle() ? CurrentStyle() : &defaults;
    PKTextRubi fresh;
    fresh.SetFace(style->rubyFontName.GetStr());
    fresh.SetSize(style->rubySize);
    fresh.SetFlags(style->rubyFlags);
    fresh.SetDistance(style->rubyDistance);
    fresh.SetShift(style->rubyShift);
    fresh.SetSpacing(style->rubySpacing);
    data->freshRuby = fresh;
    // Row i uses ruby i of data->text, so one ruby per possible row must exist before GetRuby(row)
    // is used below.
    for (int i = 0; i < PKTextRubiDlgData::kRows; ++i) data->text.AddRuby(fresh);
    // 4. Rubies overlapping the selection.
    std::vector<int> overlapping;
    for (int i = 0; i < m_text->GetRubyCount(); ++i) {
      const PKTextRubi& r = *m_text->GetRuby(i);
      if (r.GetFirstWord() <= max && r.GetLastWord() >= min) overlapping.push_back(i);
    }
    // 5., 6. The rows.
    std::vector<int> remembered(PKTextRubiDlgData::kRows, -1);
    int rows = 0;
    if (!overlapping.empty()) {
      for (int i : overlapping) {
        // The range grows to take in whole rubies: words 4 to 6 selected with a ruby on 2 to 4
        // become 2 to 6.
        min = std::min(min, (int)m_text->GetRuby(i)->GetFirstWord());
        max = std::max(max, (int)m_text->GetRuby(i)->GetLastWord());
      }
      max = std::min(max, m_text->GetWordCount() - 1);
      // Cuts the range into ruby runs and the gaps between them. With rubies on 2 to 4 and 7 to 8,
      // the range 2 to 8 gives the rows 2-4, 5-6 and 7-8, and the gap row remembers -1.
      for (int w = min; w <= max && rows < PKTextRubiDlgData::kRows;) {
        int rubyIndex = -1;
        int end = w;
        if (m_text->FindRubyAt(w, &rubyIndex)) {
          end = std::min((int)m_text->GetRuby(rubyIndex)->GetLastWord(), max);
        } else {
          rubyIndex = -1;
          while (end + 1 <= max && !m_text->FindRubyAt(end + 1, nullptr)) ++end;
        }
        const std::string row = WordsText(*m_text, w, end);
        if ((int)row.size() > PKTextRubiDlgData::kRowBytes) {
          ::MessageBeep(MB_OK);  // a row longer than its buffer: no dialog
          return;
        }
        data->rows[rows] = row.c_str();
        remembered[(size_t)rows] = rubyIndex;
        ++rows;
        w = end + 1;
      }
    } else {
      const std::string row = WordsText(*m_text, min, max);
      if ((int)row.size() > PKTextRubiDlgData::kRowBytes) {
        ::MessageBeep(MB_OK);
        return;
      }
      data->rows[0] = row.c_str();
      rows = 1;
    }
    data->rowCount = rows;
    // 7. The base words.
    std::vector<PKTextWord> words;
    for (int i = min; i <= max; ++i) words.push_back(*m_text->GetWord(i));
    data->text.InsertWords(words.data(), (int)words.size(), -1);
    data->text.SetFlags(PKText().GetFlags());
    // 8. Remembered rubies in their rows; every row's ruby over its characters.
    for (int row = 0; row < rows; ++row)
      if (remembered[(size_t)row] >= 0) *data->text.GetRuby(row) = *m_text->GetRuby(remembered[(size_t)row]);
    // Must follow the copying above: a copied ruby still carries word indexes of m_text, while
    // data->text counts its words from 0.
    data->AssignWordRanges(0);
    // 9.
    if (RunRubyDialog(*data) != IDOK) return;
    // 10. The rows' rubies replace the remembered ones.
    std::vector<int> drop;
    for (int row = 0; row < rows; ++row)
      if (remembered[(size_t)row] >= 0) drop.push_back(remembered[(size_t)row]);
    std::sort(drop.begin(), drop.end());
    drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
    // Deleting from the highest index down keeps the smaller indexes still waiting in drop valid.
    for (size_t k = drop.size(); k-- > 0;) m_text->DeleteRuby(drop[k]);
    int word = min;
    for (int row = 0; row < data->rowCount; ++row) {
      PKTextRubi ruby = *data->text.GetRuby(row);
      const int first = word;
      word += data->RowCharacters(row);
      // A row without ruby text adds no ruby, which is how a ruby is removed. The word position
      // has already moved on, so the next row still lands on its own characters.
      if (ruby.GetText().IsEmpty()) continue;
      ruby.SetWords(first, word - 1);
      m_text->AddRuby(ruby);
    }
    if (IsUseStyleChecked() && CurrentStyle() && firstLine < PKText::kMaxLines)
      m_text->SetLineGap(firstLine, CurrentStyle()->rubyLineGap);
    m_text->SortRubies();
    OnTextChanged(1);
    RefreshFromSelection();
  } catch (...) {
    pkShowDialogFailure(m_hWnd, std::current_exception());
  }
}

// styleIndex is both input and output; it changes on IDOK and keeps its value on any other answer.
int PKWTextDlg::RunStyleDialog(int* styleIndex) {
  PKWTextStyleDlg dialog(&m_styles, *styleIndex);
  const int answer = (int)dialog.DoModal(m_hWnd);
  if (answer == IDOK) *styleIndex = dialog.GetShownIndex();
  return answer;
}

void PKWTextDlg::EditStyles() {
  PKTextSettings& s = Settings();
  int index = s.styleIndex;
  if (RunStyleDialog(&index) != IDOK) return;
  FillStyleCombo();
  // The dialog edits m_styles itself, so the chosen index is checked against the present count; an
  // index out of range keeps the earlier choice.
  if (index >= 0 && index < m_styles.GetCount()) s.styleIndex = index;
  ::SendDlgItemMessageA(m_hWnd, kStyleCombo, CB_SETCURSEL, (WPARAM)s.styleIndex, 0);
  if (PKTextStyle* style = CurrentStyle()) m_extChars.SetFontName(style->fontNames[PKTextStyle::kSlotExternal].GetStr());
  ApplyStyleToSelection();
  OnTextChanged(1);
}

}  // namespace PKTOOL
