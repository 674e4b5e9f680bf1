// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/AboutBox.h"

#include "platform/Application.h"
#include "platform/VersionRecord.h"
#include "ui/style/Contrast.h"
#include "ui/style/DesignFont.h"
#include "ui/style/Pictures.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/HoverLabel.h"

#include <QFrame>
#include <QUrl>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(ApplicationTitle);
    // With CustomizeWindowHint the default title bar parts are dropped, so the title and the close
    // button must be asked for by name.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(designFont());
    setFixedSize(298, 207);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 281, 161);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(tr("Dish antenna"));
    Image1->setGeometry(24, 28, 37, 37);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Asking with the screen's pixel ratio keeps the picture sharp on dense screens while it still
    // takes 32 by 32 in the layout.
    Image1->setPixmap(dishIcon(false).pixmap(QSize(32, 32), devicePixelRatioF()));

    lbProductName = addLabel("lbProductName", {72, 12, 193, 13}, Qt::AlignHCenter);
    lbVersion = addLabel("lbVersion", {72, 36, 197, 13}, Qt::AlignHCenter);
    lbCopyright = addLabel("lbCopyright", {72, 60, 201, 13}, Qt::AlignHCenter);
    RxLabel1 = addLabel("RxLabel1", {72, 84, 77, 13}, Qt::AlignLeft);
    RxLabel1->setText(tr("Homepage:"));
    lbComments = addLabel("lbComments", {12, 112, 257, 41}, Qt::AlignHCenter);
    lbComments->setWordWrap(true);

    // Looks like a link and leads nowhere.
    sbURL = new FlatButton(QUrl(QStringLiteral(QUILLSTEAD_HOMEPAGE)).host(), QPixmap(), 0, Panel1);
    sbURL->setObjectName(QStringLiteral("sbURL"));
    sbURL->setGeometry(136, 76, 137, 25);
    sbURL->setCursor(Qt::PointingHandCursor);
    QFont linkFont = sbURL->font();
    linkFont.setUnderline(true);
    sbURL->setFont(linkFont);
    setDesignedColour(sbURL, QPalette::ButtonText, Qt::blue);

    // The button takes no focus, so the mnemonic is its way in from the keyboard; FlatButton also
    // puts it in the tooltip.
    sbOK = new FlatButton(tr("&OK"), QPixmap(), 0, this);
    sbOK->setObjectName(QStringLiteral("sbOK"));
    sbOK->setGeometry(122, 176, 71, 25);
    connect(sbOK, &QAbstractButton::clicked, this, &QDialog::accept);
}

// Panel1 must exist before the first call, as it becomes the label's parent and `place` counts
// from its corner: lbVersion at 72, 36 stands at 80, 44 in the window.
HoverLabel* TAboutBox::addLabel(const char* name, const QRect& place, Qt::Alignment alignment)
{
    auto* label = new HoverLabel(QString(), Panel1);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(alignment | Qt::AlignTop);
    // Text from the version record is shown letter for letter, even where it looks like markup.
    label->setTextFormat(Qt::PlainText);
    connect(label, &HoverLabel::mouseEnter, this,
            [this, label] { lbProductNameMouseEnter(label); });
    connect(label, &HoverLabel::mouseLeave, this,
            [this, label] { lbProductNameMouseLeave(label); });
    // Gives the label its resting colour from the start, not only after the mouse has first left
    // it.
    lbProductNameMouseLeave(label);
    return label;
}

void TAboutBox::showVersion(const VersionRecord& record)
{
    lbProductName->setText(record.value(QStringLiteral("ProductName")));
    QString version = record.value(QStringLiteral("FileVersion"));
    // The version text wins when there is one; the fixed number stands in only if the record
    // exists. Without a record the label stays empty.
    if (version.isEmpty() && record.exists())
        version = record.fixedFileVersion();
    lbVersion->setText(version);
    lbCopyright->setText(record.value(QStringLiteral("LegalCopyright")));
    lbComments->setText(record.value(QStringLiteral("Comments")));
}

void TAboutBox::lbProductNameMouseEnter(QLabel* label)
{
    setDesignedColour(label, QPalette::WindowText, Qt::blue);
}

void TAboutBox::lbProductNameMouseLeave(QLabel* label)
{
    setDesignedColour(label, QPalette::WindowText, Qt::black);
}
