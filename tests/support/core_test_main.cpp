// Test main of the core's tests: no window, so a QCoreApplication; nothing
// they test may need more.
#include <gtest/gtest.h>
#include <QCoreApplication>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
