#include "app/command_line.h"

#include <QRegularExpression>

namespace tolvane {

namespace {

// Four decimal numbers from 0 to 255 joined by dots, as "127.0.0.1".
bool IsDottedIpv4(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255) return false;
    return true;
}

}  // namespace

std::optional<ServerAddress> ParseServerOption(const QStringList& arguments, QString* error) {
    ServerAddress address;  // the protocol's default host and port
    for (int i = 1; i < arguments.size(); ++i) {
        QString value;
        if (arguments[i] == QLatin1String("--server")) {
            if (i + 1 >= arguments.size()) {
                if (error) *error = QStringLiteral("--server needs HOST[:PORT]");
                return std::nullopt;
            }
            value = arguments[++i];
        } else if (arguments[i].startsWith(QLatin1String("--server="))) {
            value = arguments[i].mid(9);
        } else {
            continue;
        }
        QString host = value;
        const int colon = value.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            host = value.left(colon);
            bool ok = false;
            const uint port = value.mid(colon + 1).toUInt(&ok);
            if (!ok || port == 0 || port > 65535) {
                if (error) *error = QStringLiteral("bad port in --server %1").arg(value);
                return std::nullopt;
            }
            address.port = quint16(port);
        }
        // The connection is IPv4: the address must be a dotted IPv4 address.
        if (!IsDottedIpv4(host)) {
            if (error) *error = QStringLiteral("--server needs an IPv4 address, not %1").arg(host);
            return std::nullopt;
        }
        address.host = host.toStdString();
    }
    return address;
}

std::optional<QString> ParseDatOption(const QStringList& arguments, QString* error) {
    QString folder;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--dat")) {
            folder = i + 1 < arguments.size() ? arguments[++i] : QString();
        } else if (arguments[i].startsWith(QLatin1String("--dat="))) {
            folder = arguments[i].mid(6);
        } else {
            continue;
        }
        if (folder.isEmpty()) {
            if (error) *error = QStringLiteral("--dat needs a folder");
            return std::nullopt;
        }
    }
    return folder;
}

}  // namespace tolvane
