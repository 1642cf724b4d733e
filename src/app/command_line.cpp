/*
 * Turns the program's arguments into a server address, a day-file folder or printed information.
 * ParseServerOption walks the arguments and hands each value to ParseServerAddress, which splits
 * off the port, checks the host's form and asks the given resolver; the AddressError that comes
 * back is then worded for the user. Scans start at index 1, since element 0 is the program itself.
 * A failed parse is an empty optional, which callers must test before use, and the error pointers
 * may be null. Nothing is kept between calls.
 */
#include "app/command_line.h"

#include "core/storage/data_folder.h"

#include <QDir>
#include <QRegularExpression>

#include <cstring>

namespace tolvane {

namespace {

// Four decimal numbers from 0 to 255 joined by dots, as "127.0.0.1".
bool IsDottedIpv4(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    // Group 0 is the whole match, so the four numbers are groups 1 to 4.
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255) return false;
    return true;
}

// Letters, digits, hyphens and dots, as host names are written (and "_",
// which some local networks use).
bool IsHostName(const QString& text) {
    // Each part between dots needs a character, so "a..b" and ".a" fail, while one dot at the end
    // passes.
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)*\\.?$"));
    // 253 characters is the longest host name DNS allows.
    return text.size() <= 253 && form.match(text).hasMatch();
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(const QString& text, AddressError* error,
                                                const Ipv4Resolver& resolve) {
    ServerAddress address;  // the protocol's default host and port
    QString host = text;
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = text.left(colon);
        bool ok = false;
        const uint port = text.mid(colon + 1).toUInt(&ok);
        // An empty port ("host:") fails the conversion. The range is checked before the narrowing
        // to quint16, which would turn 65536 into 0.
        if (!ok || port == 0 || port > 65535) {
            if (error) *error = {AddressFault::BadPort, text.mid(colon + 1)};
            return std::nullopt;
        }
        address.port = quint16(port);
    }
    // The connection is IPv4: a dotted IPv4 address, or a name that has
    // one. Digits and dots alone are an address, never a name ("1.2.3").
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9.]*$"));
    // The pattern also matches an empty host, so "" and ":9000" are refused here without a call to
    // the resolver.
    if (digitsAndDots.match(host).hasMatch()) {
        if (!IsDottedIpv4(host)) {
            if (error) *error = {AddressFault::NotAnIpv4Address, host};
            return std::nullopt;
        }
    } else if (!IsHostName(host) || resolve(host.toStdString()).empty()) {
        if (error) *error = {AddressFault::NoIpv4ForName, host};
        return std::nullopt;
    }
    address.host = host.toStdString();
    return address;
}

// Looks only for the option, not at its value: a last "--server" with nothing after it counts too.
bool NamesServer(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--server") ||
            arguments[i].startsWith(QLatin1String("--server=")))
            return true;
    }
    return false;
}

std::optional<ServerAddress> ParseServerOption(const QStringList& arguments, QString* error,
                                               const Ipv4Resolver& resolve,
                                               const ServerAddress& otherwise) {
    // Each good option overwrites the address, but a bad one ends the scan even when a good one
    // follows: "--server a:0 --server b" returns nothing.
    ServerAddress address = otherwise;
    for (int i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == QLatin1String("--server")) {
            if (i + 1 >= arguments.size()) {
                if (error) *error = QStringLiteral("--server needs HOST[:PORT]");
                return std::nullopt;
            }
            // Steps over the value, so that the loop does not read it as an option of its own.
            value = arguments[++i];
        } else if (arguments[i].startsWith(QLatin1String("--server="))) {
            // 9 is the length of "--server=". An empty value goes on to ParseServerAddress, which
            // refuses it.
            value = arguments[i].mid(9);
        } else {
            continue;
        }
        AddressError why;
        const std::optional<ServerAddress> parsed = ParseServerAddress(value, &why, resolve);
        if (!parsed) {
            if (error) {
                // ParseServerAddress fills in why whenever it returns nothing. A bad port is shown
                // with the whole value, the other faults with the host alone.
                switch (why.fault) {
                    case AddressFault::BadPort:
                        *error = QStringLiteral("bad port in --server %1").arg(value);
                        break;
                    case AddressFault::NotAnIpv4Address:
                        *error =
                            QStringLiteral("--server: %1 is not an IPv4 address").arg(why.part);
                        break;
                    case AddressFault::NoIpv4ForName:
                        *error = QStringLiteral("--server: the host name %1 has no IPv4 address")
                                     .arg(why.part);
                        break;
                }
            }
            return std::nullopt;
        }
        address = *parsed;
    }
    return address;
}

std::optional<QString> ParseDatOption(const QStringList& arguments, QString* error) {
    QString folder;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dat")) {
            // A missing value becomes an empty folder, so "--dat" at the end and "--dat=" meet in
            // the same check below.
            folder = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (arguments[i].startsWith(QLatin1String("--dat="))) {
            folder = arguments[i].mid(6);
        } else {
            continue;
        }
        // Checked inside the loop, so that an empty folder after it can only mean that the option
        // was not given.
        if (folder.isEmpty()) {
            if (error) *error = QStringLiteral("--dat needs a folder");
            return std::nullopt;
        }
    }
    return folder;
}

// Reads the raw argv, so it can run before any Qt application object exists. The first match wins:
// "--version --help" prints the version alone.
std::optional<int> RunInformationOption(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--version") == 0) {
            out << "tolvane " << TOLVANE_VERSION << "\n";
            return 0;
        }
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            out << "Usage: tolvane [--server HOST[:PORT]] [--dat DIR]\n"
                   "       tolvane --export-alerts YYYYMMDD|today [--out FILE] [--dat DIR]\n"
                   "       tolvane --export-alerts all --out FILE.xlsx|DIR [--dat DIR]\n"
                   "\n"
                   "A desktop client for a stock-alert server: it connects, logs in and\n"
                   "lists each alert it receives, with a sound.\n"
                   "\n"
                   "  --server HOST[:PORT]   the alert server: an IPv4 address or a host name\n"
                   "                         (default: the settings file's, else 127.0.0.1:9988)\n"
                   "  --dat DIR              the folder of the day's alert files (and of the\n"
                   "                         sounds 1.wav and 2.wav, when it holds them)\n"
                   "  --export-alerts DAY    writes a day's alerts (DAY is YYYYMMDD, today or\n"
                   "                         all) as a workbook (FILE.xlsx) or as CSV, without\n"
                   "                         a window or a connection\n"
                   "  --out FILE             where the export goes\n"
                   "  -h, --help             this text\n"
                   "  --version              the version\n"
                   "\n"
                   "Settings file: "
                << QDir::toNativeSeparators(ClientSettingsFilePath()).toStdString()
                << "\n"
                   "  one line \"server = HOST[:PORT]\": the server when --server is not given\n"
                   "  (\"#\" starts a comment)\n";
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace tolvane
