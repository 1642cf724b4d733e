#pragma once
// A shown alert list with a 500 x 200 painted area, for the widget tests.
#include "gui/alerts/alarm_list.h"
#include "gui/alerts/alarm_list_painter.h"
#include "gui/list/list_scroll.h"

#include <gtest/gtest.h>
#include <QImage>

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::test {

inline constexpr int kClientWidth = 500;
inline constexpr int kClientHeight = 200;

class AlarmListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(kClientWidth + list.scrollBar()->width(), kClientHeight);
        list.show();
        ASSERT_EQ(list.clientRect().width(), kClientWidth);
        ASSERT_EQ(list.clientRect().height(), kClientHeight);
    }

    void AddRows(int n, const std::string& text = "{}") {
        for (int i = 0; i < n; ++i) AddAlarm(text);
    }

    // What the main window does when an alert comes in or the list is
    // cleared: the store changes, then the list is told.
    void AddAlarm(std::string_view text) {
        store.Append(text);
        list.RowsAppended();
    }
    void AddAlarms(const std::vector<std::string_view>& texts) {
        for (std::string_view text : texts) store.Append(text);
        list.RowsAppended();
    }
    void ClearAll() {
        store.Clear();
        list.RowsReset();
    }

    void ScrollTo(int pos) {
        list.ApplyScrollCode(kScrollTop);
        for (int i = 0; i < pos; ++i) list.ApplyScrollCode(kScrollLineDown);
        ASSERT_EQ(list.scrollPos(), pos);
    }

    QImage Grab() {
        return list.grab(list.clientRect()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    AlertStore store;
    CAlarmList list{store};
};

}  // namespace tolvane::test
