#pragma once

class QLabel;

// A word-wrapped label whose text may be longer than its place: the text is
// set at `points` and stepped down a point at a time, to no less than
// `leastPoints`, until every line of it fits the label's height, rather than
// lose its last lines below the label's edge.
void fitTextToLabel(QLabel *label, int points, int leastPoints);
