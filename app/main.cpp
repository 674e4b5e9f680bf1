#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "ui/ErrorBox.h"
#include "ui/Translations.h"
#include "ui/TrayIcon.h"
#include "ui/uSettings.h"
#include "ui/ufrmMsg.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    installTranslators(application);
    // No display name: the platform would append it to every window's caption.
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setDesktopFileName(QStringLiteral("quillstead"));
    // Every window shows the tray's picture, as the menu entry's icon does.
    QApplication::setWindowIcon(dishIcon(false));
    // Hiding every window must not end the tool; only Exit and the main window's close do.
    QApplication::setQuitOnLastWindowClosed(false);
    setErrorPresenter(showErrorBox);

    // Building the main window runs its creation sequence, which reads the settings.
    TForm1 Form1;
    Form1.show();
    TfrmMsg frmMsg;
    Form1.setNotificationWindow(&frmMsg);
    return QApplication::exec();
}
