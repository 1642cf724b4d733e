// The save dialog shows a folder's type and the dates in Chinese, whatever
// the system locale.
#include "gui/dialog/save_file_dialog.h"
#include "core/platform/qt_chinese.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace tolvane::test {
namespace {

// The row of `name` in the dialog's detail view, or -1.
int RowOf(const QAbstractItemModel& model, const QModelIndex& folder, const QString& name) {
    // Compares the text shown in column 0; the first match wins. A row number holds only until the
    // model changes, so the tests look it up again after waiting.
    for (int row = 0; row < model.rowCount(folder); ++row)
        if (model.index(row, 0, folder).data().toString() == name) return row;
    return -1;
}

TEST(SaveFileDialogTest, AFoldersTypeAndTheDatesAreChinese) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("导出")));
    QFile file(home.filePath(QStringLiteral("预警20261215.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // The system locale says English; the dialog must not.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Called after the English default is set, so that a pass shows it overrides that locale, and
    // before the dialog is built, so that the dialog's texts are made under it.
    UseChineseForQtTexts(*qApp);

    const std::unique_ptr<QFileDialog> dialog = MakeSaveFileDialog(
        nullptr, QStringLiteral("导出今日预警"), home.filePath(QStringLiteral("预警20261216.xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    dialog->setViewMode(QFileDialog::Detail);
    // The dialog is made with *.xlsx as its first filter, which the CSV file does not match; this
    // filter lets it into the view.
    dialog->setNameFilter(QStringLiteral("全部 (*)"));
    dialog->show();
    // treeView is the object name Qt gives the detail view of its own dialog; a native system
    // dialog would have no such child.
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& model = *view->model();
    // Qt's file system model reads the folder in the background, so the rows turn up some time
    // after show().
    ASSERT_TRUE(WaitUntil([&] {
        return RowOf(model, view->rootIndex(), QStringLiteral("导出")) >= 0 &&
               RowOf(model, view->rootIndex(), QStringLiteral("预警20261215.csv")) >= 0;
    }));
    const QModelIndex root = view->rootIndex();
    const int folder = RowOf(model, root, QStringLiteral("导出"));
    const int csv = RowOf(model, root, QStringLiteral("预警20261215.csv"));

    EXPECT_EQ(model.index(folder, 2, root).data().toString(), "文件夹");
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDateTime written = QFileInfo(file).lastModified();
    EXPECT_EQ(model.index(csv, 3, root).data().toString(),
              chinese.toString(written, QLocale::ShortFormat));
    // Equality with the Chinese form alone would prove little if both locales wrote the date
    // alike; this shows that they differ.
    EXPECT_NE(model.index(csv, 3, root).data().toString(),
              QLocale(QLocale::English).toString(written, QLocale::ShortFormat));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "名称");
    dialog->close();
}

TEST(SaveFileDialogTest, AFolderThatIsNotThereStartsAtHome) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Each entry is the suggested path and the folder the dialog must open in. Documents is not
    // created under the temporary folder, so the second one falls back to the home directory, and
    // the file name is kept.
    const QStringList cases[] = {
        {home.filePath(QStringLiteral("预警20261216.xlsx")), home.path()},
        {home.filePath(QStringLiteral("Documents/预警20261216.xlsx")), QDir::homePath()},
    };
    for (const QStringList& c : cases) {
        SCOPED_TRACE(c[0].toStdString());
        const std::unique_ptr<QFileDialog> dialog = MakeSaveFileDialog(
            nullptr, QStringLiteral("导出今日预警"), c[0], QStringLiteral("Excel 工作簿 (*.xlsx)"));
        // Canonical paths, since a temporary or home folder may be reached through a symbolic link
        // and then compare unequal as plain text.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(c[1]).canonicalPath());
        const QStringList chosen = dialog->selectedFiles();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_TRUE(chosen[0].endsWith(QStringLiteral("/预警20261216.xlsx")));
        EXPECT_FALSE(chosen[0].contains(QStringLiteral("Documents")));
    }
}

// Every column of the file list and every place of the side bar shows its
// text whole: a size or a date cut to "10…iB" tells the user nothing.
TEST(SaveFileDialogTest, ColumnsAndPlacesAreWideEnoughForTheirTexts) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile file(home.filePath(QStringLiteral("预警20261215.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(10400, 'x'));  // "10.2 KiB"
    file.close();
    UseChineseForQtTexts(*qApp);
    const std::unique_ptr<QFileDialog> dialog = MakeSaveFileDialog(
        nullptr, QStringLiteral("导出今日预警"), home.filePath(QStringLiteral("预警20261216.csv")),
        QStringLiteral("CSV 文件 (*.csv)"));
    dialog->show();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& model = *view->model();
    ASSERT_TRUE(WaitUntil(
        [&] { return RowOf(model, view->rootIndex(), QStringLiteral("预警20261215.csv")) >= 0; }));
    const int row = RowOf(model, view->rootIndex(), QStringLiteral("预警20261215.csv"));
    // Columns 1 to 3 are size, type and date. The cell must be at least as wide as its text asks
    // for, or the view cuts it, and must end inside the viewport, or the user has to scroll
    // sideways.
    for (int column = 1; column <= 3; ++column) {
        const QModelIndex cell = model.index(row, column, view->rootIndex());
        SCOPED_TRACE(cell.data().toString().toStdString());
        EXPECT_GE(view->visualRect(cell).width(), view->sizeHintForIndex(cell).width());
        EXPECT_LE(view->visualRect(cell).right(), view->viewport()->width());
    }
    auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(side, nullptr);
    for (int place = 0; place < side->model()->rowCount(); ++place) {
        const QModelIndex entry = side->model()->index(place, 0);
        SCOPED_TRACE(entry.data().toString().toStdString());
        // The left edge plus the wanted width, not the width of the item's own rectangle: this is
        // where the whole text would end.
        EXPECT_LE(side->visualRect(entry).left() + side->sizeHintForIndex(entry).width(),
                  side->viewport()->width());
    }
    dialog->close();
}

// What the user chose is still there after the dialog has closed: typed and
// confirmed with Return, or cancelled.
TEST(SaveFileDialogTest, AskSaveFileReturnsTheChosenFileOrNothing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString suggested = home.filePath(QStringLiteral("预警20261216.xlsx"));
    struct Case {
        const char* name;
        QString typed;  // "" cancels
        QString expected;
    };
    const Case cases[] = {
        {"typed and confirmed", QStringLiteral("今天.csv"),
         home.filePath(QStringLiteral("今天.csv"))},
        {"suggested name kept", QStringLiteral("预警20261216.xlsx"), suggested},
        {"cancelled", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tells a cancelled dialog from one that was not shown: both could leave an empty result.
        bool answered = false;
        // AskSaveFile does not return until the dialog is closed, so the answer is queued first
        // and runs inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            // The timer may fire before the dialog is the active modal widget.
            WaitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); });
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            answered = true;
            if (c.typed.isEmpty()) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(c.typed);
            // Return in the name field accepts the dialog. The typed name has no folder, and the
            // result is the full path in the folder shown; 今天.csv keeps its ending though the
            // first filter is *.xlsx.
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString chosen =
            AskSaveFile(nullptr, QStringLiteral("导出今日预警"), suggested,
                        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
        EXPECT_TRUE(answered);
        EXPECT_EQ(chosen, c.expected);
    }
}

}  // namespace
}  // namespace tolvane::test
