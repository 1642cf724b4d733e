// The alert server on the whole market's live quotes, against a local
// endpoint in the public format that answers each request after 20 ms (about
// what a nearby public endpoint takes): one poll cycle's wall time in the
// server's own poller, and the resident memory of the real tolvane-server
// with every stock loaded and its rules' histories full.
#include "live_quotes.h"
#include "quote_endpoint.h"
#include "server_log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tolvane;

constexpr int kStocks = 5300;
constexpr int kLatencyMs = 20;

// 5,300 codes over the boards, the way the market is spread.
std::vector<std::string> MarketCodes() {
    std::vector<std::string> codes;
    const struct {
        int first;
        int count;
    } blocks[] = {{600000, 1700}, {688000, 580}, {1, 1500}, {300001, 1520}};
    for (const auto& block : blocks) {
        for (int i = 0; i < block.count && static_cast<int>(codes.size()) < kStocks; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", block.first + i);
            codes.push_back(code);
        }
    }
    return codes;
}

// Every stock trades a little between two requests of the same code.
void MoveMarket(test::QuoteEndpoint& endpoint, const std::vector<std::string>& codes, int step) {
    char time[32];
    const int second = 10 * 3600 + 3 * step;
    std::snprintf(time, sizeof time, "20261217%02d%02d%02d", second / 3600, second / 60 % 60,
                  second % 60);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        test::EndpointStock s;
        s.code = codes[i];
        s.gbkName = "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0";
        s.previousClose = 10 + static_cast<double>(i % 500) / 10;
        s.last = s.previousClose * (1 + 0.001 * ((step + static_cast<int>(i)) % 7 - 3));
        s.open = s.previousClose;
        s.high = std::max(s.open, s.last);
        s.low = std::min(s.open, s.last);
        s.volumeLots = 10000 + 100LL * step;
        s.outerLots = s.volumeLots / 2;
        s.innerLots = s.volumeLots - s.outerLots;
        s.turnoverWan = static_cast<double>(s.volumeLots) * s.previousClose / 100;
        s.time = time;
        s.limitUp = s.previousClose * 1.1;
        s.limitDown = s.previousClose * 0.9;
        endpoint.Set(s);
    }
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

template <typename Pred>
bool WaitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

double ResidentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    const auto m = rss.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> codes = MarketCodes();
    test::QuoteEndpoint endpoint;
    if (!endpoint.Listen()) {
        std::fprintf(stderr, "no loopback port\n");
        return 1;
    }
    endpoint.setLatencyMs(kLatencyMs);
    const int requestsPerCycle = (kStocks + 59) / 60;
    endpoint.setBeforeAnswer([&](int request) {
        if (request % requestsPerCycle == 0)
            MoveMarket(endpoint, codes, request / requestsPerCycle);
    });
    MoveMarket(endpoint, codes, 0);

    // One cycle: from the poll's start to its quotes handed on, every request
    // 20 ms late, four in flight.
    std::vector<double> cycles;
    {
        std::vector<std::string> lines;
        server::ServerLog log([&](const std::string& line) { lines.push_back(line); });
        server::LivePollSettings settings;
        settings.baseUrl = endpoint.baseUrl();
        settings.pollMs = 1000;
        settings.hours = server::TradingMode::kOn;
        server::LiveQuotes quotes(settings, codes, log, [] { return 0; });
        QElapsedTimer sinceStart;
        std::size_t handed = 0;
        QObject::connect(&quotes, &server::QuoteSource::quotesArrived,
                         [&](const std::vector<server::Quote>& q, std::int64_t) {
                             cycles.push_back(sinceStart.nsecsElapsed() / 1e6);
                             handed = q.size();
                         });
        for (int round = 0; round < 5; ++round) {
            const std::size_t before = cycles.size();
            std::string error;
            sinceStart.start();
            quotes.Start(error);
            WaitFor([&] { return cycles.size() > before; }, 30000);
            quotes.Stop();
        }
        std::sort(cycles.begin(), cycles.end());
        std::printf(
            "poll cycle, %d stocks in %d requests of 60, 4 in flight, %d ms latency each:"
            " median %.1f ms (min %.1f, max %.1f), %zu quotes handed on\n",
            kStocks, requestsPerCycle, kLatencyMs, cycles[cycles.size() / 2], cycles.front(),
            cycles.back(), handed);
    }

    // The real server with the whole market: memory once the rules have seen
    // more than five minutes of quotes (100 polls of 3 s quote time).
    QTemporaryDir dir;
    QFile universe(dir.filePath("universe.txt"));
    universe.open(QIODevice::WriteOnly);
    for (const std::string& code : codes) universe.write((code + "\n").c_str());
    universe.close();
    const char* build = argc > 1 ? argv[1] : ".";
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QString::fromUtf8(build) + "/tolvane-server",
                 {"--port", "0", "--no-help-page", "--state", dir.filePath("state.json"),
                  "--source", "live", "--quote-url", endpoint.baseUrl(), "--universe",
                  universe.fileName(), "--trading", "on", "--poll-ms", "200"});
    if (!server.waitForStarted(5000)) {
        std::fprintf(stderr, "tolvane-server did not start (give the build folder)\n");
        return 1;
    }
    const int target = endpoint.requestCount() + 105 * requestsPerCycle;
    WaitFor([&] { return endpoint.requestCount() >= target; }, 600000);
    Pump(500);
    std::printf("tolvane-server --source live, %d stocks, 105 polls: resident %.1f MB\n", kStocks,
                ResidentMb(server.processId()));
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
