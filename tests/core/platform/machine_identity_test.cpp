/*
 * Checks the text that describes the machine, built from kernel version, architecture and host
 * name, and the eight-digit hexadecimal client identifier that must stay the same from run to run.
 * For the identifier, a program run is modelled as a fresh pair of settings objects over two
 * files, so whatever survives has gone through the disk. LoadClientId() prefers a valid
 * machine-wide value, then a valid user value, and otherwise makes a new one. The result goes to
 * the machine store, or to the user store when the machine store cannot be written.
 */
#include "core/platform/machine_identity.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace tolvane::test {
namespace {

// --- machine description ------------------------------------------------------

struct DescriptionCase {
    const char* kernel;
    const char* arch;
    const char* host;  // UTF-8
    const char* expected;
};

// Only the first two version numbers are used, and they are written as numbers, so "6.01.3" gives
// 6.1. The names x86_64, ia64 and AMD64 give X64; the others in the table, arm64 and an empty name
// included, give X86. A missing version empties the whole result, while a missing host only drops
// the last part.
TEST(OsDescriptionTest, FormatsVersionArchitectureAndHost) {
    const DescriptionCase cases[] = {
        {"6.1.0-18-amd64", "x86_64", "desk", "6.1(X64)-desk"},
        {"10.0.19045", "x86_64", "PC-01", "10.0(X64)-PC-01"},
        {"6.1.0", "ia64", "h", "6.1(X64)-h"},
        {"6.1.0", "AMD64", "h", "6.1(X64)-h"},
        {"6.1.0", "i386", "h", "6.1(X86)-h"},
        {"6.1.0", "arm64", "h", "6.1(X86)-h"},
        {"6.1.0", "arm", "h", "6.1(X86)-h"},
        {"6.1.0", "", "h", "6.1(X86)-h"},
        {"5.4", "x86_64", "h", "5.4(X64)-h"},
        {"6.01.3", "x86_64", "h", "6.1(X64)-h"},
        {"6.1.0", "x86_64", "交易电脑", "6.1(X64)-交易电脑"},
        // No host name: version and architecture only, without the dash.
        {"6.1.0", "x86_64", "", "6.1(X64)"},
        // No readable kernel version: nothing at all.
        {"", "x86_64", "h", ""},
        {"6", "x86_64", "h", ""},
        {"linux", "x86_64", "h", ""},
        {".1.2", "x86_64", "h", ""},
        {"70000.1", "x86_64", "h", ""},
        {"٦.١", "x86_64", "h", ""},  // only ASCII digits count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kernel) + " / " + c.arch + " / " + c.host);
        EXPECT_EQ(FormatOsDescription(QString::fromUtf8(c.kernel), QString::fromUtf8(c.arch),
                                      QString::fromUtf8(c.host)),
                  c.expected);
    }
}

TEST(OsDescriptionTest, LongHostNameIsCutTo127BytesOnACharacterBoundary) {
    const std::string prefix = "6.1(X64)-";

    const QString ascii(200, QLatin1Char('a'));
    const std::string cutAscii = FormatOsDescription("6.1.0", "x86_64", ascii);
    // The prefix takes 9 of the 127 bytes, which leaves 118 of the 200 letters.
    EXPECT_EQ(cutAscii, prefix + std::string(127 - prefix.size(), 'a'));

    // 118 bytes are left after the prefix: 39 three-byte characters fit (117),
    // the 40th would be split and must go whole.
    const QString wide(100, QChar(0x4E2D));  // 中
    const std::string cutWide = FormatOsDescription("6.1.0", "x86_64", wide);
    EXPECT_EQ(cutWide.size(), prefix.size() + 39 * 3);
    EXPECT_EQ(QString::fromStdString(cutWide),
              QString::fromStdString(prefix) + QString(39, QChar(0x4E2D)));

    // Four-byte characters (surrogate pairs in UTF-16) are not split either.
    QString emoji;
    for (int i = 0; i < 40; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::string cutEmoji = FormatOsDescription("6.1.0", "x86_64", emoji);
    // 29 emoji take 116 of the 118 bytes left. A 30th would need 120, so the last two bytes stay
    // unused.
    EXPECT_EQ(cutEmoji.size(), prefix.size() + 29 * 4);
    // Half a character would decode to U+FFFD, so its absence shows that the cut fell between
    // characters.
    EXPECT_FALSE(QString::fromStdString(cutEmoji).contains(QChar::ReplacementCharacter));
}

TEST(OsDescriptionTest, ThisMachineGivesAWellFormedDescription) {
    const std::string text = BuildOsDescription();
    ASSERT_FALSE(text.empty()) << "the kernel version is readable here";
    EXPECT_LE(text.size(), kOsDescriptionMaxBytes);
    // The host part is optional because a machine without a host name gives only version and
    // architecture.
    static const QRegularExpression form(QStringLiteral("^\\d+\\.\\d+\\(X(64|86)\\)(-.+)?$"));
    EXPECT_TRUE(form.match(QString::fromStdString(text)).hasMatch()) << text;
}

// --- client identifier --------------------------------------------------------

TEST(ClientIdTest, ValidityTable) {
    // Exactly eight hexadecimal digits in either case are valid. Texts such as "0x1B2C3D",
    // "-1B2C3D4" and " 0A1B2C3" are eight characters long and might pass a lenient number parser,
    // so each character has to be checked.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"0A1B2C3D", true},  {"00000000", true},    {"FFFFFFFF", true},   {"0a1b2c3d", true},
        {"", false},         {"0A1B2C3", false},    {"0A1B2C3D4", false}, {"0A1B2C3G", false},
        {" 0A1B2C3", false}, {"0A1B2C3D\n", false}, {"0x1B2C3D", false},  {"-1B2C3D4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidClientId(QString::fromLatin1(c.text)), c.valid);
    }
}

// Stricter than IsValidClientId(), which also takes lower case: an identifier handed out by
// LoadClientId() must be in upper case.
bool IsUpperHexId(const std::string& id) {
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}$"));
    return form.match(QString::fromStdString(id)).hasMatch();
}

// Two settings files in a temporary folder standing in for the machine-wide
// and the per-user store. The machine store can be made unwritable by placing
// it below a plain file, which works even for root.
class ClientIdStores {
public:
    explicit ClientIdStores(bool machineWritable = true) {
        const QDir dir(m_dir.path());
        if (machineWritable) {
            // The "machine" folder does not exist yet; QSettings creates it on the first write.
            m_machinePath = dir.filePath(QStringLiteral("machine/Kvasn.ini"));
        } else {
            QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
            blocker.open(QIODevice::WriteOnly);
            m_machinePath = dir.filePath(QStringLiteral("not-a-folder/Kvasn.ini"));
        }
        m_userPath = dir.filePath(QStringLiteral("user/Kvasn.ini"));
    }

    bool Valid() const { return m_dir.isValid(); }

    // A fresh pair of QSettings, as a new run of the program would open.
    std::string Load() {
        // Both objects are destroyed on return, and QSettings writes pending changes then, so a
        // later Read() or Load() finds them in the files.
        QSettings machine(m_machinePath, QSettings::IniFormat);
        QSettings user(m_userPath, QSettings::IniFormat);
        return LoadClientId(machine, user);
    }

    QString Machine() const { return Read(m_machinePath); }
    QString User() const { return Read(m_userPath); }
    void SetMachine(const QString& value) { Write(m_machinePath, value); }
    void SetUser(const QString& value) { Write(m_userPath, value); }

private:
    static QString Read(const QString& path) {
        // A missing file or key gives an empty string, which is how a test sees that nothing was
        // stored.
        return QSettings(path, QSettings::IniFormat).value(QStringLiteral("m")).toString();
    }
    static void Write(const QString& path, const QString& value) {
        QSettings store(path, QSettings::IniFormat);
        store.setValue(QStringLiteral("m"), value);
        store.sync();
    }

    // Deletes the folder with both files when the object goes, so every ClientIdStores starts
    // without a stored identifier.
    QTemporaryDir m_dir;
    QString m_machinePath;
    QString m_userPath;
};

TEST(ClientIdTest, FirstRunStoresANewIdMachineWideAndLaterRunsReuseIt) {
    ClientIdStores stores;
    ASSERT_TRUE(stores.Valid());

    const std::string id = stores.Load();
    EXPECT_TRUE(IsUpperHexId(id)) << id;
    EXPECT_EQ(stores.Machine().toStdString(), id);
    EXPECT_TRUE(stores.User().isEmpty()) << "the user store is only a fallback";

    // These calls open new settings objects, so the equal result has to come from the stored
    // value.
    EXPECT_EQ(stores.Load(), id);
    EXPECT_EQ(stores.Load(), id);
}

TEST(ClientIdTest, DifferentMachinesGetDifferentIds) {
    ClientIdStores a;
    ClientIdStores b;
    ASSERT_TRUE(a.Valid() && b.Valid());
    // Both calls run in one process on one machine, so an identifier derived only from the host
    // would fail here.
    EXPECT_NE(a.Load(), b.Load());
}

TEST(ClientIdTest, FallsBackToTheUserStoreWhenTheMachineStoreIsNotWritable) {
    ClientIdStores stores(/*machineWritable=*/false);
    ASSERT_TRUE(stores.Valid());

    // QSettings::setValue() returns nothing. A store that cannot be written shows only through
    // isWritable() or status(), and without noticing it the identifier would be lost and change on
    // the next run.
    const std::string id = stores.Load();
    EXPECT_TRUE(IsUpperHexId(id)) << id;
    EXPECT_EQ(stores.User().toStdString(), id);
    EXPECT_EQ(stores.Load(), id) << "same id on the next run";
}

TEST(ClientIdTest, MachineIdWinsOverAUserId) {
    ClientIdStores stores;
    ASSERT_TRUE(stores.Valid());
    stores.SetMachine(QStringLiteral("1234ABCD"));
    stores.SetUser(QStringLiteral("99999999"));
    EXPECT_EQ(stores.Load(), "1234ABCD");
    // The losing value is left as it was, neither overwritten nor removed.
    EXPECT_EQ(stores.User(), QStringLiteral("99999999"));
}

TEST(ClientIdTest, UserIdMovesToTheMachineStoreOnceThatIsWritable) {
    ClientIdStores stores;
    ASSERT_TRUE(stores.Valid());
    stores.SetUser(QStringLiteral("5A5A0001"));
    // The user's valid value is taken over rather than replaced by a new one, so the identifier
    // stays the same when the machine store becomes writable later.
    EXPECT_EQ(stores.Load(), "5A5A0001");
    EXPECT_EQ(stores.Machine(), QStringLiteral("5A5A0001"));
}

TEST(ClientIdTest, LowerCaseStoredIdIsKeptAndSentInUpperCase) {
    ClientIdStores stores;
    ASSERT_TRUE(stores.Valid());
    stores.SetMachine(QStringLiteral("00ab12cd"));
    // Lower case is not treated as invalid: the same identifier comes back with its letters
    // raised, not a new one.
    EXPECT_EQ(stores.Load(), "00AB12CD");
}

TEST(ClientIdTest, InvalidStoredValueIsReplaced) {
    // Wrong lengths, a letter outside the hexadecimal range and a leading space. The empty value
    // is a key that exists but counts like a missing one.
    const char* invalid[] = {"",         "xyz",      "1234567",         "123456789",
                             "12345G78", " 1234567", "0A1B2C3D0A1B2C3D"};
    for (const char* value : invalid) {
        SCOPED_TRACE(value);
        // The bad value is put into the very store that must receive the new identifier, so each
        // round also shows that it gets overwritten.
        for (const bool machineWritable : {true, false}) {
            SCOPED_TRACE(machineWritable ? "machine store writable" : "user store");
            ClientIdStores stores(machineWritable);
            ASSERT_TRUE(stores.Valid());
            if (machineWritable)
                stores.SetMachine(QString::fromLatin1(value));
            else
                stores.SetUser(QString::fromLatin1(value));

            const std::string id = stores.Load();
            EXPECT_TRUE(IsUpperHexId(id)) << id;
            const QString stored = machineWritable ? stores.Machine() : stores.User();
            EXPECT_EQ(stored.toStdString(), id);
            EXPECT_EQ(stores.Load(), id);
        }
    }
}

}  // namespace
}  // namespace tolvane::test
