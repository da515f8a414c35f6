/*
 * Builds the modal go-to-card dialog at fixed twip places. It hands the typed text to
 * MemoryCardRun::MC_Goto_Card_OK, closes when the result says so, and otherwise shows the returned
 * message in red.
 */
#include "cards/ui/MC_Goto_Card.h"

#include "cards/core/MemoryCardRun.h"
#include "ui/Controls.h"
#include "ui/ImageButtonHost.h"
#include "ui/Palette.h"

#include <QLineEdit>

namespace {

constexpr twips::Place windowSize{"MC_Goto_Card", 0, 0, 4200, 2520};
constexpr twips::Place Label1Place{"Label1", 240, 240, 3720, 300};
constexpr twips::Place Text1Place{"Text1", 240, 660, 1440, 330};
constexpr twips::Place Label2Place{"Label2", 240, 1140, 3720, 300};
constexpr twips::Place OkPlace{"VelImgBoutton1", 1080, 1800, 735, 375};
constexpr twips::Place CancelPlace{"VelImgBoutton11", 2160, 1800, 735, 375};

} // namespace

MC_Goto_Card::MC_Goto_Card(QWidget *parent, MemoryCardRun &run)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_run(run)
{
    setObjectName(QStringLiteral("MC_Goto_Card"));
    setWindowTitle(QStringLiteral("Go to Card By Number"));
    setModal(true);
    setFixedSize(twips::toPixels(windowSize.width), twips::toPixels(windowSize.height));
    setStyleSheet(palette::styleSheet(QStringLiteral("QDialog { background: @panel; } QLabel { color: @ink; }")));

    controls::label(this, Label1Place, QStringLiteral("Please enter Card Number"));
    Text1 = controls::make<QLineEdit>(this, Text1Place);
    // The box starts at "0" until the student types a number.
    Text1->setText(QStringLiteral("0"));
    Label2 = controls::make<QLabel>(this, Label2Place);
    Label2->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    Label2->hide();

    QWidget *ok = createKeyedImageButton(this, OkPlace, QStringLiteral("ok"), "OK");
    connectClick(ok, this, [this] { okClicked(); });
    // Enter in the number box is OK, as in any dialog with a default button.
    connect(Text1, &QLineEdit::returnPressed, this, [this] { okClicked(); });
    QWidget *cancel = createKeyedImageButton(this, CancelPlace, QStringLiteral("cancel"), "Cancel");
    connectClick(cancel, this, [this] { reject(); });
}

void MC_Goto_Card::okClicked()
{
    // Disabled while the run checks the number with the service, so a second OK or Enter cannot
    // start another check.
    setEnabled(false);
    const MemoryCardRun::GoToResult result = m_run.MC_Goto_Card_OK(Text1->text());
    setEnabled(true);
    if (result.closeDialog) {
        accept();
        return;
    }
    // An empty error leaves the label as it was; that is the case when no reply came and the
    // problem was already reported in its own message.
    if (!result.error.isEmpty()) {
        Label2->setText(result.error);
        Label2->show();
    }
}
