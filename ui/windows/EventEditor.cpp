// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windows/EventEditor.h"

#include "model/EventRecord.h"
#include "platform/Command.h"
#include "platform/ErrorReport.h"
#include "platform/RawText.h"
#include "platform/Worker.h"
#include "ui/style/Contrast.h"
#include "ui/style/Pictures.h"
#include "ui/style/Placement.h"
#include "ui/widgets/EditButton.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/HoverLabel.h"
#include "ui/widgets/OneLineValidator.h"
#include "ui/widgets/RadioGroup.h"
#include "ui/widgets/SpinEdit.h"
#include "ui/windows/FileDialog.h"
#include "ui/windows/ShowModal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <sys/stat.h>

namespace {

// Builds the form that edits one event record and moves text between its widgets and the record's
// numbered lines. FillPanel1 sends the lines through setField and record() collects them through
// fieldText, so both switches must agree on how a state is written. Changes in the inputs reach
// edEventNameChange, which marks Save, while filling ends by unmarking it. File names come from
// two shared dialogs or from drops. Those paths are coroutines that resume once a dialog closes or
// the worker answers.
const QColor HoverColour = Qt::blue;
const QColor ModifiedColour = Qt::blue;

void setCaptionLook(QWidget* widget, bool bold, const QColor& colour)
{
    // Starts from the widget's current font, so only the weight changes.
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
    setDesignedColour(widget, QPalette::ButtonText, colour);
}

QString flag(bool checked)
{
    return checked ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

EventEditor::EventEditor(Worker& worker, QWidget* parent)
    : QFrame(parent)
    , m_worker(worker)
{
    placed(this, QStringLiteral("Panel1"), tr("Event editor"), QRect(232, 4, 293, 273));
    setPanelEdge(this, QFrame::Box, QFrame::Sunken);

    const auto changed = reporting(this, &EventEditor::edEventNameChange);
    // Holds the handler by reference, so this helper and the next must not be kept beyond the
    // constructor; connect stores a copy of its own.
    const auto checkBox = [this, &changed](const QString& name, const QString& caption,
                                           const QRect& place) {
        auto* box = placed(new QCheckBox(caption, this), name, caption, place);
        connect(box, &QCheckBox::toggled, this, changed);
        return box;
    };
    const auto picker = [this, &changed](const QString& name, const QString& caption,
                                         const QRect& place, Task<> (EventEditor::*buttonClick)()) {
        auto* field = placed(new EditButton(openFolderPicture(), this), name, caption, place);
        connect(field, &QLineEdit::textChanged, this, changed);
        connect(field, &EditButton::buttonClick, this, reporting(this, buttonClick));
        // What happens to a dropped path is connected further down, because the three fields treat
        // it differently.
        field->setTakesDroppedFiles(true);
        return field;
    };

    // Each field is made before its caption, which needs it as buddy: the letter after & in the
    // caption then moves the focus to the field.
    edEventName = placed(new QLineEdit(this), QStringLiteral("edEventName"), tr("Event name"),
                         QRect(80, 12, 201, 21));
    addLabel(QStringLiteral("RxLabel7"), tr("Event &name"), this, QRect(8, 16, 70, 13))
        ->setBuddy(edEventName);
    edEventName->setValidator(new OneLineValidator(edEventName));
    connect(edEventName, &QLineEdit::textChanged, this, changed);
    cbAutoStart = checkBox(QStringLiteral("cbAutoStart"), tr("A&utostart"), QRect(80, 40, 101, 21));
    cbCycled = checkBox(QStringLiteral("cbCycled"), tr("C&ycle"), QRect(184, 40, 101, 21));

    edFileName = picker(QStringLiteral("edFileName"), tr("Filename"), QRect(80, 68, 201, 21),
                        &EventEditor::edFileNameButtonClick);
    addLabel(QStringLiteral("RxLabel3"), tr("F&ilename"), this, QRect(8, 72, 70, 13))
        ->setBuddy(edFileName);
    rbFileExists =
        placed(new RadioGroup(tr("Checking"), {tr("file &existence"), tr("file a&bsence")}, this),
               QStringLiteral("rbFileExists"), tr("Checking"), QRect(80, 92, 201, 35));
    // Set before the signal is connected, so this first choice cannot reach the change handler.
    rbFileExists->setItemIndex(0);
    connect(rbFileExists, &RadioGroup::click, this, changed);

    edPeriod = placed(new SpinEdit(this), QStringLiteral("edPeriod"), tr("Period (m.)"),
                      QRect(80, 136, 65, 21));
    addLabel(QStringLiteral("RxLabel4"), tr("Perio&d (m.)"), this, QRect(8, 140, 70, 13))
        ->setBuddy(edPeriod);
    edPeriod->setAlignment(Qt::AlignCenter);
    connect(edPeriod, &QLineEdit::textChanged, this, changed);
    cbMessageBox =
        checkBox(QStringLiteral("cbMessageBox"), tr("&Message box"), QRect(184, 136, 101, 21));

    edPlayName = picker(QStringLiteral("edPlayName"), tr("Play"), QRect(80, 168, 201, 21),
                        &EventEditor::edPlayNameButtonClick);
    addLabel(QStringLiteral("RxLabel1"), tr("&Play"), this, QRect(8, 172, 70, 13))
        ->setBuddy(edPlayName);
    edAction = picker(QStringLiteral("edAction"), tr("Execute"), QRect(80, 200, 201, 21),
                      &EventEditor::edActionButtonClick);
    addLabel(QStringLiteral("RxLabel5"), tr("Execu&te"), this, QRect(8, 204, 70, 13))
        ->setBuddy(edAction);
    // A dropped file is a pick.
    connect(edFileName, &EditButton::fileDropped, this,
            [this](const QString& path) { reportWhenDone(edFileNameDrop(path), this); });
    connect(edPlayName, &EditButton::fileDropped, edPlayName, &QLineEdit::setText);
    // commandLineFor can raise an error inside takeFile, and Qt does not support exceptions
    // passing through its signal delivery, so it has to be caught within the lambda.
    connect(edAction, &EditButton::fileDropped, this,
            [this](const QString& path) { catchAndReport([&] { takeFile(edAction, path); }); });

    addLabel(QStringLiteral("RxLabel2"), tr("Latest check"), this, QRect(8, 244, 74, 13));
    lbLastCheck = addLabel(QStringLiteral("lbLastCheck"), QString(), this, QRect(84, 244, 73, 13));
    lbLastCheck->setAccessibleName(tr("Latest check time"));

    sbSave = placed(new FlatButton(tr("&Save"), diskettePicture(), 8, this),
                    QStringLiteral("sbSave"), tr("Save"), QRect(212, 236, 69, 25));
    // The click is only passed on; the editor itself neither stores the record nor unmarks the
    // button here.
    connect(sbSave, &QAbstractButton::clicked, this, &EventEditor::saveClicked);
}

// The caption belongs to the given panel, but the hover connections have the editor as context, so
// they end with the editor even if the panel lives longer.
HoverLabel* EventEditor::addLabel(const QString& name, const QString& caption, QWidget* panel,
                                  const QRect& place)
{
    auto* label = placed(new HoverLabel(caption, panel), name, caption, place);
    connect(label, &HoverLabel::mouseEnter, this, [this, label] { RxLabel7MouseEnter(label); });
    connect(label, &HoverLabel::mouseLeave, this, [this, label] { RxLabel7MouseLeave(label); });
    return label;
}

// The two radio buttons stand in the list themselves, in place of their group.
QList<QWidget*> EventEditor::tabOrder() const
{
    return {edEventName,           cbAutoStart, cbCycled,     edFileName, rbFileExists->item(0),
            rbFileExists->item(1), edPeriod,    cbMessageBox, edPlayName, edAction};
}

// An unexpected text still gives a definite state: for AutoStart and MessageBox anything but "1"
// is off, and for CheckMode anything but "0" selects the second button, file absence. The odd text
// is lost, as fieldText writes back only the state.
void EventEditor::setField(int field, const QString& text)
{
    switch (field) {
    case Field::Name:
        m_lines[Field::Name].show(edEventName, text);
        break;
    case Field::AutoStart:
        cbAutoStart->setChecked(text == QLatin1String("1"));
        break;
    case Field::FileName:
        m_lines[Field::FileName].show(edFileName, text);
        break;
    case Field::CheckMode:
        rbFileExists->setItemIndex(text == QLatin1String("0") ? 0 : 1);
        break;
    case Field::Action:
        m_lines[Field::Action].show(edAction, text);
        break;
    case Field::Period:
        m_lines[Field::Period].show(edPeriod, text);
        break;
    case Field::MessageBox:
        cbMessageBox->setChecked(text == QLatin1String("1"));
        break;
    case Field::Cycled:
        // The other way round from the two flags above: only "0" switches it off. An empty line or
        // "2" checks the box and is written back as "1".
        cbCycled->setChecked(text != QLatin1String("0"));
        break;
    case Field::PlayName:
        m_lines[Field::PlayName].show(edPlayName, text);
        break;
    case Field::LastCheck:
        // No ShownValue keeps the whole line here, since fieldText never reads this label back.
        lbLastCheck->setText(shownPart(text));
        break;
    }
}

// The reverse of setField. A text field must be asked through the same ShownValue that showed it,
// as that one holds the rest of a long line.
QString EventEditor::fieldText(int field) const
{
    switch (field) {
    case Field::Name:
        return m_lines[Field::Name].value(edEventName);
    case Field::AutoStart:
        return flag(cbAutoStart->isChecked());
    case Field::FileName:
        return m_lines[Field::FileName].value(edFileName);
    case Field::CheckMode:
        return QString::number(rbFileExists->itemIndex());
    case Field::Action:
        return m_lines[Field::Action].value(edAction);
    case Field::Period:
        return m_lines[Field::Period].value(edPeriod);
    case Field::MessageBox:
        return flag(cbMessageBox->isChecked());
    case Field::Cycled:
        return flag(cbCycled->isChecked());
    case Field::PlayName:
        return m_lines[Field::PlayName].value(edPlayName);
    }
    // LastCheck has no case above and ends here, so record() appends an empty line for it and the
    // line count stays complete.
    return QString();
}

void EventEditor::FillPanel1(const EventRecord& record)
{
    if (record.isDefined()) {
        for (int field = 0; field < Field::Count; ++field)
            setField(field, record.line(field));
    } else {
        Panel1Clear();
    }
    // Must come last: the setters above emit change signals that mark Save. When a missing line
    // raises its error, this step is not reached.
    sbSaveToBlack();
}

// Clearing sets off the same change signals as typing, and Save is not unmarked here. FillPanel1
// does that afterwards; another caller has to do it itself.
void EventEditor::Panel1Clear()
{
    for (ShownValue& line : m_lines)
        line.clear();
    edEventName->clear();
    cbAutoStart->setChecked(false);
    edFileName->clear();
    edAction->clear();
    edPeriod->clear();
    cbMessageBox->setChecked(false);
    rbFileExists->setItemIndex(0);
    cbCycled->setChecked(false);
    edPlayName->clear();
    lbLastCheck->clear();
}

EventRecord EventEditor::record() const
{
    EventRecord record;
    // Appending in field order makes line n the text of field n, the order FillPanel1 reads.
    for (int field = 0; field < Field::Count; ++field)
        record.append(fieldText(field));
    return record;
}

// Nothing is compared with the record, so typing a letter and deleting it again leaves Save
// marked.
void EventEditor::edEventNameChange()
{
    setCaptionLook(sbSave, true, ModifiedColour);
}

void EventEditor::sbSaveToBlack()
{
    setCaptionLook(sbSave, false, Qt::black);
}

// The label is not connected to the change handler, so a new check time leaves the Save mark as it
// is.
void EventEditor::setLastCheckCaption(const QString& text)
{
    lbLastCheck->setText(text);
}

// The dialogs are built at their first use: a file dialog writes Qt's own state file when it is
// destroyed, and a start that opens no dialog writes nothing but the settings.
FileDialog* EventEditor::saveDialog()
{
    // Built once with the editor as parent, which owns it; later calls return the same dialog.
    if (!SaveDlg1) {
        SaveDlg1 = new FileDialog(this, tr("Select file"));
        SaveDlg1->setObjectName(QStringLiteral("SaveDlg1"));
        SaveDlg1->setAcceptMode(QFileDialog::AcceptSave);
        SaveDlg1->setFileMode(QFileDialog::AnyFile);
        SaveDlg1->setOptions(QFileDialog::DontConfirmOverwrite |
                             QFileDialog::HideNameFilterDetails);
        // FileDialog::accept then answers a name in a missing folder with a warning and stays
        // open.
        SaveDlg1->setPathMustExist(true);
        // The file need not exist: the button takes its name into the field and saves nothing.
        SaveDlg1->setLabelText(QFileDialog::Accept, tr("&Select"));
        // With the details hidden, the text before the last pattern group is what the list shows.
        SaveDlg1->setNameFilters(
            {tr("Any files/dirs (*)") + QStringLiteral(" (*)"),
             tr("Any files with extensions (*.*)") + QStringLiteral(" (*.*)")});
    }
    return SaveDlg1;
}

// Shared by "Play", "Execute" and pickOpenFile. Unlike the save dialog it leaves the path check
// off, so FileDialog::accept does not look at the folder.
FileDialog* EventEditor::openDialog()
{
    if (!OpDlg1) {
        OpDlg1 = new FileDialog(this, tr("Select file"));
        OpDlg1->setObjectName(QStringLiteral("OpDlg1"));
        OpDlg1->setAcceptMode(QFileDialog::AcceptOpen);
        // The chosen file need not exist.
        OpDlg1->setFileMode(QFileDialog::AnyFile);
        OpDlg1->setOptions(QFileDialog::HideNameFilterDetails);
        // Shown as "*.*", the all-files filter of the design, which lists names without a dot
        // too.
        OpDlg1->setNameFilters({QStringLiteral("*.* (*)")});
    }
    return OpDlg1;
}

Task<> EventEditor::pickFile(FileDialog* dialog, QLineEdit* field)
{
    // The window blocks the editor while the dialog is open: no other picker can start.
    if (dialog->isVisible())
        co_return;
    // Set at every use, even when empty, because the dialog may still hold the name picked for
    // another field.
    dialog->setFileName(field == edAction ? programOf(field->text()) : field->text());
    Wake closed;
    // Context of the connection below. Declared after closed, it is destroyed first, so no later
    // finished signal can reach a dead Wake, and the reused dialog gathers no connections from
    // earlier uses.
    QObject listener;
    connect(dialog, &QDialog::finished, &listener, [&closed] { closed.wake(); });
    showModal(dialog);
    co_await closed;
    // Cancelling leaves the field untouched.
    if (dialog->result() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        takeFile(field, dialog->selectedFiles().constFirst());
}

void EventEditor::takeFile(QLineEdit* field, const QString& path)
{
    field->setText(field == edAction ? commandLineFor(path) : path);
}

// Takes the path by value, because the coroutine still needs it after the signal's string may be
// gone.
Task<> EventEditor::edFileNameDrop(QString path)
{
    // Numbers the drops, so that a slow answer for an earlier one can be told from the latest.
    const int drop = ++m_fileNameDrops;
    const QString before = edFileName->text();
    // A file manager does not say which it drags; a share may take its time to tell.
    auto checking = m_worker.run([name = toRaw(path)] {
        // stat follows links, so a link to a folder counts as a folder. If it fails, the answer is
        // false and the path is entered unchanged.
        struct stat status;
        return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
    });
    const bool folder = co_await checking;
    // If a second drop comes during the first check, the first holds 1 while the counter is 2, so
    // its answer is discarded. The text comparison does the same for typing or a pick made
    // meanwhile.
    if (drop != m_fileNameDrops || edFileName->text() != before)
        co_return;
    if (folder)
        path += path.endsWith(QLatin1Char('/')) ? QStringLiteral("*") : QStringLiteral("/*");
    edFileName->setText(path);
}

Task<> EventEditor::edFileNameButtonClick()
{
    return pickFile(saveDialog(), edFileName);
}

Task<> EventEditor::edPlayNameButtonClick()
{
    return pickFile(openDialog(), edPlayName);
}

Task<> EventEditor::edActionButtonClick()
{
    return pickFile(openDialog(), edAction);
}

// The field must outlive the open dialog, as pickFile writes to it through the plain pointer after
// closing.
Task<> EventEditor::pickOpenFile(QLineEdit* field)
{
    return pickFile(openDialog(), field);
}

// Serves every caption made by addLabel, whichever label the name suggests.
void EventEditor::RxLabel7MouseEnter(QLabel* label)
{
    setDesignedColour(label, QPalette::WindowText, HoverColour);
}

// Returns to a fixed black, not to the colour found on entering, so a caption given another colour
// would lose it after the first hover.
void EventEditor::RxLabel7MouseLeave(QLabel* label)
{
    setDesignedColour(label, QPalette::WindowText, Qt::black);
}
