// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the menu entry and the AppStream metadata from their templates, with their texts in
// English and in every language of the tool's catalogues, each text written once, here. A
// template line that holds @Key@ is written with the English text of Key, then once more for
// each language that translates it: a desktop entry's key as Key[de]=, an element with
// xml:lang="de".
// Usage: make_desktop_files TEMPLATE OUTPUT [TEMPLATE OUTPUT]...

#include "ui/style/Translations.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

struct Text
{
    const char* key;
    const char* english;
};

const Text Texts[] = {
    //: The tool's name in the menu and in software centres.
    {"Name", QT_TRANSLATE_NOOP("Desktop", "Quillstead")},
    //: What kind of program it is, under its name in the menu.
    {"GenericName", QT_TRANSLATE_NOOP("Desktop", "File Watcher")},
    //: The menu entry's tooltip and the software centre's one line.
    {"Summary", QT_TRANSLATE_NOOP("Desktop", "Watch files and folders and react when a file "
                                             "appears or goes missing")},
    //: Words a menu search finds the tool by, each ended by a semicolon.
    {"Keywords", QT_TRANSLATE_NOOP("Desktop", "watch;monitor;file;folder;share;")},
    {"Description1",
     QT_TRANSLATE_NOOP("Desktop", "Quillstead watches files on local disks and network shares. "
                                  "Up to ten events each name a file or a wildcard mask, a check "
                                  "period in minutes and a condition: the file exists, or it is "
                                  "absent.")},
    {"Description2",
     QT_TRANSLATE_NOOP("Desktop", "When the condition holds at a check, the event writes lines "
                                  "to a plain-text event log and can play a sound, start a "
                                  "command, beep and list itself in a notification window. The "
                                  "tool sits in the notification area and can start hidden.")},
    {"ScreenshotCaption",
     QT_TRANSLATE_NOOP("Desktop", "The main window with three events, two of them armed")},
};

const Text* textOf(QStringView key)
{
    for (const Text& text : Texts) {
        if (key == QLatin1String(text.key))
            return &text;
    }
    return nullptr;
}

bool isElement(const QString& line)
{
    return line.trimmed().startsWith(u'<');
}

// The line marked as the language's: its key or its element.
QString inLanguage(QString line, const QString& language)
{
    if (isElement(line))
        return line.insert(line.indexOf(u'>'), QStringLiteral(" xml:lang=\"%1\"").arg(language));
    return line.insert(line.indexOf(u'='), u'[' + language + u']');
}

QString filled(QString line, const QString& placeholder, const QString& text)
{
    return line.replace(placeholder, isElement(line) ? text.toHtmlEscaped() : text);
}

void write(const char* templatePath, const char* outputPath)
{
    QFile in(QString::fromLocal8Bit(templatePath));
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(std::string("cannot read ") + templatePath);
    const QStringList languages = catalogueLanguages();
    const QRegularExpression placeholder(QStringLiteral("@([A-Z][A-Za-z0-9]*)@"));
    QString out;
    for (const QString& line : QString::fromUtf8(in.readAll()).split(u'\n')) {
        const QRegularExpressionMatch found = placeholder.match(line);
        if (!found.hasMatch()) {
            out += line + u'\n';
            continue;
        }
        const Text* text = textOf(found.capturedView(1));
        if (!text)
            throw std::runtime_error(templatePath +
                                     (": no text " + found.captured().toStdString()));
        out += filled(line, found.captured(), QString::fromUtf8(text->english)) + u'\n';
        for (const QString& language : languages) {
            const QString translated = translation({language}, "Desktop", text->english);
            if (!translated.isEmpty())
                out += filled(inLanguage(line, language), found.captured(), translated) + u'\n';
        }
    }
    out.chop(1); // the template's own last line break
    QFile file(QString::fromLocal8Bit(outputPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) < 0 ||
        !file.flush())
        throw std::runtime_error(std::string("cannot write ") + outputPath);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3 || argc % 2 == 0) {
        std::fputs("usage: make_desktop_files TEMPLATE OUTPUT [TEMPLATE OUTPUT]...\n", stderr);
        return 2;
    }
    try {
        for (int i = 1; i < argc; i += 2)
            write(argv[i], argv[i + 1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_desktop_files: %s\n", error.what());
        return 1;
    }
    return 0;
}
