#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ServiceRequest;

// Brings the local picture folder up to date with the service's list: fetches
// every listed picture the folder lacks, never replaces or deletes a file.
class PictureUpdate final : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Done, ListUnavailable, WriteFailed };

    PictureUpdate(ServiceRequest &request, QString folder, QObject *parent = nullptr);

    // Called after each fetched picture is written, before it is committed;
    // the window lets the interface repaint and handle clicks there.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }

    Outcome run();

    // After WriteFailed: which picture, and why.
    QString failedName() const { return m_failedName; }
    QString failure() const { return m_failure; }

signals:
    // "Downloading: File-" index + 1, and the counter index of last.
    void downloading(int index, int last);
    void downloaded();
    void counter(int index, int last);

private:
    enum class Fetch { Written, NotReceived, WriteFailed };
    Fetch fetchAndWrite(const QString &name);

    ServiceRequest &m_request;
    QString m_folder;
    std::function<void()> m_repaint;
    QString m_failedName;
    QString m_failure;
};
