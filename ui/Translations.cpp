#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

void install(QCoreApplication& application, const QLocale& locale, const QString& catalogue,
             const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, catalogue, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void installTranslators(QCoreApplication& application, const QLocale& locale)
{
    // The designed texts are English; an English catalogue would only repeat them.
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return;
    install(application, locale, QStringLiteral("qtbase"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(application, locale, QStringLiteral("quillstead"), QStringLiteral(":/translations"));
}
