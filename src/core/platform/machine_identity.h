#pragma once
// What the client tells the server about itself at login: a short machine
// description and a persistent client identifier.
#include <QString>

#include <cstddef>
#include <string>

class QSettings;

namespace tolvane {

// The settings store that keeps the client identifier ("Software\Kvasn" on
// Windows, "Kvasn.conf" elsewhere).
inline const QString kClientIdStore = QStringLiteral("Kvasn");

// The description never exceeds this many bytes (a 128-byte buffer with its NUL).
inline constexpr std::size_t kOsDescriptionMaxBytes = 127;

// "<major>.<minor>(X64)-<host name>" from this machine; empty when the kernel
// version cannot be read.
std::string BuildOsDescription();

// The formatting behind BuildOsDescription, kept pure for tests.
// kernelVersion: text beginning with "major.minor" (e.g. "6.1.0-18-amd64");
// cpuArchitecture: a QSysInfo::currentCpuArchitecture() name;
// hostName: empty when it could not be read (the description then stops after
// the architecture). The result is cut to kOsDescriptionMaxBytes on a UTF-8
// character boundary.
std::string FormatOsDescription(const QString& kernelVersion, const QString& cpuArchitecture,
                                const QString& hostName);

// True for exactly eight hexadecimal digits.
bool IsValidClientId(const QString& text);

// The machine's client identifier, 8 upper-case hexadecimal digits, made once
// and the same on every later run. Read from the machine-wide settings of
// "Kvasn", value "m"; where that store cannot be written (ordinary users on
// Linux), the user's own settings keep it instead.
std::string LoadClientId();

// The same with the two stores given, so tests need not touch the real ones.
std::string LoadClientId(QSettings& machineStore, QSettings& userStore);

}  // namespace tolvane
