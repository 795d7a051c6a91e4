#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

struct UConverter;

// The 8-bit ("ANSI") code page of the user: code list values, plain-text
// documents without a signature and ANSI saves go through it.
class NarrowCodePage {
public:
    // Whether decodeText reads a file without a signature as UTF-8 when its bytes are UTF-8
    // (On), or in this code page whatever they are (Off: the user named the code page).
    enum class Utf8Detection { On, Off };

    // Opens the converter named `name` (an ICU name or alias such as "windows-1251" or "GBK");
    // throws AppError when no such code page exists.
    explicit NarrowCodePage(const QString& name, Utf8Detection utf8 = Utf8Detection::On);
    ~NarrowCodePage();
    NarrowCodePage(const NarrowCodePage&) = delete;
    NarrowCodePage& operator=(const NarrowCodePage&) = delete;

    // The process's code page, chosen by systemName() on first use; throws AppError when
    // TESSMARK_CODEPAGE names an unknown code page.
    static const NarrowCodePage& system();

    // The code page system() holds, made anew: the one TESSMARK_CODEPAGE names, with UTF-8
    // detection off, or else the locale's; throws AppError as system() does.
    static std::unique_ptr<NarrowCodePage> fromEnvironment();

    // TESSMARK_CODEPAGE when set, else the Windows ANSI code page of the user's locale.
    static QString systemName();

    // The Windows ANSI code page name for a POSIX locale name such as "ru_RU.UTF-8".
    static QString nameForLocale(QStringView locale);

    // The name this code page was opened with.
    const QString& name() const { return m_name; }

    Utf8Detection utf8Detection() const { return m_utf8Detection; }

    // The Windows code page number (1252, 936, ...), or 0 when it is none of the ANSI ones.
    int windowsNumber() const { return m_windowsNumber; }

    // Decodes `bytes`; bytes that are malformed or unassigned become U+FFFD.
    QString toUnicode(QByteArrayView bytes) const;

    // Whether bytes 0-127 are the characters 0-127, decoded and encoded.
    bool asciiCompatible() const { return m_asciiCompatible; }

    // Encodes `text`; every character the code page lacks becomes "?".
    QByteArray fromUnicode(QStringView text) const;

    // The longest byte sequence one character can take (1 for single-byte code pages).
    int maxCharSize() const;

private:
    struct ConverterDeleter {
        void operator()(UConverter* c) const;
    };
    using ConverterPtr = std::unique_ptr<UConverter, ConverterDeleter>;

    // A fresh converter with our settings; ICU converters keep state and are not shareable.
    ConverterPtr clone() const;
    QString convertToUnicode(QByteArrayView bytes) const;
    QByteArray convertFromUnicode(QStringView text) const;

    QString m_name;
    ConverterPtr m_prototype;
    int m_windowsNumber = 0;
    Utf8Detection m_utf8Detection;
    bool m_asciiCompatible = false; // bytes 0-127 are the characters 0-127 both ways
};
