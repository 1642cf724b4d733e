#include "gui/dialog/save_file_dialog.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace tolvane {

namespace {

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;
// Room for a file's name, in the widest digits of the dialog's font.
constexpr int kNameDigits = 28;
// Height of the file list in lines of text, enough for a folder at a glance.
constexpr int kListLines = 18;

QLocale ChineseLocale() { return QLocale(QLocale::Chinese, QLocale::China); }

// Qt's file model names a folder's type with a text its Chinese catalogue
// lacks, and writes dates in the system locale whatever the program's.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files != nullptr && index.isValid()) {
            const QFileInfo info = files->fileInfo(mapToSource(index));
            if (index.column() == kTypeColumn && info.isDir()) return QStringLiteral("文件夹");
            if (index.column() == kDateColumn)
                return ChineseLocale().toString(info.lastModified(), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt sizes the columns for English texts in a Latin font ("128.88 GB",
// "10/29/81 02:02PM"); the Chinese texts and a CJK font need more, and a cut
// size or date ("10…iB") is useless. The columns, the side bar and the
// dialog get the width of the longest texts they show.
void SizeToShowEverythingWhole(QFileDialog& dialog) {
    const QFontMetrics metrics(dialog.font());
    const int padding = 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) + 16;
    auto widest = [&](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts) w = std::max(w, metrics.horizontalAdvance(t));
        return w + padding;
    };
    const QDateTime longestDate(QDate(2026, 12, 28), QTime(23, 58));
    const int columns[] = {
        metrics.horizontalAdvance(QString(kNameDigits, QLatin1Char('0'))),
        widest({QStringLiteral("1023.99 KiB"), QStringLiteral("1023.99 MiB")}),
        widest({QStringLiteral("文件夹"), QStringLiteral("xlsx 文件"), QStringLiteral("csv File")}),
        widest({ChineseLocale().toString(longestDate, QLocale::ShortFormat)}),
    };
    int listWidth = 0;
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int c = kNameColumn; c <= kDateColumn; ++c) {
            tree->header()->resizeSection(c, columns[c]);
            listWidth += columns[c];
        }
    }
    // The side bar's places get their names later (WidenToContents).
    const int sideWidth = widest({QStringLiteral("计算机"), QDir::home().dirName()}) + 16;
    const int scrollBar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({sideWidth, listWidth + scrollBar});
    // The frame, the margins and the buttons' column take about as much again
    // as the splitter's handle and the scroll bar.
    const int width = sideWidth + listWidth + 3 * scrollBar + 4 * padding;
    dialog.resize(std::max(dialog.width(), width),
                  std::max(dialog.height(), kListLines * metrics.height() + 8 * padding));
}

// Once a folder's files and the side bar's places are known, each column of
// sizes, types and dates and the side bar grow to their longest text (a
// file type's description can be long: "Excel 2007 电子表格"), and the dialog
// with them; the name column keeps the rest.
void WidenToContents(QFileDialog& dialog) {
    int grown = 0;
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int c = kSizeColumn; c <= kDateColumn; ++c) {
            // Public in the base class; the tree measures its own rows.
            const int needed = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c);
            const int now = tree->header()->sectionSize(c);
            if (needed <= now) continue;
            tree->header()->resizeSection(c, needed);
            grown += needed - now;
        }
    }
    if (auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) {
        const int needed = side->sizeHintForColumn(0) + 2 * side->frameWidth() + 4;
        if (needed > side->width()) {
            grown += needed - side->width();
            side->setMinimumWidth(needed);
        }
    }
    if (grown > 0) dialog.resize(dialog.width() + grown, dialog.height());
}

}  // namespace

std::unique_ptr<QFileDialog> MakeSaveFileDialog(QWidget* owner, const QString& caption,
                                                const QString& suggested, const QString& filters) {
    // A suggested folder that does not exist (no "Documents" in a new home)
    // would leave the dialog in the working folder: the home folder instead.
    const QFileInfo where(suggested);
    const QString start = where.absoluteDir().exists() ? where.absoluteFilePath()
                                                       : QDir::home().filePath(where.fileName());
    auto dialog = std::make_unique<QFileDialog>(owner, caption, start, filters);
    // The columns can only be given through Qt's own dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setProxyModel(new ChineseFileColumns(dialog.get()));
    dialog->setViewMode(QFileDialog::Detail);
    dialog->selectFile(start);
    SizeToShowEverythingWhole(*dialog);
    QFileDialog* shown = dialog.get();
    if (auto* files = dialog->findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, shown,
                         [shown] { WidenToContents(*shown); });
    }
    // Right after it shows: the places are named by then.
    QTimer::singleShot(0, shown, [shown] { WidenToContents(*shown); });
    return dialog;
}

QString AskSaveFile(QWidget* owner, const QString& caption, const QString& suggested,
                    const QString& filters) {
    // Not deleted on closing: what was chosen is read after exec() returns.
    const std::unique_ptr<QFileDialog> dialog =
        MakeSaveFileDialog(owner, caption, suggested, filters);
    if (dialog->exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace tolvane
