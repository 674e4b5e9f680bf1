// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/MainWindowView.h"

#include <QStringList>

#include <array>
#include <functional>

// The main window as a plain object: records what the monitoring code does to it.
class FakeView : public MainWindowView
{
public:
    std::array<QString, 10> lines;
    std::array<bool, 10> marks{};
    int selected = 0;
    // Until attachStateChange sets this, setChecked changes marks without calling onStateChange.
    bool attached = false;
    QString log;
    bool autoTrayBox = false;
    QString lastCheckCaption;
    int editorRefills = 0;
    int beeps = 0;
    QList<int> shownSlots;
    bool trayAnimated = false;
    int hides = 0;

    // Runs for every real change of a mark once attached, as lxEventListStateChange would.
    std::function<void(int)> onStateChange;
    // Runs for every change of cbAutoTray, as cbAutoTrayClick would.
    std::function<void()> onAutoTrayClick;
    // Runs after the slot has been added to shownSlots, so a handler already finds its own message
    // there.
    std::function<void(int)> onMessageShow;

    // A slot outside 0 to 9 throws std::out_of_range from at(); a negative one turns into a huge
    // index first.
    QString lineText(int slot) const override { return lines.at(std::size_t(slot)); }
    // New text also clears the slot's mark. It does so directly, so onStateChange does not run
    // even when the mark was set.
    void setLineText(int slot, const QString& text) override
    {
        lines.at(std::size_t(slot)) = text;
        marks.at(std::size_t(slot)) = false;
    }
    bool isChecked(int slot) const override { return marks.at(std::size_t(slot)); }
    void setChecked(int slot, bool checked) override
    {
        // Setting the mark it already has is no change and stays silent, which also stops a
        // handler that repeats the same value from recursing.
        if (marks.at(std::size_t(slot)) == checked)
            return;
        // The mark is stored before the callback, so a handler that asks isChecked gets the new
        // state.
        marks.at(std::size_t(slot)) = checked;
        if (attached && onStateChange)
            onStateChange(slot);
    }
    int selectedLine() const override { return selected; }
    void attachStateChange() override { attached = true; }
    QString logName() const override { return log; }
    void setLogName(const QString& name) override { log = name; }
    bool autoTray() const override { return autoTrayBox; }
    // Unlike setChecked, this does not wait for attachStateChange: a real change calls
    // onAutoTrayClick whenever one is set.
    void setAutoTray(bool checked) override
    {
        if (autoTrayBox == checked)
            return;
        autoTrayBox = checked;
        if (onAutoTrayClick)
            onAutoTrayClick();
    }
    void setLastCheckCaption(const QString& text) override { lastCheckCaption = text; }
    void lxEventListClick() override { ++editorRefills; }
    void messageBeep() override { ++beeps; }
    void MessageShow(int slot) override
    {
        shownSlots.append(slot);
        if (onMessageShow)
            onMessageShow(slot);
    }
    void setTrayAnimated(bool animated) override { trayAnimated = animated; }
    void hideAtStart() override { ++hides; }
};
