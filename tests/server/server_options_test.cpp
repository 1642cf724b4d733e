// The command line.
#include "server_options.h"

#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Puts the program name in front, as on a real command line, and checks for every caller that an
// outcome other than kRun comes with a message. args is a copy, so the table rows stay as written
// for the failure texts.
OptionsOutcome Parse(QStringList args, ServerOptions& options) {
    args.prepend("tolvane-server");
    QString message;
    const OptionsOutcome outcome = ParseServerOptions(args, options, message);
    if (outcome != OptionsOutcome::kRun) {
        EXPECT_FALSE(message.isEmpty());
    }
    return outcome;
}

TEST(ServerOptionsTest, Defaults) {
    ServerOptions options;
    ASSERT_EQ(Parse({}, options), OptionsOutcome::kRun);
    EXPECT_EQ(options.port, 9988);
    EXPECT_EQ(options.trading, TradingMode::kAuto);
    EXPECT_EQ(options.latestVer, "217");
    EXPECT_FALSE(options.forceUpdate);
    EXPECT_FALSE(options.catalogueUpdated);
    EXPECT_DOUBLE_EQ(options.rate, 3.0);
    EXPECT_FALSE(options.seedGiven);
    EXPECT_EQ(options.keepAliveMs, 60000);
    // Still guards the limit if the default above is changed: 300000 is a value the parser refuses
    // for --keepalive-ms.
    EXPECT_LT(options.keepAliveMs, 300000);
    EXPECT_EQ(options.loginTimeoutMs, 30000);
    EXPECT_EQ(options.maxConnections, 1024);
    EXPECT_EQ(options.maxUnsentBytes, 4 * 1024 * 1024);
    EXPECT_FALSE(options.statePath.isEmpty());
    EXPECT_TRUE(options.helpPage);
    EXPECT_FALSE(options.urlGiven);
    // Without --help-port the help page takes the port after the alert port, 9988 + 1.
    EXPECT_EQ(HelpListenPort(options), 9989);
}

// The numbers with known defaults are given other values here, so an option that is accepted but
// not stored shows up: a dropped --rate would leave 3.0 instead of 0.5.
TEST(ServerOptionsTest, EveryOptionIsRead) {
    ServerOptions options;
    ASSERT_EQ(Parse({"--port",
                     "0",
                     "--state",
                     "/tmp/s.json",
                     "--trading",
                     "off",
                     "--url",
                     "https://h.example/",
                     "--dl",
                     "https://d.example/",
                     "--latest-ver",
                     "218",
                     "--update-msg",
                     "更新",
                     "--force-update",
                     "--catalogue-updated",
                     "--rate",
                     "0.5",
                     "--seed",
                     "18446744073709551615",
                     "--keepalive-ms",
                     "250",
                     "--help-port",
                     "7001",
                     "--no-help-page",
                     "--login-timeout-ms",
                     "1500",
                     "--max-connections",
                     "10"},
                    options),
              OptionsOutcome::kRun);
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.statePath, "/tmp/s.json");
    EXPECT_EQ(options.trading, TradingMode::kOff);
    EXPECT_EQ(options.url, "https://h.example/");
    EXPECT_TRUE(options.urlGiven);
    EXPECT_EQ(options.dl, "https://d.example/");
    EXPECT_EQ(options.latestVer, "218");
    EXPECT_EQ(options.updateMsg, "更新");
    EXPECT_TRUE(options.forceUpdate);
    EXPECT_TRUE(options.catalogueUpdated);
    EXPECT_DOUBLE_EQ(options.rate, 0.5);
    EXPECT_TRUE(options.seedGiven);
    // 2^64 - 1, the largest unsigned 64-bit number. Reading the seed through a signed integer or a
    // double would not give it back exactly.
    EXPECT_EQ(options.seed, 18446744073709551615ull);
    EXPECT_EQ(options.keepAliveMs, 250);
    // The given port is reported even though --no-help-page is also set; the two options don't
    // affect each other.
    EXPECT_EQ(HelpListenPort(options), 7001);
    EXPECT_FALSE(options.helpPage);
    EXPECT_EQ(options.loginTimeoutMs, 1500);
    EXPECT_EQ(options.maxConnections, 10);
}

// A given help port wins, wherever it stands on the command line, and an explicit 0 counts as
// given. Otherwise it is the alert port plus one: 65534 gives 65535, while 65535 has no 16-bit
// successor and gives 0. Alert port 0 also gives 0, not 1, since the real port isn't known yet.
// Both being 0 is allowed, although other equal ports are refused, because each then means any
// free port.
TEST(ServerOptionsTest, HelpPortFollowsTheAlertPortUnlessGiven) {
    const struct {
        QStringList args;
        quint16 helpPort;
    } cases[] = {
        {{}, 9989},
        {{"--port", "5000"}, 5001},
        {{"--port", "65534"}, 65535},
        {{"--port", "65535"}, 0},  // no next port: any free one
        {{"--port", "0"}, 0},
        {{"--help-port", "0"}, 0},
        {{"--help-port", "9988", "--port", "9000"}, 9988},
        {{"--port", "5000", "--help-port", "5002"}, 5002},
        {{"--port", "0", "--help-port", "0"}, 0},
        {{"--port", "1", "--help-port", "65535"}, 65535},
    };
    for (const auto& c : cases) {
        ServerOptions options;
        ASSERT_EQ(Parse(c.args, options), OptionsOutcome::kRun) << c.args.join(' ').toStdString();
        EXPECT_EQ(HelpListenPort(options), c.helpPort) << c.args.join(' ').toStdString();
    }
}

// Many rows sit just outside a range, such as port 65536, poll time 199 and 65537 connections.
// Others hold values that are fine alone but wrong together: equal alert and help ports, --record
// while replaying, or --replay-speed without a replay. The nan row matters because every ordered
// comparison with NaN is false, so a check that only asks for too small or too large would let it
// in.
TEST(ServerOptionsTest, BadValuesAreRefusedAndChangeNothing) {
    const QStringList cases[] = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "x"},
        {"--trading", "maybe"},
        {"--rate", "-1"},
        {"--rate", "21"},
        {"--rate", "nan"},
        {"--seed", "-3"},
        {"--seed", "x"},
        {"--keepalive-ms", "0"},
        {"--keepalive-ms", "300000"},
        {"--state", ""},
        {"--no-such-option"},
        {"stray"},
        {"--port"},
        {"--help-port", "65536"},
        {"--help-port", "-1"},
        {"--help-port", "x"},
        {"--help-port"},
        {"--help-port", "9988"},  // the alert port's default
        {"--port", "5000", "--help-port", "5000"},
        {"--no-help-page", "x"},
        {"--login-timeout-ms", "0"},
        {"--login-timeout-ms", "3600001"},
        {"--login-timeout-ms", "x"},
        {"--max-connections", "0"},
        {"--max-connections", "65537"},
        {"--max-connections", "-5"},
        {"--listen", "somewhere"},
        {"--listen", "300.1.1.1"},
        {"--source", "web"},
        {"--source", "replay"},  // no recording named
        {"--source", "live", "extra"},
        {"--source", "live", "--quote-url", "ftp://example.com/q="},
        {"--source", "live", "--quote-url", "not a url"},
        {"--source", "live", "--poll-ms", "199"},
        {"--source", "live", "--poll-ms", "600001"},
        {"--source", "live", "--universe", ""},
        {"--quote-url", "http://127.0.0.1/q="},  // only with the live source
        {"--record", "day.quotes"},
        {"--source", "replay", "day.quotes", "--record", "again.quotes"},
        {"--source", "replay", "day.quotes", "--replay-speed", "0"},
        {"--source", "replay", "day.quotes", "--replay-speed", "fast"},
        {"--replay-speed", "2"},
        {"--source", "live", "--seed", "3"},
    };
    for (const QStringList& args : cases) {
        ServerOptions options;
        // 1234 is neither the default nor a port in the table, so it shows whether the parser
        // touched options before it found the error. With both ports set to 5000, an early write
        // would leave 5000, and a reset to the defaults would leave 9988.
        options.port = 1234;
        EXPECT_EQ(Parse(args, options), OptionsOutcome::kError) << args.join(' ').toStdString();
        EXPECT_EQ(options.port, 1234) << args.join(' ').toStdString();
    }
}

TEST(ServerOptionsTest, QuoteSourcesAndTheListenAddressAreRead) {
    ServerOptions live;
    // The options that belong to the live source are read together with it here; without --source
    // live, --quote-url and --record are refused.
    ASSERT_EQ(
        Parse({"--source", "live", "--quote-url", "http://127.0.0.1:8080/q=", "--poll-ms", "500",
               "--universe", "codes.txt", "--record", "day.quotes", "--listen", "0.0.0.0"},
              live),
        OptionsOutcome::kRun);
    EXPECT_EQ(live.source, QuoteSourceKind::kLive);
    EXPECT_EQ(live.quoteUrl, "http://127.0.0.1:8080/q=");
    EXPECT_EQ(live.pollMs, 500);
    EXPECT_EQ(live.universePath, "codes.txt");
    EXPECT_EQ(live.recordPath, "day.quotes");
    EXPECT_EQ(live.listen, "0.0.0.0");

    ServerOptions replay;
    ASSERT_EQ(Parse({"--source", "replay", "day.quotes", "--replay-speed", "max"}, replay),
              OptionsOutcome::kRun);
    EXPECT_EQ(replay.source, QuoteSourceKind::kReplay);
    EXPECT_EQ(replay.replayPath, "day.quotes");
    // The word max is stored as speed 0. A typed 0 is refused, so 0 can't come from a number on
    // the command line.
    EXPECT_EQ(replay.replaySpeed, 0);
    // Parses into the same options again, so 2.5 has to replace the 0 left by max. It also puts
    // --replay-speed before the source it depends on, which must not matter.
    ASSERT_EQ(Parse({"--replay-speed", "2.5", "--source", "replay", "x.quotes"}, replay),
              OptionsOutcome::kRun);
    EXPECT_EQ(replay.replaySpeed, 2.5);

    // A fresh object, as the defaults can't be seen in one that an earlier parse has filled.
    ServerOptions plain;
    ASSERT_EQ(Parse({}, plain), OptionsOutcome::kRun);
    EXPECT_EQ(plain.source, QuoteSourceKind::kSim);
    EXPECT_EQ(plain.listen, "127.0.0.1");
    EXPECT_EQ(plain.quoteUrl, "http://qt.gtimg.cn/q=");
    EXPECT_EQ(plain.pollMs, 3000);
}

TEST(ServerOptionsTest, HelpIsNotAnError) {
    ServerOptions options;
    QString message;
    // Calls the parser directly because the help text is needed, and Parse keeps the message to
    // itself.
    EXPECT_EQ(ParseServerOptions({"tolvane-server", "--help"}, options, message),
              OptionsOutcome::kHelp);
    EXPECT_TRUE(message.contains("--rate"));
    EXPECT_TRUE(message.contains("--keepalive-ms"));
    EXPECT_TRUE(message.contains("--help-port"));
    EXPECT_TRUE(message.contains("--no-help-page"));
    EXPECT_TRUE(message.contains("--login-timeout-ms"));
    EXPECT_TRUE(message.contains("--max-connections"));
    EXPECT_TRUE(message.contains("--source"));
    // The help must also mention that there is no password, not just list the options.
    EXPECT_TRUE(message.contains("no password"));
}

}  // namespace
}  // namespace tolvane::test
