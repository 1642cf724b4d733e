// The day's alerts on disk while the program runs: written every interval
// while they change, moved to the next day's file at midnight, written at
// once when the program ends.
#include "session_fixture.h"
#include "tiny_disk.h"

#include "core/alerts/alert_store.h"
#include "core/platform/clock.h"
#include "core/platform/text_codec.h"
#include "core/storage/day_alerts_file.h"
#include "core/storage/scrambled_file.h"
#include "core/wire/json_text.h"
#include "core/wire/message_frame.h"

#include <QFileInfo>

namespace tolvane::test {
namespace {

Json::Value Alert(const char* code) {
    Json::Value v(Json::objectValue);
    v["type"] = "stock";
    v["co"] = code;
    v["ct"] = "1";
    return v;
}

std::string Line(const char* code) { return WriteCompactJson(Alert(code)); }

TEST_F(SessionTest, AChangedDayIsWrittenWithoutClosing) {
    saveIntervalMs = 50;
    Start();
    LogIn();
    peer.Send(Alert("600000"));
    peer.Send(Alert("000001"));
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadDayAlerts("20261215", home.path()) == Line("600000") + Line("000001"); }));
    // Clearing the alerts is written the same way: the day's file goes.
    session->ClearAlerts();
    EXPECT_EQ(alertsResets, 2);  // the day read at start, then cleared
    EXPECT_TRUE(
        WaitUntil([&] { return !QFileInfo::exists(DayFilePath("20261215", home.path())); }));
}

// A full disk: the day's file stays as last written, whole (never cut, so the
// day's alerts are still there to read and export), the user is told once,
// and the alerts are written as soon as there is room.
TEST_F(SessionTest, AFullDiskKeepsTheDaysFileWholeAndIsToldOnce) {
    TinyDisk disk(64);
    if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
    ASSERT_EQ(WriteDayAlerts("20261215", Line("600000"), disk.path()), DaySaveResult::Written);
    dayFolder = disk.path();
    saveIntervalMs = 50;
    Start();
    std::vector<QString> told;
    QObject::connect(session.get(), &ClientSession::dayFileNotSaved,
                     [&](const QString& path, const QString& reason) {
                         told.push_back(path);
                         EXPECT_FALSE(reason.isEmpty());
                     });
    LogIn();
    ASSERT_TRUE(disk.Fill(0));
    peer.Send(Alert("000001"));
    ASSERT_TRUE(WaitUntil([&] { return !told.empty(); }));
    peer.Send(Alert("300750"));
    RunEventsFor(200);                       // written again every interval, and failing again
    EXPECT_FALSE(session->SaveDayAlerts());  // as when the program ends
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], DayFilePath("20261215", disk.path()));
    EXPECT_EQ(ReadDayAlerts("20261215", disk.path()), Line("600000"));

    disk.Empty();
    EXPECT_TRUE(session->SaveDayAlerts());
    EXPECT_EQ(ReadDayAlerts("20261215", disk.path()),
              Line("600000") + Line("000001") + Line("300750"));
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(SessionTest, TheDayAlertsKeepTheNewestTheListCanShow) {
    constexpr std::size_t kMoreAlerts = 1000;
    // A day file already holding the list's worth, then more alerts: the log
    // keeps the list's size, newest last.
    // (Distinct lines: a file that compresses beyond 100 to 1 reads as damaged.)
    std::string stored;
    for (std::size_t i = 0; i < kMaxAlerts; ++i) {
        Json::Value alert = Alert("600000");
        alert["no"] = Json::UInt64(i);
        stored += WriteCompactJson(alert);
    }
    ASSERT_EQ(WriteDayAlerts("20261215", stored, home.path()), DaySaveResult::Written);
    Start();
    LogIn();
    SendAlerts(std::vector<Json::Value>(kMoreAlerts + 1, Alert("000001")));
    EXPECT_EQ(session->alerts().count(), kMaxAlerts);
    EXPECT_EQ(CountLines(session->dayAlertsText()), kMaxAlerts);
    // All the new ones kept, in order after the older ones that remain.
    const std::string log = session->dayAlertsText();
    const auto lines = CompleteLines(log);
    const std::size_t firstNew = lines.size() - kMoreAlerts - 1;
    Json::Value first;
    ASSERT_TRUE(ParseJson(std::string(lines[0]), first));
    EXPECT_EQ(first["no"].asUInt64(), kMoreAlerts + 1);  // the oldest ones went
    for (std::size_t i = firstNew; i < lines.size(); ++i)
        ASSERT_EQ(std::string(lines[i]) + "\n", Line("000001")) << i;
    EXPECT_NE(std::string(lines[firstNew - 1]) + "\n", Line("000001"));
}

TEST_F(SessionTest, EscapedLoneSurrogatesReachTheDayFileAsTheReplacementCharacter) {
    // Each alert as the server's text, and its line in the day file.
    const struct {
        const char* name;
        const char* text;
        const char* line;
    } alerts[] = {
        {"LowAsValue", R"({"type":"stock","co":"600001","na":"\uDFAA"})",
         R"({"co":"600001","na":")"
         "\xEF\xBF\xBD"
         R"(","type":"stock"})"},
        {"LowAsKeyInMixedCase", R"({"type":"stock","co":"600002","\uDd1ea":"1"})",
         R"({"co":"600002","type":"stock",")"
         "\xEF\xBF\xBD"
         R"(a":"1"})"},
        {"HighAtTheEnd", R"({"type":"stock","co":"600003","na":"浦发\uD83D"})",
         R"({"co":"600003","na":"浦发)"
         "\xEF\xBF\xBD"
         R"(","type":"stock"})"},
        {"HighBeforeANonSurrogateEscape", R"({"type":"stock","co":"600004","na":"\uD83D\u0041"})",
         R"({"co":"600004","na":")"
         "\xEF\xBF\xBD"
         R"(A","type":"stock"})"},
        {"ValidPair", R"({"type":"stock","co":"600005","na":"\uD83D\uDE00"})",
         R"({"co":"600005","na":")"
         "\xF0\x9F\x98\x80"
         R"(","type":"stock"})"},
        {"EscapedBackslashBeforeU", R"({"type":"stock","co":"600006","na":"\\uD800"})",
         R"({"co":"600006","na":"\\uD800","type":"stock"})"},
    };
    saveIntervalMs = 50;
    Start();
    LogIn();
    for (const auto& alert : alerts) {
        std::string frame;
        ASSERT_TRUE(EncodeServerFrame(alert.text, false, frame)) << alert.name;
        peer.SendRaw(QByteArray(frame.data(), qsizetype(frame.size())));
    }
    const QString path = DayFilePath("20261215", home.path());
    // The file's own bytes: reading the day log would take text that is not
    // UTF-8 for GBK and hide the fault.
    ASSERT_TRUE(
        WaitUntil([&] { return CountLines(ReadScrambledFile(path)) == std::size(alerts); }));
    const std::string bytes = ReadScrambledFile(path);
    EXPECT_TRUE(IsWellFormedUtf8(bytes));
    const auto lines = CompleteLines(bytes);
    ASSERT_EQ(lines.size(), std::size(alerts));
    for (std::size_t i = 0; i < std::size(alerts); ++i)
        EXPECT_EQ(std::string(lines[i]), alerts[i].line) << alerts[i].name;
}

TEST_F(SessionTest, NothingIsWrittenWhileNothingChanged) {
    saveIntervalMs = 20;
    Start(false);
    RunEventsFor(200);
    EXPECT_FALSE(QFileInfo::exists(DayFilePath("20261215", home.path())));
}

TEST_F(SessionTest, AtMidnightEachAlertGoesToTheDayItArrivedOn) {
    Start();
    LogIn();
    peer.Send(Alert("600000"));
    peer.Send(Alert("000001"));
    ASSERT_TRUE(WaitUntil([&] { return session->alerts().count() == 2; }));

    SetTodayOverride(std::string("20261216"));
    peer.Send(Alert("300750"));
    ASSERT_TRUE(WaitUntil([&] { return session->alerts().count() == 3; }));
    // The finished day is in its file; the new day's log holds the new alert;
    // the store still holds all three for the list.
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), Line("600000") + Line("000001"));
    EXPECT_EQ(session->today(), "20261216");
    EXPECT_EQ(session->dayAlertsText(), Line("300750"));

    EXPECT_TRUE(session->SaveDayAlerts());
    EXPECT_EQ(ReadDayAlerts("20261216", home.path()), Line("300750"));
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), Line("600000") + Line("000001"));
}

TEST_F(SessionTest, TheDateChangeIsNoticedWithoutANewAlert) {
    saveIntervalMs = 50;
    Start();
    LogIn();
    peer.Send(Alert("600000"));
    ASSERT_TRUE(WaitUntil([&] { return session->alerts().count() == 1; }));
    SetTodayOverride(std::string("20261216"));
    ASSERT_TRUE(WaitUntil([&] { return session->today() == "20261216"; }));
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), Line("600000"));
    EXPECT_TRUE(session->dayAlertsText().empty());
    EXPECT_EQ(session->alerts().count(), 1);
}

TEST_F(SessionTest, SavingTheDayWritesItAtOnce) {
    Start();
    LogIn();
    peer.Send(Alert("600000"));
    ASSERT_TRUE(WaitUntil([&] { return session->alerts().count() == 1; }));
    ASSERT_FALSE(QFileInfo::exists(DayFilePath("20261215", home.path())));
    // What the program's end asks for: the file is there when the call returns.
    EXPECT_TRUE(session->SaveDayAlerts());
    EXPECT_EQ(ReadDayAlerts("20261215", home.path()), Line("600000"));
}

}  // namespace
}  // namespace tolvane::test
