// Recordings of live quotes: a quote survives its line, polls come back as
// they were written, a file that is no recording is neither appended to nor
// replayed, and a recording cut by a kill goes on and reads back.
#include "quote_recording.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace tolvane::test {
namespace {

using namespace tolvane::server;

// The first bid follows the last price, so a negative price makes both negative. The suspended
// flag is left at its default, and tests that need it set it themselves.
Quote SampleQuote(const std::string& code, int last) {
    Quote q;
    q.code = code;
    q.name = "*ST 浦发\t银行";  // a tab that must not split the line
    q.time = 1765936800;
    q.last = last;
    q.previousClose = 1000;
    q.open = 1001;
    q.high = 1100;
    q.low = 990;
    q.bid1 = last - 1;
    q.ask1 = last;
    q.limitUp = 1100;
    q.limitDown = 900;
    q.volume = 123456700;
    q.turnover = 1298765432;
    q.outerVolume = 60000000;
    q.innerVolume = 63456700;
    return q;
}

// Leaves out the name, which comes back with its tab turned into a space and would not match.
// Volumes and turnover are compared with ==, so they must survive the text form exactly.
bool SameQuote(const Quote& a, const Quote& b) {
    return a.code == b.code && a.time == b.time && a.last == b.last &&
           a.previousClose == b.previousClose && a.open == b.open && a.high == b.high &&
           a.low == b.low && a.bid1 == b.bid1 && a.ask1 == b.ask1 && a.limitUp == b.limitUp &&
           a.limitDown == b.limitDown && a.volume == b.volume && a.turnover == b.turnover &&
           a.outerVolume == b.outerVolume && a.innerVolume == b.innerVolume &&
           a.suspended == b.suspended;
}

TEST(QuoteRecordingTest, PollsReadBackAsTheyWereWrittenAcrossAKill) {
    QTemporaryDir dir;
    const QString path = dir.filePath("day.quotes");
    std::string error;
    {
        // The block ends this recorder's life before the file is opened again.
        QuoteRecorder recorder;
        ASSERT_TRUE(recorder.Open(path, error)) << error;
        ASSERT_TRUE(recorder.Write(
            {1000, {SampleQuote("600000", 1050), SampleQuote("000001", 990)}}, error));
    }
    // A kill in the middle of a line, then a second run appends.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The poll's header line is complete, but its quote line stops without a line end. The
        // next recorder has to start a fresh line, or its own header would be glued to this
        // fragment and the poll at 3000 lost.
        file.write("@2000\n600036\t17659");
    }
    {
        QuoteRecorder recorder;
        ASSERT_TRUE(recorder.Open(path, error)) << error;
        Quote suspended = SampleQuote("600010", 180);
        suspended.suspended = true;
        ASSERT_TRUE(recorder.Write({3000, {suspended}}, error));
    }

    QuoteRecordingReader reader;
    ASSERT_TRUE(reader.Open(path, error)) << error;
    std::vector<RecordedPoll> polls;
    RecordedPoll poll;
    while (reader.Next(poll)) polls.push_back(poll);
    // The cut poll still counts, because its header was whole; it just has no quotes.
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0].atMs, 1000);
    ASSERT_EQ(polls[0].quotes.size(), 2u);
    EXPECT_TRUE(SameQuote(polls[0].quotes[0], SampleQuote("600000", 1050)));
    EXPECT_EQ(polls[0].quotes[0].name, "*ST 浦发 银行");
    EXPECT_EQ(polls[1].atMs, 2000);
    EXPECT_TRUE(polls[1].quotes.empty());  // its only line was cut
    EXPECT_EQ(polls[2].atMs, 3000);
    ASSERT_EQ(polls[2].quotes.size(), 1u);
    EXPECT_TRUE(polls[2].quotes[0].suspended);
    // Only the fragment is skipped; the headers and whole quote lines are not counted.
    EXPECT_EQ(reader.skippedLines(), 1);
}

TEST(QuoteRecordingTest, AFileThatIsNoRecordingIsLeftAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.txt");
    const QByteArray content = "my notes\n600000\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    std::string error;
    QuoteRecorder recorder;
    // Refusing must happen before anything is written, which the comparison of the bytes at the
    // end checks.
    EXPECT_FALSE(recorder.Open(path, error));
    EXPECT_NE(error.find("not a quote recording"), std::string::npos);
    QuoteRecordingReader reader;
    EXPECT_FALSE(reader.Open(path, error));
    EXPECT_FALSE(reader.Open(dir.filePath("missing.quotes"), error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

TEST(QuoteRecordingTest, LinesThatAreNotQuotesAreRefused) {
    const std::string good = QuoteLine(SampleQuote("600000", 1050));
    const std::string negative = QuoteLine(SampleQuote("600000", -5));
    Quote q;
    // The unchanged line must be accepted first, so that the refusals below come from what was
    // changed in it.
    ASSERT_TRUE(ReadQuoteLine(good, q));
    // In turn: nothing, a code alone, half a line, a letter in the code, a negative price, and a
    // line cut at its second-to-last tab with "2" and "name" put in place of the last two fields.
    for (const std::string& bad :
         {std::string(), std::string("600000"), good.substr(0, good.size() / 2),
          "60000x" + good.substr(6), negative,
          good.substr(0, good.rfind('\t', good.rfind('\t') - 1)) + "\t2\tname"}) {
        EXPECT_FALSE(ReadQuoteLine(bad, q)) << bad;
    }
}

}  // namespace
}  // namespace tolvane::test
