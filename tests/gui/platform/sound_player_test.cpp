#include "gui/platform/sound_player.h"
#include "sound/qt_sound_player.h"

#include "recording_services.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tolvane::test {
namespace {

QString SoundFile(const char* name) {
    return QDir(QStringLiteral(TOLVANE_SOUNDS_DIR)).filePath(QString::fromLatin1(name));
}

// No assertion here depends on a sound device: a machine without one loads
// and "plays" the files all the same.

TEST(QtSoundPlayerTest, MissingFileOrFolderBeepsInstead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtSoundPlayer player;
    player.Play(QDir(dir.path()).filePath(QStringLiteral("dat/1.wav")));
    EXPECT_EQ(player.beepCount(), 1);
    player.Play(dir.path());
    EXPECT_EQ(player.beepCount(), 2);
    player.Play(QString());
    EXPECT_EQ(player.beepCount(), 3);
}

TEST(QtSoundPlayerTest, UnreadableWaveFileBeepsOnceLoadingFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("broken.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF but not really a wave file");
    file.close();

    QtSoundPlayer player;
    player.Play(path);
    EXPECT_TRUE(WaitUntil([&] { return player.beepCount() == 1; }, kHangGuardMs));
    EXPECT_FALSE(player.IsReady(path));

    // Known to be broken now: the next alert beeps at once.
    player.Play(path);
    EXPECT_EQ(player.beepCount(), 2);
}

TEST(QtSoundPlayerTest, AlertSoundsLoadAndNewSoundsReplaceOldOnes) {
    QtSoundPlayer player;
    // Quick succession, relative and absolute paths: nothing blocks or beeps.
    const QString chime = SoundFile("1.wav");
    const QString beeps = SoundFile("2.wav");
    for (int i = 0; i < 3; ++i) {
        player.Play(chime);
        player.Play(beeps);
    }
    EXPECT_TRUE(
        WaitUntil([&] { return player.IsReady(chime) && player.IsReady(beeps); }, kHangGuardMs));
    player.Play(chime);
    EXPECT_EQ(player.beepCount(), 0);
}

// The plugin folders start with $TOLVANE_PLUGIN_DIR; set for one test.
class PluginFolderTest : public ::testing::Test {
protected:
    void UsePluginFolder(const QString& folder) {
        m_had = qEnvironmentVariableIsSet("TOLVANE_PLUGIN_DIR");
        m_before = qgetenv("TOLVANE_PLUGIN_DIR");
        qputenv("TOLVANE_PLUGIN_DIR", folder.toLocal8Bit());
    }
    void TearDown() override {
        if (m_had) {
            qputenv("TOLVANE_PLUGIN_DIR", m_before);
        } else {
            qunsetenv("TOLVANE_PLUGIN_DIR");
        }
    }

private:
    bool m_had = false;
    QByteArray m_before;
};

TEST_F(PluginFolderTest, TheFirstSoundLoadsThePluginWhosePlayerPlaysEveryAlert) {
    UsePluginFolder(QStringLiteral(TOLVANE_PLUGINS_DIR));
    PluginSoundPlayer player;
    EXPECT_EQ(player.loaded(), nullptr);  // nothing loaded before a sound
    player.Play(SoundFile("1.wav"));
    ASSERT_NE(player.loaded(), nullptr);
    SoundPlayer* const first = player.loaded();
    player.Play(SoundFile("2.wav"));
    EXPECT_EQ(player.loaded(), first);
    EXPECT_EQ(player.beepCount(), 0);
    // Both load in the background, and play through the plugin's player.
    EXPECT_TRUE(WaitUntil(
        [&] { return player.IsReady(SoundFile("1.wav")) && player.IsReady(SoundFile("2.wav")); },
        kHangGuardMs));
}

TEST_F(PluginFolderTest, WithoutThePluginEverySoundIsTheBeepAndItIsLookedForOnce) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    UsePluginFolder(empty.path());
    // The test executable has no plugins folder beside it, nor ../lib/tolvane.
    PluginSoundPlayer player;
    player.Play(SoundFile("1.wav"));
    EXPECT_EQ(player.loaded(), nullptr);
    EXPECT_EQ(player.beepCount(), 1);
    // Put there now, it is not looked for again at each alert.
    const QString name = SoundPluginFileNames().value(0);
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(TOLVANE_PLUGINS_DIR)).filePath(name),
                            QDir(empty.path()).filePath(name)));
    player.Play(SoundFile("2.wav"));
    EXPECT_EQ(player.loaded(), nullptr);
    EXPECT_EQ(player.beepCount(), 2);
}

TEST(RecordingSoundPlayerTest, RecordsPathsInOrder) {
    RecordingSoundPlayer player;
    SoundPlayer& asInterface = player;
    asInterface.Play(QStringLiteral("dat/1.wav"));
    asInterface.Play(QStringLiteral("dat/2.wav"));
    asInterface.Play(QStringLiteral("dat/2.wav"));
    EXPECT_EQ(player.played(), (QStringList{"dat/1.wav", "dat/2.wav", "dat/2.wav"}));
    player.Clear();
    EXPECT_TRUE(player.played().isEmpty());
}

}  // namespace
}  // namespace tolvane::test
