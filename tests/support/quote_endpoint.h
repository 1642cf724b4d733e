#pragma once
// A local HTTP endpoint that answers quote requests the way the public A-share
// snapshot endpoint does ("GET /q=sh600000,sz000001" → one line a code, in
// GBK, "v_pv_none_match" for a code it does not know), from stocks a test
// sets; with an added latency, HTTP errors, cut-off answers or no answer.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QTcpSocket;

namespace tolvane::test {

struct EndpointStock {
    std::string code;    // six digits
    QByteArray gbkName;  // the name's GBK bytes
    double last = 10.00;
    double previousClose = 10.00;
    double open = 10.00;
    double high = 10.00;
    double low = 10.00;
    long long volumeLots = 1000;
    long long outerLots = 500;
    long long innerLots = 500;
    double turnoverWan = 100;             // 10,000 yuan
    std::string time = "20261217100000";  // yyyyMMddHHmmss, China time
    double limitUp = 11.00;               // 0: the field is left empty
    double limitDown = 9.00;
};

// A suspended stock as the endpoint shows one: no open, no trade today.
EndpointStock Suspended(EndpointStock stock);

// The line the endpoint answers for a stock (with its "\n").
QByteArray QuoteRow(const EndpointStock& stock);

// A morning of four stocks, a snapshot every 3 s of quote time from 10:00:00
// on 2026-12-17 (China): 600000 rises 0.15 % a snapshot (3 % within a
// minute), 000001 falls as fast, 600036 trades flat, 600010 is suspended.
// Past step 30 all of them stand still (the same quotes again).
std::vector<EndpointStock> MovingSession(int step);
inline constexpr const char* kMovingSessionCodes[] = {"600000", "000001", "600036", "600010"};

class QuoteEndpoint : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        kNormal,
        kHttpError,  // "500 Internal Server Error"
        kCutOff,     // a whole HTTP answer whose body stops inside a row
        kGarbage,    // a 200 answer that is not quotes at all
        kSilent,     // reads the request and never answers
    };

    QuoteEndpoint();
    ~QuoteEndpoint() override;

    // Listens on a free loopback port.
    bool Listen();
    // "http://127.0.0.1:PORT/q=".
    QString baseUrl() const;

    void Set(const EndpointStock& stock) { m_stocks[stock.code] = stock; }
    void Remove(const std::string& code) { m_stocks.erase(code); }
    EndpointStock& Stock(const std::string& code) { return m_stocks.at(code); }
    void setMode(Mode mode) { m_mode = mode; }
    // Each answer waits this long before it is sent.
    void setLatencyMs(int ms) { m_latencyMs = ms; }
    // Called before each answer with the number of the request (0 first):
    // a test moves its market there.
    void setBeforeAnswer(std::function<void(int request)> hook) {
        m_beforeAnswer = std::move(hook);
    }

    int requestCount() const { return m_requests; }
    // The most requests in flight at once so far.
    int mostInFlight() const { return m_mostInFlight; }
    // The symbols of every request, in arrival order.
    const std::vector<std::vector<std::string>>& requests() const { return m_asked; }

private:
    void OnConnection();
    void OnReadable(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& path);
    QByteArray Body(const std::vector<std::string>& symbols) const;

    QTcpServer m_server;
    std::map<std::string, EndpointStock> m_stocks;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    Mode m_mode = Mode::kNormal;
    int m_latencyMs = 0;
    int m_requests = 0;
    int m_inFlight = 0;
    int m_mostInFlight = 0;
    std::vector<std::vector<std::string>> m_asked;
    std::function<void(int)> m_beforeAnswer;
};

}  // namespace tolvane::test
