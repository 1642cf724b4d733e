// Fuzz target: the demo server's conversation with a client (Conversation)
// answering any sequence of requests: login, setNotify and setFilter with any members, and anything
// else.
//
// Input: requests, one JSON text a line; a line that is not a JSON object is
// skipped, as the server's connection skips it.
#include "alert_kinds.h"
#include "client_directory.h"
#include "client_settings.h"
#include "conversation.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"
#include "core/wire/protocol.h"
#include "fuzz_support.h"
#include "notify_selection.h"
#include "seed_messages.h"
#include "server_options.h"
#include "settings_store.h"

#include <QFile>

#include <exception>
#include <set>
#include <string>

namespace tolvane::fuzz {
namespace {

// A fixed clock, so that an input gets the same answers whenever it is run.
constexpr std::int64_t kTradingMorning = 1717380000;  // Monday 10:00 China time

// Settings are valid when every chosen kind exists, the numbers are in range and the selection is
// written in its one standard form. Parsing and formatting again must give the same text, so a
// selection that merely parses is not enough.
bool ValidSettings(const server::ClientSettings& s) {
    std::set<int> kinds;
    if (!server::ParseNotifySelection(s.notifys, kinds)) return false;
    for (int kind : kinds)
        if (server::FindAlertKind(kind) == nullptr) return false;
    return server::FormatNotifySelection(kinds) == s.notifys && s.market >= 1 && s.market <= 15 &&
           s.notifyCnt >= 1;
}

// A reply goes out as the server sends it: compressed above 512 bytes, and
// compressed anyway when it does not fit plain.
bool Sendable(const Json::Value& reply) {
    std::string payload = WriteCompactJson(reply);
    // The last character the writer adds is not part of the payload. It goes before the size is
    // taken: 513 characters written make a payload of 512, which is still tried plain first.
    payload.pop_back();
    std::string frame;
    return EncodeServerFrame(payload, payload.size() > 512, frame) ||
           EncodeServerFrame(payload, true, frame);
}

void WriteSeeds(SeedWriter& seeds) {
    std::string all;
    int n = 0;
    const std::vector<std::string> requests = ClientRequests();
    for (const std::string& request : requests) {
        all += request;
        // Puts the first request in front of each one, so a request that needs a login gets past
        // it. The requests are joined as they are, so each must bring its own line feed to stay a
        // line of its own.
        seeds.Add("after-login-" + std::to_string(n++), requests.front() + request);
    }
    seeds.Add("conversation", all);
}

}  // namespace
}  // namespace tolvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    tolvane::fuzz::WriteSeedsIfAsked(*argc, *argv, tolvane::fuzz::WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvane;
    using namespace tolvane::fuzz;
    using namespace tolvane::server;
    static const QString statePath = ScratchFolder() + QStringLiteral("/state.json");
    // Removed before the store is made, so that settings saved by one input do not reach the next.
    // The path itself stays the same for the whole process.
    QFile::remove(statePath);
    SettingsStore store(statePath);
    ClientDirectory clients(store);
    ServerOptions options;
    options.trading = TradingMode::kOn;
    Conversation conversation(clients, options, [] { return kTradingMorning; });

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line feed still counts. start then becomes one more than the size,
        // which ends the loop.
        if (end == std::string_view::npos) end = text.size();
        Json::Value request;
        const bool object =
            ParseJson(text.data() + start, text.data() + end, request) && request.isObject();
        start = end + 1;
        if (!object) continue;

        const bool wasLoggedIn = conversation.loggedIn();
        const std::string type = MemberText(request, "type");
        // Read before Handle, which may change both the login and the settings. Without a login
        // these are only defaults, and they are never compared: that case leaves the loop body
        // before the check of a refusal.
        const ClientSettings before =
            wasLoggedIn ? clients.Settings(conversation.clientId()) : ClientSettings{};
        Conversation::Outcome outcome;
        try {
            outcome = conversation.Handle(request);
        } catch (const std::exception&) {
            // Turns an exception into a failed check with a message of its own.
            Check(false, "a request never throws");
        }
        for (const Json::Value& reply : outcome.replies) {
            Check(reply.isObject() && !MemberText(reply, "type").empty(), "a reply has a type");
            Check(Sendable(reply), "every reply fits a frame");
        }

        if (type == protocol::kTypeLogin) {
            Check(outcome.replies.size() == 1, "a login gets one reply");
            const Json::Value& reply = outcome.replies[0];
            const std::string id = Conversation::CanonicalClientId(MemberText(request, "id"));
            // The id is judged in its canonical form, so one that is not empty as sent but has no
            // canonical form is refused too.
            const bool accept = !id.empty() && !MemberText(request, "ver").empty();
            // This holds for a repeated login as well: a refused one has to log out a client that
            // was logged in. The loop does not stop at close, so the requests that follow meet a
            // conversation without a login.
            Check(conversation.loggedIn() == accept && outcome.close == !accept,
                  "a login is accepted exactly for an id and a version");
            Check(MemberText(reply, "success") == (accept ? "1" : "-1"), "the reply says so");
            if (accept) {
                Check(conversation.clientId() == id, "the client is known by its canonical id");
                const ClientSettings s = clients.Settings(id);
                // The reply carries numbers as text, so a market of 3 must come back as "3".
                Check(MemberText(reply, "notifys") == s.notifys &&
                          MemberText(reply, "market") == std::to_string(s.market) &&
                          MemberText(reply, "notifyCnt") == std::to_string(s.notifyCnt),
                      "a login brings back the stored settings");
                Check(ValidSettings(s), "stored settings are valid");
            }
            continue;
        }
        // Uses the state from before the request, and logins were dealt with above, so whatever
        // arrives here must be ignored and must not log the client in.
        if (!wasLoggedIn) {
            Check(outcome.replies.empty() && !conversation.loggedIn(),
                  "nothing is answered before login");
            continue;
        }
        // Other types after a login have only the general checks on replies to pass.
        if (type != protocol::kTypeSetNotify && type != protocol::kTypeSetFilter) continue;

        Check(outcome.replies.size() == 1 && !outcome.close, "a setting gets one reply");
        const Json::Value& reply = outcome.replies[0];
        Check(MemberText(reply, "type") == type, "the reply names the request");
        const std::string ret = MemberText(reply, "ret");
        const ClientSettings after = clients.Settings(conversation.clientId());
        Check(ValidSettings(after), "stored settings are valid");
        if (ret == "0") {
            // A second store reads the file while the first is still in use, so the settings must
            // have been written by the time Handle returned, not when the store is closed.
            SettingsStore reloaded(statePath);
            Check(reloaded.Load() == SettingsStore::LoadResult::kLoaded &&
                      reloaded.Get(conversation.clientId()) == after,
                  "accepted settings survive a restart");
            // Asks for the reply a login would get without sending one, so the conversation under
            // test goes on undisturbed.
            Check(conversation.AcceptedLoginReply(conversation.clientId())["notifys"].asString() ==
                      after.notifys,
                  "accepted settings come back at the next login");
        } else {
            Check(ret == "1" && !MemberText(reply, "errMsg").empty(), "a refusal says why");
            // Compares the whole settings, so a request with one good and one bad member must not
            // be applied in part.
            Check(after == before, "a refusal changes nothing");
        }
    }
    return 0;
}
