#!/usr/bin/env python3
"""Writes games/pictures/*.gif.json: one picture recipe for every picture that
games/games.json names, drawing the picture's "text" centred on a card.

The size of a picture follows its use: the two quantities and the line of
additional information of a comparison, a match-up card, a memory card.
The text size is the largest (up to a cap) at which the longest line still
fits the card. Running it again gives the same files; recipes of pictures the
games no longer name are removed.

Run from anywhere:  python3 content/demo/tools/make_game_pictures.py
"""

import json
from pathlib import Path

PACK = Path(__file__).resolve().parent.parent
GAMES = PACK / "games" / "games.json"
OUT = PACK / "games" / "pictures"

INK = "#1f2a44"
# use: (width, height, largest text size, background, border)
LOOKS = {
    "quantity": (300, 110, 30, "#ffffff", "#9fb3c8"),
    "info": (600, 64, 20, "#f4f7fb", "#c8d4e0"),
    "matchup": (146, 72, 20, "#fbfcfe", "#1d5fa8"),
    "memory": (150, 94, 22, "#ffffff", "#7a8ca3"),
}
# DejaVu Sans glyphs are at most about this wide, as a share of the text size.
GLYPH_WIDTH = 0.56
LINE_STEP = 1.25  # the recipe format's line distance, as a share of the size


def recipe(text, look):
    width, height, largest, background, border = LOOKS[look]
    lines = text.split("\n")
    longest = max(len(line) for line in lines)
    size = min(largest,
               int((width - 16) / (GLYPH_WIDTH * longest)),
               int((height - 12) / (LINE_STEP * (len(lines) - 1) + 1)))
    block = size * (LINE_STEP * (len(lines) - 1) + 1)
    baseline = round((height - block) / 2 + size * 0.82, 1)
    return {
        "size": [width, height],
        "background": background,
        "shapes": [
            {"shape": "rect", "at": [1, 1], "size": [width - 3, height - 3], "colour": border, "width": 2,
             "radius": 6},
            {"shape": "text", "at": [width / 2, baseline], "text": text, "size": size, "align": "centre",
             "colour": INK},
        ],
    }


def pictures(games):
    for comparison in games["comparisons"]:
        yield comparison["left"], "quantity"
        yield comparison["right"], "quantity"
        yield comparison["info"], "info"
    for kind, look in (("matchups", "matchup"), ("decks", "memory")):
        for game in games[kind]:
            for pair in game["pairs"]:
                for picture in pair:
                    yield picture, look


def main():
    games = json.loads(GAMES.read_text(encoding="utf-8"))
    OUT.mkdir(parents=True, exist_ok=True)
    written = set()
    for picture, look in pictures(games):
        name = picture["file"] + ".json"
        text = json.dumps(recipe(picture["text"], look), ensure_ascii=False) + "\n"
        (OUT / name).write_text(text, encoding="utf-8")
        written.add(name)
    for old in OUT.glob("*.json"):
        if old.name not in written:
            old.unlink()


if __name__ == "__main__":
    main()
