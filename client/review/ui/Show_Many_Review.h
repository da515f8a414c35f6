#pragma once

#include <QDialog>

class MainInfo;
class QLabel;
class QFrame;
class QTreeWidget;
class ServiceRequest;

// "Review Your Questions": every question the student answered in
// question-bank practice, with the answers, time, date and difficulty. A
// double click opens the test window in review at that question. Borderless
// and out of the task bar; its close picture and Escape close it.
class Show_Many_Review final : public QDialog
{
    Q_OBJECT
public:
    // Fills the list from the service as the window is made.
    explicit Show_Many_Review(QWidget *parent = nullptr);
    ~Show_Many_Review() override;

    // The hub's opener: the window over the hub, modal; the hub's busy
    // indicator is hidden once the list is filled, whatever the reply.
    static void open(MainInfo &hub);

    // Reviews the selected question (the first when none is selected).
    void ListView1_DblClick();

private:
    void createControls();
    void Form_Load();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QWidget *VelImgBoutton2 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    ServiceRequest *m_request = nullptr;
};
