// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/FileDialog.h"

#include "ui/windows/MessageBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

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
            showMessage({.icon = QMessageBox::Warning,
                         .text = tr("The folder %1 does not exist.")
                                     .arg(QDir::toNativeSeparators(chosen.absolutePath())),
                         .owner = this,
                         .title = windowTitle()});
            return;
        }
    }
    QFileDialog::accept();
}

void FileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // Only Qt's own dialog has the widgets; a native one sizes itself.
    auto* model = findChild<QFileSystemModel*>();
    if (m_fitsDetails || !model || !findChild<QTreeView*>(QStringLiteral("treeView")))
        return;
    m_fitsDetails = true;
    connect(model, &QFileSystemModel::directoryLoaded, this, &FileDialog::fitDetails);
    fitDetails();
}

// Qt sizes the detail columns for sample texts that a size in bytes or a date with its time can
// outgrow: each grows to what the folder shows, and the dialog by what they then lack.
void FileDialog::fitDetails()
{
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemView* contents = view;
    QHeaderView* header = view->header();
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column > 0 && contents->sizeHintForColumn(column) > header->sectionSize(column))
            view->resizeColumnToContents(column);
        total += header->sectionSize(column);
    }
    const int lacking = total - view->viewport()->width();
    if (lacking <= 0)
        return;
    // Grown about its centre, and kept on its screen.
    QRect frame = frameGeometry().adjusted(-lacking / 2, 0, lacking - lacking / 2, 0);
    if (const QScreen* shown = screen()) {
        const QRect available = shown->availableGeometry();
        frame.setWidth(std::min(frame.width(), available.width()));
        frame.moveLeft(
            std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    }
    resize(width() + frame.width() - frameGeometry().width(), height());
    move(frame.topLeft());
}
