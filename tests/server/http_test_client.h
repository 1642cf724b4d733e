#pragma once
// HTTP for the help page tests, read by hand: a response taken apart as a
// client sees it, and one request sent over 127.0.0.1 with everything the
// server writes until it closes.
#include <QtGlobal>

#include <map>
#include <string>

namespace tolvane::test {

struct HttpReply {
    std::string statusLine;
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;                            // everything after the head
};

// False when the bytes are not a response head ending in CR LF CR LF with
// CR LF line ends, a status line "HTTP/1.1 NNN reason" and one line per header.
bool ParseHttpReply(const std::string& bytes, HttpReply& reply);

// Connects to 127.0.0.1:port, sends request and collects what comes back
// until the server closes. False when the connection fails or the server
// does not close within timeoutMs.
bool Exchange(quint16 port, const std::string& request, std::string& response,
              int timeoutMs = 5000);

}  // namespace tolvane::test
