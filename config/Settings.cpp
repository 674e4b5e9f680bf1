#include "config/Settings.h"

#include "model/EventTable.h"
#include "monitor/MainView.h"
#include "platform/Application.h"
#include "platform/ProfileFile.h"

Settings::Settings(EventTable& table, MainView& view) : m_table(table), m_view(view) {}

QString Settings::fileName()
{
    return ProfileFile::pathFor(ApplicationTitle);
}

void Settings::LoadIni(bool)
{
    m_view.attachStateChange();
}

void Settings::WriteIni() {}

void Settings::WriteCommonIni() {}

int countFromText(const QString&)
{
    return -1;
}
