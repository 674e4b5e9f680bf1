// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool install(QCoreApplication& application, const QLocale& locale, const QString& catalogue,
             const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, catalogue, QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

} // namespace

void installTranslators(QCoreApplication& application, const QStringList& languages)
{
    // The designed texts are English: an English one before any we have a catalogue for leaves
    // them as they are.
    for (const QString& name : languages) {
        const QLocale language(name);
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return;
        if (install(application, language, QStringLiteral("quillstead"),
                    QStringLiteral(":/translations"))) {
            install(application, language, QStringLiteral("qtbase"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}
