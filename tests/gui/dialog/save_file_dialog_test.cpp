// The save dialog shows a folder's type and the dates in Chinese, whatever
// the system locale.
#include "gui/dialog/save_file_dialog.h"
#include "platform/core/qt_chinese.h"
#include "wait.h"

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeView>

namespace tolvane::test {
namespace {

// The row of `name` in the dialog's detail view, or -1.
int RowOf(const QAbstractItemModel& model, const QModelIndex& folder, const QString& name) {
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
    UseChineseForQtTexts(*qApp);

    QFileDialog* dialog = MakeSaveFileDialog(
        nullptr, QStringLiteral("导出今日预警"), home.filePath(QStringLiteral("预警20261216.xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setNameFilter(QStringLiteral("全部 (*)"));
    dialog->show();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& model = *view->model();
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
    EXPECT_NE(model.index(csv, 3, root).data().toString(),
              QLocale(QLocale::English).toString(written, QLocale::ShortFormat));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "名称");
    dialog->close();
}

TEST(SaveFileDialogTest, AFolderThatIsNotThereStartsAtHome) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QStringList cases[] = {
        {home.filePath(QStringLiteral("预警20261216.xlsx")), home.path()},
        {home.filePath(QStringLiteral("Documents/预警20261216.xlsx")), QDir::homePath()},
    };
    for (const QStringList& c : cases) {
        SCOPED_TRACE(c[0].toStdString());
        QFileDialog* dialog = MakeSaveFileDialog(nullptr, QStringLiteral("导出今日预警"), c[0],
                                                 QStringLiteral("Excel 工作簿 (*.xlsx)"));
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(c[1]).canonicalPath());
        const QStringList chosen = dialog->selectedFiles();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_TRUE(chosen[0].endsWith(QStringLiteral("/预警20261216.xlsx")));
        EXPECT_FALSE(chosen[0].contains(QStringLiteral("Documents")));
        delete dialog;
    }
}

}  // namespace
}  // namespace tolvane::test
