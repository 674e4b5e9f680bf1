// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/style/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Finds the first wanted language that has a catalogue among the program's resources. That
// catalogue either goes to the application, followed by Qt's own for the same language, or serves
// to translate a single text without being installed. Where the search ends at English or finds
// nothing, no translator is installed.
const QString CatalogueFolder = QStringLiteral(":/translations");

bool install(QCoreApplication& application, const QLocale& locale, const QString& catalogue,
             const QString& folder)
{
    // The application owns it from the start, as installing a translator does not take ownership.
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, catalogue, QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

// The tool's catalogue of the first of the languages that has one, and that language. The
// designed texts are English: an English one before any we have a catalogue for leaves them as
// they are.
std::unique_ptr<QTranslator> toolCatalogue(const QStringList& languages, QLocale& chosen)
{
    for (const QString& name : languages) {
        const QLocale language(name);
        // QLocale turns a name it does not know into C, which ends the search too. With fr, en, de
        // and only a German catalogue, the result is null: en is met first.
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return nullptr;
        auto catalogue = std::make_unique<QTranslator>();
        if (catalogue->load(language, QStringLiteral("quillstead"), QStringLiteral("_"),
                            CatalogueFolder)) {
            // Set only on success, so the caller may use it only with a catalogue returned.
            chosen = language;
            return catalogue;
        }
    }
    return nullptr;
}

} // namespace

void installTranslators(QCoreApplication& application, const QStringList& languages)
{
    QLocale language;
    std::unique_ptr<QTranslator> catalogue = toolCatalogue(languages, language);
    if (!catalogue)
        return;
    // The parent is set before release, so the application deletes the translator when it goes.
    catalogue->setParent(&application);
    QCoreApplication::installTranslator(catalogue.release());
    // A failure here is ignored: the tool's texts stay translated, and only Qt's own keep their
    // language.
    install(application, language, QStringLiteral("qtbase"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// The catalogue lives for this call only, so the installed translators do not change. The result
// is a null string where no catalogue is chosen.
QString translation(const QStringList& languages, const char* context, const char* text)
{
    QLocale language;
    const std::unique_ptr<QTranslator> catalogue = toolCatalogue(languages, language);
    return catalogue ? catalogue->translate(context, text) : QString();
}

QStringList catalogueLanguages()
{
    QStringList languages;
    const QStringList files =
        QDir(CatalogueFolder).entryList({QStringLiteral("quillstead_*.qm")}, QDir::Files);
    // From "quillstead_pt_BR.qm" the first cut leaves "pt_BR.qm" and the second "pt_BR", so a
    // country part is kept.
    for (const QString& file : files)
        languages.append(file.section(u'_', 1).section(u'.', 0, 0));
    return languages;
}
