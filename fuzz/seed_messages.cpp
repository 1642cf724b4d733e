/*
 * Makes seed texts by running real code on fixed inputs. ClientRequests builds the client's side;
 * ServerPayloads feeds those requests through a server conversation twice, under different
 * options, then adds alerts from a simulated market and two hand-built messages. AlertLines picks
 * the alerts back out of those payloads, so a change to ClientRequests or to the option settings
 * also changes what the other functions see.
 */
#include "seed_messages.h"

#include "alert_engine.h"
#include "alert_kinds.h"
#include "china_clock.h"
#include "client_directory.h"
#include "conversation.h"
#include "core/connection/login.h"
#include "core/settings/alert_catalogue.h"
#include "core/wire/json_text.h"
#include "core/wire/protocol.h"
#include "fuzz_support.h"
#include "server_options.h"
#include "settings_store.h"
#include "stock_table.h"

namespace tolvane::fuzz {

namespace {

// Monday 2024-06-03 10:00 China time: the market trades.
constexpr std::int64_t kTradingMorning = 1717380000;

std::string WithoutLineFeed(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

Json::Value Parsed(const std::string& text) {
    Json::Value value;
    ParseJson(text, value);
    return value;
}

// Members go in one by one, so a key given twice keeps its last value.
Json::Value Request(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value value(Json::objectValue);
    for (const auto& [key, member] : members) value[key] = member;
    return value;
}

// The server's answers to the client's requests, from a conversation as the
// server runs one.
void AddConversationReplies(const server::ServerOptions& options, std::vector<std::string>& out) {
    // One store, directory and conversation serve the whole run, so each request meets the state
    // its predecessors left. Reordering ClientRequests can therefore change the replies.
    server::SettingsStore store(ScratchFolder() + QStringLiteral("/seed-state.json"));
    server::ClientDirectory clients(store);
    server::Conversation conversation(clients, options, [] { return kTradingMorning; });
    for (const std::string& request : ClientRequests()) {
        for (const Json::Value& reply : conversation.Handle(Parsed(request)).replies)
            out.push_back(WithoutLineFeed(WriteCompactJson(reply)));
    }
}

}  // namespace

std::vector<std::string> ServerPayloads() {
    std::vector<std::string> payloads;
    server::ServerOptions options;
    options.trading = server::TradingMode::kOn;
    AddConversationReplies(options, payloads);
    // A later version on offer, a compulsory one, a changed catalogue.
    options.latestVer = "218";
    // The same requests run again under these options, and the second set of replies is appended
    // to the first.
    options.forceUpdate = true;
    options.catalogueUpdated = true;
    AddConversationReplies(options, payloads);

    // The fixed seed 7 starts the simulated market from the same point on each run.
    server::AlertEngine engine(server::ListedStocks(), 7, 20.0);
    int alerts = 0;
    for (int minute = 0; minute < 30 && alerts < 12; ++minute) {
        for (const server::AlertEvent& event : engine.Advance(60.0)) {
            // The thirteenth event stops both loops: alerts is 12 when compared and 13 afterwards,
            // so the inner loop breaks and the outer condition fails.
            if (alerts++ == 12) break;
            // Alerts from one Advance call share a time: minute 0 gives 10:00:00 and minute 3
            // gives 10:03:00.
            const Json::Value message =
                server::BuildStockMessage(event, engine.market().Listing(event.stock),
                                          server::ChinaTimeText(kTradingMorning + minute * 60));
            payloads.push_back(WithoutLineFeed(WriteCompactJson(message)));
        }
    }
    payloads.push_back(WithoutLineFeed(WriteCompactJson(Request({{"type", "bye"}}))));
    payloads.push_back(WithoutLineFeed(WriteCompactJson(Request({{"type", "ping"}}))));
    return payloads;
}

std::vector<std::string> ClientRequests() {
    std::vector<Json::Value> requests;
    requests.push_back(BuildLoginRequest("00000000", "10.0(X64)-PC"));
    requests.push_back(Request({{"type", protocol::kTypeAlarms}}));
    requests.push_back(Request({{"type", protocol::kTypeAlarmsAck}}));
    // Kinds 1 and 12 are in the catalogue, 5 is not, so this selection mixes known and unknown
    // numbers.
    requests.push_back(
        Request({{"type", protocol::kTypeSetNotify}, {"notifys", SelectionText({1, 5, 12})}}));
    requests.push_back(
        Request({{"type", protocol::kTypeSetNotify}, {"notifys", SelectionText({1, 3, 44})}}));
    requests.push_back(Request({{"type", protocol::kTypeSetNotify}, {"notifys", "<999>"}}));
    requests.push_back(
        Request({{"type", protocol::kTypeSetFilter}, {"market", "9"}, {"notifyCnt", "5"}}));
    // Here the settings are JSON numbers, while the requests around it send them as strings.
    requests.push_back(
        Request({{"type", protocol::kTypeSetFilter}, {"market", 15}, {"notifyCnt", 2}}));
    requests.push_back(
        Request({{"type", protocol::kTypeSetFilter}, {"market", "16"}, {"notifyCnt", "0"}}));
    requests.push_back(Request({{"type", "hello"}}));
    requests.push_back(BuildLoginRequest("1a2b3c4d", "10.0(X64)-PC-名字"));
    requests.push_back(BuildLoginRequest("not an id", ""));
    std::vector<std::string> texts;
    for (const Json::Value& request : requests) texts.push_back(WriteCompactJson(request));
    return texts;
}

std::vector<std::string> AlertLines(int count) {
    std::vector<std::string> lines;
    // Asking for more alerts than the payloads hold returns a shorter list.
    for (const std::string& payload : ServerPayloads()) {
        const Json::Value message = Parsed(payload);
        if (MemberText(message, "type") != protocol::kTypeStock) continue;
        if (int(lines.size()) == count) break;
        // Writing the message again restores the line feed that ServerPayloads took off.
        lines.push_back(WriteCompactJson(message));
    }
    return lines;
}

std::string CatalogueText() { return WriteCompactJson(server::BuildCatalogueJson()); }

}  // namespace tolvane::fuzz
