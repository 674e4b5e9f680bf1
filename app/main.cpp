// SPDX-License-Identifier: GPL-3.0-or-later

#include "config/Settings.h"
#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorReport.h"
#include "platform/GraphicalSession.h"
#include "platform/LocaleTexts.h"
#include "platform/SingleInstance.h"
#include "ui/style/DesignFont.h"
#include "ui/style/MnemonicStyle.h"
#include "ui/style/Pictures.h"
#include "ui/style/Translations.h"
#include "ui/windows/ErrorBox.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/NotificationWindow.h"
#include "ui/windows/WindowActivation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcessEnvironment>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

const char* const HelpText = QT_TRANSLATE_NOOP(
    "CommandLine",
    "Usage: quillstead [options]\n"
    "Watches files and folders and reacts when a file appears or goes missing.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Show this help and exit.\n"
    "  -v, --version  Show the version and exit.\n"
    "\n"
    "Qt's own options, such as -platform NAME, are accepted; other arguments are ignored.\n"
    "Settings: $XDG_CONFIG_HOME/Quillstead.ini, by default ~/.config/Quillstead.ini.\n"
    "A second start for the same settings file brings the running tool's window forward.\n"
    "See quillstead(1).\n");

// A designed text in the user's language where the tool has a catalogue of it; Qt has not started
// yet, or shows no window to say it in.
QByteArray inUserLanguage(const char* text)
{
    static const QStringList languages = messageLanguages(QProcessEnvironment::systemEnvironment());
    const QString translated = translation(languages, "CommandLine", text);
    return translated.isEmpty() ? QByteArray(text) : translated.toLocal8Bit();
}

void complain(const char* text)
{
    std::fprintf(stderr, "quillstead: %s\n", inUserLanguage(text).constData());
}

// --help and --version, answered before anything needs a display; nullopt to go on.
std::optional<int> answerCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are words after one dash ("-platform"), not bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    parser.addOptions({help, version});
    parser.parse(arguments); // unknown arguments are ignored
    if (parser.isSet(help)) {
        std::fputs(inUserLanguage(HelpText).constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Quillstead %s\n", QUILLSTEAD_VERSION);
        return 0;
    }
    return std::nullopt;
}

// Qt started with those arguments, in the tool's style and language, named as the desktop knows
// it.
std::unique_ptr<QApplication> startQt(int& count, char** args)
{
    // Each step of the blinking tray icon (every 150 ms) would come back from the X server as a
    // shared-memory completion that wakes two threads; the tool's windows are small enough to go
    // over the socket. Only for Qt's own start: the commands the tool starts do not inherit it.
    const bool noSharedImages = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (noSharedImages)
        qputenv("QT_XCB_NO_MITSHM", "1");
    std::unique_ptr<QApplication> application = startApplication(count, args);
    if (noSharedImages)
        qunsetenv("QT_XCB_NO_MITSHM");
    QApplication::setStyle(new MnemonicStyle);
    installTranslators(*application, messageLanguages(QProcessEnvironment::systemEnvironment()));
    // A launcher's Wayland token is for this start's window; on X11 nothing takes it, and the
    // commands the tool starts must not inherit it. (Qt's X11 platform removes the startup id.)
    if (!QGuiApplication::platformName().startsWith(u"wayland"))
        qunsetenv("XDG_ACTIVATION_TOKEN");
    // No display name: the platform would append it to every window's caption.
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setDesktopFileName(QStringLiteral("quillstead"));
    return application;
}

// One tool per settings file: a second start hands its window request to the first one. The exit
// status where this start ends here; nullopt to go on.
std::optional<int> claimSettingsFile(SingleInstance& instance, const SingleInstance::Tokens& tokens)
{
    switch (instance.start(tokens)) {
    case SingleInstance::Outcome::Forwarded:
        return 0;
    case SingleInstance::Outcome::NoAnswer:
        complain(QT_TRANSLATE_NOOP(
            "CommandLine",
            "already running for this settings file, but it did not answer within 5 s"));
        return 1;
    case SingleInstance::Outcome::NoLock:
        complain(QT_TRANSLATE_NOOP("CommandLine",
                                   "cannot make the lock for this settings file; running all the "
                                   "same, but a later start will not find this one"));
        break;
    case SingleInstance::Outcome::First:
        // Holding the lock, no other tool can be in the middle of a Save.
        AtomicFile::removeLeftovers(Settings::fileName());
        break;
    }
    atProgramEnd([&instance] { instance.release(); });
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before Qt starts its threads: each would otherwise take a SIGTERM the default way.
    blockExitSignals();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> status = answerCommandLine(arguments))
        return *status;

    // Read before Qt starts: its X11 platform takes DESKTOP_STARTUP_ID out of the environment.
    const SingleInstance::Tokens tokens{qgetenv("DESKTOP_STARTUP_ID"),
                                        qgetenv("XDG_ACTIVATION_TOKEN")};

    const SessionPlatform platform = answeringPlatform(arguments);
    if (platform == SessionPlatform::None) {
        complain(QT_TRANSLATE_NOOP(
            "CommandLine", "a graphical session is needed (no display to show the window on)"));
        return 1;
    }
    std::vector<char*> args = qtArguments(argc, argv, platform);
    int count = int(args.size()) - 1;
    const std::unique_ptr<QApplication> application = startQt(count, args.data());

    SingleInstance instance(Settings::fileName());
    if (const std::optional<int> status = claimSettingsFile(instance, tokens))
        return *status;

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
    // A second start restores the window as the tray menu's Restore does, which also ends a wait
    // for the notification area, then lifts it above the others.
    QObject::connect(&instance, &SingleInstance::activationRequested, &Form1,
                     [&Form1](const SingleInstance::Tokens& request) {
                         Form1.pm2RestoreClick();
                         bringForward(&Form1, request);
                     });
    instance.listen();
    // A logout (SIGHUP), kill or Ctrl+C in a terminal ends the tool as Exit does.
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, &Form1, &TForm1::mn1ExitClick);
    return QApplication::exec();
}
