#include "app/client_settings_file.h"

#include "core/platform/one_line_text.h"
#include "core/platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <string>

namespace tolvane {

namespace {

// A piece of the file shown in a message: one line, and short (a line may
// be as long as the file).
QString Excerpt(const QString& text) {
    constexpr int kShown = 64;
    const QString line = OneLineText(text);
    return line.size() <= kShown ? line : line.left(kShown - 3) + QStringLiteral("...");
}

QString DefaultServerText() {
    const ServerAddress fallback;
    return QStringLiteral("%1:%2").arg(QString::fromStdString(fallback.host),
                                       QString::number(fallback.port));
}

QString UsingDefault() {
    return QStringLiteral("; the client uses the default server %1").arg(DefaultServerText());
}

// The file's text: UTF-16 when it starts with that byte-order mark (saved
// so by a Windows editor), otherwise UTF-8 with or without its mark, or
// GB18030 when it is not UTF-8, as every file the program reads.
QString FileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return QString(decode(bytes.mid(2)));
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    return NativeToQString(
        FileTextToNative(std::string_view(body.constData(), std::size_t(body.size()))));
}

// What is wrong with a server's address, in the file's terms.
QString AddressFaultText(const AddressError& why) {
    switch (why.fault) {
        case AddressFault::BadPort:
            return QStringLiteral("the port %1 is not a number from 1 to 65535")
                .arg(Excerpt(why.part));
        case AddressFault::NotAnIpv4Address:
            return QStringLiteral("%1 is not an IPv4 address").arg(Excerpt(why.part));
        case AddressFault::NoIpv4ForName:
            return QStringLiteral("the host name %1 has no IPv4 address").arg(Excerpt(why.part));
    }
    return {};
}

}  // namespace

ClientSettings ParseClientSettings(const QByteArray& bytes, const QString& path,
                                   const Ipv4Resolver& resolve) {
    ClientSettings settings;
    const QString shownPath = QDir::toNativeSeparators(path);
    QString text = FileText(bytes);
    // Line ends from any system: CR LF, LF, or CR alone.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool serverRefused = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("%1:%2: ").arg(shownPath, QString::number(i + 1));
        // No address or key holds "#": a comment may follow a value too.
        const QString line = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) continue;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            const QString what = QStringLiteral("\"%1\" is not a \"key = value\" line, ignored");
            settings.problems << where + what.arg(Excerpt(line));
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key != QLatin1String("server")) {
            const QString what =
                QStringLiteral("unknown key \"%1\" ignored (the one key is \"server\")");
            settings.problems << where + what.arg(Excerpt(key));
            continue;
        }
        if (value.isEmpty()) {
            settings.problems << where + QStringLiteral("server needs HOST[:PORT]") +
                                     UsingDefault();
            serverRefused = true;
            continue;
        }
        AddressError why;
        const std::optional<ServerAddress> address = ParseServerAddress(value, &why, resolve);
        if (!address) {
            settings.problems << where + QStringLiteral("server = %1: ").arg(Excerpt(value)) +
                                     AddressFaultText(why) + UsingDefault();
            serverRefused = true;
            continue;
        }
        // The last server line counts, unless one of them is wrong.
        settings.server = address;
    }
    if (serverRefused) settings.server.reset();
    return settings;
}

ClientSettings ReadClientSettingsFile(const QString& path, const Ipv4Resolver& resolve) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {};
    const auto cannotRead = [&](const QString& why) {
        ClientSettings settings;
        settings.problems << QDir::toNativeSeparators(path) +
                                 QStringLiteral(": cannot be read (%1)").arg(why) + UsingDefault();
        return settings;
    };
    if (!info.exists()) return cannotRead(QStringLiteral("a link to nothing"));
    // A folder, a pipe or a device would not end or would block the start.
    if (!info.isFile()) return cannotRead(QStringLiteral("not a file"));
    const QString tooLarge =
        QStringLiteral("larger than %1 KB").arg(kMaxClientSettingsFileBytes / 1024);
    if (info.size() > kMaxClientSettingsFileBytes) return cannotRead(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cannotRead(file.errorString());
    const QByteArray bytes = file.read(kMaxClientSettingsFileBytes + 1);
    if (file.error() != QFileDevice::NoError) return cannotRead(file.errorString());
    // Grown since it was measured.
    if (bytes.size() > kMaxClientSettingsFileBytes) return cannotRead(tooLarge);
    return ParseClientSettings(bytes, path, resolve);
}

std::optional<ServerAddress> ChooseServer(const QStringList& arguments, const QString& settingsFile,
                                          QString* error, QStringList* problems,
                                          const Ipv4Resolver& resolve) {
    ServerAddress otherwise;
    if (!NamesServer(arguments)) {
        ClientSettings settings = ReadClientSettingsFile(settingsFile, resolve);
        if (problems) *problems << settings.problems;
        if (settings.server) otherwise = *settings.server;
    }
    return ParseServerOption(arguments, error, resolve, otherwise);
}

}  // namespace tolvane
