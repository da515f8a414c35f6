#pragma once

#include "content/question_content.h"

#include <QDir>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// Readers of the pack's questions/, passages/ and tests/ folders (formats in
// content/demo/README.md). Each returns an error text naming the file and the
// problem, or nothing when the folder was read completely.
std::optional<QString> readPassages(const QDir &pack, std::vector<ContentPassage> &passages);

// pictureNames: the pack's picture files, which inline pictures must name.
std::optional<QString> readQuestions(const QDir &pack, const std::vector<ContentPassage> &passages,
                        const QSet<QString> &pictureNames, std::vector<ContentQuestion> &questions);

std::optional<QString> readTests(const QDir &pack, const std::vector<ContentQuestion> &questions, std::vector<ContentTest> &tests);

// The picture files a text's inline pictures load ("img:name" loads name.gif),
// or an error text for a picture word the client cannot load.
struct PictureWords {
    QStringList files;
    QString error;
};
PictureWords picturesIn(const QString &markup);
