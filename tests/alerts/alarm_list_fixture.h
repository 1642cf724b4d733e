/*
 * Gives each test its own shown list of a known painted size, so that pixel positions can be
 * written as plain numbers.
 */
#pragma once
// A shown alert list with a 500 x 200 painted area, for the widget tests.
#include "alerts/alarm_list.h"
#include "alerts/list_scroll.h"

#include <gtest/gtest.h>
#include <QImage>

#include <string>

namespace tolvane::test {

inline constexpr int kClientWidth = 500;
inline constexpr int kClientHeight = 200;

class AlarmListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The scroll bar takes its width from the widget, so that width is added to leave exactly
        // kClientWidth for painting.
        list.resize(kClientWidth + list.scrollBar()->width(), kClientHeight);
        list.show();
        ASSERT_EQ(list.clientRect().width(), kClientWidth);
        ASSERT_EQ(list.clientRect().height(), kClientHeight);
    }

    void AddRows(int n, const std::string& text = "{}") {
        for (int i = 0; i < n; ++i) list.AddAlarm(text);
    }

    void ScrollTo(int pos) {
        // Starting from the top makes pos a count of line steps; a pos beyond the scroll range
        // fails the check below.
        list.ApplyScrollCode(kScrollTop);
        for (int i = 0; i < pos; ++i) list.ApplyScrollCode(kScrollLineDown);
        ASSERT_EQ(list.scrollPos(), pos);
    }

    QImage Grab() {
        return list.grab(list.clientRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    CAlarmList list;
};

}  // namespace tolvane::test
