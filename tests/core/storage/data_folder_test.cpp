/*
 * Checks that the set-up builds the program's paths under a given base folder, can be repeated and
 * creates missing parents, and that the user's folders follow the XDG variables. Temporary folders
 * keep the set-up tests apart. The tests on the variables change the environment of the whole
 * process, which later tests in the same run share, so each saves the old value first and puts it
 * back last.
 */
#include "core/storage/data_folder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tolvane::test {
namespace {

TEST(DataFolderTest, CreatesQorvOnceAndBuildsThePaths) {
    QTemporaryDir base;
    const DataFolderPaths p = SetupDataFolder(base.path());
    EXPECT_EQ(p.dataDir, base.path() + "/qorv/");
    EXPECT_EQ(p.cfgFile, base.path() + "/qorv/cfg");
    EXPECT_EQ(p.poolFile, base.path() + "/qorv/pool");
    EXPECT_EQ(p.finFile, base.path() + "/qorv/fin");
    ASSERT_TRUE(QFileInfo(p.dataDir).isDir());

    // A second set-up leaves what is inside untouched.
    QFile marker(p.dataDir + "pool");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("600000\t浦发银行\r\n");
    marker.close();
    EXPECT_EQ(SetupDataFolder(base.path()).poolFile, p.poolFile);
    EXPECT_TRUE(QFileInfo::exists(p.dataDir + "pool"));
}

TEST(DataFolderTest, MissingUserDataFolderIsCreatedToo) {
    QTemporaryDir base;
    // None of home, .local and share exists yet, so the set-up has to make the whole chain, not
    // just the last folder.
    const QString nested = base.path() + "/home/.local/share";
    SetupDataFolder(nested);
    EXPECT_TRUE(QFileInfo(nested + "/qorv").isDir());
}

TEST(DataFolderTest, TheUsersFoldersFollowTheirXdgVariables) {
    struct Case {
        const char* variable;
        QString (*folder)();
        const char* fallback;  // under the home folder
    } cases[] = {
        {"XDG_DATA_HOME", UserAppDataDir, "/.local/share"},
        {"XDG_CONFIG_HOME", UserConfigDir, "/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // qgetenv gives a null array for an unset variable but an empty, non-null one for a
        // variable set to nothing, so isNull tells whether there is a value to put back.
        const QByteArray saved = qgetenv(c.variable);
        qputenv(c.variable, "/tmp/xdg-test-folder");
        EXPECT_EQ(c.folder(), "/tmp/xdg-test-folder");
        qputenv(c.variable, "relative/ignored");  // not absolute: the default applies
        EXPECT_EQ(c.folder(), QDir::homePath() + c.fallback);
        qunsetenv(c.variable);
        EXPECT_EQ(c.folder(), QDir::homePath() + c.fallback);
        if (!saved.isNull()) qputenv(c.variable, saved);
    }
}

TEST(DataFolderTest, TheSettingsFileIsQorvClientConfInTheConfigurationFolder) {
    EXPECT_EQ(ClientSettingsFilePath("/home/u/.config"), "/home/u/.config/qorv/client.conf");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test-config");
    EXPECT_EQ(ClientSettingsFilePath(), "/tmp/xdg-test-config/qorv/client.conf");
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
}  // namespace tolvane::test
