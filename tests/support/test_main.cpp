// Test main: widget tests need a QApplication; tests run on the offscreen
// platform unless the environment chose another (end-to-end tests use Xvfb).
#include <gtest/gtest.h>
#include <QApplication>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
