// A Win32 program that stands in for a market program run under Wine: one
// window with the title given, which logs every key it is sent.
// Usage: market_stub.exe <title> <log file> [minimised]
// Each WM_KEYDOWN is logged as "down <virtual key>" and each WM_CHAR as
// "char <code>", one line each, flushed at once; "ready" once the window
// is shown. Each paint takes 40 ms, like a screen of charts. Built with the
// mingw-w64 compiler, run with wine64.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

FILE* g_log = nullptr;

void Log(const char* what, unsigned value) {
    if (!g_log) return;
    std::fprintf(g_log, "%s %u\n", what, value);
    std::fflush(g_log);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN: Log("down", unsigned(wParam)); return 0;
        case WM_CHAR: Log("char", unsigned(wParam)); return 0;
        case WM_PAINT: {
            // A market program redraws a screen of charts: it is busy for a
            // while each time it is shown or restored, as the real ones are.
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            Sleep(40);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) return 2;
    g_log = _wfopen(argv[2], L"wb");  // binary: lines end in LF alone
    if (g_log == nullptr) return 3;
    const bool minimised = argc > 3 && std::wcscmp(argv[3], L"minimised") == 0;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"TdxW_MainFrame_Class";
    if (!RegisterClassW(&windowClass)) return 4;
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, argv[1], WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 5;
    ShowWindow(window, minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    UpdateWindow(window);
    std::fprintf(g_log, "ready\n");
    std::fflush(g_log);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
