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
    const QString nested = base.path() + "/home/.local/share";
    SetupDataFolder(nested);
    EXPECT_TRUE(QFileInfo(nested + "/qorv").isDir());
}

TEST(DataFolderTest, UserAppDataDirFollowsXdgDataHome) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/xdg-test-data");
    EXPECT_EQ(UserAppDataDir(), "/tmp/xdg-test-data");
    qputenv("XDG_DATA_HOME", "relative/ignored");  // not absolute: the default applies
    EXPECT_EQ(UserAppDataDir(), QDir::homePath() + "/.local/share");
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
}  // namespace tolvane::test
