// Fuzz target: server messages dispatched to the main window's own handlers
// (login, bye, stock, alarms, setNotify, setFilter) on a main window built
// offscreen with recording services, as the tests build it.
//
// Input: one byte of answers to the message boxes the messages raise (bit i:
// the i-th box of the input is answered Yes or Ok), then pieces (ReadPieces)
// that are payload texts; each is masked and dispatched as if received.
#include "alerts/alarm_rows.h"
#include "app/alert_intake.h"
#include "app/login_handlers.h"
#include "app/monitor_dlg.h"
#include "app/settings_messages.h"
#include "connection/connection_control.h"
#include "connection/connection_state.h"
#include "connection/dispatch.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "platform/core/clock.h"
#include "platform/core/text_codec.h"
#include "platform/gui/message_box.h"
#include "platform/gui/url_opener.h"
#include "recording_market_windows.h"
#include "recording_services.h"
#include "seed_messages.h"
#include "wire/json_text.h"
#include "wire/wire_mask.h"

#include <QApplication>
#include <QDir>

#include <cstring>
#include <memory>
#include <set>

namespace tolvane::fuzz {
namespace {

// Opens nothing and keeps no list of what it was asked, so a long run does
// not grow; answers as the real opener would.
class SilentUrlOpener : public UrlOpener {
public:
    bool Open(const QString& address) override { return IsOpenableAddress(address); }
};

struct Window {
    std::shared_ptr<test::RecordingSoundPlayer> sound =
        std::make_shared<test::RecordingSoundPlayer>();
    std::unique_ptr<CmonitorDlg> dlg;
    long long exits = 0;
    unsigned answers = 0;  // this input's answers, one bit per box
    int boxes = 0;         // boxes of this input so far
};

Window& TheWindow() {
    static Window* window = [] {
        auto* w = new Window;
        const QString home = ScratchFolder();
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
        SetTodayOverride(std::string("20261215"));
        SetMessageBoxHook([w](const BoxRequest& r) {
            const bool yes = (w->answers >> (w->boxes++ % 8)) & 1;
            if (r.buttons == BoxButtons::Ok) return BoxAnswer::Ok;
            return yes ? BoxAnswer::Yes : BoxAnswer::No;
        });
        MonitorServices services;
        services.sound = w->sound;
        services.opener = std::make_shared<SilentUrlOpener>();
        services.marketWindows = std::make_shared<test::RecordingMarketWindows>();
        services.exitProcess = [w](int) { ++w->exits; };
        services.dayFolder = home;
        // Port 9 on loopback: the window never connects here anyway, as its
        // start-up is never finished (that needs a first paint).
        ServerAddress address;
        address.host = "127.0.0.1";
        address.port = 9;
        w->dlg = std::make_unique<CmonitorDlg>(services, address);
        w->dlg->OnInitDialog();
        return w;
    }();
    return *window;
}

// A message as the window would keep it in its list: the whole object.
bool IsObjectOfType(const std::string& text, std::string* type) {
    Json::Value message;
    if (!ParseJson(Utf8ToAnsi(text), message) || !message.isObject()) return false;
    *type = MemberText(message, "type");
    return true;
}

void WriteSeeds(SeedWriter& seeds) {
    std::vector<Piece> all;
    int n = 0;
    for (const std::string& payload : ServerPayloads()) {
        // Each message alone, answered No and answered Yes, and all of them in a row.
        const std::string one = EncodePieces({{payload, false}});
        seeds.Add("message-" + std::to_string(n) + "-no", std::string(1, '\0') + one);
        seeds.Add("message-" + std::to_string(n) + "-yes", std::string(1, '\xFF') + one);
        all.push_back({payload, false});
        ++n;
    }
    seeds.Add("session", std::string(1, '\x05') + EncodePieces(all));
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "fuzz_dispatch";
    static char* qtArgv[] = {name, nullptr};
    new QApplication(qtArgc, qtArgv);  // lives as long as the process
    tolvane::fuzz::UseUtf8Locale();
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    tolvane::fuzz::TheWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    Window& w = TheWindow();
    CmonitorDlg& dlg = *w.dlg;
    FuzzInput input(data, size);
    w.answers = input.Byte();
    w.boxes = 0;

    // Each input starts from an empty list, not logged in, no update offered yet.
    ConnectionState::Set(ConnectionState::kNotConnected);
    dlg.m_alarmList.ClearAll();
    dlg.m_strDayLog.clear();
    dlg.dayLog().Cleared();
    w.sound->Clear();
    ConnectionControl connection(ServerAddress{});
    LoginHandlers login(dlg, connection);
    AlertIntake intake(dlg);
    SettingsMessages settings(dlg);
    login.RegisterWith(connection);
    intake.RegisterWith(connection);
    settings.RegisterWith(connection);
    static const std::set<std::string> kTypes = {"login",  "bye",       "stock",
                                                 "alarms", "setNotify", "setFilter"};
    Check(connection.handlers().size() == kTypes.size(), "the window handles six types");

    for (const Piece& piece : ReadPieces(input.Rest())) {
        std::string type;
        const bool object = IsObjectOfType(piece.bytes, &type);
        const int rowsBefore = dlg.m_alarmList.rowCount();
        const std::size_t logBefore = dlg.m_strDayLog.size();

        std::string payload = piece.bytes;
        WireMask(reinterpret_cast<std::uint8_t*>(payload.data()), payload.size());
        const bool handled = DispatchPayload(
            connection.handlers(), reinterpret_cast<std::uint8_t*>(payload.data()), payload.size());

        Check(handled == (object && kTypes.count(type) > 0),
              "every object of a known type reaches its handler, and nothing else does");
        Check(std::memchr(dlg.m_szNotifys, '\0', sizeof dlg.m_szNotifys) != nullptr,
              "the kinds buffer stays terminated");
        if (handled && type == "stock") {
            Check(dlg.m_alarmList.rowCount() == std::min(rowsBefore + 1, kMaxAlarmRows),
                  "an alert adds one row");
            Check(dlg.m_strDayLog.size() > logBefore && dlg.m_strDayLog.back() == '\n',
                  "an alert adds one line to the day log");
            Check(dlg.m_alarmList.rowText(dlg.m_alarmList.rowCount() - 1) ==
                      dlg.m_strDayLog.substr(logBefore),
                  "the list shows what the day log keeps");
        }
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
