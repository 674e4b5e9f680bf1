#include "ui/FileDialog.h"

#include "ui/ShowModal.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

void FileDialog::setFileName(const QString& name)
{
    if (!name.isEmpty()) {
        selectFile(name);
        return;
    }
    // selectFile ignores an empty name, which would leave the name and the selection of the
    // last use in Qt's own dialog.
    if (auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameField->clear();
    if (auto* files = findChild<QAbstractItemView*>(QStringLiteral("listView")))
        files->clearSelection();
}

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (m_pathMustExist && !files.isEmpty()) {
        const QFileInfo chosen(files.first());
        if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
            auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                        tr("The folder %1 does not exist.")
                                            .arg(QDir::toNativeSeparators(chosen.absolutePath())),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            showModal(box);
            return;
        }
    }
    QFileDialog::accept();
}
