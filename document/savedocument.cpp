#include "document/savedocument.h"

#include "document/rtffile.h"
#include "editor/richtext.h"
#include "plaintext/textsave.h"
#include "text/apperror.h"
#include "text/textfile.h"

bool SaveDocument(const RichText& editor, const QString& path, SaveFormat format,
                  const NarrowCodePage& narrow, QString* failure) {
    try {
        switch (format) {
        case SaveFormat::Rtf:
            writeFileAtomically(path, documentRtf(editor, narrow));
            return true;
        case SaveFormat::UnicodeText:
            writeFileAtomically(path, unicodeTextBytes(editor.text()));
            return true;
        case SaveFormat::AnsiText:
            writeFileAtomically(path, ansiTextBytes(editor.text(), narrow));
            return true;
        default:
            return true;
        }
    } catch (const AppError& error) {
        if (failure)
            *failure = error.message();
        return false;
    } catch (const std::exception& error) {
        if (failure)
            *failure = QString::fromLocal8Bit(error.what());
        return false;
    }
}

SaveFormat chosenSaveFormat(const QStringList& filters, const QString& selectedFilter,
                            const QString& chosenName) {
    const qsizetype index = filters.indexOf(selectedFilter);
    if (index >= 0 && index < 3)
        return SaveFormat(int(index) + 1);
    if (chosenName.endsWith(u".txt", Qt::CaseInsensitive))
        return SaveFormat::UnicodeText;
    return SaveFormat::Rtf;
}
