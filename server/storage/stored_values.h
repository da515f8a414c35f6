#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// How the stores write the values several of them keep.

// Creation and sign-in times: UTC, ISO text to the second.
inline QString storedNow() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODate); }

// Hashes are ASCII; binding them as text keeps them comparable as text.
inline QString hashText(const QByteArray &ascii) { return QString::fromLatin1(ascii); }
