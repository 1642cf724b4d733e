// The client's settings file: what it names as the server, what is told
// about a file or a line that is wrong, and the order of the command line,
// the file and the default.
#include "app/client_settings_file.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

namespace tolvane::test {
namespace {

// The names a resolver would know here.
std::string ResolveKnownNames(const std::string& host) {
    // A text with nothing in it tells the reader that the name has no IPv4 address. With the
    // lookup done here, the results do not depend on the network of the machine that runs the
    // tests.
    return host == "alerts.lan" ? "192.168.1.20" : std::string();
}

// Gives each test a fresh temporary folder and the path of a client.conf in it, but does not
// create the file. It exists only after Write, which the test for a missing file relies on.
class ClientSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a path
        // in a folder that could not be made.
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("client.conf");
    }

    void Write(const QByteArray& bytes) const {
        QFile file(path);
        // WriteOnly truncates, so in a table each case replaces the bytes of the one before. The
        // file is closed when `file` goes out of scope, before the caller lets the reader at it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Every problem names the file and fits on one short line.
    void ExpectToldWell(const QStringList& problems) const {
        for (const QString& problem : problems) {
            EXPECT_TRUE(problem.startsWith(QDir::toNativeSeparators(path)))
                << problem.toStdString();
            EXPECT_FALSE(problem.contains(QLatin1Char('\n'))) << problem.toStdString();
            // The limit matters for values copied into the message: the case with a host name of
            // 60000 letters passes only if the reader shortens it.
            EXPECT_LT(problem.size(), 400) << problem.toStdString();
        }
    }

    QTemporaryDir folder;
    QString path;
};

// The host is expected as it was written, not as it resolves: alerts.lan stays alerts.lan although
// the resolver answers 192.168.1.20.
struct ServerSetting {
    std::string host;
    int port;
};

TEST_F(ClientSettingsFileTest, TheServerLineNamesTheServerAndWhatIsWrongIsToldByLine) {
    // Long enough to strain a line, yet short enough for the file to stay under the size limit:
    // the comment case comes to 2 + 60000 + 1 + 18 = 60021 bytes, so it is read and not refused as
    // larger than 64 KB.
    const QByteArray longHost(60000, 'a');
    struct Case {
        const char* name;
        // Bytes and not text, because several cases are GBK, UTF-16 or no valid text at all. A
        // literal given here ends at its first zero byte, so the UTF-16 case, where every second
        // byte of such text is zero, is built by the encoder instead.
        QByteArray bytes;
        std::optional<ServerSetting> server;  // nothing: the default
        std::vector<const char*> told;        // one problem each, holding this text
    } cases[] = {
        {"an empty file", "", std::nullopt, {}},
        {"an address and a port", "server = 10.0.0.5:4000\n", ServerSetting{"10.0.0.5", 4000}, {}},
        {"no port, no spaces, no line end", "server=10.0.0.5", ServerSetting{"10.0.0.5", 9988}, {}},
        {"a host name", "server = alerts.lan:7000\n", ServerSetting{"alerts.lan", 7000}, {}},
        {"comments, blank lines and a comment after the value",
         "# the office's server\n\n   # indented\n\t\nserver = 10.0.0.5  # since May\n",
         ServerSetting{"10.0.0.5", 9988},
         {}},
        {"a byte-order mark and CR LF",
         "\xEF\xBB\xBFserver = 10.0.0.5:4000\r\n# end\r\n",
         ServerSetting{"10.0.0.5", 4000},
         {}},
        {"a byte-order mark before GBK text",
         "\xEF\xBB\xBFserver = 10.0.0.5 # \xB7\xFE\xCE\xF1\n",
         ServerSetting{"10.0.0.5", 9988},
         {}},
        {"CR alone ends lines",
         "# old Mac\rserver = 10.0.0.5:4000\r",
         ServerSetting{"10.0.0.5", 4000},
         {}},
        {"UTF-16 with its mark, as a Windows editor saves",
         QStringEncoder(QStringEncoder::Utf16LE,
                        QStringEncoder::Flag::WriteBom)(QStringLiteral("server=1.2.3.4\r\n")),
         ServerSetting{"1.2.3.4", 9988},
         {}},
        {"a GBK comment",
         "# \xB7\xFE\xCE\xF1\xC6\xF7 (GBK)\nserver = 10.0.0.5\n",
         ServerSetting{"10.0.0.5", 9988},
         {}},
        {"the last server line counts",
         "server = 10.0.0.5\nserver = 10.0.0.6:5000\n",
         ServerSetting{"10.0.0.6", 5000},
         {}},
        {"an unknown key is told and the server still read",
         "colour = red\nserver = 10.0.0.5\n",
         ServerSetting{"10.0.0.5", 9988},
         {":1: unknown key \"colour\" ignored"}},
        {"a capital letter makes another key",
         "Server = 10.0.0.5\n",
         std::nullopt,
         {":1: unknown key \"Server\""}},
        {"a line without '=' is told and the server still read",
         "10.0.0.9\nserver = 10.0.0.5\n",
         ServerSetting{"10.0.0.5", 9988},
         {":1: \"10.0.0.9\" is not a \"key = value\" line"}},
        {"a bad port",
         "server = 10.0.0.5:0\n",
         std::nullopt,
         {":1: server = 10.0.0.5:0: the port 0 is not a number from 1 to 65535; the client uses "
          "the default server 127.0.0.1:9988"}},
        {"no IPv4 address",
         "\n# x\nserver = 256.1.1.1\n",
         std::nullopt,
         {":3: server = 256.1.1.1: 256.1.1.1 is not an IPv4 address; the client uses the default "
          "server 127.0.0.1:9988"}},
        {"a name without an IPv4 address",
         "server = nowhere.invalid:9988\n",
         std::nullopt,
         {":1: server = nowhere.invalid:9988: the host name nowhere.invalid has no IPv4 address"}},
        {"no value", "server =\n", std::nullopt, {":1: server needs HOST[:PORT]; the client uses"}},
        {"a GBK value",
         "server = \xB7\xFE\xCE\xF1\xC6\xF7\n",
         std::nullopt,
         {":1: server = 服务器: the host name 服务器 has no IPv4 address"}},
        {"bytes that are no text",
         "server = 10.0.0.5\x01\x02\xFF\n",
         std::nullopt,
         {":1: server = 10.0.0.5"}},
        {"a wrong server line leaves the default, even after a good one",
         "server = 10.0.0.5\nserver = 10.0.0.6:x\n",
         std::nullopt,
         {":2: server = 10.0.0.6:x: the port x is not"}},
        {"a very long comment",
         "# " + longHost + "\nserver = 10.0.0.5\n",
         ServerSetting{"10.0.0.5", 9988},
         {}},
        {"a very long host name",
         "server = " + longHost + "\n",
         std::nullopt,
         {":1: server = aaaa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        const ClientSettings settings = ReadClientSettingsFile(path, ResolveKnownNames);
        EXPECT_EQ(settings.server.has_value(), c.server.has_value());
        // The check above does not stop the test, so both sides are tested again before either is
        // read. A mismatch is then reported without reading an optional that holds nothing.
        if (c.server && settings.server) {
            EXPECT_EQ(settings.server->host, c.server->host);
            EXPECT_EQ(settings.server->port, c.server->port);
        }
        // The exact count catches problems that should not have been told, which the loop below
        // would pass over.
        EXPECT_EQ(settings.problems.size(), qsizetype(c.told.size()))
            << settings.problems.join('\n').toStdString();
        // Stops at the shorter of the two lists, since a wrong count has been reported by now but
        // has not ended the case.
        for (std::size_t i = 0; i < c.told.size() && i < std::size_t(settings.problems.size());
             ++i) {
            // Only a part has to match, so a case can name the beginning of a message whose value
            // is cut, as ":1: server = aaaa" does.
            EXPECT_TRUE(settings.problems[qsizetype(i)].contains(QString::fromUtf8(c.told[i])))
                << settings.problems[qsizetype(i)].toStdString();
        }
        ExpectToldWell(settings.problems);
    }
}

TEST_F(ClientSettingsFileTest, AMissingFileIsTheDefaultAndNothingToTell) {
    const ClientSettings settings = ReadClientSettingsFile(path, ResolveKnownNames);
    EXPECT_FALSE(settings.server.has_value());
    EXPECT_TRUE(settings.problems.isEmpty());
    EXPECT_FALSE(QFile::exists(path));  // nothing is made
}

TEST_F(ClientSettingsFileTest, AFileThatCannotBeReadIsToldOnceAndTheDefaultStands) {
    // In each case something stands at the path but cannot be used. That must be told, unlike a
    // missing file, which is silent. The link to nothing lies closest to the border, because an
    // existence check that follows the link finds no file there either.
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so each maker works on the
        // path it is handed and on nothing else from the test.
        void (*make)(const QString& path);
        const char* why;
    } cases[] = {
        {"a folder in its place", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         "not a file"},
        {"a link to nothing", [](const QString& p) { ASSERT_TRUE(QFile::link(p + ".gone", p)); },
         "a link to nothing"},
        {"larger than a settings file is",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The line is a correct setting, so size is the only ground for refusing the file.
             // Lines of 18 bytes are added until the limit is passed, by 18 bytes at most.
             const QByteArray line = "server = 10.0.0.5\n";
             while (file.size() <= kMaxClientSettingsFileBytes) file.write(line);
         },
         "larger than 64 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own folder: a directory or a dangling link left at client.conf would
        // stand in the way of the next maker.
        QTemporaryDir own;
        ASSERT_TRUE(own.isValid());
        const QString file = own.filePath("client.conf");
        c.make(file);
        const ClientSettings settings = ReadClientSettingsFile(file, ResolveKnownNames);
        EXPECT_FALSE(settings.server.has_value());
        EXPECT_EQ(settings.problems.size(), 1) << settings.problems.join('\n').toStdString();
        // value(0) gives a blank string when the list has no entry, so a missing problem fails the
        // comparison instead of reading past the end. The whole message is compared here, with the
        // reason put in for %1.
        EXPECT_EQ(settings.problems.value(0),
                  file + QStringLiteral(": cannot be read (%1); the client uses the default "
                                        "server 127.0.0.1:9988")
                             .arg(QString::fromUtf8(c.why)));
    }
}

TEST_F(ClientSettingsFileTest, TheCommandLineComesFirstThenTheFileThenTheDefault) {
    struct Case {
        const char* name;
        QStringList args;
        std::optional<QByteArray> file;       // nothing: no file
        std::optional<ServerSetting> server;  // nothing: the start ends (exit 2)
        int told;                             // problems told about the file
    } cases[] = {
        {"no option, no file: the default",
         {"tolvane"},
         std::nullopt,
         ServerSetting{"127.0.0.1", 9988},
         0},
        {"no option: the file's",
         {"tolvane", "--dat", "d"},
         QByteArray("server = alerts.lan\n"),
         ServerSetting{"alerts.lan", 9988},
         0},
        {"the option over the file's",
         {"tolvane", "--server", "10.0.0.7:1"},
         QByteArray("server = alerts.lan\n"),
         ServerSetting{"10.0.0.7", 1},
         0},
        {"with the option a wrong file is not even read",
         {"tolvane", "--server=10.0.0.7"},
         QByteArray("server = x:0\nwhat\n"),
         ServerSetting{"10.0.0.7", 9988},
         0},
        {"a wrong file: the default, told",
         {"tolvane"},
         QByteArray("server = x:0\n"),
         ServerSetting{"127.0.0.1", 9988},
         1},
        {"a wrong option ends the start",
         {"tolvane", "--server", "x:0"},
         QByteArray("server = alerts.lan\n"),
         std::nullopt,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must go first, or the cases without a file would read a
        // leftover.
        QFile::remove(path);
        if (c.file) Write(*c.file);
        QString error;
        QStringList problems;
        const auto server = ChooseServer(c.args, path, &error, &problems, ResolveKnownNames);
        EXPECT_EQ(server.has_value(), c.server.has_value());
        if (c.server && server) {
            EXPECT_EQ(server->host, c.server->host);
            EXPECT_EQ(server->port, c.server->port);
            EXPECT_TRUE(error.isEmpty());
        } else if (!c.server) {
            // The table has a single failing case, --server x:0, and its message is written out
            // here. Another failing case would need an expected text of its own in the table.
            EXPECT_EQ(error, "bad port in --server x:0");
        }
        // For the wrong file behind a good option, 0 is the proof that it was not read: both of
        // its lines, "server = x:0" and "what", would otherwise be told.
        EXPECT_EQ(problems.size(), c.told) << problems.join('\n').toStdString();
    }
}

}  // namespace
}  // namespace tolvane::test
