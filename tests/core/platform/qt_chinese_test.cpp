// Qt's own texts and dates in Chinese, whatever the system locale.
#include "core/platform/qt_chinese.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

namespace tolvane::test {
namespace {

class QtChineseTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The rest of this process keeps Qt's defaults.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(QtChineseTest, MessageBoxButtonsAndTheCalendarSpeakChinese) {
    ASSERT_TRUE(UseChineseForQtTexts(*QCoreApplication::instance()));
    // The texts of the standard buttons, as message boxes take them.
    const std::pair<const char*, const char*> buttons[] = {
        {"&Yes", "是"}, {"&No", "否"}, {"OK", "确定"}, {"Cancel", "取消"}, {"Save", "保存"}};
    for (const auto& [english, chinese] : buttons) {
        SCOPED_TRACE(english);
        EXPECT_TRUE(QCoreApplication::translate("QPlatformTheme", english)
                        .contains(QString::fromUtf8(chinese)));
    }
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("十二月"));
    EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
}

TEST_F(QtChineseTest, WithoutTranslationsTheDatesAreStillChinese) {
    QTemporaryDir empty;
    EXPECT_FALSE(UseChineseForQtTexts(*QCoreApplication::instance(), empty.path()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("十二月"));
}

}  // namespace
}  // namespace tolvane::test
