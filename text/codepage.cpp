#include "text/codepage.h"

#include "text/apperror.h"

#include <QList>
#include <QtGlobal>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct LocaleCodePage {
    const char* language; // ISO 639 code; "zh_TW" style where the territory decides
    const char* codePage;
};

// The Windows ANSI code page that each language uses; everything else is 1252.
constexpr std::array kLocaleCodePages{
    LocaleCodePage{"zh_CN", "GBK"},         LocaleCodePage{"zh_SG", "GBK"},
    LocaleCodePage{"zh_TW", "windows-950"}, LocaleCodePage{"zh_HK", "windows-950"},
    LocaleCodePage{"ja", "windows-932"},    LocaleCodePage{"ko", "windows-949"},
    LocaleCodePage{"ru", "windows-1251"},   LocaleCodePage{"uk", "windows-1251"},
    LocaleCodePage{"be", "windows-1251"},   LocaleCodePage{"bg", "windows-1251"},
    LocaleCodePage{"mk", "windows-1251"},   LocaleCodePage{"sr", "windows-1251"},
    LocaleCodePage{"pl", "windows-1250"},   LocaleCodePage{"cs", "windows-1250"},
    LocaleCodePage{"sk", "windows-1250"},   LocaleCodePage{"hu", "windows-1250"},
    LocaleCodePage{"ro", "windows-1250"},   LocaleCodePage{"hr", "windows-1250"},
    LocaleCodePage{"sl", "windows-1250"},   LocaleCodePage{"bs", "windows-1250"},
    LocaleCodePage{"sq", "windows-1250"},   LocaleCodePage{"el", "windows-1253"},
    LocaleCodePage{"tr", "windows-1254"},   LocaleCodePage{"az", "windows-1254"},
    LocaleCodePage{"he", "windows-1255"},   LocaleCodePage{"ar", "windows-1256"},
    LocaleCodePage{"fa", "windows-1256"},   LocaleCodePage{"ur", "windows-1256"},
    LocaleCodePage{"et", "windows-1257"},   LocaleCodePage{"lv", "windows-1257"},
    LocaleCodePage{"lt", "windows-1257"},   LocaleCodePage{"vi", "windows-1258"},
    LocaleCodePage{"th", "windows-874"},
};

constexpr std::array kWindowsNumbers{874,  932,  936,  949,  950,  1250, 1251,
                                     1252, 1253, 1254, 1255, 1256, 1257, 1258};

// Unassigned and malformed bytes alike become U+FFFD; ICU would give U+001A for some.
void substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*,
                                    int32_t, UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR)
        return;
    static const UChar replacement = 0xFFFD;
    *error = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

QString canonicalName(const char* name) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    if (U_FAILURE(error))
        return {};
    QString canonical = QString::fromLatin1(ucnv_getName(converter, &error));
    ucnv_close(converter);
    return canonical;
}

} // namespace

void NarrowCodePage::ConverterDeleter::operator()(UConverter* c) const {
    ucnv_close(c);
}

NarrowCodePage::NarrowCodePage(const QString& name, Utf8Detection utf8)
    : m_name(name), m_utf8Detection(utf8) {
    const QByteArray latin = name.toLatin1();
    UErrorCode error = U_ZERO_ERROR;
    m_prototype.reset(name.isEmpty() ? nullptr : ucnv_open(latin.constData(), &error));
    if (!m_prototype || U_FAILURE(error))
        throw AppError(u"Unknown code page \"%1\""_s.arg(name));
    error = U_ZERO_ERROR;
    ucnv_setSubstChars(m_prototype.get(), "?", 1, &error);
    ucnv_setToUCallBack(m_prototype.get(), substituteReplacementCharacter, nullptr, nullptr,
                        nullptr, &error);
    if (U_FAILURE(error))
        throw AppError(u"Cannot use code page \"%1\""_s.arg(name));

    // Short ASCII runs are most of what passes through (RTF text, code list values), and
    // an ICU call per run costs more than the text; such runs skip ICU where that is exact.
    QByteArray ascii(128, Qt::Uninitialized);
    for (int i = 0; i < 128; ++i)
        ascii[i] = char(i);
    const QString decoded = convertToUnicode(ascii);
    m_asciiCompatible =
        decoded == QString::fromLatin1(ascii) && convertFromUnicode(decoded) == ascii;

    const QString canonical = QString::fromLatin1(ucnv_getName(m_prototype.get(), &error));
    for (int number : kWindowsNumbers) {
        const QByteArray windowsName = "windows-" + QByteArray::number(number);
        if (canonicalName(windowsName.constData()) == canonical) {
            m_windowsNumber = number;
            break;
        }
    }
}

NarrowCodePage::~NarrowCodePage() = default;

const NarrowCodePage& NarrowCodePage::system() {
    static const std::unique_ptr<NarrowCodePage> codePage = fromEnvironment();
    return *codePage;
}

std::unique_ptr<NarrowCodePage> NarrowCodePage::fromEnvironment() {
    // A code page the user names is the one to read with, even where the bytes look like
    // UTF-8: that is the way to read a file the guess gets wrong.
    const Utf8Detection utf8 =
        qEnvironmentVariableIsEmpty("TESSMARK_CODEPAGE") ? Utf8Detection::On : Utf8Detection::Off;
    return std::make_unique<NarrowCodePage>(systemName(), utf8);
}

QString NarrowCodePage::systemName() {
    const QString chosen = qEnvironmentVariable("TESSMARK_CODEPAGE");
    if (!chosen.isEmpty())
        return chosen;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
            return nameForLocale(locale);
    }
    return nameForLocale(u"C");
}

QString NarrowCodePage::nameForLocale(QStringView locale) {
    // "zh_TW.Big5@euro" -> language "zh", territory "TW".
    qsizetype end = locale.size();
    for (QChar stop : {u'.', u'@'}) {
        const qsizetype at = locale.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    const QStringView base = locale.left(end);
    const qsizetype underscore = base.indexOf(u'_');
    const QStringView language = underscore >= 0 ? base.left(underscore) : base;
    for (const LocaleCodePage& entry : kLocaleCodePages) {
        const QLatin1StringView key(entry.language);
        const bool matches = key.contains(u'_') ? base.compare(key, Qt::CaseInsensitive) == 0
                                                : language.compare(key, Qt::CaseInsensitive) == 0;
        if (matches)
            return QString::fromLatin1(entry.codePage);
    }
    if (language.compare(u"zh", Qt::CaseInsensitive) == 0)
        return u"GBK"_s;
    return u"windows-1252"_s;
}

NarrowCodePage::ConverterPtr NarrowCodePage::clone() const {
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_clone(m_prototype.get(), &error));
    if (!converter || U_FAILURE(error))
        throw AppError(u"Cannot use code page \"%1\""_s.arg(m_name));
    return converter;
}

int NarrowCodePage::maxCharSize() const {
    return ucnv_getMaxCharSize(m_prototype.get());
}

namespace {

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString NarrowCodePage::toUnicode(QByteArrayView bytes) const {
    if (m_asciiCompatible && isAscii(bytes))
        return QString::fromLatin1(bytes);
    return convertToUnicode(bytes);
}

QByteArray NarrowCodePage::fromUnicode(QStringView text) const {
    if (m_asciiCompatible && isAscii(text))
        return text.toLatin1();
    return convertFromUnicode(text);
}

QString NarrowCodePage::convertToUnicode(QByteArrayView bytes) const {
    if (bytes.isEmpty())
        return {};
    const ConverterPtr converter = clone();
    QString text;
    // No Windows code page turns one byte into more than one UTF-16 unit, but a
    // user-chosen one (GB18030, say) may: grow the buffer when ICU asks for it.
    qsizetype capacity = bytes.size() + 1;
    for (;;) {
        text.resize(capacity);
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length =
            ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(capacity),
                          bytes.data(), int32_t(bytes.size()), &error);
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            capacity = qsizetype(length) + 1;
            continue;
        }
        if (U_FAILURE(error))
            throw AppError(u"Cannot decode text in code page \"%1\""_s.arg(m_name));
        text.resize(length);
        return text;
    }
}

QByteArray NarrowCodePage::convertFromUnicode(QStringView text) const {
    if (text.isEmpty())
        return {};
    const ConverterPtr converter = clone();
    QByteArray bytes(text.size() * maxCharSize() + 1, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()),
                        reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &error);
    if (U_FAILURE(error))
        throw AppError(u"Cannot encode text in code page \"%1\""_s.arg(m_name));
    bytes.resize(length);
    return bytes;
}
