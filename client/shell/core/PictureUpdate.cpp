#include "shell/core/PictureUpdate.h"

#include "core/Replies.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "protocol/SafeFileName.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

PictureUpdate::PictureUpdate(ServiceRequest &request, QString folder, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_folder(std::move(folder))
{
}

PictureUpdate::Outcome PictureUpdate::run()
{
    const QString list = m_request.OpenURL(service::requestAddress(QStringLiteral("check_files_to_dl.asp")));
    if (list.isEmpty())
        return Outcome::ListUnavailable;

    const QStringList names = replies::plainSplit(list, QStringLiteral(","));
    const int last = static_cast<int>(names.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const QString &name = names[i];
        if (protocol::isPlainFileName(name) && !QFileInfo::exists(QDir(m_folder).filePath(name))) {
            emit downloading(i, last);
            const Fetch fetched = fetchAndWrite(name);
            if (fetched == Fetch::WriteFailed)
                return Outcome::WriteFailed;
            if (fetched == Fetch::Written)
                emit downloaded();
        }
        emit counter(i, last);
    }
    return Outcome::Done;
}

PictureUpdate::Fetch PictureUpdate::fetchAndWrite(const QString &name)
{
    const QByteArray bytes = m_request.OpenURL(
        service::requestAddress(QStringLiteral("tests/gifs/") + QString::fromLatin1(QUrl::toPercentEncoding(name))),
        ServiceRequest::Form::Bytes);
    // An empty reply is a failed fetch, not an empty picture: writing it would
    // keep a useless file that no later start fetches again.
    if (bytes.isEmpty())
        return Fetch::NotReceived;

    // The picture reaches its name only when complete, so an interrupted run
    // never leaves a half-written file that the next run would keep.
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        m_failedName = name;
        m_failure = file.errorString();
        return Fetch::WriteFailed;
    }
    if (m_repaint)
        m_repaint();
    if (!file.commit()) {
        m_failedName = name;
        m_failure = file.errorString();
        return Fetch::WriteFailed;
    }
    return Fetch::Written;
}
