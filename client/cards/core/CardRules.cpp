/*
 * Reads the service's memory-card step replies into a CardStep and derives a card's question and
 * answer picture names. It also checks the numbers typed into the slide-show and go-to dialogs.
 * Both numeric checks share the same parsing (numberIn) and the same rounding, halves to even.
 */
#include "cards/core/CardRules.h"

#include "core/Replies.h"
#include "protocol/ReplyWords.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace cards {

namespace {

const QString gifSuffix = QStringLiteral(".gif");

// A number as the dialogs read one: surrounding blanks allowed, nothing else.
std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Infinities and NaN are refused, so the range checks and integer conversions after this only
    // ever see finite values.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Halves go to the even neighbour (0.5 to 0, 1.5 and 2.5 to 2).
double roundHalfEven(double value)
{
    // nearbyint rounds in the current mode, so this forces round-to-nearest and then restores the
    // caller's mode.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

} // namespace

CardStep readCardStep(const QString &reply)
{
    // The empty test comes first, so an empty reply counts as no reply rather than as unreadable.
    if (reply.isEmpty())
        return {CardStep::Kind::NoReply, {}, {}};
    if (replies::isWord(reply, protocol::emptyWord))
        return {CardStep::Kind::NoCard, {}, {}};
    if (!replies::hasTag(reply, protocol::resultTag))
        return {CardStep::Kind::Unreadable, {}, {}};
    QString rest = reply;
    // Every occurrence of the tag is removed. "RESULT:abc_q:Algebra" becomes "abc_q:Algebra",
    // which gives picture "abc_q" and category "Algebra".
    rest.remove(protocol::resultTag);
    const QStringList pieces = replies::plainSplit(rest, QStringLiteral(":"));
    if (pieces.size() < 2)
        return {CardStep::Kind::Unreadable, {}, {}};
    return {CardStep::Kind::Card, pieces.at(0), pieces.at(1)};
}

QString questionFaceAfterNext(const QString &name)
{
    if (name.contains(gifSuffix, Qt::CaseInsensitive))
        return name;
    return name + gifSuffix;
}

QString questionFaceAfterBack(const QString &name)
{
    QString bare = name;
    // This removal matches case, so "x.gif" gives "x.gif" but "x.GIF" gives "x.GIF.gif".
    bare.remove(gifSuffix);
    return bare + gifSuffix;
}

QString answerFace(const QString &questionFace)
{
    // "x_q" becomes "x_q.gif" and then "x_a.gif".
    QString face = questionFace.contains(gifSuffix) ? questionFace : questionFace + gifSuffix;
    face.replace(QStringLiteral("_q"), QStringLiteral("_a"));
    return face;
}

std::optional<int> slideShowInterval(const QString &text)
{
    const std::optional<double> value = numberIn(text);
    if (!value)
        return std::nullopt;
    const double seconds = roundHalfEven(*value);
    // The range is checked on the rounded value, but the interval uses the unrounded one. "20.4"
    // rounds to 20 and is accepted as 20400 ms. "0.5" rounds to 0 and is refused, while "1.5"
    // rounds to 2 and gives 1500.
    if (seconds < 1 || seconds > 20)
        return std::nullopt;
    return int(roundHalfEven(*value * 1000));
}

std::optional<qint16> goToCardNumber(const QString &text)
{
    const std::optional<double> value = numberIn(text);
    if (!value)
        return std::nullopt;
    const double number = roundHalfEven(*value);
    // The counter is set to the number less one, which must still fit.
    if (number - 1 < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(number);
}

QString missingCardPictureText(const QString &pictureName)
{
    return QStringLiteral("This card's picture (%1) is not on this computer yet.\n"
                          "It is fetched with the next picture update when the program starts.")
        .arg(pictureName);
}

} // namespace cards
