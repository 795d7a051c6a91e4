#pragma once

#include "agreement/sharedcoding.h"
#include "exchange/tagwriter.h"

#include <QList>

// One coding of the shared text in which every code covers exactly the characters any coder
// coded with it: the coders' stretches of a code that overlap or touch become one span, so
// that a code's tags never nest. Code by code in list order, each in text order.
QList<TagSpan> mergedCoding(const SharedCoding& shared);
