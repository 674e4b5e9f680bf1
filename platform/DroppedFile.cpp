// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/DroppedFile.h"

#include "platform/RawText.h"

#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

QString droppedFile(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1)
        return {};
    const QUrl& url = urls.constFirst();
    // A query or a fragment would be cut from the name unseen.
    if (url.scheme() != QLatin1String("file") || url.hasQuery() || url.hasFragment())
        return {};
    // No host, localhost and the machine's own name all mean this machine.
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) != 0)
        return {};
    // Encoded, the path keeps every byte that is not UTF-8 as %XX; decoded by QUrl, such bytes
    // would be lost.
    const QByteArray path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/'))
        return {};
    return fromRaw(path);
}
