// The program: the entry over the application core's libraries.
#include "PKWApp.h"
#include "PKWinMain.h"

int main(int argc, char** argv) {
  PKTOOL::pkSetArguments(argc, argv);
  return WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
}
