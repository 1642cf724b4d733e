#include "core/platform/text_codec.h"

#include <windows.h>

// The system code page on Windows: CP_ACP.
namespace tolvane {

bool SystemCodePageIsUtf8() { return GetACP() == CP_UTF8; }

QString NativeToQString(std::string_view ansi) {
    if (ansi.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), w.data(), n);
    return QString::fromWCharArray(w.data(), n);
}

std::string QStringToNative(const QString& text) {
    if (text.isEmpty()) return {};
    std::wstring w = text.toStdWString();
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), int(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Window texts are UTF-16 on Windows: nothing to change.
void UseUtf8CharacterSet() {}

// Files hold the system code page's text already.
std::string FileTextToNative(std::string_view bytes) { return std::string(bytes); }

bool MayReadAsGbk(std::string_view) { return false; }

}  // namespace tolvane
