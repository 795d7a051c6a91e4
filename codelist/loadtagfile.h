#pragma once

#include "codelist/taginfo.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class IniReader;
struct IniSection;
class NarrowCodePage;

// The one reading of code lists: the Code List command's (LoadTagFile), the editable file's
// (CodeListFile) and a project's note go through readCode, the code list editor's typed
// fields through readCodeFields.

// The keys of a code's section, as readers ask for them and writers write them.
inline constexpr QStringView kAbbrKey = u"abbr";
inline constexpr QStringView kBeginKey = u"begin";
inline constexpr QStringView kEndKey = u"end";
inline constexpr QStringView kColorKey = u"color";
inline constexpr QStringView kIconKey = u"ico";
inline constexpr QStringView kDescriptionKey = u"description";
inline constexpr QStringView kRegExprKey = u"regExpr";
inline constexpr QStringView kRegExprCaseKey = u"regExprCase";
inline constexpr QStringView kRegExprUnicodeKey = u"regExprUnicode";
inline constexpr QStringView kParentKey = u"parent";
inline constexpr QStringView kMemoKey = u"memo";

// `text` as the value of one ini line that reads back exactly through unescapeValue, even
// trimmed: "\\" for a backslash, "\n" for LF, "\xHH" for CR and for a blank or control
// character that begins or ends it. A text without these is written as it is.
QString escapeValue(QStringView text);

// The text an escaped value stands for: "\\", "\n" and the "\xHH" escapeValue writes (codes
// 00 to 20) read as such; a backslash before anything else ("\t", "\x41") is kept as written.
QString unescapeValue(QStringView value);

// A memo as the value of one line, as escapeValue writes it, its line breaks (CR LF and CR as
// well as LF) as "\n". Code lists and projects write memos so.
QString escapeMemo(QStringView memo);

// The memo an escaped value stands for (see unescapeValue); its line breaks are LF.
QString unescapeMemo(QStringView value);

// Empties `tags` and fills it with one entry per section of the file behind `reader`.
// Throws AppError "'$BBGGRR' is not a valid integer value (the color of code "NAME" in
// "FILE")" for a colour that is not six hexadecimal digits; the entries read so far, the
// failing one included, stay in `tags`.
void LoadTagFile(const IniReader& reader, TTagArray& tags);

// True when `tags` holds a code: an entry with a name that is not a separator. An empty,
// binary or section-less file (a Word document, a transcript) holds none.
bool holdsCode(const TTagArray& tags);

// What is said of the file at `path` when it holds no code (see holdsCode), by the window
// and the command line alike: `Failed! The code list "<path>" holds no code.`
QString noCodeMessage(const QString& path);

// LoadTagFile's reading of `sections`, those of the file `fileName` (empty for a text that
// is no file: the error then names no file).
void readCodeList(const std::vector<IniSection>& sections, const NarrowCodePage& narrow,
                  QStringView fileName, TTagArray& tags);

// What reading a code does with a colour that is not six hexadecimal digits.
enum class BadColour {
    Stop, // throws: the Code List command refuses such a list
    Keep, // keeps the text, with Color 0, for checkCodeList to name
};

// The value of `key` in a code's section (the first line of that key, compared regardless
// of case), blanks around it not yet trimmed; an empty text when there is none.
using CodeValues = std::function<QString(QStringView key)>;

// Fills `tag`, an empty entry, with the code of the section named `name` (as written between
// the brackets) whose values `values` gives: the name trimmed; a separator or a nameless
// section holds only Name; the fields readCodeFields reads as it reads them, then Parent
// (trimmed) and Memo (trimmed, then unescaped).
void readCode(TTagInfo& tag, QStringView name, const CodeValues& values,
              const NarrowCodePage& narrow, BadColour badColour, QStringView fileName = {});

// Sets every field of `tag` but Name, Parent and Memo (which the code list editor's typed
// fields do not hold; readCode reads them) from `values`: each value trimmed, Abbr cut to 4 bytes
// in `narrow`, ColorText "000000" when none is written. With BadColour::Stop a bad colour throws
// AppError as LoadTagFile does, naming tag.Name and `fileName`, with the fields after the
// colour (IconFile, Description, RegExpr, RegExprCase) left as they were.
void readCodeFields(TTagInfo& tag, const CodeValues& values, const NarrowCodePage& narrow,
                    BadColour badColour, QStringView fileName = {});

// The value of the first "key=value" line whose key equals `key` regardless of case, or an
// empty text.
QString iniValue(const QStringList& lines, QStringView key);

// The longest start of `text` that takes at most `maxBytes` bytes in `narrow`; a character
// that would be cut in half is dropped whole.
QString cutToBytes(QStringView text, int maxBytes, const NarrowCodePage& narrow);
