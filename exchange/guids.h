#pragma once

#include "codelist/taginfo.h"

#include <QList>
#include <QString>
#include <QUuid>

// The GUID of every entry of `tags` (null for separators and unnamed entries): made from the
// code's name, so that exporting the same code list again gives the same GUIDs; a name that
// occurs again gets one made from the name and its occurrence.
QList<QUuid> codeGuids(const TTagArray& tags);

// A GUID as the exchange files write it: lowercase, without braces.
QString guidText(const QUuid& guid);

// The GUID of the user `name`: the same in every export.
QUuid userGuid(const QString& name);
