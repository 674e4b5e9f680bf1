#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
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

void installTranslators(QCoreApplication& application, const QLocale& locale)
{
    // The languages for messages in the user's order of preference (LANGUAGE, then LC_ALL,
    // LC_MESSAGES or LANG), not the language of the number formats. The designed texts are
    // English: an English one before any we have a catalogue for leaves them as they are.
    for (const QString& name : locale.uiLanguages()) {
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
