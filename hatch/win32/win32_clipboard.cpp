// The clipboard's CF_TEXT and the common open and save dialogs.
#include "win32_internal.h"
#include "h_report.h"

#include <commdlg.h>

#include <cstdlib>
#include <cstring>

// ---- Clipboard -----------------------------------------------------------------

char *h_win32_clipboard_get() {
    if (!OpenClipboard(nullptr)) return nullptr;
    char *copy = nullptr;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char *text = static_cast<const char *>(GlobalLock(data))) {
            // The block may be larger than its text; the text ends at its NUL or the block's end.
            size_t size = GlobalSize(data);
            size_t length = strnlen(text, size);
            copy = static_cast<char *>(std::malloc(length + 1));
            if (copy) {
                std::memcpy(copy, text, length);
                copy[length] = '\0';
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return copy;
}

bool h_win32_clipboard_set(const char *text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    size_t length = std::strlen(text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + 1);
    if (block) {
        if (void *target = GlobalLock(block)) {
            std::memcpy(target, text, length + 1);
            GlobalUnlock(block);
            // The clipboard owns the block once it took it.
            if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
        } else {
            GlobalFree(block);
        }
    }
    return CloseClipboard() != FALSE;
}

// ---- File dialog -------------------------------------------------------------------

namespace {
constexpr DWORD kPathCharacters = 260;
}  // namespace

HFileDialogResult h_win32_file_dialog(bool save, char *path, size_t size, size_t *length) {
    wchar_t file[kPathCharacters] = L"";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = h_win32().window;
    dialog.lpstrFilter = L"All files(*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = kPathCharacters;
    // A file that must exist would make saving under a new name impossible.
    dialog.Flags = save ? OFN_PATHMUSTEXIST : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        DWORD error = CommDlgExtendedError();
        if (error == 0) return H_FILE_DIALOG_CANCELLED;
        h_report(stdout, "HATCH Error: The file dialog failed (error 0x%lx).\n", error);
        return H_FILE_DIALOG_FAILED;
    }
    // The program opens the path with the C runtime, which reads the ANSI code
    // page; a path that page cannot hold would name another file.
    char answer[kPathCharacters * 4];
    BOOL lossy = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, file, -1, answer,
                                    int(sizeof answer), nullptr, &lossy);
    if (bytes <= 0 || lossy) {
        h_report(stdout,
                 "HATCH Error: The chosen path has characters this system's code page cannot "
                 "hold; it was not taken.\n");
        return H_FILE_DIALOG_FAILED;
    }
    return h_file_dialog_chosen(answer, size_t(bytes - 1), path, size, length);
}
