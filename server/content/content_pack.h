#pragma once

#include "content/card_reader.h"
#include "content/game_content.h"
#include "content/question_content.h"

#include <QByteArray>
#include <QString>

#include <vector>

// An HTML page of the pack, named by the item id the client asks for.
struct ContentPage {
    QString itemId;
    QString html;
};

struct ContentPicture {
    QString name;
    QString mediaType;
    QByteArray bytes;
};

// Everything a content pack folder holds, as readContentPack() found it.
struct ContentPack {
    std::vector<ContentPage> pages;
    std::vector<ContentPicture> pictures;
    std::vector<ContentPassage> passages;
    std::vector<ContentQuestion> questions;
    std::vector<ContentTest> tests;
    std::vector<ContentCard> cards;
    ContentGames games;
};
