#include "exchange/xmlinput.h"

using namespace Qt::StringLiterals;

XmlInput::XmlInput(const QByteArray& bytes, ErrorPlace place)
    : XmlReader(bytes, std::move(place), {u"an exchange file"_s, false}) {}
