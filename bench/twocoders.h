#pragma once

#include <QString>

// Two coders' copies of the 10 MB transcript, 100,000 segments over `codes` codes each (or of
// the transcript of `megabytes` and `segments`): the second coder's segments are the first's,
// every third moved by a few characters, every seventh left out and as many added beside
// others.
struct TwoCopies {
    QString first;
    QString second;
};

TwoCopies twoCoderCopies(int codes, int megabytes = 10, int segments = 100'000);

// `copies` with every end tag of the corpus written twice: the second of each opens or closes
// no segment, one such tag for every segment.
TwoCopies withStrayTags(const TwoCopies& copies);
