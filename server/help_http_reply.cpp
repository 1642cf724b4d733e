/*
 * Answers a help page request from the bytes received so far, without keeping state between calls.
 * AnswerReceived first has ScanRequestHead find the end of the head; until that is found or the
 * size limit is passed, the caller must come back with the same bytes plus the new ones.
 * AnswerHelpRequest then parses the head strictly, refusing malformed syntax with 400 before it
 * looks at version, method or path. SerializeResponse turns the result into the bytes to send. The
 * parsed pieces are string_views into the received bytes, which must stay unchanged meanwhile.
 */
#include "help_http_reply.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <vector>

namespace tolvane::server {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kPageType = "text/html; charset=utf-8";

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 431: return "Request Header Fields Too Large";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

// The text is appended straight after the reason phrase, so it brings its own separator: 404 with
// ": the help page is at /help" gives "404 Not Found: the help page is at /help".
HttpResponse TextResponse(int status, std::string text) {
    HttpResponse response;
    response.status = status;
    response.contentType = kTextType;
    response.body = std::to_string(status) + " " + ReasonPhrase(status) + text + "\n";
    return response;
}

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!IsTokenChar(c)) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Visible ASCII only: no spaces, controls or raw non-ASCII bytes.
bool IsTargetText(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '!' || c > '~') return false;
    }
    return true;
}

// Folds ASCII letters only, so the result doesn't depend on the process locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The head's lines without their line ends (LF, or CR LF), up to the empty
// line that ends it. Empty lines before the request line are dropped.
std::vector<std::string_view> HeadLines(std::string_view head) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < head.size()) {
        std::size_t end = head.find('\n', at);
        // Text after the last LF still counts as a line; at then lands past head.size() and the
        // loop ends.
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        if (line.empty()) {
            if (lines.empty()) continue;
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

// The path of an origin-form ("/help?x") or absolute-form
// ("http://127.0.0.1:9989/help") target, without its query; false for
// anything else.
bool TargetPath(std::string_view target, std::string_view& path) {
    // front() needs a non-empty target, which the caller ensures with IsTargetText.
    if (target.front() != '/') {
        constexpr std::string_view kScheme = "http://";
        if (target.size() <= kScheme.size() ||
            !EqualsIgnoringCase(target.substr(0, kScheme.size()), kScheme)) {
            return false;
        }
        // The search starts behind the scheme, so its own slashes aren't taken for the path. With
        // no slash after the host, the path is "/".
        const std::size_t slash = target.find('/', kScheme.size());
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    // Without a '?' find gives npos and substr keeps everything; "/help?x" is cut at index 5 to
    // "/help".
    path = target.substr(0, target.find('?'));
    return true;
}

}  // namespace

HeadScan ScanRequestHead(std::string_view received, std::size_t& headLength) {
    // Empty lines before the request line are tolerated, as HTTP asks.
    std::size_t at = received.find_first_not_of("\r\n");
    // Nothing but line ends so far: start at the end, so that these can't pass for the empty line
    // that closes a head.
    if (at == std::string_view::npos) at = received.size();
    for (;;) {
        at = received.find('\n', at);
        if (at == std::string_view::npos) break;
        // Stays 0 unless an empty line follows this LF. In "GET / HTTP/1.1\r\n\r\n" the first LF
        // is at 15, CR and LF follow at 16 and 17, and end becomes 18.
        std::size_t end = 0;
        if (at + 1 < received.size() && received[at + 1] == '\n') {
            end = at + 2;
        } else if (at + 2 < received.size() && received[at + 1] == '\r' &&
                   received[at + 2] == '\n') {
            end = at + 3;
        }
        if (end != 0) {
            // A head may arrive complete and still be over the limit, so the size is tested here
            // as well as after the loop.
            if (end > kMaxRequestHeadBytes) return HeadScan::kTooLarge;
            headLength = end;
            return HeadScan::kComplete;
        }
        ++at;
    }
    // Exactly kMaxRequestHeadBytes without an end still counts as incomplete; it takes one more
    // byte to refuse the request.
    return received.size() > kMaxRequestHeadBytes ? HeadScan::kTooLarge : HeadScan::kIncomplete;
}

HttpResponse AnswerHelpRequest(std::string_view head, const std::string& page) {
    const std::vector<std::string_view> lines = HeadLines(head);
    if (lines.empty()) return TextResponse(400, "");

    // method SP request-target SP HTTP-version, single spaces.
    const std::string_view requestLine = lines.front();
    const std::size_t space1 = requestLine.find(' ');
    // A doubled space isn't skipped: it leaves an empty target or a version that starts with a
    // blank, and the checks below refuse both.
    const std::size_t space2 =
        space1 == std::string_view::npos ? space1 : requestLine.find(' ', space1 + 1);
    if (space2 == std::string_view::npos) return TextResponse(400, "");
    const std::string_view method = requestLine.substr(0, space1);
    const std::string_view target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    const std::string_view version = requestLine.substr(space2 + 1);
    if (!IsToken(method) || !IsTargetText(target)) return TextResponse(400, "");
    // Only the shape is tested here: "HTTP/2.0" passes and gets 505 further down, while "HTTP/2"
    // is a 400.
    if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !IsDigit(version[5]) ||
        version[6] != '.' || !IsDigit(version[7])) {
        return TextResponse(400, "");
    }

    int hosts = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // The name must run right up to the colon: "Host : x" is refused because a blank is no
        // token character.
        const std::size_t colon = line.find(':');
        // Folded lines start with a blank and have no name of their own.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) {
            return TextResponse(400, "");
        }
        // HeadLines removed one CR at the line's end; any other CR, or a NUL, refuses the request.
        for (char c : line.substr(colon + 1)) {
            if (c == '\r' || c == '\0') return TextResponse(400, "");
        }
        if (EqualsIgnoringCase(line.substr(0, colon), "host")) ++hosts;
    }

    // Methods are case-sensitive, so "head" is not HEAD and ends in 405.
    const bool headOnly = method == "HEAD";
    HttpResponse response;
    // The order decides which error wins: version, then Host count, then method, then target.
    // HTTP/1.0 may leave Host out, but two Host lines are refused in either version.
    if (version != "HTTP/1.0" && version != "HTTP/1.1") {
        response = TextResponse(505, ": HTTP/1.0 and HTTP/1.1 only");
    } else if (hosts > 1 || (version == "HTTP/1.1" && hosts == 0)) {
        // HTTP/1.1 requires exactly one Host line.
        response = TextResponse(400, "");
    } else if (method != "GET" && !headOnly) {
        response = TextResponse(405, "");
        response.allowHeader = true;
    } else {
        std::string_view path;
        if (!TargetPath(target, path)) {
            response = TextResponse(400, "");
        } else if (path == "/" || path == "/help") {
            response.status = 200;
            response.contentType = kPageType;
            response.body = page;
        } else {
            response = TextResponse(404, ": the help page is at /help");
        }
    }
    // Set after the branches because each of them may have replaced the whole response; it covers
    // error answers to HEAD as well.
    response.sendBody = !headOnly;
    return response;
}

bool AnswerReceived(std::string_view received, const std::string& page, HttpResponse& response) {
    std::size_t headLength = 0;
    switch (ScanRequestHead(received, headLength)) {
        case HeadScan::kIncomplete: return false;
        case HeadScan::kTooLarge: response = TextResponse(431, ""); return true;
        case HeadScan::kComplete: break;
    }
    // Bytes after the head, such as a request body, are cut off and ignored.
    response = AnswerHelpRequest(received.substr(0, headLength), page);
    return true;
}

std::string SerializeResponse(const HttpResponse& response, std::string_view date) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      ReasonPhrase(response.status) + "\r\n";
    if (!date.empty()) out.append("Date: ").append(date).append("\r\n");
    out += "Content-Type: " + response.contentType + "\r\n";
    // Counted from the body even when it isn't sent, so HEAD reports the length GET would have.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (response.allowHeader) out += "Allow: GET, HEAD\r\n";
    out +=
        "Cache-Control: no-store\r\n"
        "X-Content-Type-Options: nosniff\r\n"
        // The page is self-contained: nothing may be fetched, nothing run.
        "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\n"
        "Connection: close\r\n"
        "\r\n";
    if (response.sendBody) out += response.body;
    return out;
}

std::string HttpDate(std::int64_t utcSeconds) {
    // The time must be in UTC, since the quoted 'GMT' in the format is literal text and converts
    // nothing.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc());
    // The C locale's day and month names are the English ones HTTP wants.
    return QLocale::c()
        .toString(time, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toStdString();
}

}  // namespace tolvane::server
