#pragma once

#include <QString>
#include <QStringView>

// How the letters of an abbreviation stand in the tags made of it. The code list editor has
// always upper-cased what is typed ("int" gives <INT>); a codebook import keeps the letters of
// the code's name as they are ("Anger" gives <Ange>), its abbreviations being unique regardless
// of case already. Both stay as they are, so that lists made either way go on getting the tags
// they got before: a code's tags are written into every document it codes.
enum class TagLetters {
    Upper,     // the code list editor's new codes
    AsWritten, // the codes a codebook brings
};

// The begin and end tag of a new code.
struct NewCodeTags {
    QString begin;
    QString end;
};

// The tags of a new code of abbreviation `abbr`: <ABBR> and </ABBR>, its letters as `letters`
// says.
NewCodeTags newCodeTags(QStringView abbr, TagLetters letters);
