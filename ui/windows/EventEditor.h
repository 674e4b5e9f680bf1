// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/EventRecord.h"
#include "platform/Task.h"
#include "ui/widgets/ShownText.h"

#include <QFrame>

#include <array>

class EditButton;
class FileDialog;
class FlatButton;
class HoverLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class RadioGroup;
class SpinEdit;
class Worker;

// Panel1 of the main window: the fields of one event record, the pickers of its file names and
// the Save button, which any edit marks until the fields are filled or saved.
class EventEditor : public QFrame
{
    Q_OBJECT

public:
    // The worker tells whether a file dropped onto "Filename" is a folder.
    EventEditor(Worker& worker, QWidget* parent);

    // Fills the fields from the record's lines in their order, then unmarks Save. Raises the index
    // error at the first missing line, leaving the fields before it filled. A record without
    // lines empties the fields. A text field shows only the beginning of a long line,
    // and gives the whole line back unless that beginning is changed (ShownValue).
    void FillPanel1(const EventRecord& record);
    void Panel1Clear();
    // The fields as a record of every line; a saved event has not been checked yet, so its
    // LastCheck line is empty.
    EventRecord record() const;

    void edEventNameChange();
    void sbSaveToBlack();
    void setLastCheckCaption(const QString& text);

    // Each ends when its dialog closes.
    Task<> edFileNameButtonClick();
    Task<> edPlayNameButtonClick();
    Task<> edActionButtonClick();
    // The open picker on a field outside the editor; all pickers of a kind share one dialog.
    Task<> pickOpenFile(QLineEdit* field);

    // A caption that turns blue under the mouse; the common settings' caption shares the look.
    HoverLabel* addLabel(const QString& name, const QString& caption, QWidget* panel,
                         const QRect& place);
    void RxLabel7MouseEnter(QLabel* label);
    void RxLabel7MouseLeave(QLabel* label);

    // The fields in their tab order.
    QList<QWidget*> tabOrder() const;

Q_SIGNALS:
    void saveClicked();

private:
    void setField(int field, const QString& text);
    QString fieldText(int field) const;
    FileDialog* saveDialog();
    FileDialog* openDialog();
    // Shows a file dialog for a field: its text is the initial name, a confirmed name replaces it
    // (takeFile). "Execute" offers the program of its command line.
    Task<> pickFile(FileDialog* dialog, QLineEdit* field);
    // Puts a picked or dropped file's name into the field; "Execute" takes the command line that
    // runs that file (commandLineFor), or raises its error and stays as it was.
    void takeFile(QLineEdit* field, const QString& path);
    // Puts a dropped file's name into "Filename", a folder's with the mask of every file, unless
    // the field has changed or another file was dropped before the folder check ended.
    Task<> edFileNameDrop(QString path);

    Worker& m_worker;
    int m_fileNameDrops = 0;
    // The lines of the text fields, which show the beginning of a long line only.
    std::array<ShownValue, Field::Count> m_lines;

    QLineEdit* edEventName = nullptr;
    QCheckBox* cbAutoStart = nullptr;
    QCheckBox* cbCycled = nullptr;
    EditButton* edFileName = nullptr;
    RadioGroup* rbFileExists = nullptr;
    SpinEdit* edPeriod = nullptr;
    QCheckBox* cbMessageBox = nullptr;
    EditButton* edPlayName = nullptr;
    EditButton* edAction = nullptr;
    QLabel* lbLastCheck = nullptr;
    FlatButton* sbSave = nullptr;
    FileDialog* SaveDlg1 = nullptr;
    FileDialog* OpDlg1 = nullptr;
};
