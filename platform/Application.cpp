#include "platform/Application.h"

#include <QCoreApplication>

void processPendingMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
