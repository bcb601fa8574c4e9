#include "qzw/qzSystemError.h"

#include <cstring>
#include <string>

#include "win32/codepage.h"

namespace {

struct Entry {
  int code;
  const char* text;
};

// The error codes this platform layer reports (see the errno mapping of the
// file functions) and the ones the program throws itself, with their texts in
// the interface's language (kept here in UTF-8, handed out in the ANSI code
// page like every other text of the program).
constexpr Entry kTexts[] = {
    {1, "功能无效。"},
    {2, "找不到指定的文件。"},
    {3, "找不到指定的路径。"},
    {4, "打开的文件太多。"},
    {5, "没有访问权限。"},
    {6, "句柄无效。"},
    {8, "内存不足，不能完成这项操作。"},
    {14, "内存不足，不能完成这项操作。"},
    {15, "找不到指定的驱动器。"},
    {18, "没有更多的文件了。"},
    {19, "介质有写保护。"},
    {21, "设备还没有准备好。"},
    {29, "不能写入指定的设备。"},
    {30, "不能从指定的设备读取。"},
    {32, "文件正被别的进程使用。"},
    {38, "已经到了文件的末尾。"},
    {39, "磁盘已满。"},
    {50, "不支持这项请求。"},
    {80, "文件已经存在。"},
    {82, "不能建立文件夹或文件。"},
    {87, "参数不正确。"},
    {112, "磁盘空间不够。"},
    {122, "传给系统调用的数据区太小。"},
    {123, "文件名、文件夹名或卷标的写法不正确。"},
    {145, "文件夹不是空的。"},
    {183, "文件已经存在，不能建立。"},
    {206, "文件名或扩展名太长。"},
    {267, "文件夹名无效。"},
    {1117, "设备发生输入输出错误，不能完成请求。"},
};

}  // namespace

int qzGetSystemErrorText(int code, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  for (const Entry& e : kTexts) {
    if (e.code != code) continue;
    const std::string text = pkUtf8ToAnsi(e.text);
    // Cut where a character ends: a double-byte character is never split.
    size_t n = 0;
    while (n < text.size()) {
      const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[n])) && n + 1 < text.size() ? 2 : 1;
      if (n + step > static_cast<size_t>(size - 1)) break;
      n += step;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  return 0;
}
