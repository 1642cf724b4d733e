// Login requests as the conversation answers them: validation, the accepted
// reply's members, the trading flag and the server's options.
#include "alert_kinds.h"
#include "client_directory.h"
#include "conversation.h"
#include "core/wire/json_text.h"
#include "notify_selection.h"
#include "settings_store.h"
#include "test_clock.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Drives Conversation with parsed JSON requests and inspects the Outcome of each: its replies, its
// log text, and the close and ignored flags. Request turns a short list of members into a JSON
// object, and the fixture supplies a temporary settings file, the client directory, the options
// and a fixed clock. A conversation has to accept a login before it answers anything else, so the
// later tests log in first. Tests that need other options or stored settings set them before the
// login that should show them.
Json::Value Request(std::initializer_list<std::pair<const char*, Json::Value>> members) {
    Json::Value value(Json::objectValue);
    for (const auto& [key, member] : members) value[key] = member;
    return value;
}

// Gives every test its own temporary directory and store, so settings saved by one test are not
// seen by the next.
class SessionLoginTest : public ::testing::Test {
protected:
    SessionLoginTest() : m_store(m_dir.filePath("state.json")), m_clients(m_store) {}

    // The clock is a lambda holding one moment by value, so results that depend on the time do not
    // change with the day the test runs.
    Conversation MakeConversation(std::int64_t now = TradingMorning()) {
        return Conversation(m_clients, m_options, [now] { return now; });
    }

    // The order of these members matters: the store takes its path from the directory and the
    // client directory takes the store, and members are built in the order they are declared and
    // destroyed in reverse.
    QTemporaryDir m_dir;
    SettingsStore m_store;
    ClientDirectory m_clients;
    // Tests change these before calling MakeConversation, so the conversation starts with the
    // values under test.
    ServerOptions m_options;
};

// One login attempt. A null id or ver leaves the member out of the request, which is a different
// case from sending an empty string.
struct LoginCase {
    const char* what;
    Json::Value id;  // null: member left out
    Json::Value ver;
    bool accepted;
};

TEST_F(SessionLoginTest, AcceptsOnlyEightHexDigitsAndAVersion) {
    // The id is judged as text of exactly eight hex digits in either case. The number 12345678
    // passes because its text has eight digits, while an object has no usable text and is refused.
    // For the version, being present and not empty is enough here: "1" is accepted.
    const LoginCase cases[] = {
        {"upper-case id", "1A2B3C4D", "217", true},
        {"lower-case id", "00ff00ff", "217", true},
        {"all digits", "12345678", "1", true},
        {"seven digits", "1A2B3C4", "217", false},
        {"nine digits", "1A2B3C4D5", "217", false},
        {"not hex", "1A2B3C4G", "217", false},
        {"blank inside", "1A2B 3C4", "217", false},
        {"empty id", "", "217", false},
        {"missing id", Json::Value(), "217", false},
        {"id as a number", 12345678, "217", true},
        {"empty version", "1A2B3C4D", "", false},
        {"missing version", "1A2B3C4D", Json::Value(), false},
        {"id as an object", Json::Value(Json::objectValue), "217", false},
    };
    for (const LoginCase& c : cases) {
        // A new conversation for each case, since an accepted login would otherwise carry over
        // into the next one.
        Conversation conversation = MakeConversation();
        Json::Value request = Request({{"type", "login"}, {"win", "10.0(X64)-PC"}});
        if (!c.id.isNull()) request["id"] = c.id;
        if (!c.ver.isNull()) request["ver"] = c.ver;
        const Conversation::Outcome outcome = conversation.Handle(request);
        // Stops the test unless there is exactly one reply, because the next line refers to the
        // first.
        ASSERT_EQ(outcome.replies.size(), 1u) << c.what;
        const Json::Value& reply = outcome.replies[0];
        EXPECT_EQ(MemberText(reply, "type"), "login") << c.what;
        EXPECT_EQ(conversation.loggedIn(), c.accepted) << c.what;
        // A refused login still gets its reply, and the connection is to be closed as well; an
        // accepted one stays open.
        EXPECT_EQ(outcome.close, !c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(MemberText(reply, "success"), "1") << c.what;
        } else {
            EXPECT_EQ(MemberText(reply, "success"), "-1") << c.what;
            EXPECT_FALSE(MemberText(reply, "errMsg").empty()) << c.what;
            // The refusal also carries the download address from the options.
            EXPECT_EQ(MemberText(reply, "dl"), m_options.dl) << c.what;
        }
    }
}

TEST_F(SessionLoginTest, AcceptedReplyCarriesEveryMemberAsAString) {
    Conversation conversation = MakeConversation();
    const Conversation::Outcome outcome =
        conversation.Handle(Request({{"type", "login"}, {"id", "abcdef01"}, {"ver", "217"}}));
    ASSERT_EQ(outcome.replies.size(), 1u);
    const Json::Value& reply = outcome.replies[0];
    // Checks the JSON type itself, so numbers and flags such as notifyCnt and trading have to be
    // sent as strings.
    for (const char* key : {"type", "success", "notifys", "market", "notifyCnt", "trading", "url",
                            "latestVer", "updateMsg", "dl", "forceUpdt", "updateNs"}) {
        ASSERT_TRUE(reply.isMember(key)) << key;
        EXPECT_TRUE(reply[key].isString()) << key;
    }
    // The id was sent in lower case; the conversation keeps it in upper case.
    EXPECT_EQ(conversation.clientId(), "ABCDEF01");
    // A client never seen before: every kind, every board, ten per stock.
    EXPECT_EQ(MemberText(reply, "notifys"), AllKindsSelection());
    EXPECT_EQ(MemberText(reply, "market"), "15");
    EXPECT_EQ(MemberText(reply, "notifyCnt"), "10");
    EXPECT_EQ(MemberText(reply, "trading"), "1");
    EXPECT_EQ(MemberText(reply, "latestVer"), "217");
    EXPECT_EQ(MemberText(reply, "forceUpdt"), "0");
    EXPECT_EQ(MemberText(reply, "updateNs"), "0");
    EXPECT_EQ(MemberText(reply, "url"), m_options.url);
    EXPECT_EQ(MemberText(reply, "dl"), m_options.dl);
    EXPECT_NE(outcome.log.find("login accepted"), std::string::npos);
}

TEST_F(SessionLoginTest, StoredSettingsComeBackInTheReply) {
    // Stored under the upper-case id while the login below sends it in lower case, so the settings
    // are found only if the id is normalised before the lookup.
    ASSERT_TRUE(m_store.Put("1A2B3C4D", {"<1><5>", 9, 7}));
    // "5" is not a kind today, but what is stored is returned as stored.
    Conversation conversation = MakeConversation();
    // Copies the reply, because the Outcome it comes from is a temporary that is gone after this
    // statement. at(0) throws if there is no reply.
    const Json::Value reply =
        conversation.Handle(Request({{"type", "login"}, {"id", "1a2b3c4d"}, {"ver", "217"}}))
            .replies.at(0);
    EXPECT_EQ(MemberText(reply, "notifys"), "<1><5>");
    EXPECT_EQ(MemberText(reply, "market"), "9");
    EXPECT_EQ(MemberText(reply, "notifyCnt"), "7");
}

TEST_F(SessionLoginTest, TradingFlagFollowsTheModeAndTheClock) {
    struct Case {
        TradingMode mode;
        std::int64_t now;
        const char* trading;
    };
    // In automatic mode the clock decides: a weekday morning is open, Saturday is closed, and so
    // is noon on Monday 3 June 2024. The last two cases set the mode against the clock, and the
    // mode wins.
    const Case cases[] = {
        {TradingMode::kAuto, TradingMorning(), "1"},
        {TradingMode::kAuto, SaturdayMorning(), "0"},
        {TradingMode::kAuto, ChinaSeconds(2024, 6, 3, 12, 0), "0"},
        {TradingMode::kOn, SaturdayMorning(), "1"},
        {TradingMode::kOff, TradingMorning(), "0"},
    };
    for (const Case& c : cases) {
        m_options.trading = c.mode;
        Conversation conversation = MakeConversation(c.now);
        const Json::Value reply =
            conversation.Handle(Request({{"type", "login"}, {"id", "0000000A"}, {"ver", "217"}}))
                .replies.at(0);
        EXPECT_EQ(MemberText(reply, "trading"), c.trading) << static_cast<int>(c.mode);
    }
}

TEST_F(SessionLoginTest, OptionsShapeTheReply) {
    m_options.url = "https://help.example/x";
    m_options.dl = "https://dl.example/y";
    m_options.latestVer = "218";
    m_options.updateMsg = "有新版本";
    // The two flags are booleans here and have to arrive as "1"; the default reply above has "0"
    // for both.
    m_options.forceUpdate = true;
    m_options.catalogueUpdated = true;
    Conversation conversation = MakeConversation();
    const Json::Value reply =
        conversation.Handle(Request({{"type", "login"}, {"id", "0000000A"}, {"ver", "217"}}))
            .replies.at(0);
    EXPECT_EQ(MemberText(reply, "url"), "https://help.example/x");
    EXPECT_EQ(MemberText(reply, "dl"), "https://dl.example/y");
    EXPECT_EQ(MemberText(reply, "latestVer"), "218");
    EXPECT_EQ(MemberText(reply, "updateMsg"), "有新版本");
    EXPECT_EQ(MemberText(reply, "forceUpdt"), "1");
    EXPECT_EQ(MemberText(reply, "updateNs"), "1");
}

TEST_F(SessionLoginTest, NothingButLoginIsAnsweredBeforeLogin) {
    Conversation conversation = MakeConversation();
    for (const char* type : {"alarms", "alarmsAck", "setNotify", "setFilter", "stock", ""}) {
        // Carries the members a settings request would use, so that being ignored is due to the
        // missing login and not to missing data.
        Json::Value request =
            Request({{"type", type}, {"notifys", "<1>"}, {"market", "1"}, {"notifyCnt", "1"}});
        const Conversation::Outcome outcome = conversation.Handle(request);
        EXPECT_TRUE(outcome.replies.empty()) << type;
        EXPECT_FALSE(outcome.close) << type;
        EXPECT_TRUE(outcome.ignored) << type;
    }
    EXPECT_FALSE(conversation.loggedIn());
    // Nothing was written either: an early setNotify or setFilter must not create an entry in the
    // store.
    EXPECT_EQ(m_store.size(), 0u);
}

TEST_F(SessionLoginTest, CatalogueRequestAfterLogin) {
    Conversation conversation = MakeConversation();
    // The outcome is dropped on purpose; this login only opens the way for the requests below.
    conversation.Handle(Request({{"type", "login"}, {"id", "0000000A"}, {"ver", "217"}}));
    const Conversation::Outcome outcome = conversation.Handle(Request({{"type", "alarms"}}));
    ASSERT_EQ(outcome.replies.size(), 1u);
    EXPECT_EQ(MemberText(outcome.replies[0], "type"), "alarms");
    EXPECT_EQ(outcome.replies[0]["arrAlarms"], BuildCatalogueJson());
    EXPECT_FALSE(outcome.ignored);
    // An acknowledgement has no reply but counts as handled, so ignored stays false. That is what
    // sets it apart from the unknown type below, which has no reply either.
    const Conversation::Outcome ack = conversation.Handle(Request({{"type", "alarmsAck"}}));
    EXPECT_TRUE(ack.replies.empty());
    EXPECT_NE(ack.log.find("acknowledged"), std::string::npos);
    EXPECT_FALSE(ack.ignored);
    // A type a newer client might send: ignored, and still no reason to close.
    const Conversation::Outcome unknown = conversation.Handle(Request({{"type", "future"}}));
    EXPECT_TRUE(unknown.replies.empty());
    EXPECT_TRUE(unknown.ignored);
    EXPECT_FALSE(unknown.close);
}

}  // namespace
}  // namespace tolvane::test
