#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

// The About box: product name, version, copyright and comments from an executable's version
// record.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Fills the four labels from the version record of the executable fileName.
    void showVersion(const QString& fileName);

    void lbProductNameMouseEnter(QLabel* label);
    void lbProductNameMouseLeave(QLabel* label);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lbProductName = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbCopyright = nullptr;
    QLabel* RxLabel1 = nullptr;
    QToolButton* sbURL = nullptr;
    QLabel* lbComments = nullptr;
    QToolButton* sbOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QRect& place, Qt::Alignment alignment);
};
