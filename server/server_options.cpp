/*
 * Turns the command line into ServerOptions. All options are declared with their defaults as text,
 * the parser splits the arguments, and then each value is checked and stored in a copy of the
 * caller's options. The first bad value ends the work with a message, and the copy replaces the
 * caller's options only after the last check. HelpListenPort later works out the help page's port
 * from the result.
 */
#include "server_options.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QUrl>

namespace tolvane::server {

namespace {

// The rules find about this many alerts a second at most in this market.
constexpr double kMaxRate = 20;
// Keep-alives must beat the client's read time-out with room to spare.
constexpr int kMaxKeepAliveMs = protocol::kServerKeepAliveMs - 10000;
// One hour, in milliseconds.
constexpr int kMaxLoginTimeoutMs = 3600 * 1000;
constexpr int kMaxConnections = 65536;
// A poll at most five times a second, at least every ten minutes.
constexpr int kMinPollMs = 200;
constexpr int kMaxPollMs = 600000;
constexpr double kMaxReplaySpeed = 10000;

}  // namespace

// An explicit help port wins, even 0, which asks for any free port. Otherwise it is the next port
// up: 8000 gives 8001. After 65535 there is no next port, and when the alert port is 0 its real
// number is not known here, so both give 0.
quint16 HelpListenPort(const ServerOptions& options) {
    if (options.helpPort) return *options.helpPort;
    if (options.port == 0 || options.port == 65535) return 0;
    return static_cast<quint16>(options.port + 1);
}

// On kRun options holds the result and message is untouched; on kHelp message is the help text, on
// kError the reason, and options stays as it was.
OptionsOutcome ParseServerOptions(const QStringList& arguments, ServerOptions& options,
                                  QString& message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Tolvane alert server: finds alerts on live A-share quotes, recorded ones or a "
        "simulated market, and pushes them to Tolvane clients.");
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    // Defaults are given as text and pass through the same checks below as typed values, so a
    // changed default must also lie within its limits.
    const QCommandLineOption port("port", "TCP port of the alerts (0: any free port).", "N",
                                  QString::number(protocol::kDefaultPort));
    const QCommandLineOption listen("listen",
                                    "Address to listen on (0.0.0.0: every IPv4 address of "
                                    "this machine). The protocol has no password: whoever "
                                    "reaches the port gets the alerts.",
                                    "ADDRESS", protocol::kDefaultHost);
    // The option's value is just the word "replay". FILE is a separate argument, picked up from
    // the positional ones below.
    const QCommandLineOption source(
        "source",
        "Where alerts come from: sim (a simulated market), live (quotes polled from "
        "--quote-url during A-share hours) or replay FILE (quotes recorded with --record).",
        "KIND", "sim");
    const QCommandLineOption quoteUrl("quote-url",
                                      "Quote endpoint of --source live; the codes are appended, "
                                      "comma-separated.",
                                      "URL", kDefaultQuoteUrl);
    const QCommandLineOption pollMs("poll-ms", "Poll period of --source live (200..600000).", "MS",
                                    "3000");
    const QCommandLineOption universe("universe",
                                      "Codes --source live polls, one a line (default: every "
                                      "A-share block).",
                                      "FILE");
    const QCommandLineOption record("record",
                                    "Record the quotes of --source live to FILE, for "
                                    "--source replay.",
                                    "FILE");
    const QCommandLineOption replaySpeed(
        "replay-speed", "Pace of --source replay: N times its own, or max.", "N", "1");
    const QCommandLineOption state("state", "File that keeps each client's settings.", "FILE",
                                   options.statePath);
    const QCommandLineOption trading("trading",
                                     "Trading flag sent at login, and when --source live "
                                     "polls: on (always), off or auto (A-share hours, China "
                                     "time).",
                                     "MODE", "auto");
    // No default for the parser: the help text shows the one in options.url, and isSet tells below
    // whether the operator gave an address.
    const QCommandLineOption url("url",
                                 "Help page address sent at login (default: the help page "
                                 "this server serves, else " +
                                     QString::fromStdString(options.url) + ").",
                                 "URL");
    // Left without a default so that an absent option leaves helpPort to the rule in
    // HelpListenPort.
    const QCommandLineOption helpPort(
        "help-port",
        "TCP port of the help page, on the --listen address (default: --port + 1, "
        "or any free port when that is 0 or 65535; 0: any free port).",
        "N");
    const QCommandLineOption noHelpPage("no-help-page", "Do not serve the help page.");
    const QCommandLineOption dl("dl", "Download address sent at login.", "URL");
    const QCommandLineOption latestVer("latest-ver", "Newest client version sent at login.",
                                       "TEXT");
    const QCommandLineOption updateMsg("update-msg", "Update prompt sent at login.", "TEXT");
    const QCommandLineOption forceUpdate("force-update", "Mark the update as compulsory.");
    const QCommandLineOption catalogue("catalogue-updated",
                                       "Tell clients to fetch the alert catalogue again.");
    const QCommandLineOption rate("rate", "Alerts per second before each client's filter (0..20).",
                                  "N", "3");
    const QCommandLineOption seed("seed", "Seed of the simulated market.", "N");
    const QCommandLineOption keepAlive("keepalive-ms",
                                       "Interval of keep-alive messages "
                                       "(1..290000).",
                                       "MS", "60000");
    const QCommandLineOption loginTimeout("login-timeout-ms",
                                          "Time a new connection has to log in "
                                          "(1..3600000).",
                                          "MS", "30000");
    const QCommandLineOption maxConnections(
        "max-connections",
        "Open connections at most (1..65536); when full, a new one pushes out the oldest "
        "that has not logged in, or is closed at once.",
        "N", "1024");
    parser.addOptions({help,      port,      listen,       source,        quoteUrl,
                       pollMs,    universe,  record,       replaySpeed,   state,
                       trading,   url,       helpPort,     noHelpPage,    dl,
                       latestVer, updateMsg, forceUpdate,  catalogue,     rate,
                       seed,      keepAlive, loginTimeout, maxConnections});

    // parse() only reports errors, where process() would print them and end the program. It
    // expects the program's name as the first argument.
    if (!parser.parse(arguments)) {
        message = parser.errorText();
        return OptionsOutcome::kError;
    }
    // Comes before the checks of values, so "--help --port x" still shows the help; an unknown
    // option has already failed above.
    if (parser.isSet(help)) {
        message = parser.helpText();
        return OptionsOutcome::kHelp;
    }
    ServerOptions out = options;
    QStringList positional = parser.positionalArguments();
    const QString sourceName = parser.value(source);
    if (sourceName == "sim") {
        out.source = QuoteSourceKind::kSim;
    } else if (sourceName == "live") {
        out.source = QuoteSourceKind::kLive;
    } else if (sourceName == "replay") {
        out.source = QuoteSourceKind::kReplay;
        if (positional.isEmpty() || positional.first().isEmpty()) {
            message = "--source replay needs the recording: --source replay FILE";
            return OptionsOutcome::kError;
        }
        // Taking the file out of the list leaves only surplus arguments for the check below:
        // "--source replay a.txt b.txt" is refused because of b.txt.
        out.replayPath = positional.takeFirst();
    } else {
        message = "--source takes sim, live or replay FILE";
        return OptionsOutcome::kError;
    }
    if (!positional.isEmpty()) {
        message = "unexpected argument: " + positional.first();
        return OptionsOutcome::kError;
    }
    const bool live = out.source == QuoteSourceKind::kLive;
    // isSet is true only for options typed on the command line, so the defaults of --quote-url and
    // --poll-ms do not trip this with another source. Refusing them tells the operator that they
    // would have no effect.
    for (const QCommandLineOption* liveOnly : {&quoteUrl, &pollMs, &universe, &record}) {
        if (parser.isSet(*liveOnly) && !live) {
            message = "--" + liveOnly->names().first() + " needs --source live";
            return OptionsOutcome::kError;
        }
    }
    if (parser.isSet(replaySpeed) && out.source != QuoteSourceKind::kReplay) {
        message = "--replay-speed needs --source replay FILE";
        return OptionsOutcome::kError;
    }
    if (parser.isSet(seed) && out.source != QuoteSourceKind::kSim) {
        message = "--seed is for the simulated market (--source sim)";
        return OptionsOutcome::kError;
    }

    bool ok = false;
    // Parses an address but looks up no names, so a host name gives a null address and is refused.
    const QHostAddress listenAddress(parser.value(listen));
    if (listenAddress.isNull()) {
        message = "--listen needs an IP address, such as 127.0.0.1 or 0.0.0.0";
        return OptionsOutcome::kError;
    }
    out.listen = listenAddress.toString();
    // Strict mode refuses malformed addresses instead of repairing them. The scheme and host are
    // checked on top, since a relative address or a file: one can be valid too.
    const QUrl quoteAddress(parser.value(quoteUrl), QUrl::StrictMode);
    if (!quoteAddress.isValid() ||
        (quoteAddress.scheme() != "http" && quoteAddress.scheme() != "https") ||
        quoteAddress.host().isEmpty()) {
        message = "--quote-url needs an http:// or https:// address";
        return OptionsOutcome::kError;
    }
    // Kept as typed and not as QUrl would write it, since the codes are appended to this text.
    out.quoteUrl = parser.value(quoteUrl);
    // toInt clears ok for text that is no number or does not fit an int. The same ok serves all
    // the numbers below, each of which sets it anew before it is read.
    const int pollValue = parser.value(pollMs).toInt(&ok);
    if (!ok || pollValue < kMinPollMs || pollValue > kMaxPollMs) {
        message = "--poll-ms needs a number from 200 to 600000";
        return OptionsOutcome::kError;
    }
    out.pollMs = pollValue;
    out.universePath = parser.value(universe);
    out.recordPath = parser.value(record);
    // An empty path means that the option was not given, so an empty name typed as "--record=" has
    // to be caught here; otherwise it would silently record nothing.
    if ((parser.isSet(universe) && out.universePath.isEmpty()) ||
        (parser.isSet(record) && out.recordPath.isEmpty())) {
        message = "--universe and --record need a file name";
        return OptionsOutcome::kError;
    }
    const QString speed = parser.value(replaySpeed);
    // 0 is how "max" is stored, and ReplayQuotes then plays without waits. A typed 0 is refused
    // below, so the word is the only way to ask for it.
    if (speed == "max") {
        out.replaySpeed = 0;
    } else {
        const double speedValue = speed.toDouble(&ok);
        if (!ok || !(speedValue > 0) || speedValue > kMaxReplaySpeed) {
            message = "--replay-speed needs a number above 0 (up to 10000) or max";
            return OptionsOutcome::kError;
        }
        out.replaySpeed = speedValue;
    }
    const uint portValue = parser.value(port).toUInt(&ok);
    // Checked before the cast below, which would turn 65536 into 0, a request for any free port. A
    // negative number already fails in toUInt.
    if (!ok || portValue > 65535) {
        message = "--port needs a number from 0 to 65535";
        return OptionsOutcome::kError;
    }
    out.port = static_cast<quint16>(portValue);
    out.statePath = parser.value(state);
    // The default comes from the caller's options, so this refuses both "--state=" and a caller
    // that set no path.
    if (out.statePath.isEmpty()) {
        message = "--state needs a file name";
        return OptionsOutcome::kError;
    }
    const QString mode = parser.value(trading);
    if (mode == "on") {
        out.trading = TradingMode::kOn;
    } else if (mode == "off") {
        out.trading = TradingMode::kOff;
    } else if (mode == "auto") {
        out.trading = TradingMode::kAuto;
    } else {
        message = "--trading takes on, off or auto";
        return OptionsOutcome::kError;
    }
    // urlGiven records that the address was chosen, even if it equals the default, since the text
    // alone could not show that.
    if (parser.isSet(url)) {
        out.url = parser.value(url).toStdString();
        out.urlGiven = true;
    }
    // These texts are replaced only when given; otherwise the values the caller passed in remain.
    if (parser.isSet(dl)) out.dl = parser.value(dl).toStdString();
    if (parser.isSet(latestVer)) out.latestVer = parser.value(latestVer).toStdString();
    if (parser.isSet(updateMsg)) out.updateMsg = parser.value(updateMsg).toStdString();
    // Unlike the texts above, the flags are set either way: without the option they become false,
    // whatever the caller passed in.
    out.forceUpdate = parser.isSet(forceUpdate);
    out.catalogueUpdated = parser.isSet(catalogue);
    const double rateValue = parser.value(rate).toDouble(&ok);
    // 0 is allowed here, unlike for the replay speed, and the negated test again keeps out "nan".
    if (!ok || !(rateValue >= 0) || rateValue > kMaxRate) {
        message = "--rate needs a number from 0 to 20";
        return OptionsOutcome::kError;
    }
    out.rate = rateValue;
    if (parser.isSet(seed)) {
        // Takes the full unsigned 64-bit range; a negative or larger number clears ok.
        const qulonglong seedValue = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            message = "--seed needs a non-negative integer";
            return OptionsOutcome::kError;
        }
        out.seed = seedValue;
        // Any number is a valid seed, 0 included, so a flag has to say whether one was given.
        out.seedGiven = true;
    }
    const int keepAliveValue = parser.value(keepAlive).toInt(&ok);
    // The limit is worked out from the protocol's keep-alive time, but the message and the help
    // text spell it out as 290000 and must be changed along with it.
    if (!ok || keepAliveValue < 1 || keepAliveValue > kMaxKeepAliveMs) {
        message = "--keepalive-ms needs a number from 1 to 290000";
        return OptionsOutcome::kError;
    }
    out.keepAliveMs = keepAliveValue;
    const int loginTimeoutValue = parser.value(loginTimeout).toInt(&ok);
    // At least 1 ms, so a new connection has some time to log in.
    if (!ok || loginTimeoutValue < 1 || loginTimeoutValue > kMaxLoginTimeoutMs) {
        message = "--login-timeout-ms needs a number from 1 to 3600000";
        return OptionsOutcome::kError;
    }
    out.loginTimeoutMs = loginTimeoutValue;
    const int maxConnectionsValue = parser.value(maxConnections).toInt(&ok);
    if (!ok || maxConnectionsValue < 1 || maxConnectionsValue > kMaxConnections) {
        message = "--max-connections needs a number from 1 to 65536";
        return OptionsOutcome::kError;
    }
    out.maxConnections = maxConnectionsValue;
    out.helpPage = !parser.isSet(noHelpPage);
    // Must come after --port has been read, because the check below compares the two.
    if (parser.isSet(helpPort)) {
        const uint helpPortValue = parser.value(helpPort).toUInt(&ok);
        if (!ok || helpPortValue > 65535) {
            message = "--help-port needs a number from 0 to 65535";
            return OptionsOutcome::kError;
        }
        // Two zeros are no clash, since each then gets a free port of its own. The default of port
        // + 1 needs no such check, as it cannot equal the port.
        if (helpPortValue != 0 && helpPortValue == out.port) {
            message = "--help-port must differ from --port";
            return OptionsOutcome::kError;
        }
        out.helpPort = static_cast<quint16>(helpPortValue);
    }
    // The one place where the caller's options change, reached only when every check has passed.
    options = out;
    return OptionsOutcome::kRun;
}

}  // namespace tolvane::server
