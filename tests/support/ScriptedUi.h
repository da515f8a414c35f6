#pragma once

#include "core/ProgramEnd.h"
#include "ui/Browser.h"
#include "ui/Messages.h"

#include <QList>
#include <QStringList>

// Stands in for the message boxes, the default browser and the end of the
// program while a test runs: records what was asked and answers from a script.
class ScriptedUi final
{
public:
    ScriptedUi()
    {
        setMessageAnswerer([this](const ShownMessage &message) {
            messages << message;
            return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        });
        setBrowserOpener([this](const QString &address) { opened << address; });
        setProgramEnder([this](int code) { endCodes << code; });
    }
    ~ScriptedUi()
    {
        setMessageAnswerer({});
        setBrowserOpener({});
        setProgramEnder({});
    }
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    QStringList texts() const
    {
        QStringList list;
        for (const ShownMessage &message : messages)
            list << message.text;
        return list;
    }

    QList<ShownMessage> messages;
    QList<QMessageBox::StandardButton> answers;
    QStringList opened;
    QList<int> endCodes;
};
