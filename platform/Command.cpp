#include "platform/Command.h"

bool startCommand(const QString&)
{
    return false;
}
