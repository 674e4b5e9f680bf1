#include "platform/Application.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>

namespace {
// The event-loop depth of the innermost message pass in progress on the GUI thread, or -1.
int passLevel = -1;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}
} // namespace

void processPendingMessages()
{
    const QScopedValueRollback mark(passLevel, loopLevel());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int messagePassLevel()
{
    return passLevel >= 0 && passLevel == loopLevel() ? passLevel : -1;
}
