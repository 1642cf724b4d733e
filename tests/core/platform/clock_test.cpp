/*
 * Checks that TodayText() takes the date from three sources in turn: an override set in the
 * program, then an environment variable, then the local calendar. The fixture clears the first two
 * before each test and puts the variable back afterwards, so a test depends neither on its
 * neighbours nor on the environment the run was started from.
 */
#include "core/platform/clock.h"

#include "core_state.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QtGlobal>

#include <string>

namespace tolvane::test {
namespace {

std::string Format(const QDate& date) {
    return date.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

// Starts each test without a date override and restores the override and the
// environment variable after it.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // qgetenv() gives empty bytes both for an unset variable and for an empty one, so
        // TearDown() needs this flag to know whether to set or unset it.
        m_hadVariable = qEnvironmentVariableIsSet(kTodayVariable);
        m_savedVariable = qgetenv(kTodayVariable);
        qunsetenv(kTodayVariable);
        ResetCoreState();
    }
    void TearDown() override {
        ResetCoreState();
        if (m_hadVariable)
            qputenv(kTodayVariable, m_savedVariable);
        else
            qunsetenv(kTodayVariable);
    }

    // TodayText() gives the real local date (either side of a midnight that
    // passes during the call).
    static void ExpectRealDate() {
        const std::string before = Format(QDate::currentDate());
        const std::string got = TodayText();
        const std::string after = Format(QDate::currentDate());
        ASSERT_EQ(got.size(), 8u) << got;
        EXPECT_TRUE(got == before || got == after) << got;
    }

private:
    bool m_hadVariable = false;
    QByteArray m_savedVariable;
};

TEST_F(ClockTest, WithoutOverrideItIsTheLocalDate) { ExpectRealDate(); }

TEST_F(ClockTest, OverrideWinsAndCanCrossMidnight) {
    SetTodayOverride(std::string("20240131"));
    EXPECT_EQ(TodayText(), "20240131");
    SetTodayOverride(std::string("20240201"));
    EXPECT_EQ(TodayText(), "20240201");

    qputenv(kTodayVariable, "20200101");
    EXPECT_EQ(TodayText(), "20240201") << "the override comes before the environment";

    // The variable has held 20200101 since before this call; clearing the override is enough to
    // uncover it.
    SetTodayOverride(std::nullopt);
    EXPECT_EQ(TodayText(), "20200101");
}

TEST_F(ClockTest, EnvironmentDateCountsOnlyWhenEightDigits) {
    qputenv(kTodayVariable, "19991231");
    EXPECT_EQ(TodayText(), "19991231");

    // "2024-1-1" and "abcdefgh" have the right length, so counting characters alone would let them
    // through.
    for (const char* bad : {"", "2024013", "202401311", "2024-1-1", "abcdefgh", " 20240131"}) {
        SCOPED_TRACE(bad);
        qputenv(kTodayVariable, bad);
        ExpectRealDate();
    }
}

}  // namespace
}  // namespace tolvane::test
