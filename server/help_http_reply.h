#pragma once
// What the help page server answers to one HTTP/1.x request: where the
// request head ends, what it asks for, and the response's bytes. No sockets
// here; HelpHttpConnection carries the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane::server {

// A longer request head is refused (431) rather than kept in memory.
inline constexpr std::size_t kMaxRequestHeadBytes = 8 * 1024;

enum class HeadScan { kIncomplete, kComplete, kTooLarge };

// Looks for the empty line that ends a request head (CR LF CR LF or bare
// LF LF) in the bytes received so far. kComplete sets headLength to the
// length up to and including that line.
HeadScan ScanRequestHead(std::string_view received, std::size_t& headLength);

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;          // Content-Length counts it even when it is not sent
    bool sendBody = true;      // false: the answer to HEAD
    bool allowHeader = false;  // "Allow: GET, HEAD" (405)
};

// The answer to one complete request head: "/" and "/help" get the page,
// anything else 404; only GET and HEAD, only HTTP/1.0 and HTTP/1.1.
HttpResponse AnswerHelpRequest(std::string_view head, const std::string& page);

// The answer once the bytes received so far decide it (a whole head, or
// more than kMaxRequestHeadBytes without one); false while they don't.
bool AnswerReceived(std::string_view received, const std::string& page, HttpResponse& response);

// Status line, headers and (unless the request was HEAD) the body. date is
// the "Date" header's value; empty leaves the header out.
std::string SerializeResponse(const HttpResponse& response, std::string_view date);

// UTC seconds as an HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string HttpDate(std::int64_t utcSeconds);

}  // namespace tolvane::server
