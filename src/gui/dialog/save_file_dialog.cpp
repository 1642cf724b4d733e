#include "gui/dialog/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace tolvane {

namespace {

// QFileSystemModel's columns: name, size, type, date modified.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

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
                return QLocale(QLocale::Chinese, QLocale::China)
                    .toString(info.lastModified(), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QFileDialog* MakeSaveFileDialog(QWidget* owner, const QString& caption, const QString& suggested,
                                const QString& filters) {
    // A suggested folder that does not exist (no "Documents" in a new home)
    // would leave the dialog in the working folder: the home folder instead.
    const QFileInfo where(suggested);
    const QString start = where.absoluteDir().exists() ? where.absoluteFilePath()
                                                       : QDir::home().filePath(where.fileName());
    auto* dialog = new QFileDialog(owner, caption, start, filters);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The columns can only be given through Qt's own dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setProxyModel(new ChineseFileColumns(dialog));
    dialog->selectFile(start);
    return dialog;
}

QString AskSaveFile(QWidget* owner, const QString& caption, const QString& suggested,
                    const QString& filters) {
    QFileDialog* dialog = MakeSaveFileDialog(owner, caption, suggested, filters);
    if (dialog->exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace tolvane
