// The help page server's answers, without sockets: request heads in,
// response bytes out, read back the way a client reads them.
#include "help_http_reply.h"
#include "http_test_client.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// Checks the HTTP side of the help page as plain functions on strings. AnswerReceived takes the
// bytes received so far and returns false until the request head is complete or too large, after
// which it fills in a response; SerializeResponse turns that into bytes, and ParseHttpReply reads
// them back for the checks. One parameterized test runs a long table of requests through this
// path. The tests after it cover incomplete heads, the exact length of a head and the date format.
const std::string kPage = "<!DOCTYPE html>\n<title>t</title>\n<p>帮助</p>\n";
constexpr const char* kDate = "Sun, 06 Nov 1994 08:49:37 GMT";

// A GET of "/" whose head is exactly `total` bytes long.
std::string PaddedRequest(std::size_t total) {
    // The fixed parts take 40 and 4 bytes, so a total of 100 gets 56 letters of padding. A total
    // below 44 would wrap the unsigned subtraction and ask for a huge string.
    const std::string start = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
    const std::string end = "\r\n\r\n";
    return start + std::string(total - start.size() - end.size(), 'a') + end;
}

// Tells the test which body, content type and length to expect. The two HEAD variants have an
// empty body but keep the length that a GET would have announced.
enum class Body {
    kPage,        // the page, whole
    kPageHeadOf,  // nothing, but the page's Content-Length (HEAD)
    kText,        // a short plain text starting with the status
    kTextHeadOf,  // nothing, but a plain text's Content-Length (HEAD)
};

// One request and the answer expected for it. The name also becomes part of the test's name, so it
// has to be unique and made of letters and digits only.
struct RequestCase {
    const char* name;
    std::string request;
    int status;
    Body body;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RequestCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name << " -> " << c.status; }

class HelpHttpAnswerTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(HelpHttpAnswerTest, AnswersWithTheStatusHeadersAndBody) {
    const RequestCase& c = GetParam();
    HttpResponse response;
    // Every request in the table is one that can be answered at once, either because its head is
    // complete or because it is over the limit.
    ASSERT_TRUE(AnswerReceived(c.request, kPage, response));
    EXPECT_EQ(response.status, c.status);
    HttpReply reply;
    // The fixed date is passed in and not read from a clock, so the header can be compared exactly
    // below.
    ASSERT_TRUE(ParseHttpReply(SerializeResponse(response, kDate), reply));
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.headers["connection"], "close");
    EXPECT_EQ(reply.headers["cache-control"], "no-store");
    EXPECT_EQ(reply.headers["x-content-type-options"], "nosniff");
    EXPECT_EQ(reply.headers["date"], kDate);
    // Uses count because indexing the map would itself add an empty "allow" entry. Only a 405 may
    // carry the header, and there it has to name the methods that do work.
    EXPECT_EQ(reply.headers.count("allow"), c.status == 405 ? 1u : 0u);
    if (c.status == 405) {
        EXPECT_EQ(reply.headers["allow"], "GET, HEAD");
    }
    const std::string& length = reply.headers["content-length"];
    switch (c.body) {
        case Body::kPage:
            EXPECT_EQ(reply.headers["content-type"], "text/html; charset=utf-8");
            EXPECT_EQ(reply.body, kPage);
            // The length counts bytes and not characters: each of the two Chinese characters in
            // the page takes three bytes in UTF-8.
            EXPECT_EQ(length, std::to_string(kPage.size()));
            break;
        case Body::kPageHeadOf:
            EXPECT_EQ(reply.headers["content-type"], "text/html; charset=utf-8");
            EXPECT_EQ(reply.body, "");
            EXPECT_EQ(length, std::to_string(kPage.size()));
            break;
        case Body::kText:
            EXPECT_EQ(reply.headers["content-type"], "text/plain; charset=utf-8");
            // A search limited to position 0 tests for a prefix, so a 404 has to begin with "404
            // ".
            EXPECT_EQ(reply.body.rfind(std::to_string(c.status) + " ", 0), 0u) << reply.body;
            EXPECT_EQ(length, std::to_string(reply.body.size()));
            break;
        case Body::kTextHeadOf:
            EXPECT_EQ(reply.headers["content-type"], "text/plain; charset=utf-8");
            EXPECT_EQ(reply.body, "");
            EXPECT_NE(length, "0");
            // The response object still holds the text that was left out of the serialized bytes,
            // so the announced length can be compared with it.
            EXPECT_EQ(length, std::to_string(response.body.size()));
            break;
    }
}

// The table shows which check wins. A method is any well-formed word, so "get" is a valid but
// unsupported method and gives 405, while "G@T" is malformed and gives 400. Likewise HTTP/1.2 is a
// readable version that is not served, 505, while HTTP/1.10 is not a version at all, 400. Host is
// required once in HTTP/1.1 and not needed in 1.0. A head of exactly kMaxRequestHeadBytes is
// accepted and one byte more gives 431, whether or not its end has arrived; empty lines before the
// request count towards that size.
INSTANTIATE_TEST_SUITE_P(
    Requests, HelpHttpAnswerTest,
    ::testing::Values(
        RequestCase{"GetRoot", "GET / HTTP/1.1\r\nHost: 127.0.0.1:9989\r\n\r\n", 200, Body::kPage},
        RequestCase{"GetHelp", "GET /help HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n", 200,
                    Body::kPage},
        RequestCase{"QueryStringIsIgnored",
                    "GET /help?from=client&v=217 HTTP/1.1\r\nHost: h\r\n\r\n", 200, Body::kPage},
        RequestCase{"RootWithQuery", "GET /? HTTP/1.1\r\nHost: h\r\n\r\n", 200, Body::kPage},
        RequestCase{"Http10NeedsNoHost", "GET /help HTTP/1.0\r\n\r\n", 200, Body::kPage},
        RequestCase{"AbsoluteForm", "GET http://127.0.0.1:9989/help HTTP/1.1\r\nHost: h\r\n\r\n",
                    200, Body::kPage},
        RequestCase{"BareLineFeeds", "GET /help HTTP/1.1\nHost: h\n\n", 200, Body::kPage},
        RequestCase{"MixedLineEnds", "GET /help HTTP/1.1\r\nHost: h\n\r\n", 200, Body::kPage},
        RequestCase{"EmptyLinesBeforeTheRequest", "\r\n\r\nGET / HTTP/1.1\r\nHost: h\r\n\r\n", 200,
                    Body::kPage},
        RequestCase{"HeaderValueWithColons", "GET / HTTP/1.1\r\nHost: h\r\nX-A: b:c: d\r\n\r\n",
                    200, Body::kPage},
        RequestCase{"HeadIsHeadersOnly", "HEAD /help HTTP/1.1\r\nHost: h\r\n\r\n", 200,
                    Body::kPageHeadOf},
        RequestCase{"HeadOfAMissingPage", "HEAD /nothing HTTP/1.1\r\nHost: h\r\n\r\n", 404,
                    Body::kTextHeadOf},
        RequestCase{"Favicon", "GET /favicon.ico HTTP/1.1\r\nHost: h\r\n\r\n", 404, Body::kText},
        RequestCase{"TrailingSlash", "GET /help/ HTTP/1.1\r\nHost: h\r\n\r\n", 404, Body::kText},
        RequestCase{"PathsAreCaseSensitive", "GET /HELP HTTP/1.1\r\nHost: h\r\n\r\n", 404,
                    Body::kText},
        RequestCase{"OtherPage", "GET /index.html HTTP/1.1\r\nHost: h\r\n\r\n", 404, Body::kText},
        RequestCase{"PostWithABody",
                    "POST /help HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc", 405,
                    Body::kText},
        RequestCase{"Put", "PUT / HTTP/1.1\r\nHost: h\r\n\r\n", 405, Body::kText},
        RequestCase{"Options", "OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n", 405, Body::kText},
        RequestCase{"LowerCaseGetIsAnotherMethod", "get / HTTP/1.1\r\nHost: h\r\n\r\n", 405,
                    Body::kText},
        RequestCase{"Http2", "GET / HTTP/2.0\r\nHost: h\r\n\r\n", 505, Body::kText},
        RequestCase{"Http09", "GET / HTTP/0.9\r\n\r\n", 505, Body::kText},
        RequestCase{"Http12", "GET / HTTP/1.2\r\nHost: h\r\n\r\n", 505, Body::kText},
        RequestCase{"NoVersion", "GET /help\r\n\r\n", 400, Body::kText},
        RequestCase{"OnlyAMethod", "GET\r\n\r\n", 400, Body::kText},
        RequestCase{"Garbage", "\x16\x03\x01\x02\r\n\r\n", 400, Body::kText},
        RequestCase{"TwoSpaces", "GET  / HTTP/1.1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"TrailingWord", "GET / HTTP/1.1 x\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"TabForSpace", "GET\t/ HTTP/1.1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"LowerCaseVersion", "GET / http/1.1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"ShortVersion", "GET / HTTP/1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"LongVersion", "GET / HTTP/1.10\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"MethodWithASymbol", "G@T / HTTP/1.1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"PathWithoutSlash", "GET help HTTP/1.1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"RawUtf8InThePath", "GET /帮助 HTTP/1.1\r\nHost: h\r\n\r\n", 400, Body::kText},
        RequestCase{"HeadWithABadLine", "HEAD /help\r\n\r\n", 400, Body::kText},
        RequestCase{"BareCarriageReturn", "GET / HTTP/1.1\r\nHost: h\rX: y\r\n\r\n", 400,
                    Body::kText},
        RequestCase{"Http11WithoutHost", "GET / HTTP/1.1\r\n\r\n", 400, Body::kText},
        RequestCase{"TwoHosts", "GET / HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400, Body::kText},
        RequestCase{"HeaderWithoutColon", "GET / HTTP/1.1\r\nHost: h\r\nbroken\r\n\r\n", 400,
                    Body::kText},
        RequestCase{"SpaceBeforeColon", "GET / HTTP/1.1\r\nHost : h\r\n\r\n", 400, Body::kText},
        RequestCase{"FoldedHeader", "GET / HTTP/1.1\r\nHost: h\r\nX-A: b\r\n c\r\n\r\n", 400,
                    Body::kText},
        RequestCase{"HeadOfExactlyTheLimit", PaddedRequest(kMaxRequestHeadBytes), 200, Body::kPage},
        RequestCase{"HeadOneByteOverTheLimit", PaddedRequest(kMaxRequestHeadBytes + 1), 431,
                    Body::kText},
        RequestCase{
            "NineKibibyteHeaderLine",
            "GET / HTTP/1.1\r\nHost: h\r\nX-Pad: " + std::string(9 * 1024, 'a') + "\r\n\r\n", 431,
            Body::kText},
        RequestCase{"OverTheLimitWithoutAnEnd",
                    "GET / HTTP/1.1\r\nX-Pad: " + std::string(kMaxRequestHeadBytes, 'a'), 431,
                    Body::kText},
        RequestCase{"EmptyLinesOverTheLimit", std::string(kMaxRequestHeadBytes + 1, '\n'), 431,
                    Body::kText}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(HelpHttpHeadTest, NothingIsAnsweredBeforeTheHeadIsWhole) {
    // A head ends with an empty line, so a final carriage return without its line feed is not
    // enough. Empty lines ahead of the request do not end it either, since no request line has
    // been seen. The last entry is filled up to exactly the limit, where waiting is still right;
    // the table above has the longer one that gets 431.
    const std::string incomplete[] = {
        "",
        "G",
        "GET / HTTP/1.1",
        "GET / HTTP/1.1\r\nHost: h\r\n",
        "GET / HTTP/1.1\r\nHost: h\r\n\r",
        "GET / HTTP/1.1\nHost: h\n",
        "\r\n\r\n\n",
        // At the limit without an end: one more byte could still end it.
        "GET / HTTP/1.1\r\nX-Pad: " +
            std::string(kMaxRequestHeadBytes - std::string("GET / HTTP/1.1\r\nX-Pad: ").size(),
                        'a'),
    };
    for (const std::string& received : incomplete) {
        // A fresh response for each input, so nothing filled in for one could show up in another.
        HttpResponse response;
        EXPECT_FALSE(AnswerReceived(received, kPage, response))
            << received.substr(0, 40) << " (" << received.size() << " bytes)";
    }
}

TEST(HelpHttpHeadTest, ArrivingByteByByteIsAnsweredOnlyWithTheLastByte) {
    // Both line endings are tried, because with bare line feeds the end is a different sequence of
    // bytes.
    for (const std::string request :
         {"GET /help HTTP/1.1\r\nHost: h\r\n\r\n", "GET /help HTTP/1.1\nHost: h\n\n"}) {
        // Runs over every proper prefix, from no bytes to all but the last, passing the whole
        // prefix each time as a caller that collects its input would.
        for (std::size_t n = 0; n < request.size(); ++n) {
            HttpResponse response;
            EXPECT_FALSE(AnswerReceived(request.substr(0, n), kPage, response)) << n;
        }
        HttpResponse response;
        ASSERT_TRUE(AnswerReceived(request, kPage, response));
        EXPECT_EQ(response.status, 200);
    }
}

TEST(HelpHttpHeadTest, HeadLengthEndsAfterTheEmptyLine) {
    // The request line has 14 characters, so two CRLF pairs make 18 and two bare line feeds make
    // 16. Bytes after the empty line are not counted, but an empty line before the request is,
    // which gives 20.
    const struct {
        std::string received;
        std::size_t length;
    } cases[] = {
        {"GET / HTTP/1.0\r\n\r\n", 18},
        {"GET / HTTP/1.0\n\n", 16},
        {"GET / HTTP/1.0\r\n\r\nbody\r\n\r\n", 18},
        {"\r\nGET / HTTP/1.0\r\n\r\n", 20},
    };
    for (const auto& c : cases) {
        std::size_t length = 0;
        EXPECT_EQ(ScanRequestHead(c.received, length), HeadScan::kComplete) << c.received;
        EXPECT_EQ(length, c.length) << c.received;
    }
}

TEST(HelpHttpDateTest, FormatsUtcAsAnHttpDate) {
    // The last two cases are one second apart and cross into 29 February of a leap year, so the
    // day, the weekday and the month length all have to be right.
    const struct {
        std::int64_t utcSeconds;
        const char* text;
    } cases[] = {
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {1717380000, "Mon, 03 Jun 2024 02:00:00 GMT"},
        {1709164799, "Wed, 28 Feb 2024 23:59:59 GMT"},
        {1709164800, "Thu, 29 Feb 2024 00:00:00 GMT"},
    };
    for (const auto& c : cases) EXPECT_EQ(HttpDate(c.utcSeconds), c.text) << c.utcSeconds;
}

}  // namespace
}  // namespace tolvane::test
