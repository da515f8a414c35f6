/*
 * Builds the modal card-show interval dialog. An editable combo offers 1 to 20 seconds, starting
 * at 5, and its text goes to MemoryCardRun::Set_MC_Time_OK on OK. A red line appears when that
 * text is refused, and every way of cancelling stops the show timer.
 */
#include "cards/ui/Set_MC_Time.h"

#include "cards/core/MemoryCardRun.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"

#include <QComboBox>

namespace {

constexpr twips::Place windowSize{"Set_MC_Time", 0, 0, 4560, 2280};
constexpr twips::Place Label1Place{"Label1", 240, 240, 4080, 600};
constexpr twips::Place ChoosePlace{"Choose", 1200, 960, 1080, 330};
constexpr twips::Place Label2Place{"Label2", 2400, 990, 1200, 300};
// Not one of the dialog's own controls: the one line that tells a student
// why OK did nothing.
constexpr twips::Place RefusalPlace{"Refusal", 240, 1320, 4080, 270};
constexpr twips::Place OkPlace{"VelImgBoutton10", 1320, 1620, 735, 375};
constexpr twips::Place CancelPlace{"VelImgBoutton11", 2400, 1620, 735, 375};

} // namespace

Set_MC_Time::Set_MC_Time(QWidget *parent, MemoryCardRun &run)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_run(run)
{
    setObjectName(QStringLiteral("Set_MC_Time"));
    setWindowTitle(QStringLiteral("Card show"));
    setModal(true);
    setFixedSize(twips::toPixels(windowSize.width), twips::toPixels(windowSize.height));
    setStyleSheet(palette::styleSheet(QStringLiteral("QDialog { background: @panel; } QLabel { color: @ink; }")));

    QLabel *question = controls::label(this, Label1Place, QStringLiteral("Please choose the time interval for the card show"));
    question->setWordWrap(true);
    Choose = controls::make<QComboBox>(this, ChoosePlace);
    // Editable, so any text can be typed; the run decides whether it is accepted.
    Choose->setEditable(true);
    for (int seconds = 1; seconds <= 20; ++seconds)
        Choose->addItem(QString::number(seconds));
    Choose->setCurrentText(QStringLiteral("5"));
    controls::label(this, Label2Place, QStringLiteral("Seconds"));
    // Hidden until OK is refused; once shown, it stays visible while the dialog is open.
    Refusal = controls::label(this, RefusalPlace, QStringLiteral("Please choose a number of seconds from 1 to 20."));
    Refusal->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    Refusal->hide();

    QWidget *ok = createKeyedImageButton(this, OkPlace, QStringLiteral("ok"), "OK");
    connectClick(ok, this, [this] { okClicked(); });
    QWidget *cancel = createKeyedImageButton(this, CancelPlace, QStringLiteral("cancel"), "Cancel");
    connectClick(cancel, this, [this] { reject(); });
}

void Set_MC_Time::okClicked()
{
    // A refused text leaves the dialog open for another choice.
    if (m_run.Set_MC_Time_OK(Choose->currentText()))
        accept();
    else
        Refusal->show();
}

// QDialog sends Escape and the window's close mark through reject as well, so every way out other
// than an accepted OK stops the show timer before the dialog closes.
void Set_MC_Time::reject()
{
    m_run.Set_MC_Time_Cancel();
    QDialog::reject();
}
