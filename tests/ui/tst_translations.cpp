// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowFixture.h"
#include "ui/style/DesignFont.h"
#include "ui/style/Translations.h"
#include "ui/windows/AboutBox.h"
#include "ui/windows/LogViewer.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/NotificationWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Every text a window shows or a screen reader reads, by the object that shows it (its parent's
// name, its own name and its class, so that unnamed objects differ too) and the order of its
// kind among its siblings, so the same text can be found again in another language.
QMap<QString, QString> textsOf(QWidget* window)
{
    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("title"), window->windowTitle());
    const auto add = [&texts](const QObject* object, const QString& kind, const QString& text) {
        if (text.isEmpty())
            return;
        const QObject* parent = object->parent();
        QString key = (parent ? parent->objectName() : QString()) + QLatin1Char('/') +
                      object->objectName() + QLatin1Char(':') +
                      QLatin1String(object->metaObject()->className()) + QLatin1Char('.') + kind;
        if (parent && object->objectName().isEmpty())
            key += QString::number(parent->children().indexOf(object));
        texts.insert(key, text);
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        add(widget, QStringLiteral("accessibleName"), widget->accessibleName());
        add(widget, QStringLiteral("toolTip"), widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(widget, QStringLiteral("text"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(widget, QStringLiteral("text"), button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(widget, QStringLiteral("title"), group->title());
        if (auto* menu = qobject_cast<QMenu*>(widget))
            add(widget, QStringLiteral("title"), menu->title());
    }
    for (QAction* action : window->findChildren<QAction*>())
        add(action, QStringLiteral("text"), action->text());
    return texts;
}

int captionWidth(const QWidget* widget, const QString& text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// The captions that need more room than their control has, each with both widths.
QStringList overflowsOf(QWidget* window)
{
    QStringList overflows;
    const auto check = [&overflows](const QWidget* widget, const QString& text, int available) {
        const int needed = captionWidth(widget, text);
        if (needed > available)
            overflows.append(QStringLiteral("%1 \"%2\": %3 px for %4")
                                 .arg(widget->objectName(), text)
                                 .arg(needed)
                                 .arg(available));
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->inherits("QMenu"))
            continue;
        const QStyle* style = widget->style();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->wordWrap() && !label->text().isEmpty())
                check(label, label->text(), label->contentsRect().width());
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            check(box, box->text(),
                  box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
                      style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box));
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            check(radio, radio->text(),
                  radio->width() -
                      style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) -
                      style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                overflows.append(QStringLiteral("%1 \"%2\": %3 px for %4")
                                     .arg(button->objectName(), button->text())
                                     .arg(button->sizeHint().width())
                                     .arg(button->width()));
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            check(group, group->title(), group->width() - 16);
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            if (bar->sizeHint().width() > window->width())
                overflows.append(QStringLiteral("menu bar: %1 px for %2")
                                     .arg(bar->sizeHint().width())
                                     .arg(window->width()));
        }
    }
    return overflows;
}

// The Alt keys of the window's own controls that clash, and the captions that should have one and
// have none: menu bar titles, buttons, check boxes, radio buttons and labels with a buddy share
// the window; each menu's items share the menu.
QStringList mnemonicFaultsOf(QWidget* window)
{
    QStringList faults;
    const auto collect = [&faults](const QString& scope,
                                   const QList<QPair<QString, bool>>& captions) {
        QMap<QKeySequence, QString> owners;
        for (const auto& [caption, needsOne] : captions) {
            const QKeySequence key = QKeySequence::mnemonic(caption);
            if (key.isEmpty()) {
                if (needsOne)
                    faults.append(QStringLiteral("%1: no mnemonic in \"%2\"").arg(scope, caption));
                continue;
            }
            if (owners.contains(key))
                faults.append(QStringLiteral("%1: %2 both for \"%3\" and \"%4\"")
                                  .arg(scope, key.toString(), owners.value(key), caption));
            owners.insert(key, caption);
        }
    };
    QList<QPair<QString, bool>> windowCaptions;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->inherits("QMenu")) {
            QList<QPair<QString, bool>> items;
            for (const QAction* action : widget->actions()) {
                if (!action->isSeparator())
                    items.append({action->text(), true});
            }
            collect(widget->objectName(), items);
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            for (const QAction* action : bar->actions())
                windowCaptions.append({action->text(), true});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Check boxes and radio buttons take the focus and need a key; a flat button may
            // have its way in elsewhere.
            const bool focusable =
                qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
            if (!button->text().isEmpty())
                windowCaptions.append({button->text(), focusable});
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->buddy())
                windowCaptions.append({label->text(), true});
            else if (label->text().contains(QLatin1Char('&')) &&
                     label->textFormat() != Qt::PlainText)
                faults.append(QStringLiteral("label %1 shows a mark but has no buddy")
                                  .arg(label->objectName()));
        }
    }
    collect(window->objectName(), windowCaptions);
    return faults;
}

} // namespace

class TranslationsTest : public MainWindowFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void mnemonicsAreUnique_data();
    void mnemonicsAreUnique();
    void installsTheLanguagesCatalogues_data();
    void installsTheLanguagesCatalogues();

private:
    // Builds the window named by kind, with the language's catalogue installed while it is built.
    std::unique_ptr<QWidget> build(const QString& kind, const QString& language);
    // Builds the row's window and fails with every fault the check finds in it.
    void checkWindow(QStringList (*faultsOf)(QWidget*));

    std::unique_ptr<QTranslator> m_translator;
};

// A run at a larger desktop font says how much larger it expects the windows. Qt's own windows
// show the desktop's font at the size it asks for.
void TranslationsTest::initTestCase()
{
    MainWindowFixture::initTestCase();
    const QString scale = qEnvironmentVariable("EXPECTED_DESIGN_SCALE", QStringLiteral("1"));
    QCOMPARE(qApp->devicePixelRatio(), scale.toDouble());
    if (qEnvironmentVariableIsSet("DESKTOP_FONT_POINTS")) {
        QCOMPARE(QApplication::font().pointSizeF() * qApp->devicePixelRatio(),
                 qEnvironmentVariable("DESKTOP_FONT_POINTS").toDouble());
    }
}

void TranslationsTest::cleanup()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    MainWindowFixture::cleanup();
}

std::unique_ptr<QWidget> TranslationsTest::build(const QString& kind, const QString& language)
{
    if (!language.isEmpty()) {
        m_translator = std::make_unique<QTranslator>();
        const QString catalogue = QStringLiteral(":/translations/quillstead_%1.qm").arg(language);
        if (!m_translator->load(catalogue))
            qFatal("no catalogue %s", qPrintable(catalogue));
        QCoreApplication::installTranslator(m_translator.get());
    }
    std::unique_ptr<QWidget> window;
    if (kind == u"main")
        window = std::make_unique<TForm1>();
    else if (kind == u"notification")
        window = std::make_unique<TfrmMsg>();
    else if (kind == u"viewer")
        window = std::make_unique<TfrmViewLog>();
    else
        window = std::make_unique<TAboutBox>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the %s window did not show", qPrintable(kind));
    return window;
}

static void windowRows(const QStringList& languages)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("kind");
    for (const QString& language : languages) {
        for (const char* kind : {"main", "notification", "viewer", "about"}) {
            QTest::addRow("%s %s", language.isEmpty() ? "en" : qPrintable(language), kind)
                << language << QString::fromLatin1(kind);
        }
    }
}

void TranslationsTest::captionsFitTheirControls_data()
{
    windowRows({QString(), QStringLiteral("de"), QStringLiteral("ru")});
}

void TranslationsTest::checkWindow(QStringList (*faultsOf)(QWidget*))
{
    QFETCH(QString, language);
    QFETCH(QString, kind);
    const std::unique_ptr<QWidget> window = build(kind, language);
    const QStringList faults = faultsOf(window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TranslationsTest::captionsFitTheirControls()
{
    checkWindow(overflowsOf);
}

void TranslationsTest::everyTextIsTranslated_data()
{
    windowRows({QStringLiteral("de"), QStringLiteral("ru")});
}

void TranslationsTest::everyTextIsTranslated()
{
    QFETCH(QString, language);
    QFETCH(QString, kind);
    const QMap<QString, QString> english = textsOf(build(kind, QString()).get());
    const QMap<QString, QString> translated = textsOf(build(kind, language).get());
    QCOMPARE(translated.keys(), english.keys());
    // Names and words that read the same in every language; the home page's address.
    const QStringList same = {QStringLiteral("Quillstead"), QStringLiteral("&OK"),
                              QStringLiteral("OK"),         QStringLiteral("OK (Alt+O)"),
                              QStringLiteral("Autostart"),  QStringLiteral("A&utostart")};
    QStringList untranslated;
    for (auto text = english.cbegin(); text != english.cend(); ++text) {
        if (same.contains(text.value()) || text.key().contains(QLatin1String("/sbURL:")))
            continue;
        if (translated.value(text.key()) == text.value())
            untranslated.append(text.key() + QStringLiteral(": ") + text.value());
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
}

void TranslationsTest::mnemonicsAreUnique_data()
{
    captionsFitTheirControls_data();
}

void TranslationsTest::mnemonicsAreUnique()
{
    checkWindow(mnemonicFaultsOf);
}

void TranslationsTest::installsTheLanguagesCatalogues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<bool>("translated");
    QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("Cancel") << false;
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("Cancel") << false;
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << QStringLiteral("Cancel") << false;
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("Abbrechen") << true;
    QTest::newRow("de_AT") << QStringLiteral("de_AT") << QStringLiteral("Abbrechen") << true;
    QTest::newRow("ru_RU") << QStringLiteral("ru_RU") << QStringLiteral("Отмена") << true;
}

void TranslationsTest::installsTheLanguagesCatalogues()
{
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    QFETCH(bool, translated);
    installTranslators(*QCoreApplication::instance(), {locale});
    const QString title = QCoreApplication::translate("TfrmMsg", "Quillstead event list");
    const QString button = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // Destroying a translator takes it out of the application.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    QCOMPARE(title != QStringLiteral("Quillstead event list"), translated);
    QCOMPARE(button, cancel);
}

// Started as the tool starts, so that the desktop's general font scales the windows.
int main(int argc, char* argv[])
{
    const std::unique_ptr<QApplication> application = startApplication(argc, argv);
    application->setAttribute(Qt::AA_Use96Dpi, true);
    TranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translations.moc"
