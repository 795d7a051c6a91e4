// Hostile inputs through tessmark-cli, one row each with the answer it must get: a message
// naming the file and the reason, a status, the output left as it was; or a sound result.
#include "tests/cli/clirun.h"
#include "tests/fullfilesystem.h"
#include "tests/support/hostilertf.h"
#include "tests/support/repeatedcontent.h"
#include "tests/testutil.h"
#include "zip/ziparchive.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature. The feature
// test sits in a nested #if because a preprocessor without __has_feature could not parse it in the
// same condition. InputGetsItsAnswer uses the constant to skip the rows that are slow or limit
// their memory.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// InputGetsItsAnswer puts this in the output before the command runs and compares it afterwards.
// It has no UTF-16 signature, so a check that reads a file still holding it through textOf gets
// the note about the signature and fails.
const QByteArray kEarlier = "earlier output, which a failed command must leave alone";
// The body of a Word document of one paragraph.
const QByteArray kWordBody =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document xmlns:w=\"http://schemas."
    "openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>my mother</w:t>"
    "</w:r></w:p></w:body></w:document>";
// The expression gives autocode something to find: "my mother" becomes "my <F>mother</F>". The
// same tags serve the rows that start from a coded text.
const QByteArray kCodes = "[Family]\nabbr=Fam\nbegin=<F>\nend=</F>\ncolor=00A050\n"
                          "regExpr=mother\n";

// Codes whose tags hold characters of the expression dialect, and a transcript they code.
const QByteArray kExpressionCodes = "[Bar]\nbegin=<A|B>\nend=</A|B>\n"
                                    "[Class]\nbegin=[X]\nend=[/X]\n"
                                    "[Groups]\nbegin=(FUT)\nend=(/FUT)\n"
                                    "[Escape]\nbegin=<\\w+>\nend=</\\w+>\n";
// The tail "B> X/ <ww>" is bait. Read as expressions, <A|B> would match "B>", the class [/X] would
// match "X" or "/", and <\w+> would match "<ww>". The text ends in a line break, so a command that
// adds a missing one leaves it as it is.
const QByteArray kExpressionCoded = "I <A|B>hope</A|B> you [X]see[/X] it. I (FUT)hope(/FUT) "
                                    "so, <A|B>hope</A|B> <\\w+>word</\\w+> B> X/ <ww>.\r\n";

// What a row runs and the answer it must get.
struct Expected {
    // The command's name comes first. In the lists made by autocode the code list follows at index
    // 1, which is why rows read or replace args[1].
    QStringList args;
    QString output; // the file the command writes, or must leave alone
    // In this table 1 goes with a code list that holds no code and 2 with the other failures.
    // runLimited reports a crash or a timeout as -1, which no row expects.
    int status = 0;
    // Parts are looked up one by one, in no particular order. A row with status 0 may fill this
    // too, for a warning that comes with a sound result.
    QStringList errHas; // each must be in the error output (file names, reasons)
    // A sound result: checks what the command wrote (and printed). Without one, the output
    // must still hold kEarlier.
    std::function<void(const QByteArray& written, const QString& out)> check;
    // The disk the output is on, filled once kEarlier is in the output: the command must fail
    // on it, say so and leave kEarlier.
    std::shared_ptr<FullFileSystem> disk;
    bool fillDisk = true;    // false: the disk has room, and fills up while the command writes
    bool slow = false;       // skipped under the sanitizers, where it takes minutes
    // Zero sets no limit. A row with a limit is skipped under the address sanitizer, which
    // reserves far more address space than any limit used here.
    rlim_t addressLimit = 0; // the command's address space, when it must run out of memory
};

// With nothing more set, a row demands status 0 and an output that still holds kEarlier. A row for
// a failure therefore adds status and errHas, and a row for a sound result adds check.
Expected expect(const QStringList& args, const QString& output) {
    Expected e;
    e.args = args;
    e.output = output;
    return e;
}

// The table is shared by all tests, while each test has a folder of its own. So a row stores a
// function, and its input files are written when the test calls make with that folder.
struct Row {
    std::string name;
    std::function<Expected(const TempFolder&)> make;
};

QByteArray utf16(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    // The code units are copied as they lie in memory, which fits the FF FE signature on a
    // little-endian machine. No encoder is involved, so lone surrogates reach the file unchanged.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// The document text of a UTF-16 output, signature checked.
QString textOf(const QByteArray& written) {
    if (!written.startsWith("\xFF\xFE"))
        return u"<no UTF-16 signature>"_s;
    // The units are taken over without decoding, so a lone surrogate in the output stays visible
    // to the comparison instead of turning into a replacement character. The division drops an odd
    // last byte.
    return QString(reinterpret_cast<const QChar*>(written.constData() + 2),
                   (written.size() - 2) / 2);
}

// Runs the program as a process of its own, so that a crash, a hang or an exhausted address space
// ends that process and not the test run. The code page is set in the environment, overriding
// whatever the machine has there, so texts without a signature are read under the same setting
// everywhere.
CliRun runLimited(const QStringList& args, rlim_t addressLimit) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TESSMARK_CODEPAGE"_s, u"windows-1252"_s);
    process.setProcessEnvironment(env);
    if (addressLimit != 0) {
        // The modifier runs in the child between fork and exec, so the test program keeps its own
        // limits. Code placed here must be async-signal-safe. Soft and hard limit are equal, so an
        // unprivileged child cannot raise the limit again.
        process.setChildProcessModifier([addressLimit] {
            const rlimit limit{addressLimit, addressLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    }
    // The arguments go over as a list, with no shell between, so names with blanks, quotes or line
    // breaks need no quoting.
    process.start(QString::fromUtf8(TESSMARK_CLI_PATH), args);
    // A run that takes a minute is itself the fault these rows look for.
    if (!process.waitForFinished(60'000)) {
        // The wait after kill() gives the process time to end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        return {-1, {}, u"still running after a minute"_s};
    }
    // exitCode() means something only after a normal exit. A crash becomes -1, with what the
    // program had written to its error output.
    if (process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, u"crashed: "_s + QString::fromUtf8(process.readAllStandardError())};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// A code list of `length` codes, each but the first the child of the one before.
QByteArray parentChain(int length) {
    QByteArray codes;
    for (int i = 0; i < length; ++i) {
        // Length 3 gives C0 without a parent, C1 with parent=C0 and C2 with parent=C1. The tags
        // carry the number, so they are unique; the abbreviation is the same for all.
        const QByteArray n = QByteArray::number(i);
        codes += "[C" + n + "]\nabbr=C\nbegin=<C" + n + ">\nend=</C" + n + ">\ncolor=000000\n";
        if (i > 0)
            codes += "parent=C" + QByteArray::number(i - 1) + "\n";
    }
    return codes;
}

// Writes both input files and returns the arguments in the order autocode, code list, document,
// output. The list is always codes.ini; the document's name can be chosen.
Expected autocode(const TempFolder& f, const QByteArray& codes, const QByteArray& document,
                  const QString& documentName = u"doc.txt"_s) {
    return expect({u"autocode"_s, f.write(u"codes.ini"_s, codes), f.write(documentName, document),
                   f.path(u"out.txt"_s)},
                  f.path(u"out.txt"_s));
}

// The output is a full path and not a name in the folder, since some rows send it to a device.
// Rows add further options behind the ones given here.
Expected convert(const TempFolder& f, const QString& documentName, const QByteArray& document,
                 const QString& output) {
    return expect(
        {u"convert"_s, f.write(documentName, document), output, u"--format"_s, u"unicode"_s},
        output);
}

// A converted RTF document must read as `text`.
Expected convertsTo(const TempFolder& f, const QByteArray& rtf, const QString& text) {
    Expected e = convert(f, u"doc.rtf"_s, rtf, f.path(u"out.txt"_s));
    // The text is captured by value because check runs after this function has returned.
    e.check = [text](const QByteArray& written, const QString&) {
        EXPECT_EQ(textOf(written), text);
    };
    return e;
}

// Each command that writes a file, its output on a full disk.
QList<Row> withFullDisk(QList<Row> rows) {
    // Each entry pairs a name with a function that writes its inputs to the ordinary folder and
    // returns the arguments for the given output. Only the file under test lies on the small disk,
    // so the failure can come from nothing else.
    const QList<
        std::pair<std::string, std::function<QStringList(const TempFolder&, const QString&)>>>
        commands = {
            {"Convert",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"convert"_s, f.write(u"doc.txt"_s, "my mother"), out,
                                    u"--format"_s, u"unicode"_s};
             }},
            {"ConvertRtf",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"convert"_s, u"--codes"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "my <F>mother</F>"), out};
             }},
            {"Autocode",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"autocode"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "my mother"), out};
             }},
            {"Merge",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"merge"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"a.txt"_s, "my <F>mother</F>"),
                                    f.write(u"b.txt"_s, "my mother"), out};
             }},
            {"Stats",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"stats"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "<F>mother</F>"), u"--output"_s, out};
             }},
            {"Segments",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"segments"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "<F>mother</F>"), u"--output"_s, out};
             }},
            {"SegmentsHtml",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"segments"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "<F>mother</F>"), u"--html"_s, out};
             }},
            {"StatsTree",
             [](const TempFolder& f, const QString& out) {
                 // This command writes two files. The report goes to the ordinary folder, where
                 // there is room, and just the tree meets the full disk.
                 return QStringList{u"stats"_s,
                                    f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "<F>mother</F>"),
                                    u"--output"_s,
                                    f.path(u"report.htm"_s),
                                    u"--tree"_s,
                                    out};
             }},
            {"AgreeDifferences",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"agree"_s,
                                    f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"a.txt"_s, "my <F>mother</F>"),
                                    f.write(u"b.txt"_s, "my mother"),
                                    u"--differences"_s,
                                    out};
             }},
            {"Agree",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"agree"_s,
                                    f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"a.txt"_s, "my <F>mother</F>"),
                                    f.write(u"b.txt"_s, "my mother"),
                                    u"--csv"_s,
                                    out};
             }},
            {"Qdc",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"qdc"_s, f.write(u"codes.ini"_s, kCodes), out};
             }},
            {"Qdpx",
             [](const TempFolder& f, const QString& out) {
                 return QStringList{u"qdpx"_s, f.write(u"codes.ini"_s, kCodes),
                                    f.write(u"doc.txt"_s, "<F>mother</F>"), out};
             }},
            {"CodelistFromQdc",
             [](const TempFolder& f, const QString& out) {
                 const QString qdc = f.path(u"codes.qdc"_s);
                 // The command under test needs a codebook, so one is made first on the ordinary
                 // disk. The result of this run is not looked at: without a codebook the row would
                 // miss its message about the disk.
                 runTessmarkCli({u"qdc"_s, f.write(u"codes.ini"_s, kCodes), qdc});
                 return QStringList{u"codelist-from-qdc"_s, qdc, out};
             }},
        };
    // The name and the function are copied into the row's lambda, because commands is gone by the
    // time a test calls it.
    for (const auto& [name, args] : commands) {
        rows.append(
            {"OutputOnAFullDisk" + name, [name, args](const TempFolder& f) {
                 auto disk = std::make_shared<FullFileSystem>();
                 // Small, so that only the last flush meets the full disk.
                 const QString output = disk->path(name == "Qdpx" ? u"out.qdpx"_s : u"out.txt"_s);
                 // The inputs are written here, before the disk is filled; filling waits until
                 // InputGetsItsAnswer has put kEarlier in the output. The Expected shares
                 // ownership of the disk, which keeps it alive until the output has been read
                 // back.
                 Expected e = expect(args(f, output), output);
                 e.disk = disk;
                 e.status = 2;
                 e.errHas = {QDir::toNativeSeparators(e.output), u"No space left on device"_s};
                 return e;
             }});
    }
    // An import writes a folder of files: it fails, says so, and leaves no empty file.
    rows.append({"ImportOntoAFullDisk", [](const TempFolder& f) {
                     auto disk = std::make_shared<FullFileSystem>();
                     const QString archive = f.path(u"p.qdpx"_s);
                     // The archive is made while nothing is full yet, and on the other disk, so
                     // the import starts from a sound project.
                     runTessmarkCli({u"qdpx"_s, f.write(u"codes.ini"_s, kCodes),
                                     f.write(u"doc.txt"_s, "<F>mother</F>"), archive});
                     const QString into = disk->path(u"imported"_s);
                     // The target folder is made beforehand, while the disk has room, so it is the
                     // writing of the files that meets the full disk.
                     QDir().mkpath(into);
                     // The import has no reason to touch out.txt. It stands beside the target
                     // folder as a witness: it receives kEarlier, which also has to survive a disk
                     // with no space left.
                     Expected e = expect({u"from-qdpx"_s, archive, into}, disk->path(u"out.txt"_s));
                     e.disk = disk;
                     e.status = 2;
                     e.errHas = {QDir::toNativeSeparators(into), u"No space left on device"_s};
                     e.check = [into](const QByteArray& written, const QString& out) {
                         EXPECT_EQ(written, kEarlier);
                         EXPECT_TRUE(out.isEmpty()) << out.toStdString();
                         // A file that was created but could not be filled would be left with size
                         // 0. An empty folder passes.
                         for (const QFileInfo& file : QDir(into).entryInfoList(QDir::Files))
                             EXPECT_GT(file.size(), 0) << file.fileName().toStdString();
                     };
                     return e;
                 }});
    return rows;
}

QList<Row> withHostileRtf(QList<Row> rows) {
    for (const HostileRtf& document : hostileRtfDocuments()) {
        // The lambda keeps a reference to the document, so the list behind hostileRtfDocuments()
        // must live as long as the table.
        rows.append({document.name, [&document](const TempFolder& f) {
                         return convertsTo(f, document.rtf, document.text);
                     }});
    }
    return rows;
}

// A REFI-QDA project of one code and the text sources `sources` (name, file in "sources/"),
// each coded over its first four characters, with the files `files` in its sources folder.
QByteArray projectArchive(const QList<std::pair<QString, QString>>& sources,
                          QList<ZipEntry> files) {
    QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
                     "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" "
                     "name=\"A\" isCodable=\"true\"/></Codes></CodeBook>\n<Sources>";
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // The index completes the last group of each guid: eleven zeros and one digit. That keeps
        // the guids well formed for up to ten sources.
        const QByteArray n = QByteArray::number(i);
        // A file ending in .txt is named through plainTextPath, anything else through
        // richTextPath. Names and files go into the XML as they are, so they must hold no
        // character that needs escaping there.
        const QString& file = sources[i].second;
        qde += "<TextSource guid=\"bbbbbbbb-0000-0000-0000-00000000000" + n + "\" name=\"" +
               sources[i].first.toUtf8() + "\" " +
               (file.endsWith(u".txt"_s) ? "plainTextPath" : "richTextPath") + "=\"internal://" +
               file.toUtf8() + "\"><PlainTextSelection guid=\"cccccccc-0000-0000-0000-00000000000" +
               n +
               "\" startPosition=\"0\" endPosition=\"4\"><Coding "
               "guid=\"dddddddd-0000-0000-0000-00000000000" +
               n +
               "\"><CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding>"
               "</PlainTextSelection></TextSource>";
    }
    // The project file is put before the sources. The list was passed by value, so the caller's
    // own is left as it was.
    files.prepend(zipEntry(u"project.qde"_s, qde + "</Sources></Project>\n"));
    return zipArchiveBytes(files, 1);
}

// `tessmark-cli from-qdpx` of `archive` into the folder "out".
Expected fromQdpx(const TempFolder& f, const QByteArray& archive, const QString& output) {
    // The import's target is a folder, so the file to watch is passed separately. It receives
    // kEarlier only if its folder exists before the run; a row that wants something in the way has
    // to make "out" first.
    return expect({u"from-qdpx"_s, f.write(u"in.qdpx"_s, archive), f.path(u"out"_s)}, output);
}

const QList<Row>& rows() {
    // The static is built once, on first use. The rows written out here come first, then the RTF
    // documents, then the full disks; names must be unique across all three groups, since
    // googletest builds test names from them.
    static const QList<Row> table = withFullDisk(withHostileRtf({
        // Empty and binary files.
        {"EmptyDocument",
         [](const TempFolder& f) {
             Expected e = autocode(f, kCodes, "");
             e.check = [](const QByteArray& written, const QString& out) {
                 // An empty document gives the signature alone, without the final line break that
                 // other texts receive, and the code is still listed with 0.
                 EXPECT_EQ(written, QByteArray("\xFF\xFE"));
                 EXPECT_EQ(out, u"Family\t0\n"_s);
             };
             return e;
         }},
        {"EmptyCodeList",
         [](const TempFolder& f) {
             Expected e = autocode(f, "", "my mother");
             e.status = 1;
             e.errHas = {e.args[1], u"holds no code"_s};
             return e;
         }},
        {"BinaryCodeList",
         [](const TempFolder& f) {
             QByteArray garbage;
             // 251 is prime and 7919 is no multiple of it, so any 251 bytes in a row hold each
             // value from 0 to 250 once; the first two are 13 and 151.
             for (int i = 0; i < 4096; ++i)
                 garbage += char((i * 7919 + 13) % 251);
             // A "[" that happened to start a line could open a section and so make a code. With
             // those bytes replaced, the list surely has none.
             Expected e = autocode(f, garbage.replace('[', '{'), "my mother");
             e.status = 1;
             e.errHas = {e.args[1], u"holds no code"_s};
             return e;
         }},
        {"SectionlessCodeListInConvert",
         [](const TempFolder& f) {
             const QString codes = f.write(u"codes.ini"_s, "; only a comment\nbegin=<F>\n");
             Expected e = convert(f, u"doc.txt"_s, "my mother", f.path(u"out.rtf"_s));
             // The helper's arguments end with the format; the list is added behind them. Its
             // begin key stands before any section, so it belongs to no code.
             e.args += {u"--codes"_s, codes};
             e.status = 1;
             e.errHas = {codes, u"holds no code"_s};
             return e;
         }},
        {"BinaryDocument",
         [](const TempFolder& f) {
             QByteArray garbage;
             // 104729 leaves 25 when divided by 256, so the bytes run 7, 32, 57 and so on, and
             // each stretch of 256 holds every value once. The first NUL stands at index 225.
             for (int i = 0; i < 4096; ++i)
                 garbage += char((i * 104729 + 7) % 256);
             Expected e = autocode(f, kCodes, garbage);
             e.check = [](const QByteArray& written, const QString& out) {
                 // A reader that stopped at the first NUL would give 225 characters. The bound
                 // lies a little below 4096 because line breaks among the bytes may be rewritten.
                 EXPECT_GT(textOf(written).size(), 4000);
                 EXPECT_EQ(out, u"Family\t0\n"_s);
             };
             return e;
         }},
        {"BinaryDocumentOnTheRtfPath",
         [](const TempFolder& f) {
             // Not RTF, so read as text by its signature: UTF-16 here.
             Expected e =
                 convert(f, u"notes.bin"_s, utf16(u"a\u00e9\u4e2d"_s), f.path(u"out.txt"_s));
             e.check = [](const QByteArray& written, const QString&) {
                 // The input has no final line break and the output gets one, as in the other rows
                 // whose text ends without it.
                 EXPECT_EQ(textOf(written), u"a\u00e9\u4e2d\r\n"_s);
             };
             return e;
         }},
        {"BinaryTemplate",
         [](const TempFolder& f) {
             QByteArray garbage;
             // Adding 1 to a remainder of 255 gives values from 1 to 255. NUL is left out because
             // it would end the template, as the next row shows.
             for (int i = 0; i < 4096; ++i)
                 garbage += char(1 + (i * 31 + 5) % 255);
             const QString report = f.path(u"report.htm"_s);
             Expected e = expect({u"stats"_s, f.write(u"codes.ini"_s, kCodes),
                                  f.write(u"doc.txt"_s, "<F>mother</F>"), u"--template"_s,
                                  f.write(u"t.tpl"_s, garbage), u"--output"_s, report},
                                 report);
             e.check = [](const QByteArray& written, const QString& out) {
                 // A size in bytes is enough here: the template has to come through nearly whole,
                 // while its characters mean nothing.
                 EXPECT_GT(written.size(), 4000);
                 EXPECT_EQ(out, u"Family\t1\t1\n"_s);
             };
             return e;
         }},
        {"NulInTemplate",
         [](const TempFolder& f) {
             // The template ends at its first NUL, as a text does.
             const QString report = f.path(u"report.htm"_s);
             // The length is passed along because the literal holds a NUL; without it the byte
             // array would end there and the row would test nothing.
             Expected e = expect({u"stats"_s, f.write(u"codes.ini"_s, kCodes),
                                  f.write(u"doc.txt"_s, "<F>mother</F>"), u"--template"_s,
                                  f.write(u"t.tpl"_s, QByteArray("<p>{@item}\0{@table}</p>\n", 25)),
                                  u"--output"_s, report},
                                 report);
             e.check = [](const QByteArray& written, const QString&) {
                 // The field before the NUL is filled in, while the table field and the closing
                 // tag behind it are gone.
                 EXPECT_EQ(textOf(written), u"<p>1\r\n"_s);
             };
             return e;
         }},

        // Large documents.
        {"SingleLine200MB",
         [](const TempFolder& f) {
             const QByteArray words = "my mother said the garden was hers and then ";
             // The phrase is 44 bytes long, so the division gives 4,766,254 copies, all on one
             // line and each with one "mother". The check repeats the same division to get the
             // expected count.
             Expected e = autocode(f, kCodes, words.repeated(200 * 1024 * 1024 / words.size()));
             e.slow = true;
             e.check = [n = 200 * 1024 * 1024 / words.size()](const QByteArray& written,
                                                              const QString& out) {
                 EXPECT_EQ(out, u"Family\t%1\n"_s.arg(n));
                 // The end is compared as raw UTF-16 bytes: "en", the blank and the added line
                 // break. Going through textOf would copy the whole text, which is some 400 MB
                 // here. The explicit length is needed because of the zeros.
                 EXPECT_TRUE(written.endsWith(QByteArray("e\0n\0 \0\r\0\n\0", 10)));
             };
             return e;
         }},
        {"MillionLines",
         [](const TempFolder& f) {
             QByteArray document;
             // The longest line is 26 bytes: 5 for "line ", 6 digits and 15 for the rest with its
             // line break. One reservation for a million such lines saves growing the array again
             // and again.
             document.reserve(26'000'000);
             for (int i = 0; i < 1'000'000; ++i)
                 document += "line " + QByteArray::number(i) + " of my mother\r\n";
             Expected e = autocode(f, kCodes, document);
             e.check = [](const QByteArray& written, const QString& out) {
                 EXPECT_EQ(out, u"Family\t1000000\n"_s);
                 // Comparing the last line shows that the run reached the end and that the count
                 // did not come from repeating an earlier part.
                 EXPECT_TRUE(textOf(written).endsWith(u"line 999999 of my <F>mother</F>\r\n"_s));
             };
             return e;
         }},

        // Code lists.
        {"TenThousandCodes",
         [](const TempFolder& f) {
             QByteArray codes;
             for (int i = 0; i < 10'000; ++i) {
                 const QByteArray n = QByteArray::number(i);
                 // The \b keeps a code from matching the start of a longer number. Without it w1
                 // would match in "w17", and w1000 in "w10000", for which there is no code.
                 codes +=
                     "[C" + n + "]\nbegin=<C" + n + ">\nend=</C" + n + ">\nregExpr=w" + n + "\\b\n";
             }
             Expected e = autocode(f, codes, "w17 and w9999 and w10000\r\n");
             e.check = [](const QByteArray& written, const QString& out) {
                 EXPECT_EQ(textOf(written), u"<C17>w17</C17> and <C9999>w9999</C9999> and "
                                            u"w10000\r\n"_s);
                 // One line is printed for each code, the 9,998 without a match included.
                 EXPECT_EQ(out.count(u'\n'), 10'000);
             };
             return e;
         }},
        {"ChainOfFiveThousandParentsToACodebook",
         [](const TempFolder& f) {
             Expected e = expect(
                 {u"qdc"_s, f.write(u"codes.ini"_s, parentChain(5'000)), f.path(u"out.qdc"_s)},
                 f.path(u"out.qdc"_s));
             // The folder is captured by reference. It lives in the test body, where it is
             // declared before the Expected and so outlives it.
             e.check = [&f](const QByteArray& written, const QString&) {
                 // This allows 200 bytes a code on average, so the size has to grow with the
                 // number of codes and not with the depth of the chain on each line.
                 EXPECT_LT(written.size(), 5'000 * 200);
                 const CliRun back =
                     runLimited({u"codelist-from-qdc"_s, f.write(u"back.qdc"_s, written),
                                 f.path(u"back.ini"_s)},
                                0);
                 // The codebook reader refuses elements nested deeper than 256 levels. Reading all
                 // 5000 codes back therefore also shows that the chain was not written 5000 levels
                 // deep.
                 EXPECT_EQ(back.status, 0) << back.err.toStdString();
                 EXPECT_EQ(back.out,
                           "5000 codes written to " + f.path(u"back.ini"_s).toUtf8() + "\n");
             };
             return e;
         }},
        {"ChainOfTwentyThousandParentsInCheck",
         [](const TempFolder& f) {
             Expected e = expect({u"check"_s, f.write(u"codes.ini"_s, parentChain(20'000))},
                                 f.path(u"untouched"_s));
             e.check = [](const QByteArray&, const QString& out) {
                 // C0 has no parent above it and C64 has 64, so those 65 codes are within the
                 // limit. C65 is the first beyond it, and the messages run from there to C19999,
                 // 19,935 in all.
                 EXPECT_EQ(out.count(u"stands below more than 64 parents"_s), 20'000 - 65);
                 // A code moved under C63 has the 64 parents C0 to C63 above it, which is just the
                 // limit.
                 EXPECT_TRUE(out.contains(u"[C19999] \"C19999\" stands below more than 64 "
                                          u"parents; it stands under \"C63\" instead."_s));
             };
             return e;
         }},
        {"TwentyThousandNestedCodesInACodebook",
         [](const TempFolder& f) {
             const QString qdc = f.write(
                 u"in.qdc"_s, "<CodeBook><Codes>\n" +
                                  QByteArray("<Code name=\"c\">\n").repeated(20'000) +
                                  QByteArray("</Code>").repeated(20'000) + "</Codes></CodeBook>");
             Expected e =
                 expect({u"codelist-from-qdc"_s, qdc, f.path(u"out.ini"_s)}, f.path(u"out.ini"_s));
             e.status = 2;
             e.errHas = {u"\"%1\", line 256: elements nest deeper than 256 levels"_s.arg(qdc)};
             return e;
         }},
        {"DeeplyNestedElementInAProjectSource",
         [](const TempFolder& f) {
             const QByteArray qde =
                 "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n<Sources>\n"
                 "<PictureSource name=\"pic\">\n" +
                 QByteArray("<a>").repeated(100'000) + QByteArray("</a>").repeated(100'000) +
                 "</PictureSource></Sources></Project>\n";
             const QString qdpx =
                 f.write(u"in.qdpx"_s, zipArchiveBytes({zipEntry(u"project.qde"_s, qde)}, 6));
             // The folder does not exist: nothing may make it.
             Expected e =
                 expect({u"from-qdpx"_s, qdpx, f.path(u"out"_s)}, f.path(u"out/codes.ini"_s));
             e.status = 2;
             e.errHas = {qdpx, u"project.qde, line 4: elements nest deeper than 256 levels"_s};
             e.check = [&f](const QByteArray&, const QString&) {
                 // Reading the project has to fail before the import makes its folder.
                 EXPECT_FALSE(QFileInfo::exists(f.path(u"out"_s)));
             };
             return e;
         }},
        {"EmptyAndIdenticalTags",
         [](const TempFolder& f) {
             Expected e = autocode(f,
                                   "[Empty]\nregExpr=mother\n"
                                   "[Same]\nbegin=<S>\nend=<S>\nregExpr=garden\n",
                                   "my mother, the garden\r\n");
             // The code without tags finds its match and counts it, yet leaves "mother" as it was.
             // The other one uses the same mark on both sides and writes it twice.
             e.check = [](const QByteArray& written, const QString& out) {
                 EXPECT_EQ(textOf(written), u"my mother, the <S>garden<S>\r\n"_s);
                 EXPECT_EQ(out, u"Empty\t1\nSame\t1\n"_s);
             };
             return e;
         }},
        {"ExpressionMatchingEmptyEverywhere",
         [](const TempFolder& f) {
             // Once a pair of tags at every word boundary: many times the document's size.
             const QByteArray line = "my mother said so\r\n";
             Expected e =
                 autocode(f, "[Edge]\nbegin=<C>\nend=</C>\nregExpr=\\b\n", line.repeated(200'000));
             e.check = [line](const QByteArray& written, const QString& out) {
                 // Each line has four words and so eight boundaries, and 200,000 lines make
                 // 1,600,000. None counts as a segment, so the count stays 0 and the text has to
                 // come out unchanged.
                 EXPECT_EQ(out, u"Edge\t0\t1600000 empty matches skipped\n"_s);
                 EXPECT_EQ(textOf(written), QString::fromLatin1(line.repeated(200'000)));
             };
             return e;
         }},
        {"ExpressionMatchingLineBreaks",
         [](const TempFolder& f) {
             const QByteArray line = "my mother\r\n";
             Expected e =
                 autocode(f, "[Space]\nbegin=<S>\nend=</S>\nregExpr=\\s\n", line.repeated(1'000));
             e.check = [](const QByteArray& written, const QString& out) {
                 // Each line matches three times. The blank is coded, while the carriage return
                 // and the line feed are reported among the skipped ones, which gives 1000 and
                 // 2000 for a thousand lines.
                 EXPECT_EQ(out, u"Space\t1000\t2000 empty matches skipped\n"_s);
                 // The tags enclose the blank alone. A pair around a line break would have split
                 // the line ending or spread over two lines.
                 EXPECT_EQ(textOf(written), u"my<S> </S>mother\r\n"_s.repeated(1'000));
             };
             return e;
         }},
        {"CatastrophicExpressionOver100000Characters",
         [](const TempFolder& f) {
             // Each line alone stays under the step limit of one search; the run does not.
             QByteArray lines;
             for (int i = 0; i < 4'500; ++i)
                 lines += QByteArray(22, 'a') + "c\r\n";
             // A line is 25 characters with its ending, so 4,500 of them make 112,500. On 22
             // letters "a" with no "b" behind them, (a+)+ can split the run in 2,097,152 ways
             // before it gives up; "c" then matches, and the next line starts the same work over.
             Expected e = autocode(f, "[Runaway]\nbegin=<R>\nend=</R>\nregExpr=(a+)+b|c\n", lines);
             e.status = 2;
             e.errHas = {u"Code \"Runaway\" in \"%1\""_s.arg(e.args[1]), u"too many steps"_s};
             return e;
         }},
        {"FifteenGroups",
         [](const TempFolder& f) {
             Expected e = autocode(
                 f, "[G]\nbegin=<G>\nend=</G>\nregExpr=" + QByteArray("(a)").repeated(15) + "\n",
                 "aaaaaaaaaaaaaaa\r\n");
             // The text would match all fifteen groups. The command has to refuse the expression
             // itself, naming the code and its list, and leave the output alone.
             e.status = 2;
             e.errHas = {u"Code \"G\" in \"%1\""_s.arg(e.args[1]), u"more than 14 groups"_s};
             return e;
         }},
        {"BadColourNamesTheCodeAndTheFile",
         [](const TempFolder& f) {
             Expected e = autocode(f, "[Good]\ncolor=00FF00\n[Loud]\ncolor=#FF0000\n", "x");
             e.status = 2;
             // The first code has a valid colour, so the message must pick out the second one: the
             // "#" is what makes its value no number.
             e.errHas = {u"not a valid integer value"_s, u"\"Loud\""_s, e.args[1]};
             return e;
         }},
        {"MissingCodeList",
         [](const TempFolder& f) {
             Expected e = autocode(f, kCodes, "x");
             // The helper has written a sound list; pointing the argument at a name that was never
             // written makes the file missing while the rest stays in order.
             e.args[1] = f.path(u"none.ini"_s);
             e.status = 2;
             e.errHas = {e.args[1], u"No such file"_s};
             return e;
         }},
        {"ConvertWithTagsTheEngineRefuses",
         [](const TempFolder& f) {
             // Highlighting searches through the engine, whose program cannot hold so long a tag.
             const QString codes =
                 f.write(u"codes.ini"_s, "[Fine]\nbegin=<F>\nend=</F>\n[Broken]\nbegin=<" +
                                             QByteArray(70'000, 'x') + ">\nend=</B>\n");
             Expected e = convert(f, u"doc.txt"_s, "<F>x</F>", f.path(u"out.rtf"_s));
             e.args += {u"--codes"_s, codes};
             e.status = 2;
             // The list has a sound code as well, so the message has to name the one with the long
             // tag. It also has to name the output that could not be made.
             e.errHas = {u"Regular Expression Error!\nCode \"Broken\""_s, e.output};
             return e;
         }},
        // Tags of characters the expression dialect reads as syntax are text like any other.
        {"StatsWithExpressionCharactersInTags",
         [](const TempFolder& f) {
             const QString report = f.path(u"report.htm"_s);
             Expected e = expect({u"stats"_s, f.write(u"codes.ini"_s, kExpressionCodes),
                                  f.write(u"doc.txt"_s, kExpressionCoded), u"--output"_s, report},
                                 report);
             e.check = [](const QByteArray& written, const QString& out) {
                 // The report shows the tags with their angle brackets escaped for HTML. The cells
                 // hold 2 segments and 1 different text, and the list of texts gives the repeated
                 // "hope" once with its number.
                 EXPECT_TRUE(textOf(written).contains(
                     u"&lt;A|B&gt;...&lt;/A|B&gt;</font></td><td class=\"f\">2</td>"
                     u"<td class=\"co\">1</td><td class=\"c\">hope (2) <br></td>"_s));
                 // Any bait at the end of the transcript taken for a tag would change these
                 // counts.
                 EXPECT_EQ(out, u"Bar\t2\t1\nClass\t1\t1\nGroups\t1\t1\nEscape\t1\t1\n"_s);
             };
             return e;
         }},
        {"MergeWithExpressionCharactersInTags",
         [](const TempFolder& f) {
             const QString codes = f.write(u"codes.ini"_s, kExpressionCodes);
             Expected e = expect({u"merge"_s, codes, f.write(u"one.txt"_s, kExpressionCoded),
                                  f.write(u"two.txt"_s, kExpressionCoded), f.path(u"out.txt"_s)},
                                 f.path(u"out.txt"_s));
             e.check = [](const QByteArray& written, const QString&) {
                 // Both coders hand in the same copy, so merging has to give it back with each
                 // pair of tags once.
                 EXPECT_EQ(textOf(written), QString::fromUtf8(kExpressionCoded));
             };
             return e;
         }},
        {"AutocodeWithTemplateCharactersInTags",
         [](const TempFolder& f) {
             // In a replacement template $1 stands for the first group and $& for the whole match.
             // The group (my) gives $1 something to insert, so a begin tag used as a template
             // would come out as "<my" and so on instead of as written.
             Expected e = autocode(f, "[Q]\nbegin=<$1 \\d>\nend=</$&>\nregExpr=(my) mother\n",
                                   "my mother\r\n");
             e.check = [](const QByteArray& written, const QString& out) {
                 EXPECT_EQ(textOf(written), u"<$1 \\d>my mother</$&>\r\n"_s);
                 EXPECT_EQ(out, u"Q\t1\n"_s);
             };
             return e;
         }},

        // Encodings.
        {"OddLengthUtf16",
         [](const TempFolder& f) {
             // The literal is split in two because a hex escape takes in all hex digits that
             // follow: "\xFEa" would be one escape. The seven bytes are the signature, two whole
             // characters and half of a third.
             Expected e = autocode(f, kCodes,
                                   QByteArray("\xFF\xFE"
                                              "a\0b\0c",
                                              7));
             e.check = [](const QByteArray& written, const QString&) {
                 // The half character is dropped, and "a" and "b" remain.
                 EXPECT_EQ(textOf(written), u"ab\r\n"_s);
             };
             return e;
         }},
        {"LoneSurrogates",
         [](const TempFolder& f) {
             // D800 opens a surrogate pair that nothing completes, and DC00 completes one that
             // nothing opened. Both have to pass through as they are, neither dropped nor
             // replaced.
             const QString text = QString(u'a') + QChar(0xD800) + u'b' + QChar(0xDC00) + u'c';
             Expected e = autocode(f, kCodes, utf16(text));
             e.check = [text](const QByteArray& written, const QString&) {
                 EXPECT_EQ(textOf(written), text + u"\r\n"_s);
             };
             return e;
         }},
        {"UpperCaseTxtInUtf16",
         [](const TempFolder& f) {
             // "NOTES.TXT" goes the RTF path; it is no RTF, so its signature decides.
             Expected e =
                 convert(f, u"NOTES.TXT"_s, utf16(u"Gr\u00fc\u00dfe"_s), f.path(u"out.txt"_s));
             e.check = [](const QByteArray& written, const QString&) {
                 EXPECT_EQ(textOf(written), u"Gr\u00fc\u00dfe\r\n"_s);
             };
             return e;
         }},
        {"PathsWithSpacesUnicodeAndNewlines",
         [](const TempFolder& f) {
             // The line break is part of the file names. All three paths carry it, so reading the
             // list, reading the document and writing the output are each put to it.
             const QString odd = u"a b \u00fc\u4e2d\nline"_s;
             Expected e =
                 expect({u"autocode"_s, f.write(odd + u".ini"_s, kCodes),
                         f.write(odd + u".txt"_s, "my mother"), f.path(odd + u" out.txt"_s)},
                        f.path(odd + u" out.txt"_s));
             e.check = [](const QByteArray& written, const QString&) {
                 EXPECT_EQ(textOf(written), u"my <F>mother</F>\r\n"_s);
             };
             return e;
         }},

        // Coders' copies.
        {"CodersCopiesWithAStrayTagOnEveryLine",
         [](const TempFolder& f) {
             // Without their tags both copies read "a b" on each line, as merging needs. The first
             // codes "a" and has one closing tag too many, the second codes "b".
             const QString merged = f.path(u"merged.txt"_s);
             Expected e = expect(
                 {u"merge"_s, f.write(u"codes.ini"_s, kCodes),
                  f.write(u"mine.txt"_s, QByteArray("<F>a</F></F> b\r\n").repeated(20'000)),
                  f.write(u"theirs.txt"_s, QByteArray("a <F>b</F>\r\n").repeated(20'000)), merged},
                 merged);
             // The stray tags do not make the merge fail: status stays 0, and one message gives
             // their number instead of 20,000 messages.
             e.errHas = {u"the first of 20000 tags that opens or closes no segment"_s};
             e.check = [](const QByteArray& written, const QString& out) {
                 // The stray closing tags are gone from the result, and the 20,000 segments of
                 // each coder make up the 40,000 in the printed line.
                 EXPECT_EQ(textOf(written), u"<F>a</F> <F>b</F>\r\n"_s.repeated(20'000));
                 EXPECT_TRUE(out.startsWith(u"40000 segments of 2 coders merged"_s))
                     << out.toStdString();
             };
             return e;
         }},
        {"CodesSharingATagInMerge",
         [](const TempFolder& f) {
             const QString merged = f.path(u"merged.txt"_s);
             Expected e = expect({u"merge"_s,
                                  f.write(u"codes.ini"_s, "[Joy]\nbegin=<EMO>\nend=</EMO>\n"
                                                          "[Anger]\nbegin=<EMO>\nend=</EMO>\n"),
                                  f.write(u"mine.txt"_s, "<EMO>so glad</EMO> then"),
                                  f.write(u"theirs.txt"_s, "so <EMO>glad then</EMO>"), merged},
                                 merged);
             e.check = [](const QByteArray& written, const QString&) {
                 // The segments overlap in "glad" and carry the same tags, so they join into one
                 // from "so" to "then". Although two codes own these tags, a single pair is
                 // written.
                 EXPECT_EQ(textOf(written), u"<EMO>so glad then</EMO>\r\n"_s);
             };
             return e;
         }},

        // Outputs.
        {"OutputInAMissingFolder",
         [](const TempFolder& f) {
             Expected e = convert(f, u"doc.txt"_s, "x", f.path(u"no/such/out.txt"_s));
             e.status = 2;
             // The output's folder does not exist, so InputGetsItsAnswer puts no kEarlier there,
             // and the row rests on the status and the message.
             e.errHas = {QDir::toNativeSeparators(e.output), u"No such file or directory"_s};
             return e;
         }},
        {"OutputIsAFolder",
         [](const TempFolder& f) {
             // Made here, the folder exists before the test decides how to treat the output, so no
             // earlier content is written to it.
             QDir().mkpath(f.path(u"folder"_s));
             Expected e = convert(f, u"doc.txt"_s, "x", f.path(u"folder"_s));
             e.status = 2;
             e.errHas = {e.output, u"It is a folder"_s};
             return e;
         }},
        {"OutputIsDevFull",
         [](const TempFolder& f) {
             // On Linux each write to this device fails for lack of space, so the row needs no
             // disk of its own and runs without root.
             Expected e = convert(f, u"doc.txt"_s, "x", u"/dev/full"_s);
             e.status = 2;
             e.errHas = {u"\"/dev/full\""_s, u"No space left on device"_s};
             return e;
         }},
        {"OutputIsDevNull",
         [](const TempFolder& f) {
             Expected e = convert(f, u"doc.txt"_s, "x", u"/dev/null"_s);
             e.check = [](const QByteArray&, const QString&) {
                 struct stat status {};
                 // A writer that makes a new file and renames it over the output would leave a
                 // regular file where the device was. The type of the node shows that this did not
                 // happen.
                 ASSERT_EQ(::stat("/dev/null", &status), 0);
                 EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/null was replaced";
             };
             return e;
         }},
        {"OutputIsANamedPipe",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"pipe"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             Expected e = convert(f, u"doc.txt"_s, "x", pipe);
             // Opening a pipe for writing waits until somebody reads it, and nobody does here. The
             // command has to notice the pipe first, or the run ends in the timeout.
             e.status = 2;
             e.errHas = {pipe, u"named pipe"_s};
             e.check = [pipe](const QByteArray&, const QString&) {
                 struct stat status {};
                 ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &status), 0);
                 EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
             };
             return e;
         }},
        // Tables write through the same writer as documents: a device is written through,
        // a pipe is refused and left alone.
        {"TableOutputIsDevNull",
         [](const TempFolder& f) {
             Expected e = expect({u"segments"_s, f.write(u"codes.ini"_s, kCodes),
                                  f.write(u"doc.txt"_s, "<F>x</F>"), u"--output"_s, u"/dev/null"_s},
                                 u"/dev/null"_s);
             e.check = [](const QByteArray&, const QString&) {
                 struct stat status {};
                 ASSERT_EQ(::stat("/dev/null", &status), 0);
                 EXPECT_TRUE(S_ISCHR(status.st_mode)) << "/dev/null was replaced";
             };
             return e;
         }},
        {"TableOutputIsANamedPipe",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"pipe"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             // The check for devices above goes through segments; this one takes another table
             // command.
             Expected e = expect({u"matrix"_s, f.write(u"codes.ini"_s, kCodes),
                                  f.write(u"doc.txt"_s, "<F>x</F>"), u"--output"_s, pipe},
                                 pipe);
             e.status = 2;
             e.errHas = {pipe, u"named pipe"_s};
             e.check = [pipe](const QByteArray&, const QString&) {
                 struct stat status {};
                 ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &status), 0);
                 EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
             };
             return e;
         }},
        {"TemplateIsAFolder",
         [](const TempFolder& f) {
             QDir().mkpath(f.path(u"tpl"_s));
             const QString report = f.path(u"report.htm"_s);
             Expected e =
                 expect({u"stats"_s, f.write(u"codes.ini"_s, kCodes), f.write(u"doc.txt"_s, "x"),
                         u"--template"_s, f.path(u"tpl"_s), u"--output"_s, report},
                        report);
             e.status = 2;
             // The message has to name the template, not the report that could not be made from
             // it.
             e.errHas = {f.path(u"tpl"_s), u"It is a folder"_s};
             return e;
         }},
        // Documents that are no files: a pipe would keep the command waiting for its writer,
        // /dev/zero would be read for ever. Each is refused, naming it, before anything is
        // written; the address limit only keeps a reader that reads on from taking the
        // machine's memory.
        {"DocumentIsANamedPipeInStats",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"pipe.txt"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             const QString report = f.path(u"report.htm"_s);
             // A sound document comes before the pipe, so the command has good input in hand when
             // it meets the one it refuses, and the earlier report must still survive.
             Expected e =
                 expect({u"stats"_s, f.write(u"codes.ini"_s, kCodes),
                         f.write(u"doc.txt"_s, "<F>mother</F>"), pipe, u"--output"_s, report},
                        report);
             e.status = 2;
             e.errHas = {u"\"%1\". It is a named pipe, not a document"_s.arg(pipe)};
             return e;
         }},
        {"DocumentIsDevZeroInStats",
         [](const TempFolder& f) {
             const QString report = f.path(u"report.htm"_s);
             Expected e = expect({u"stats"_s, f.write(u"codes.ini"_s, kCodes), u"/dev/zero"_s,
                                  u"--output"_s, report},
                                 report);
             e.status = 2;
             e.errHas = {u"\"/dev/zero\". It is a device, not a document"_s};
             // The cast makes the shift happen in rlim_t, since 1 << 31 does not fit an int. The
             // value is 2,147,483,648 bytes, or 2 GB, ample for a command that refuses the device
             // at once.
             e.addressLimit = rlim_t(1) << 31;
             return e;
         }},
        {"DocumentIsANamedPipeInConvert",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"pipe.rtf"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             Expected e = expect({u"convert"_s, pipe, f.path(u"out.txt"_s)}, f.path(u"out.txt"_s));
             e.status = 2;
             e.errHas = {u"\"%1\". It is a named pipe, not a document"_s.arg(pipe)};
             return e;
         }},
        {"DocumentIsDevZeroInConvert",
         [](const TempFolder& f) {
             Expected e =
                 expect({u"convert"_s, u"/dev/zero"_s, f.path(u"out.txt"_s)}, f.path(u"out.txt"_s));
             e.status = 2;
             e.errHas = {u"\"/dev/zero\". It is a device, not a document"_s};
             e.addressLimit = rlim_t(1) << 31;
             return e;
         }},
        {"ProjectNamesANamedPipeInQdpx",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"pipe.docx"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             // The first document of the project is sound, so the refusal has to come from the
             // second, which is named relative to the project file.
             f.write(u"anna.txt"_s, "<F>mother</F>");
             const QString project =
                 f.write(u"study.tessmark"_s,
                         "[Project]\n[Documents]\ndocument=anna.txt\ndocument=pipe.docx\n");
             Expected e = expect(
                 {u"qdpx"_s, f.write(u"codes.ini"_s, kCodes), project, f.path(u"out.qdpx"_s)},
                 f.path(u"out.qdpx"_s));
             e.status = 2;
             e.errHas = {u"\"%1\". It is a named pipe, not a document"_s.arg(pipe)};
             return e;
         }},
        // Names that begin or end with a blank or hold a backslash, written escaped in quotes,
        // and a memo ending in a control character: each comes through as it is.
        {"ProjectWithEscapedNamesAndMemo",
         [](const TempFolder& f) {
             f.write(u" lead.txt"_s, "<F>mother</F>");
             f.write(u"back\\slash.txt"_s, "<F>father</F>");
             // C++ escaping comes on top of the project's own. The file holds "\x20lead.txt" for
             // the name with a leading blank, "back\\slash.txt" for the name with one backslash,
             // and \x09 for the tab that ends the memo.
             const QString project = f.write(
                 u"study.tessmark"_s,
                 "[Project]\n[Documents]\ndocument=\"\\x20lead.txt\"\n"
                 "document=\"back\\\\slash.txt\"\n[Memo]\ndocument=\"\\x20lead.txt\"\n"
                 "text=asked twice\\x09\n");
             Expected e = expect(
                 {u"qdpx"_s, f.write(u"codes.ini"_s, kCodes), project, f.path(u"out.qdpx"_s)},
                 f.path(u"out.qdpx"_s));
             e.check = [](const QByteArray& written, const QString&) {
                 ZipReader archive(written, u"out.qdpx"_s, qint64(1) << 20);
                 const QByteArray qde = archive.read(u"project.qde"_s);
                 EXPECT_TRUE(qde.contains("name=\" lead.txt\"")) << qde.data();
                 EXPECT_TRUE(qde.contains("name=\"back\\slash.txt\"")) << qde.data();
                 // The tab must still be there before the closing tag; a reader that trimmed the
                 // line after unescaping it would lose it.
                 EXPECT_TRUE(qde.contains("<PlainTextContent>asked twice\t</PlainTextContent>"))
                     << qde.data();
             };
             return e;
         }},
        {"ProjectNamesDevZeroInQdpx",
         [](const TempFolder& f) {
             const QString project =
                 f.write(u"study.tessmark"_s, "[Project]\n[Documents]\ndocument=/dev/zero\n");
             Expected e = expect(
                 {u"qdpx"_s, f.write(u"codes.ini"_s, kCodes), project, f.path(u"out.qdpx"_s)},
                 f.path(u"out.qdpx"_s));
             // An absolute path in the project leads straight to the device, and the refusal is
             // the same as for a document given on the command line.
             e.status = 2;
             e.errHas = {u"\"/dev/zero\". It is a device, not a document"_s};
             e.addressLimit = rlim_t(1) << 31;
             return e;
         }},
        // The files that are not documents are regular files too: a code list, a project
        // file, a codebook or an archive that is a pipe would keep the command waiting.
        {"CodeListIsANamedPipeInStats",
         [](const TempFolder& f) {
             // The pipe takes the name the code list would have, so the command reaches it as its
             // first input.
             const QString pipe = f.path(u"codes.ini"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             const QString report = f.path(u"report.htm"_s);
             Expected e = expect({u"stats"_s, pipe, f.write(u"doc.txt"_s, "<F>mother</F>"),
                                  u"--output"_s, report},
                                 report);
             e.status = 2;
             e.errHas = {u"\"%1\". It is a named pipe, not a code list"_s.arg(pipe)};
             return e;
         }},
        {"ProjectFileIsANamedPipeInQdpx",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"study.tessmark"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             Expected e = expect(
                 {u"qdpx"_s, f.write(u"codes.ini"_s, kCodes), pipe, f.path(u"out.qdpx"_s)},
                 f.path(u"out.qdpx"_s));
             e.status = 2;
             // The end of the message changes with the role of the file: a document, a code list,
             // a project, a codebook or a REFI-QDA project.
             e.errHas = {u"\"%1\". It is a named pipe, not a project"_s.arg(pipe)};
             return e;
         }},
        {"CodebookIsANamedPipe",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"in.qdc"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             Expected e = expect({u"codelist-from-qdc"_s, pipe, f.path(u"out.ini"_s)},
                                 f.path(u"out.ini"_s));
             e.status = 2;
             e.errHas = {u"\"%1\". It is a named pipe, not a codebook"_s.arg(pipe)};
             return e;
         }},
        {"ArchiveIsANamedPipe",
         [](const TempFolder& f) {
             const QString pipe = f.path(u"in.qdpx"_s);
             ::mkfifo(QFile::encodeName(pipe).constData(), 0600);
             Expected e = expect({u"from-qdpx"_s, pipe, f.path(u"out"_s)},
                                 f.path(u"out/codes.ini"_s));
             e.status = 2;
             e.errHas = {u"\"%1\". It is a named pipe, not a REFI-QDA project"_s.arg(pipe)};
             // The output lies in a folder that does not exist, so there is no kEarlier to
             // compare. The row checks instead that the folder was not made.
             e.check = [out = f.path(u"out"_s)](const QByteArray&, const QString&) {
                 EXPECT_FALSE(QFileInfo::exists(out)) << "the import wrote";
             };
             return e;
         }},
        // Project imports: nothing at a name the import writes is written over or followed,
        // and names are cut to what the file system takes.
        {"ImportOverTheUsersCodeList",
         [](const TempFolder& f) {
             // With the folder in place, InputGetsItsAnswer can write kEarlier to out/codes.ini,
             // which plays the user's own list. No check is set, so the content is compared
             // afterwards.
             QDir().mkpath(f.path(u"out"_s));
             Expected e = fromQdpx(
                 f,
                 projectArchive({{u"anna"_s, u"a.txt"_s}}, {zipEntry(u"sources/a.txt"_s, "text")}),
                 f.path(u"out/codes.ini"_s));
             e.status = 2;
             e.errHas = {u"\"codes.ini\" (a file) exists already"_s, u"Nothing was written"_s};
             return e;
         }},
        {"ImportThroughALinkInTheWay",
         [](const TempFolder& f) {
             QDir().mkpath(f.path(u"out"_s));
             // The link bears the name the import would give the document and points outside the
             // folder. Its target is the row's output and receives kEarlier later, so writing
             // through the link would show there.
             QFile::link(f.path(u"outside.txt"_s), f.path(u"out/anna.txt"_s));
             Expected e = fromQdpx(
                 f,
                 projectArchive({{u"anna"_s, u"a.txt"_s}}, {zipEntry(u"sources/a.txt"_s, "text")}),
                 f.path(u"outside.txt"_s));
             e.status = 2;
             e.errHas = {u"\"anna.txt\" (a symbolic link)"_s, u"Nothing was written"_s};
             e.check = [out = f.path(u"out"_s)](const QByteArray& written, const QString&) {
                 EXPECT_EQ(written, kEarlier) << "the link was followed";
                 // QDir::System makes the listing include links whose target is missing. The link
                 // must be the folder's one entry: the code list, whose own name was free, was not
                 // written either.
                 EXPECT_EQ(
                     QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                     QStringList{u"anna.txt"_s});
             };
             return e;
         }},
        {"ImportOfA300CharacterSourceName",
         [](const TempFolder& f) {
             const QString name(300, u'n');
             Expected e = fromQdpx(
                 f, projectArchive({{name, u"a.txt"_s}}, {zipEntry(u"sources/a.txt"_s, "text")}),
                 f.path(u"out/codes.ini"_s));
             e.errHas = {u"too long a name"_s};
             e.check = [out = f.path(u"out"_s)](const QByteArray&, const QString& printed) {
                 const QStringList files = QDir(out).entryList(QDir::Files);
                 ASSERT_EQ(files.size(), 3) << printed.toStdString();
                 const QString document = files.filter(u"nnn"_s).value(0);
                 // File names are commonly limited to 255 bytes. The ending takes 4 of them, which
                 // leaves 251 of the 300 letters.
                 EXPECT_EQ(document, QString(251, u'n') + u".txt"_s);
                 EXPECT_TRUE(printed.contains(document)) << printed.toStdString();
                 // projectArchive codes the first four characters, which is the whole of "text",
                 // and the name of its code gives the tags.
                 EXPECT_EQ(textOf(TempFolder::read(out + u'/' + document)), u"<A>text</A>\r\n"_s);
             };
             return e;
         }},
        {"ImportOfWordSourcesPastTheProjectsBudget",
         [](const TempFolder& f) {
             // A 500 MB text and a Word file of 100 MB of XML: each under the 512 MB an
             // archive may unpack to, together over it.
             const QByteArray words = "my mother said the garden was hers and then\r\n";
             const QByteArray paragraph = "<w:p><w:r><w:t>my mother said the garden was hers "
                                          "and then</w:t></w:r></w:p>";
             const QByteArray word = zipArchiveBytes(
                 {{u"word/document.xml"_s,
                   std::make_shared<RepeatedContent>(
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document "
                       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                       "main\"><w:body>",
                       paragraph, qint64(100) << 20, "</w:body></w:document>")}},
                 1);
             // The text comes first and fits by itself with 500 MB. The Word file's 100 MB are
             // then added to it, so the message names l.docx, the source that goes past the limit.
             Expected e =
                 fromQdpx(f,
                          projectArchive({{u"talk"_s, u"t.txt"_s}, {u"letter"_s, u"l.docx"_s}},
                                         {{u"sources/t.txt"_s,
                                           std::make_shared<RepeatedContent>(
                                               QByteArray(), words, qint64(500) << 20, "end")},
                                          zipEntry(u"sources/l.docx"_s, word)}),
                          f.path(u"out/codes.ini"_s));
             e.slow = true;
             e.status = 2;
             e.errHas = {u"sources/l.docx"_s, u"the 512 MB a project may unpack to"_s};
             e.check = [out = f.path(u"out"_s)](const QByteArray&, const QString&) {
                 // The budget has to be found exceeded before the first file is written, although
                 // one source was within it.
                 EXPECT_FALSE(QFileInfo::exists(out)) << "something was written";
             };
             return e;
         }},
        // An archive that libzip reads, but that is no Word file it can give: each message names
        // the cause, not libzip's words for it.
        {"ZipCryptoWordDocument",
         [](const TempFolder& f) {
             QByteArray word =
                 zipArchiveBytes({zipEntry(u"word/document.xml"_s, kWordBody)}, 0);
             // Bit 0 of the flags, in the local header and the central directory: encrypted.
             for (const QByteArrayView signature : {QByteArrayView("PK\x03\x04", 4),
                                                    QByteArrayView("PK\x01\x02", 4)}) {
                 // The flags stand 6 bytes into a local header and 8 into a central directory
                 // entry, which has one more two-byte field before them. The third byte of the
                 // signature, 3 or 1, tells the two apart.
                 const qsizetype flags = signature[2] == '\x03' ? 6 : 8;
                 // Each search goes on behind the signature just found, so every header of the
                 // kind is marked. The content stays unencrypted; the flag alone has to bring the
                 // message about the password.
                 for (qsizetype at = word.indexOf(signature); at >= 0;
                      at = word.indexOf(signature, at + 4))
                     word[at + flags] = char(word[at + flags] | 1);
             }
             const QString docx = f.write(u"locked.docx"_s, word);
             Expected e = expect({u"convert"_s, docx, f.path(u"out.txt"_s), u"--format"_s,
                                  u"unicode"_s},
                                 f.path(u"out.txt"_s));
             e.status = 2;
             e.errHas = {u"locked.docx"_s, u"password-protected"_s};
             return e;
         }},
        {"WordDocumentWithTwoEntriesOfOneName",
         [](const TempFolder& f) {
             // The second entry gets a name of the same length that differs in one letter, so that
             // the archive can be built in the ordinary way and renamed afterwards. The
             // replacement reaches the local header and the central directory alike.
             QByteArray word =
                 zipArchiveBytes({zipEntry(u"word/document.xml"_s, kWordBody),
                                  zipEntry(u"word/documenX.xml"_s, kWordBody)},
                                 0);
             word.replace("word/documenX.xml", "word/document.xml"); // same length: still sound
             const QString docx = f.write(u"twice.docx"_s, word);
             Expected e = expect({u"convert"_s, docx, f.path(u"out.txt"_s), u"--format"_s,
                                  u"unicode"_s},
                                 f.path(u"out.txt"_s));
             e.status = 2;
             e.errHas = {u"twice.docx"_s, u"the archive holds two entries of one name"_s};
             return e;
         }},
        {"Utf32ProjectThatSaysItIsUtf8",
         [](const TempFolder& f) {
             const QString qde = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 u"<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"/>\n"_s;
             // The length keeps the two zeros. The first two bytes alone would be the signature of
             // UTF-16, so a reader that looks no further would take the file for that.
             QByteArray bytes("\xFF\xFE\x00\x00", 4);
             for (const char32_t c : qde.toUcs4()) {
                 // Each character becomes four bytes, the lowest first: "<" is written as 3C 00 00
                 // 00.
                 for (int shift = 0; shift < 32; shift += 8)
                     bytes += char((c >> shift) & 0xFF);
             }
             Expected e = fromQdpx(f, zipArchiveBytes({zipEntry(u"project.qde"_s, bytes)}, 6),
                                   f.path(u"out/codes.ini"_s));
             e.status = 2;
             e.errHas = {u"project.qde, line 1: the encoding is not UTF-8 or UTF-16"_s};
             return e;
         }},
        // A disk with room for the start of the document: the write that fills it says why.
        {"LargeRtfOntoADiskThatFillsUp",
         [](const TempFolder& f) {
             auto disk = std::make_shared<FullFileSystem>();
             const QString output = disk->path(u"out.rtf"_s);
             Expected e = expect({u"convert"_s,
                                  f.write(u"big.txt"_s, QByteArray("my mother said so\r\n")
                                                            .repeated(100'000)),
                                  output},
                                 output);
             e.disk = disk;
             // The disk keeps its free space, so the write starts well and fails on the way. The
             // document is 1.9 MB even before conversion.
             e.fillDisk = false;
             e.status = 2;
             e.errHas = {QDir::toNativeSeparators(output), u"No space left on device"_s};
             return e;
         }},
        // Other tools' projects: codes alike, a note whose tags clash, positions no counting
        // fits.
        {"ImportOfFiftyThousandCodesOfOneName",
         [](const TempFolder& f) {
             QByteArray codes;
             for (int i = 0; i < 50'000; ++i)
                 codes += "<Code guid=\"aaaaaaaa-0000-0000-0000-" +
                          QByteArray::number(i + 1).rightJustified(12, '0') +
                          "\" name=\"Place\" isCodable=\"true\"/>";
             const QByteArray qde =
                 "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"><CodeBook><Codes>" +
                 codes + "</Codes></CodeBook></Project>";
             Expected e = fromQdpx(f, zipArchiveBytes({zipEntry(u"project.qde"_s, qde)}, 1),
                                   f.path(u"out/codes.ini"_s));
             // The codes share one name and the later ones get a number. Looking for a free number
             // from the start each time would take over a billion tries for 50,000 codes, too many
             // for the minute that runLimited allows.
             e.errHas = {u"the later one is named \"Place (50000)\""_s};
             e.check = [list = f.path(u"out/codes.ini"_s)](const QByteArray&, const QString& out) {
                 EXPECT_TRUE(TempFolder::read(list).contains("[Place (50000)]"));
                 EXPECT_TRUE(out.startsWith(u"codes.ini\t50000 codes\n"_s)) << out.toStdString();
             };
             return e;
         }},
        {"ImportOfANoteGivingTwentyThousandCodesOneTag",
         [](const TempFolder& f) {
             QByteArray codes;
             QByteArray note;
             for (int i = 0; i < 20'000; ++i) {
                 const QByteArray n = QByteArray::number(i + 1);
                 codes += "<Code guid=\"aaaaaaaa-0000-0000-0000-" + n.rightJustified(12, '0') +
                          "\" name=\"C" + n + "\" isCodable=\"true\"/>";
                 // The angle brackets are escaped for the XML around the note; once read, each
                 // code in it has the tags <C> and </C>.
                 note += "[C" + n + "]\nabbr=C\nbegin=&lt;C&gt;\nend=&lt;/C&gt;\n";
             }
             const QByteArray qde =
                 "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"><CodeBook><Codes>" +
                 codes +
                 "</Codes></CodeBook><Notes><Note guid=\"99999999-0000-0000-0000-000000000001\" "
                 "name=\"Tessmark code list\"><PlainTextContent>" +
                 note + "</PlainTextContent></Note></Notes></Project>";
             Expected e = fromQdpx(f, zipArchiveBytes({zipEntry(u"project.qde"_s, qde)}, 1),
                                   f.path(u"out/codes.ini"_s));
             e.errHas = {u"the code \"C20000\" tags that would not read back"_s};
             e.check = [path = f.path(u"out/codes.ini"_s)](const QByteArray&, const QString&) {
                 const QString list = QString::fromUtf8(TempFolder::read(path));
                 // Each of the 19,999 codes given new tags has tags of its own.
                 QSet<QString> begins;
                 for (const QString& line : list.split(u'\n')) {
                     if (line.startsWith(u"begin="_s))
                         begins.insert(line.trimmed());
                 }
                 // The set drops repeated lines, so its size equals the number of codes only if no
                 // two share a begin tag: one keeps <C>, the other 19,999 have new ones.
                 EXPECT_EQ(begins.size(), 20'000);
             };
             return e;
         }},
        {"ImportOfSelectionsNoCountingFits",
         [](const TempFolder& f) {
             // Under any counting the text has at most 3 positions, the coding ends at 4.
             Expected e = fromQdpx(f,
                                   projectArchive({{u"talk"_s, u"t.txt"_s}},
                                                  {zipEntry(u"sources/t.txt"_s,
                                                            "\r\nh")}),
                                   f.path(u"out/codes.ini"_s));
             e.status = 2;
             // The source holds a carriage return, a line feed and "h". That is 3 positions, or 2
             // when the line break counts as one, while projectArchive has the selection end at 4.
             e.errHas = {u"lies outside the source \"talk\""_s, u"no counting of its positions"_s};
             e.check = [out = f.path(u"out"_s)](const QByteArray&, const QString&) {
                 EXPECT_FALSE(QFileInfo::exists(out)) << "something was written";
             };
             return e;
         }},
        {"OutOfMemory",
         [](const TempFolder& f) {
             // 30 MB of text needs more than the 200 MB of address space left to it.
             const QByteArray words = "my mother said the garden was hers and then ";
             Expected e = autocode(f, kCodes, words.repeated(30'000'000 / words.size()));
             e.status = 2;
             // Running out has to end in a message and status 2. A process that dies on the failed
             // allocation would be reported as a crash, with -1.
             e.errHas = {u"Out of memory while running autocode."_s};
             e.addressLimit = 200 * 1024 * 1024;
             return e;
         }},
    }));
    return table;
}

// Names the row, not its bytes, in the test's listing.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// The rows bring their own inputs and checks, so the fixture adds nothing. The folder is a local
// of the test body, where its lifetime can be ordered against the Expected.
class Hostile : public testing::TestWithParam<Row> {};

TEST_P(Hostile, InputGetsItsAnswer) {
    TempFolder folder;
    // make writes the inputs, folders, links and pipes, so it has to run before the output's
    // surroundings are looked at below. Some checks hold the folder by reference, so it must be
    // declared first and thus be destroyed last.
    const Expected e = GetParam().make(folder);
    // The sanitizer reserves a vast range of addresses for its own records, so a program built
    // with it could not start under the limits used here.
    if (kSanitized && (e.slow || e.addressLimit != 0))
        GTEST_SKIP() << "takes minutes, or cannot limit its memory, under the sanitizers";
    if (e.disk && !e.disk->mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    // True for an output that can hold kEarlier: not a device, nothing there yet, and a folder to
    // put it in. This must be worked out before kEarlier is written, since the file would then
    // exist. Folders and pipes made by a row give false, and so does out/codes.ini while "out" is
    // missing.
    const bool regular = !e.output.startsWith(u"/dev/"_s) && !QFileInfo(e.output).exists() &&
                         QFileInfo(QFileInfo(e.output).path()).isDir();
    if (e.disk) {
        // The earlier output goes in first, because a filled disk would have no room for it.
        e.disk->write(QFileInfo(e.output).fileName(), kEarlier);
        if (e.fillDisk)
            e.disk->fill();
    } else if (regular) {
        // The folder's write takes a name inside the folder, so the full path is cut down to the
        // part below it.
        folder.write(QDir(folder.path(QString())).relativeFilePath(e.output), kEarlier);
    }
    const CliRun run = runLimited(e.args, e.addressLimit);
    // This and the message checks do not stop the test, so one run shows a wrong status, a missing
    // message and a damaged output together.
    EXPECT_EQ(run.status, e.status) << run.err.toStdString();
    for (const QString& part : e.errHas) {
        EXPECT_TRUE(run.err.contains(part)) << part.toStdString() << " not in:\n"
                                            << run.err.toStdString();
    }
    if (e.status != 0) {
        EXPECT_FALSE(run.err.isEmpty()) << "a failure must say why";
    }
    // For an output that is not regular the content stays empty. Reading a pipe or a folder here
    // would be no use, so the checks of such rows look at the file system instead.
    const QByteArray written = regular ? TempFolder::read(e.output) : QByteArray();
    if (e.check) {
        // A row's check replaces the comparison with kEarlier. A row that fails and has a check
        // must therefore test the output itself if it matters.
        e.check(written, QString::fromUtf8(run.out));
    } else if (regular) {
        EXPECT_EQ(written, kEarlier) << "the output was touched";
    }
}

// The names appear in the test's full name, so the generators must give unique ones made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Hostile, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace
