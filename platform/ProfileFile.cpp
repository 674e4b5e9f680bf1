#include "platform/ProfileFile.h"

#include <QDir>

QString ProfileFile::pathFor(const QString& applicationTitle)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + applicationTitle + QStringLiteral(".ini");
}

ProfileFile::ProfileFile(QString path) : m_path(std::move(path)) {}

QByteArray ProfileFile::readString(const QByteArray&, const QByteArray&,
                                   const QByteArray& defaultValue) const
{
    return defaultValue;
}

void ProfileFile::writeString(const QByteArray&, const QByteArray&, const QByteArray&) {}

void ProfileFile::eraseSection(const QByteArray&) {}
