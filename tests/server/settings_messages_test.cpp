// setNotify and setFilter: which values are accepted, what is stored, and
// that a refusal changes nothing.
#include "alert_kinds.h"
#include "client_directory.h"
#include "conversation.h"
#include "core/wire/json_text.h"
#include "settings_store.h"
#include "test_clock.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// The login and the direct lookups in m_clients share this id, so the tests look at the very
// settings the conversation changes.
constexpr const char* kId = "1A2B3C4D";

// The fields are built in the order they are declared, and each one needs those before it: the
// store takes its path from m_dir, the directory takes the store, and the conversation takes the
// directory and m_options. Moving one up would pass on something not yet constructed.
class SettingsMessagesTest : public ::testing::Test {
protected:
    SettingsMessagesTest()
        : m_store(m_dir.filePath("state.json")),
          m_clients(m_store),
          m_conversation(m_clients, m_options, [] { return TradingMorning(); }) {
        Json::Value login(Json::objectValue);
        login["type"] = "login";
        login["id"] = kId;
        login["ver"] = "217";
        // Logging in first ties the later requests to kId; setNotify and setFilter carry no id of
        // their own.
        m_conversation.Handle(login);
    }

    // Also checks that a request gets exactly one reply and leaves the connection open, which
    // holds for refusals too. With no reply it returns a null value, so the test goes on instead
    // of indexing an empty list.
    Json::Value Reply(const Json::Value& request) {
        const Conversation::Outcome outcome = m_conversation.Handle(request);
        EXPECT_EQ(outcome.replies.size(), 1u);
        EXPECT_FALSE(outcome.close);
        return outcome.replies.empty() ? Json::Value() : outcome.replies[0];
    }

    QTemporaryDir m_dir;
    SettingsStore m_store;
    ClientDirectory m_clients;
    ServerOptions m_options;
    Conversation m_conversation;
};

// notifys is a JSON value, not a string, so a row can hold the wrong type or leave the member out.
// stored is null in the refused rows and must be read only when accepted is true.
struct NotifyCase {
    Json::Value notifys;  // null: member left out
    bool accepted;
    const char* stored;  // what is kept when accepted
};

// The accepted form is one or more known kinds, each in its own brackets, with nothing between or
// after them and no leading zero. One bad kind refuses the whole text: <1><999> doesn't store <1>.
TEST_F(SettingsMessagesTest, SetNotifyValidation) {
    const NotifyCase cases[] = {
        {"<1>", true, "<1>"},
        {"<1><11><21>", true, "<1><11><21>"},
        {"<44><1>", true, "<1><44>"},  // kept in catalogue order
        {"<1><1>", true, "<1>"},       // a repeat counts once
        {"", false, nullptr},
        {Json::Value(), false, nullptr},
        {"<>", false, nullptr},
        {"<1", false, nullptr},
        {"1", false, nullptr},
        {"<1>,<2>", false, nullptr},
        {"<1> ", false, nullptr},
        {"<01>", false, nullptr},
        {"<-1>", false, nullptr},
        {"<a>", false, nullptr},
        {"<5>", false, nullptr},  // no such kind
        {"<1><999>", false, nullptr},
        {"<1000>", false, nullptr},
        {Json::Value(Json::arrayValue), false, nullptr},
    };
    // The text after login, which a refused row must leave as it was. Accepted rows put it back,
    // or the next refused row would find the last accepted text instead.
    const std::string before = m_clients.Settings(kId).notifys;
    for (const NotifyCase& c : cases) {
        Json::Value request(Json::objectValue);
        request["type"] = "setNotify";
        if (!c.notifys.isNull()) request["notifys"] = c.notifys;
        const Json::Value reply = Reply(request);
        EXPECT_EQ(MemberText(reply, "type"), "setNotify");
        // Checked first because asString throws on an array.
        const std::string shown = c.notifys.isString() ? c.notifys.asString() : "(not text)";
        if (c.accepted) {
            EXPECT_EQ(MemberText(reply, "ret"), "0") << shown;
            EXPECT_EQ(m_clients.Settings(kId).notifys, c.stored) << shown;
            ASSERT_TRUE(m_store.Put(kId, {before, 15, 3}));  // back to the start
        } else {
            EXPECT_EQ(MemberText(reply, "ret"), "1") << shown;
            EXPECT_FALSE(MemberText(reply, "errMsg").empty()) << shown;
            EXPECT_EQ(m_clients.Settings(kId).notifys, before) << shown;
        }
    }
}

// The market and count stay JSON values so that rows can use numbers or leave one out. The stored
// numbers of refused rows are fillers and are not compared.
struct FilterCase {
    Json::Value market;
    Json::Value notifyCnt;
    bool accepted;
    int storedMarket;
    int storedCnt;
};

// Market runs from 1 to 15, so 0 and 16 are its nearest refusals. The count starts at 1 and ends
// at 2147483647, the largest 32-bit int; one more must be refused, not wrapped to a negative
// number. If either member is bad or left out, neither is stored.
TEST_F(SettingsMessagesTest, SetFilterValidation) {
    const FilterCase cases[] = {
        {"1", "1", true, 1, 1},
        {"15", "3", true, 15, 3},
        {"9", "20", true, 9, 20},
        {"10", "2147483647", true, 10, 2147483647},
        {6, 4, true, 6, 4},  // numbers read as their text
        {"0", "3", false, 0, 0},
        {"16", "3", false, 0, 0},
        {"-1", "3", false, 0, 0},
        {"", "3", false, 0, 0},
        {"1.5", "3", false, 0, 0},
        {" 3", "3", false, 0, 0},
        {"3", "0", false, 0, 0},
        {"3", "-2", false, 0, 0},
        {"3", "", false, 0, 0},
        {"3", "2.5", false, 0, 0},
        {"3", "x", false, 0, 0},
        {"3", "2147483648", false, 0, 0},
        {Json::Value(), "3", false, 0, 0},
        {"3", Json::Value(), false, 0, 0},
    };
    for (const FilterCase& c : cases) {
        // Every row starts from the same settings. Without this, a refusal after the row with
        // count 2147483647 would find that number instead of 3.
        ASSERT_TRUE(m_store.Put(kId, {"<1>", 15, 3}));
        Json::Value request(Json::objectValue);
        request["type"] = "setFilter";
        if (!c.market.isNull()) request["market"] = c.market;
        if (!c.notifyCnt.isNull()) request["notifyCnt"] = c.notifyCnt;
        const Json::Value reply = Reply(request);
        const std::string what =
            MemberText(request, "market") + "/" + MemberText(request, "notifyCnt");
        EXPECT_EQ(MemberText(reply, "type"), "setFilter") << what;
        const ClientSettings stored = m_clients.Settings(kId);
        if (c.accepted) {
            EXPECT_EQ(MemberText(reply, "ret"), "0") << what;
            EXPECT_EQ(stored.market, c.storedMarket) << what;
            EXPECT_EQ(stored.notifyCnt, c.storedCnt) << what;
        } else {
            EXPECT_EQ(MemberText(reply, "ret"), "1") << what;
            EXPECT_FALSE(MemberText(reply, "errMsg").empty()) << what;
            EXPECT_EQ(stored.market, 15) << what;
            EXPECT_EQ(stored.notifyCnt, 3) << what;
        }
        EXPECT_EQ(stored.notifys, "<1>") << what;  // the other setting is untouched
    }
}

TEST_F(SettingsMessagesTest, AcceptedSettingsComeBackAtTheNextLogin) {
    Json::Value setNotify(Json::objectValue);
    setNotify["type"] = "setNotify";
    setNotify["notifys"] = "<1><21>";
    ASSERT_EQ(MemberText(Reply(setNotify), "ret"), "0");
    // Sent after setNotify, so this second write must also keep the kinds stored by the first.
    Json::Value setFilter(Json::objectValue);
    setFilter["type"] = "setFilter";
    setFilter["market"] = "9";
    setFilter["notifyCnt"] = "5";
    ASSERT_EQ(MemberText(Reply(setFilter), "ret"), "0");

    // A new store on the same file: what a restarted server reads.
    SettingsStore reopened(m_store.path());
    // Loading comes before the login, which would otherwise be answered without the saved
    // settings.
    ASSERT_EQ(reopened.Load(), SettingsStore::LoadResult::kLoaded);
    ClientDirectory clients(reopened);
    Conversation next(clients, m_options, [] { return TradingMorning(); });
    Json::Value login(Json::objectValue);
    login["type"] = "login";
    login["id"] = kId;
    login["ver"] = "217";
    const Json::Value reply = next.Handle(login).replies.at(0);
    EXPECT_EQ(MemberText(reply, "notifys"), "<1><21>");
    EXPECT_EQ(MemberText(reply, "market"), "9");
    EXPECT_EQ(MemberText(reply, "notifyCnt"), "5");
}

TEST_F(SettingsMessagesTest, SettingsApplyToTheClientsAlertFilterAtOnce) {
    // Taken before setFilter and used again after it, so the new setting has to reach a gate that
    // is already held, not just one fetched later.
    AlertGate& gate = m_clients.Gate(kId);
    EXPECT_TRUE(gate.Admit(kRapidRise, Board::kChiNext, "300750", 1));
    Json::Value setFilter(Json::objectValue);
    setFilter["type"] = "setFilter";
    setFilter["market"] = "1";
    setFilter["notifyCnt"] = "3";
    ASSERT_EQ(MemberText(Reply(setFilter), "ret"), "0");
    // The same call that passed under the default settings now fails, as market 1 leaves ChiNext
    // out. The Shanghai call after it shows that the gate still lets alerts through.
    EXPECT_FALSE(gate.Admit(kRapidRise, Board::kChiNext, "300750", 1));
    EXPECT_TRUE(gate.Admit(kRapidRise, Board::kShanghaiA, "600519", 1));
}

TEST_F(SettingsMessagesTest, AFailedWriteIsRefusedAndChangesNothing) {
    // The state file's folder is gone: the write can't happen.
    QTemporaryDir other;
    SettingsStore store(other.filePath("missing-folder/state.json"));
    ClientDirectory clients(store);
    Conversation conversation(clients, m_options, [] { return TradingMorning(); });
    Json::Value login(Json::objectValue);
    login["type"] = "login";
    login["id"] = kId;
    login["ver"] = "217";
    conversation.Handle(login);
    // 2 and 9 differ from the defaults 15 and 10, so a value that reached memory without reaching
    // the file would show in the last comparison.
    Json::Value setFilter(Json::objectValue);
    setFilter["type"] = "setFilter";
    setFilter["market"] = "2";
    setFilter["notifyCnt"] = "9";
    const Json::Value reply = conversation.Handle(setFilter).replies.at(0);
    EXPECT_EQ(MemberText(reply, "ret"), "1");
    EXPECT_FALSE(MemberText(reply, "errMsg").empty());
    EXPECT_EQ(clients.Settings(kId), DefaultClientSettings());
}

}  // namespace
}  // namespace tolvane::test
