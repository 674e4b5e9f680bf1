// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class FlatButton;
class HoverLabel;
class QFrame;
class QLabel;
class VersionRecord;

// The About box: product name, version, copyright and comments from an executable's version
// record.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Fills the four labels from an executable's version record.
    void showVersion(const VersionRecord& record);

    void lbProductNameMouseEnter(QLabel* label);
    void lbProductNameMouseLeave(QLabel* label);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    HoverLabel* lbProductName = nullptr;
    HoverLabel* lbVersion = nullptr;
    HoverLabel* lbCopyright = nullptr;
    HoverLabel* RxLabel1 = nullptr;
    FlatButton* sbURL = nullptr;
    HoverLabel* lbComments = nullptr;
    FlatButton* sbOK = nullptr;

private:
    HoverLabel* addLabel(const char* name, const QRect& place, Qt::Alignment alignment);
};
