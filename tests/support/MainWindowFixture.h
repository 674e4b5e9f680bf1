// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/windows/MainWindow.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// The base of a test class whose tests each run on a shown main window over a fresh, empty
// settings folder, with the start-up pass held back and every error report collected. A test
// ends with no report left unexamined. A class that needs more set-up declares the slot again
// and calls this one.
class MainWindowFixture : public QObject
{
    Q_OBJECT

public:
    MainWindowFixture();
    ~MainWindowFixture() override;

protected:
    TForm1* form() const { return m_form.get(); }
    // The reports so far; a test that provokes one takes it out.
    QStringList& errors() { return m_errors; }
    // Builds the window anew over the settings folder as it is now, as a new start would.
    void restart();

    // A control of the window by its name.
    template <typename Widget = QWidget>
    Widget* control(const QString& name) const
    {
        auto* widget = m_form->findChild<Widget*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }

protected Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TForm1> m_form;
    QStringList m_errors;
};
