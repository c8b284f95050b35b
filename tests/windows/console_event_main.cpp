// setxfer-console-event FOLDER: a run ended by Ctrl-C leaves no temporary
// file. It starts itself again as a writer that replaces FOLDER\out.txt with
// 64 MiB over and over, waits until a temporary file of the write is there,
// sends Ctrl-C to the console's processes (taking it as handled itself), and
// checks that the writer ends and that FOLDER holds out.txt, whole or not at
// all, and nothing else. Ctrl-Break and the console closing reach the same
// handler; Wine 8 sends neither (GenerateConsoleCtrlEvent fails for
// Ctrl-Break). Needs a console (under Wine, a terminal: tests/windows/ctrl_c.sh
// lends it one). Exit status 0 when it passes.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/files.h"
#include "driver/platform.h"

namespace {

constexpr size_t kSize = size_t{64} << 20;

std::vector<std::wstring> names_in(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring n = fd.cFileName;
    if (n != L"." && n != L"..") names.push_back(n);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

bool temporary_there(const std::wstring& folder) {
  for (const std::wstring& n : names_in(folder)) {
    if (n != L"out.txt") return true;
  }
  return false;
}

// One event: true when the writer ended and left out.txt whole or not at all.
bool passes(const wchar_t* self, const std::wstring& folder, DWORD event, const char* what) {
  DeleteFileW((folder + L"\\out.txt").c_str());
  std::wstring cmd = std::wstring(L"\"") + self + L"\" --write \"" + folder + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Ctrl-C goes to every process of the console (one in a process group of
  // its own would ignore it).
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("%s: cannot start the writer (error %lu)\n", what, GetLastError());
    return false;
  }
  CloseHandle(pi.hThread);
  bool seen = false;
  for (int i = 0; i < 20000 && !seen; ++i) {
    seen = temporary_there(folder);
    if (!seen) Sleep(1);
  }
  const bool sent = seen && GenerateConsoleCtrlEvent(event, 0);
  if (seen && !sent) std::printf("%s: the system did not send the event (error %lu)\n", what, GetLastError());
  const bool ended = WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(pi.hProcess, 9);
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  bool ok = seen && sent && ended;
  std::string left;
  for (const std::wstring& n : names_in(folder)) {
    if (n == L"out.txt") {
      WIN32_FILE_ATTRIBUTE_DATA a{};
      GetFileAttributesExW((folder + L"\\" + n).c_str(), GetFileExInfoStandard, &a);
      if ((static_cast<uint64_t>(a.nFileSizeHigh) << 32 | a.nFileSizeLow) == kSize) continue;
    }
    left += " " + setxfer::to_utf8(n);
    ok = false;
  }
  std::printf("%s: %s (temporary file seen: %s, event sent: %s, writer ended: %s, left behind:%s)\n", what,
              ok ? "passed" : "FAILED", seen ? "yes" : "no", sent ? "yes" : "no", ended ? "yes" : "no",
              left.empty() ? " nothing" : left.c_str());
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--write") {
    const std::string out = setxfer::to_utf8(argv[2]) + "\\out.txt";
    const std::string bytes(kSize, 'x');
    for (int i = 0; i < 1000; ++i) {
      if (!setxfer::write_replacing(out, bytes).empty()) return 2;
    }
    return 3;
  }
  if (argc != 2) {
    std::fputs("usage: setxfer-console-event FOLDER\n", stderr);
    return 2;
  }
  // The events are for the writer: this process takes them as handled. (A
  // handler is not inherited; ignoring Ctrl-C would be.)
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  CreateDirectoryW(argv[1], nullptr);
  const bool c = passes(argv[0], argv[1], CTRL_C_EVENT, "Ctrl-C");
  return c ? 0 : 1;
}
