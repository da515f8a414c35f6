/*
 * Shows a Yes/No question with no icon and calls endProgram only when the answer is Yes.
 */
#include "shell/ui/Leaving.h"

#include "core/ProgramEnd.h"
#include "ui/Messages.h"

void confirmLeaving()
{
    const auto answer = showMessage(QStringLiteral("Are you sure you want to leave the Brightvale software?"),
                                    QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        endProgram();
}
