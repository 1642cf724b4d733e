/*
 * Runs a real AlertServer inside a test. The constructor fills m_options, a test may change them,
 * and StartServer then builds the server from them. StopServer needs a started server and deletes
 * it once its stopped signal has been counted. Log lines gather in m_lines, which LineOf and
 * CountOf search by substring.
 */
#include "server_fixture.h"

#include "test_clock.h"
#include "wait.h"

namespace tolvane::test {

Json::Value Login(const char* id) {
    Json::Value login(Json::objectValue);
    login["type"] = "login";
    login["id"] = id;
    login["ver"] = "217";
    login["win"] = "10.0(X64)-测试机";
    return login;
}

Json::Value Message(std::initializer_list<std::pair<const char*, const char*>> members) {
    Json::Value value(Json::objectValue);
    for (const auto& [key, text] : members) value[key] = text;
    return value;
}

ServerFixture::ServerFixture() {
    // Port 0 lets the system pick a free port.
    m_options.port = 0;
    m_options.statePath = m_dir.filePath("state.json");
    m_options.seed = 1;
    m_options.seedGiven = true;
    m_options.rate = 20;
    m_options.keepAliveMs = 200;
}

server::AlertServer& ServerFixture::StartServer() {
    m_server =
        std::make_unique<server::AlertServer>(m_options, m_log, [] { return TradingMorning(); });
    QObject::connect(m_server.get(), &server::AlertServer::stopped, [this] { ++m_stoppedCount; });
    QString error;
    EXPECT_TRUE(m_server->Start(&error)) << error.toStdString();
    return *m_server;
}

void ServerFixture::StopServer() {
    // Counted before Stop, so a signal sent during that call is noticed too, and the stop of an
    // earlier server isn't taken for this one.
    const int before = m_stoppedCount;
    m_server->Stop();
    EXPECT_TRUE(WaitUntil([&] { return m_stoppedCount > before; }));
    m_server.reset();
}

int ServerFixture::LineOf(const std::string& text) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

int ServerFixture::CountOf(const std::string& text) const {
    int count = 0;
    for (const std::string& line : m_lines) {
        if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}

}  // namespace tolvane::test
