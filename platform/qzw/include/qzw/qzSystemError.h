// Texts of the platform's error codes (the values GetLastError answers).
#pragma once

// Copies the system's message text for a Windows error code into buffer
// (always terminated). Returns its length, 0 when the code has no text.
int qzGetSystemErrorText(int code, char* buffer, int size);
