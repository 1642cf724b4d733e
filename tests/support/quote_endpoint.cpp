/*
 * Plays a quote server on loopback, inside the test's own event loop. Bytes from each connection
 * gather in a buffer of their own until a request head is whole; a timer then delays the answer,
 * which is built from the stocks as they stand when it fires. The mode decides whether that answer
 * is a proper one, a broken one or none. Listen must succeed before baseUrl gives a usable
 * address, and the event loop must run for anything to be answered. The free functions make the
 * stocks and their text rows.
 */
#include "quote_endpoint.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvane::test {

namespace {

// Real rows have this many fields; the ones past 48 are of no interest here.
constexpr int kFields = 88;

// Zero becomes an empty field; callers that need "0.00" for it choose that themselves.
QByteArray Price(double value) {
    if (value == 0) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

QByteArray Number(long long value) { return QByteArray::number(value); }

// The market prefix follows from the first digit: 600000 gives sh600000, 000001 gives sz000001,
// and codes starting with 8 or 4 get bj.
QByteArray Symbol(const std::string& code) {
    if (code.rfind("6", 0) == 0) return QByteArray("sh") + code.c_str();
    if (code.rfind("8", 0) == 0 || code.rfind("4", 0) == 0) return QByteArray("bj") + code.c_str();
    return QByteArray("sz") + code.c_str();
}

}  // namespace

// Works on its own copy. The zero volume is also what makes QuoteRow blank the order book.
EndpointStock Suspended(EndpointStock stock) {
    stock.last = stock.previousClose;
    stock.open = stock.high = stock.low = 0;
    stock.volumeLots = stock.outerLots = stock.innerLots = 0;
    stock.turnoverWan = 0;
    return stock;
}

// Fields not set here stay empty but keep their separators, so a row has 88 fields whatever the
// stock holds.
QByteArray QuoteRow(const EndpointStock& s) {
    std::vector<QByteArray> f(kFields);
    f[0] = s.code.rfind("6", 0) == 0 ? "1" : "51";
    f[1] = s.gbkName;
    f[2] = s.code.c_str();
    f[3] = Price(s.last);
    f[4] = Price(s.previousClose);
    f[5] = s.open == 0 ? QByteArray("0.00") : Price(s.open);
    f[6] = Number(s.volumeLots);
    f[7] = Number(s.outerLots);
    f[8] = Number(s.innerLots);
    // Price and lots alternate: bids fill fields 9 to 18 and asks 19 to 28. With last at 10.00 the
    // bids run from 9.99 down to 9.95 and the asks from 10.00 up to 10.04.
    for (int level = 0; level < 5; ++level) {
        const bool trading = s.volumeLots > 0;
        f[9 + 2 * level] = trading ? Price(s.last - 0.01 * (level + 1)) : QByteArray("0.00");
        f[10 + 2 * level] = trading ? Number(100 + level) : QByteArray("0");
        f[19 + 2 * level] = trading ? Price(s.last + 0.01 * level) : QByteArray("0.00");
        f[20 + 2 * level] = trading ? Number(200 + level) : QByteArray("0");
    }
    f[30] = s.time.c_str();
    char change[64];
    std::snprintf(change, sizeof change, "%.2f", s.last - s.previousClose);
    f[31] = change;
    // A previous close of 0 gives 0.00 % instead of a division by zero.
    std::snprintf(change, sizeof change, "%.2f",
                  s.previousClose > 0 ? (s.last - s.previousClose) / s.previousClose * 100 : 0.0);
    f[32] = change;
    f[33] = s.high == 0 ? QByteArray("0.00") : Price(s.high);
    f[34] = s.low == 0 ? QByteArray("0.00") : Price(s.low);
    // Turnover in whole yuan here, but in units of 10,000 yuan in field 37.
    f[35] = Price(s.last) + "/" + Number(s.volumeLots) + "/" +
            Number(static_cast<long long>(s.turnoverWan * 10000));
    f[36] = Number(s.volumeLots);
    char turnover[32];
    std::snprintf(turnover, sizeof turnover, "%.0f", s.turnoverWan);
    f[37] = turnover;
    f[38] = "0.52";
    f[39] = "5.61";
    f[41] = f[33];
    f[42] = f[34];
    f[43] = "1.20";
    f[44] = "3000.12";
    f[45] = "3100.45";
    f[46] = "0.48";
    f[47] = Price(s.limitUp);
    f[48] = Price(s.limitDown);
    QByteArray row = "v_" + Symbol(s.code) + "=\"";
    for (int i = 0; i < kFields; ++i) {
        if (i > 0) row += '~';
        row += f[static_cast<std::size_t>(i)];
    }
    return row + "\";\n";
}

// Prices depend on the step alone, so the same step gives the same quotes. At step 20 the first
// stock is at 10.00 * (1 + 0.0015 * 20) = 10.30.
std::vector<EndpointStock> MovingSession(int step) {
    const int k = std::min(step, 30);
    char time[32];
    // Seconds since midnight: step 30 gives 36090, which prints as 10:01:30.
    const int second = 10 * 3600 + 3 * k;
    std::snprintf(time, sizeof time, "20261217%02d%02d%02d", second / 3600, second / 60 % 60,
                  second % 60);
    auto stock = [&](const char* code, const char* gbkName, double close, double drift) {
        EndpointStock s;
        s.code = code;
        s.gbkName = gbkName;
        s.previousClose = close;
        s.open = close;
        s.last = std::round(close * (1 + drift * k) * 100) / 100;
        s.high = std::max(s.open, drift > 0 ? s.last : s.open);
        s.low = std::min(s.open, drift < 0 ? s.last : s.open);
        // A steady trade: the same lots and money every snapshot.
        s.volumeLots = 20000 + 300LL * k;
        s.outerLots = 10000 + 150LL * k;
        s.innerLots = 10000 + 150LL * k;
        // A lot is 100 shares and the unit 10,000 yuan, hence the division by 100: 20000 lots at
        // 10.00 make 2000.
        s.turnoverWan = s.volumeLots * close / 100;
        s.time = time;
        s.limitUp = std::round(close * 110) / 100;
        s.limitDown = std::round(close * 90) / 100;
        return s;
    };
    return {
        stock("600000", "\xc6\xd6\xb7\xa2\xd2\xf8\xd0\xd0", 10.00, 0.0015),       // 浦发银行
        stock("000001", "\xc6\xbd\xb0\xb2\xd2\xf8\xd0\xd0", 12.00, -0.0015),      // 平安银行
        stock("600036", "\xd5\xd0\xc9\xcc\xd2\xf8\xd0\xd0", 40.00, 0),            // 招商银行
        Suspended(stock("600010", "\xb0\xfc\xb8\xd6\xb9\xc9\xb7\xdd", 1.80, 0)),  // 包钢股份
    };
}

QuoteEndpoint::QuoteEndpoint() {
    connect(&m_server, &QTcpServer::newConnection, this, &QuoteEndpoint::OnConnection);
}

QuoteEndpoint::~QuoteEndpoint() { m_server.close(); }

bool QuoteEndpoint::Listen() { return m_server.listen(QHostAddress::LocalHost, 0); }

QString QuoteEndpoint::baseUrl() const {
    return QString("http://127.0.0.1:%1/q=").arg(m_server.serverPort());
}

void QuoteEndpoint::OnConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // A pending socket starts as the server's child; as the endpoint's child it is not
        // destroyed along with m_server.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.erase(socket);
            // Deferred, because the socket is still emitting the signal handled here.
            socket->deleteLater();
        });
    }
}

// A read may hold part of a request or several; an unfinished head stays in the buffer for the
// next read.
void QuoteEndpoint::OnReadable(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Requests without bodies, one after another on a kept-alive connection.
    int end = 0;
    while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray path = requestLine.size() >= 2 ? requestLine[1] : QByteArray();
        ++m_requests;
        ++m_inFlight;
        m_mostInFlight = std::max(m_mostInFlight, m_inFlight);
        // A silent request is never taken off m_inFlight, so it goes on counting towards later
        // peaks.
        if (m_mode == Mode::kSilent) continue;
        QPointer<QTcpSocket> alive(socket);
        // Even with no latency the answer waits for the event loop, so two requests read together
        // count as two in flight. The socket may be gone by then; the count still drops, but
        // nothing is sent.
        QTimer::singleShot(m_latencyMs, this, [this, alive, path] {
            --m_inFlight;
            if (alive) Answer(alive, path);
        });
    }
}

QByteArray QuoteEndpoint::Body(const std::vector<std::string>& symbols) const {
    QByteArray body;
    for (const std::string& symbol : symbols) {
        const auto it = m_stocks.find(symbol.size() > 2 ? symbol.substr(2) : symbol);
        // The prefix must fit too: sz600000 finds the stock 600000 but gets the no-match line.
        if (it == m_stocks.end() || Symbol(it->first) != QByteArray(symbol.c_str())) {
            body += "v_pv_none_match=\"1\";\n";
        } else {
            body += QuoteRow(it->second);
        }
    }
    return body;
}

void QuoteEndpoint::Answer(QTcpSocket* socket, const QByteArray& path) {
    std::vector<std::string> symbols;
    const int start = path.indexOf("q=");
    if (start >= 0) {
        for (const QByteArray& symbol : path.mid(start + 2).split(',')) {
            if (!symbol.isEmpty()) symbols.push_back(symbol.toStdString());
        }
    }
    // Runs before the body is built, so stocks changed in the hook already show in this answer.
    // The size before the push is the request's number, from 0.
    if (m_beforeAnswer) m_beforeAnswer(static_cast<int>(m_asked.size()));
    m_asked.push_back(symbols);
    QByteArray status = "200 OK";
    QByteArray body;
    switch (m_mode) {
        case Mode::kNormal: body = Body(symbols); break;
        case Mode::kHttpError:
            status = "500 Internal Server Error";
            body = "error";
            break;
        case Mode::kCutOff:
            // A row ends in 39 separators and 3 closing bytes, so cutting 40 leaves two separators
            // after field 48 and no closing quote. A body of 40 bytes or fewer becomes empty.
            body = Body(symbols);
            // Stop in the middle of the last row.
            body.truncate(std::max(0, static_cast<int>(body.size()) - 40));
            break;
        case Mode::kGarbage: body = "<html><body>Service unavailable</body></html>"; break;
        // Reached when the mode turned silent while the answer was waiting.
        case Mode::kSilent: return;
    }
    // Content-Length is taken after any truncation, so the HTTP answer stays whole even when its
    // last row is not.
    QByteArray answer = "HTTP/1.1 " + status +
                        "\r\nContent-Type: application/x-javascript; charset=GBK\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" +
                        body;
    socket->write(answer);
}

}  // namespace tolvane::test
