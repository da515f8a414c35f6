#pragma once

#include <QDialog>

#include <optional>

class ScrollingForm;
class ServiceRequest;

namespace render {
class DrawingSurface;
class PictureSizes;
} // namespace render

// The explanation window: the explanation of question `LastQuestionId`, laid
// out in the question markup on a white canvas that scrolls. Borderless and
// out of the task bar; dragging its background moves it; its close picture
// and Escape close it.
class Show_Exp_Win final : public QDialog
{
    Q_OBJECT
public:
    explicit Show_Exp_Win(QWidget *parent = nullptr);

    // The window over `over`, modal; returns when it has closed, or at once
    // when the student stopped asking for the explanation.
    static void openOver(QWidget *over);
    ~Show_Exp_Win() override;

    // The student chose Abort rather than ask the service again: there is
    // nothing to show.
    bool abandoned() const { return m_abandoned; }

private:
    void createControls();
    // Asks `get_review_help.asp` until it answers with a text, or until the
    // student aborts (nothing).
    std::optional<QString> fetchExplanation();
    void showExplanation(const QString &text);

    QWidget *ExpWin = nullptr;
    ScrollingForm *ScrollingForm4 = nullptr;
    render::DrawingSurface *HelpPic = nullptr;
    ServiceRequest *m_request = nullptr;
    bool m_abandoned = false;
};
