#pragma once

#include <QFileDialog>

// A file dialog that can refuse a name whose folder does not exist.
class FileDialog : public QFileDialog
{
    Q_OBJECT

public:
    using QFileDialog::QFileDialog;

    void setPathMustExist(bool on) { m_pathMustExist = on; }

public Q_SLOTS:
    void accept() override;

private:
    bool m_pathMustExist = false;
};
