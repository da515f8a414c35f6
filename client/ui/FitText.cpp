/*
 * Steps the font down from points until heightForWidth fits the label's height, and keeps
 * leastPoints even when the text still overflows.
 */
#include "ui/FitText.h"

#include <QLabel>

void fitTextToLabel(QLabel *label, int points, int leastPoints)
{
    QFont font = label->font();
    for (int size = points; size >= leastPoints; --size) {
        font.setPointSize(size);
        label->setFont(font);
        if (label->heightForWidth(label->width()) <= label->height())
            return;
    }
}
