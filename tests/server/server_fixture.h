#pragma once
// A whole AlertServer in the test process on a free loopback port, with a
// fixed clock, its state in a temporary folder and its log lines collected;
// and the requests a client sends, as JSON values.
#include "alert_server.h"
#include "server_log.h"
#include "server_options.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <json/value.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::test {

// A login request as the client sends it.
Json::Value Login(const char* id = "1A2B3C4D");

// An object whose members are all texts.
Json::Value Message(std::initializer_list<std::pair<const char*, const char*>> members);

class ServerFixture : public ::testing::Test {
protected:
    ServerFixture();

    // Starts a server with m_options on a free port; its log lines are collected.
    server::AlertServer& StartServer();
    // Stops the server, waits for it to finish and deletes it.
    void StopServer();

    bool Logged(const std::string& text) const { return LineOf(text) >= 0; }
    // The number of the first log line holding text, or -1.
    int LineOf(const std::string& text) const;
    // How many log lines hold text.
    int CountOf(const std::string& text) const;

    QTemporaryDir m_dir;
    server::ServerOptions m_options;
    std::vector<std::string> m_lines;
    server::ServerLog m_log{[this](const std::string& line) { m_lines.push_back(line); }};
    std::unique_ptr<server::AlertServer> m_server;
    int m_stoppedCount = 0;
};

}  // namespace tolvane::test
