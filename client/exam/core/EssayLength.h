#pragma once

#include <QString>

// How long an essay is, as the essay frames show it beside the box.
struct EssayLength {
    int words = 0;
    // Counted as the essay box counts against its limit: UTF-16 units, a
    // line break as one.
    int characters = 0;

    bool operator==(const EssayLength &) const = default;
};

// Words are runs of characters other than white space, so "well-known" and
// "3.5" are one word each and a dash set between spaces is one too.
EssayLength measureEssay(const QString &text);

// The count for the student: "1 word" or "12 words", then "340 of 5000 characters".
QString essayLengthText(const EssayLength &length, int maxCharacters);
