/*
 * Turns drawing steps into one line of text each, and names the interface picture file of each
 * radio state. describe hands each step to the describeOne overload for the alternative it holds.
 * Each overload writes a fixed leading word and then the step's fields in a fixed order, so two
 * lists can be compared line by line. radioName gives each radio state a hyphenated word for those
 * lines, kept apart from the file names radioPictureFile returns.
 */
#include "render/DrawOps.h"

#include <QStringList>

namespace render {

namespace {

QString radioName(RadioPicture picture)
{
    switch (picture) {
    case RadioPicture::Unselected:
        return QStringLiteral("unselected");
    case RadioPicture::Selected:
        return QStringLiteral("selected");
    case RadioPicture::CorrectNotChosen:
        return QStringLiteral("correct-not-chosen");
    case RadioPicture::CorrectChosen:
        return QStringLiteral("correct-chosen");
    case RadioPicture::WrongChosen:
        return QStringLiteral("wrong-chosen");
    }
    // A value outside the five listed enumerators falls out of the switch and gets an empty name.
    return {};
}

QString describeOne(const TextOp &op)
{
    // The two-argument arg fills %4 and %5 in one pass, so a "%1" inside the drawn word is not
    // replaced again.
    return QStringLiteral("text %1 %2 %3 %4 \"%5\"")
        .arg(op.x)
        .arg(op.y)
        .arg(op.sizePt)
        .arg(op.bold ? QStringLiteral("bold") : QStringLiteral("plain"), op.text);
}

QString describeOne(const LineOp &op)
{
    return QStringLiteral("line %1 %2 %3 %4").arg(op.x1).arg(op.y1).arg(op.x2).arg(op.y2);
}

QString describeOne(const PictureOp &op)
{
    return QStringLiteral("picture %1 %2 %3x%4 %5").arg(op.left).arg(op.top).arg(op.width).arg(op.height).arg(op.file);
}

QString describeOne(const RadioOp &op)
{
    return QStringLiteral("radio %1 %2 %3 %4 %5 %6")
        .arg(op.choice)
        .arg(radioName(op.picture))
        .arg(op.left)
        .arg(op.top)
        .arg(op.height)
        .arg(op.enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"));
}

} // namespace

QString radioPictureFile(RadioPicture picture)
{
    switch (picture) {
    case RadioPicture::Unselected:
        return QStringLiteral("radio-button.jpg");
    case RadioPicture::Selected:
        return QStringLiteral("radio-button-select.jpg");
    case RadioPicture::CorrectNotChosen:
        return QStringLiteral("v_not_select.gif");
    case RadioPicture::CorrectChosen:
        return QStringLiteral("v_select.gif");
    case RadioPicture::WrongChosen:
        return QStringLiteral("x_select.gif");
    }
    // As with radioName, a value outside the listed enumerators gives an empty file name.
    return {};
}

QString describe(const DrawOp &op)
{
    // std::visit chooses the describeOne overload by the alternative held; a new DrawOp
    // alternative without an overload does not compile.
    return std::visit([](const auto &one) { return describeOne(one); }, op);
}

QStringList describe(const DrawOps &ops)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(ops.size()));
    for (const DrawOp &op : ops)
        lines << describe(op);
    return lines;
}

} // namespace render
