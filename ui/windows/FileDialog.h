// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFileDialog>

// A file dialog kept between uses, with the initial file name set anew for each use, that can
// refuse a name whose folder does not exist.
class FileDialog : public QFileDialog
{
    Q_OBJECT

public:
    using QFileDialog::QFileDialog;

    // The name offered when the dialog opens; an empty name offers none.
    void setFileName(const QString& name);
    void setPathMustExist(bool on) { m_pathMustExist = on; }

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitDetails();

    bool m_pathMustExist = false;
    bool m_fitsDetails = false;
};
