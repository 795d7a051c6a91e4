#pragma once

#include <QString>

// Two coders' copies of the 10 MB transcript, 100,000 segments over `codes` codes each: the
// second coder's segments are the first's, every third moved by a few characters, every
// seventh left out and as many added beside others.
struct TwoCopies {
    QString first;
    QString second;
};

TwoCopies twoCoderCopies(int codes);
