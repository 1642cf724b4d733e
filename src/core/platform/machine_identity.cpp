#include "core/platform/machine_identity.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

#include <cstdio>

namespace tolvane {

namespace {

const QString kIdKey = QStringLiteral("m");

// Cuts utf8 to at most max bytes without splitting a character.
void CutUtf8(std::string& utf8, std::size_t max) {
    if (utf8.size() <= max) return;
    std::size_t end = max;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that would be split.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    utf8.resize(end);
}

// Reads the leading "major.minor" of a version text. Each part is a 16-bit
// field in the Windows version resource; a kernel version beyond that is
// treated as unreadable rather than printed wrong.
bool ParseMajorMinor(const QString& text, int* major, int* minor) {
    static const QRegularExpression pattern(QStringLiteral("^\\s*([0-9]{1,5})\\.([0-9]{1,5})"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return false;
    *major = match.captured(1).toInt();
    *minor = match.captured(2).toInt();
    return *major <= 0xFFFF && *minor <= 0xFFFF;
}

QString NewClientId() {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(QUuid::createUuid().data1));
    return QString::fromLatin1(text);
}

// The stored id, upper-cased, or an empty text when absent or malformed.
QString ReadId(QSettings& store) {
    const QString value = store.value(kIdKey).toString();
    return IsValidClientId(value) ? value.toUpper() : QString();
}

bool WriteId(QSettings& store, const QString& id) {
    if (!store.isWritable()) return false;
    store.setValue(kIdKey, id);
    store.sync();
    return store.status() == QSettings::NoError;
}

}  // namespace

std::string FormatOsDescription(const QString& kernelVersion, const QString& cpuArchitecture,
                                const QString& hostName) {
    int major = 0;
    int minor = 0;
    if (!ParseMajorMinor(kernelVersion, &major, &minor)) return std::string();

    char version[32];
    std::snprintf(version, sizeof version, "%d.%d", major, minor);
    std::string text = version;

    // Only 64-bit x86 and Itanium count as "X64"; everything else, ARM
    // included, is reported as "X86", as the server has always been told.
    const QString arch = cpuArchitecture.toLower();
    const bool x64 = arch == QLatin1String("x86_64") || arch == QLatin1String("amd64") ||
                     arch == QLatin1String("ia64");
    text += x64 ? "(X64)" : "(X86)";

    if (!hostName.isEmpty()) {
        text += '-';
        text += hostName.toUtf8().toStdString();
    }
    CutUtf8(text, kOsDescriptionMaxBytes);
    return text;
}

std::string BuildOsDescription() {
    // On Windows Qt takes the kernel version from ntdll (RtlGetVersion), and
    // currentCpuArchitecture() is the native one, so a 32-bit build on a
    // 64-bit system still reports X64.
    return FormatOsDescription(QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture(),
                               QSysInfo::machineHostName());
}

bool IsValidClientId(const QString& text) {
    if (text.size() != 8) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
        if (!hex) return false;
    }
    return true;
}

std::string LoadClientId(QSettings& machineStore, QSettings& userStore) {
    const QString machineId = ReadId(machineStore);
    if (!machineId.isEmpty()) return machineId.toStdString();

    // A user who ran before without machine-wide rights keeps that id: when
    // the machine store becomes writable later (a run as administrator), the
    // same id moves there instead of a new one.
    const QString userId = ReadId(userStore);
    const QString id = userId.isEmpty() ? NewClientId() : userId;
    if (WriteId(machineStore, id)) return id.toStdString();
    if (userId.isEmpty()) {
        // Even if this fails the login still needs an id; it just will not
        // last beyond this run.
        WriteId(userStore, id);
    }
    return id.toStdString();
}

}  // namespace tolvane
