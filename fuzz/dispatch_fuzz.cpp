// Fuzz target: server messages dispatched to the client session's own
// handlers (login, bye, stock, alarms, setNotify, setFilter), on a session
// with no window and a QCoreApplication, as the core's tests run it.
//
// Input: one byte of answers to the questions the messages raise (bit i: the
// i-th update offer of the input is taken, which ends the session), then
// pieces (ReadPieces) that are payload texts; each is masked and dispatched
// as if received.
#include "core/alerts/alert_store.h"
#include "core/connection/dispatch.h"
#include "core/platform/clock.h"
#include "core/platform/text_codec.h"
#include "core/session/client_session.h"
#include "core/wire/json_text.h"
#include "core/wire/wire_mask.h"
#include "fuzz_input.h"
#include "fuzz_support.h"
#include "seed_messages.h"

#include <QCoreApplication>

#include <memory>
#include <set>

namespace tolvane::fuzz {
namespace {

void UsePrivateHome() {
    const QString home = ScratchFolder();
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    SetTodayOverride(std::string("20261215"));
}

// A message as the session would keep it: the whole object.
bool IsObjectOfType(const std::string& text, std::string* type) {
    Json::Value message;
    if (!ParseJson(Utf8ToNative(text), message) || !message.isObject()) return false;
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
    static int qtArgc = 1;
    static char name[] = "fuzz_dispatch";
    static char* qtArgv[] = {name, nullptr};
    new QCoreApplication(qtArgc, qtArgv);  // lives as long as the process
    tolvane::fuzz::UseUtf8Locale();
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    tolvane::fuzz::UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    FuzzInput input(data, size);
    const unsigned answers = input.Byte();
    int offers = 0;

    // Each input starts a session of its own: no alerts, not logged in, no
    // update offered yet. Port 9 on loopback: it never connects.
    ServerAddress address;
    address.host = "127.0.0.1";
    address.port = 9;
    ClientSession session(address, ScratchFolder());
    QObject::connect(&session, &ClientSession::updateOffered, [&](bool) {
        if ((answers >> (offers++ % 8)) & 1) session.End();
    });
    session.Start();
    static const std::set<std::string> kTypes = {"login",  "bye",       "stock",
                                                 "alarms", "setNotify", "setFilter"};
    const HandlerTable& handlers = session.connection().handlers();
    Check(handlers.size() == kTypes.size(), "the session handles six types");

    for (const Piece& piece : ReadPieces(input.Rest())) {
        std::string type;
        const bool object = IsObjectOfType(piece.bytes, &type);
        const int rowsBefore = session.alerts().count();
        const std::size_t logBefore = session.dayAlertsText().size();

        std::string payload = piece.bytes;
        WireMask(reinterpret_cast<std::uint8_t*>(payload.data()), payload.size());
        const bool handled = DispatchPayload(
            handlers, reinterpret_cast<std::uint8_t*>(payload.data()), payload.size());

        Check(handled == (object && kTypes.count(type) > 0),
              "every object of a known type reaches its handler, and nothing else does");
        Check(session.chosenKinds().size() < 1024, "the chosen kinds stay within their bound");
        if (handled && type == "stock") {
            const std::string log = session.dayAlertsText();
            const AlertStore& alerts = session.alerts();
            Check(alerts.count() == std::min(rowsBefore + 1, kMaxAlerts), "an alert adds one row");
            Check(log.size() > logBefore && log.back() == '\n',
                  "an alert adds one line to the day log");
            Check(std::string(alerts.Text(alerts.count() - 1)) + "\n" == log.substr(logBefore),
                  "the list shows what the day log keeps");
        }
    }
    QCoreApplication::sendPostedEvents();
    return 0;
}
