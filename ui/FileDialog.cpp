#include "ui/FileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (m_pathMustExist && !files.isEmpty()) {
        const QFileInfo chosen(files.first());
        if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("The folder %1 does not exist.")
                                     .arg(QDir::toNativeSeparators(chosen.absolutePath())));
            return;
        }
    }
    QFileDialog::accept();
}
