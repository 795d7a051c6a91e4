// A large Word body is cut into pieces read on threads of their own: whatever the cuts stand
// in, the text, its runs and attributes and what was left out are those of reading it at once.
#include "officedoc/docxreader.h"
#include "officedoc/officearchive.h"
#include "tests/officedoc/officedocxml.h"
#include "text/apperror.h"
#include "text/workrunner.h"

#include <QFile>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace officexml;

namespace {

QByteArray p(const QByteArray& runs) {
    return "<w:p>" + runs + "</w:p>";
}

// A run in one of four formats, by `turn`.
QByteArray r(const QByteArray& text, int turn = 0) {
    static const QByteArray kProperties[] = {{}, "<w:b/>", "<w:i/>", "<w:color w:val=\"C00000\"/>"};
    return "<w:r><w:rPr>" + kProperties[turn % 4] + "</w:rPr><w:t xml:space=\"preserve\">" + text +
           "</w:t></w:r>";
}

// `count` paragraphs of a few runs each, their formats taking turns.
QByteArray paragraphs(int count, const QByteArray& word = "word") {
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body +=
            p(r(word + QByteArray::number(i) + ' ', i) + r("and more ", i + 1) + r("text", i + 2));
    return body;
}

// A paragraph of list `numId` at `level`; `markDeleted` joins it with the next.
QByteArray listed(int numId, const QByteArray& text, int level = 0, bool markDeleted = false) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level) +
           "\"/><w:numId w:val=\"" + QByteArray::number(numId) + "\"/></w:numPr>" +
           (markDeleted ? "<w:rPr><w:del w:id=\"1\"/></w:rPr>" : "") + "</w:pPr>" +
           (text.isEmpty() ? QByteArray() : r(text)) + "</w:p>";
}

// Lists 1 and 2 count "1." and "1.a)" on one definition; list 2 starts again at 5.
const QByteArray kNumbering = wordPart(
    "numbering", "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
                 "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
                 "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/>"
                 "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2)\"/>"
                 "<w:rPr><w:b/></w:rPr></w:lvl></w:abstractNum>"
                 "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                 "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride "
                 "w:ilvl=\"0\"><w:startOverride w:val=\"5\"/></w:lvlOverride></w:num>");

const QByteArray kHeaderRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/header\" Target=\"header1.xml\"/></Relationships>";

struct PiecesRow {
    std::string name;
    QByteArray file;
    // Whether the pieces must be kept (the cuts all fall between blocks), not read again at
    // once; unset where that depends on where the cuts fall.
    std::optional<bool> kept;
};

void PrintTo(const PiecesRow& row, std::ostream* out) {
    *out << row.name;
}

// Every body on a thread of its own, all at once.
class ThreadsRunner final : public WorkRunner {
public:
    explicit ThreadsRunner(int threads) : m_threads(threads) {}
    int threads() const override { return m_threads; }
    void parallelFor(qsizetype count, const std::function<void(qsizetype)>& body) override {
        std::vector<std::exception_ptr> failures(static_cast<size_t>(count));
        std::vector<std::thread> threads;
        for (qsizetype i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                try {
                    body(i);
                } catch (...) {
                    failures[size_t(i)] = std::current_exception();
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const std::exception_ptr& failure : failures) {
            if (failure)
                std::rethrow_exception(failure);
        }
    }

private:
    int m_threads;
};

// The text of `file` read in pieces of any size on `threads` threads, or at once, and how
// many pieces it was read in.
std::pair<OfficeText, int> readIn(const QByteArray& file, int threads) {
    OfficeArchive archive(file, u"t.docx"_s);
    ThreadsRunner runner(threads);
    int pieces = 0;
    OfficeText text = readDocx(archive, runner, {threads > 1 ? 1 : qsizetype(1) << 40, &pieces});
    return {std::move(text), pieces};
}

void expectSame(const OfficeText& pieces, const OfficeText& once) {
    EXPECT_EQ(pieces.text, once.text);
    ASSERT_EQ(pieces.runs.size(), once.runs.size());
    for (qsizetype i = 0; i < once.runs.size(); ++i) {
        EXPECT_EQ(pieces.runs[i].end, once.runs[i].end) << "run " << i;
        EXPECT_EQ(pieces.runs[i].attributes, once.runs[i].attributes) << "run " << i;
    }
    EXPECT_EQ(pieces.attributes, once.attributes);
    EXPECT_EQ(pieces.leftOut, once.leftOut);
}

class DocxPieces : public testing::TestWithParam<PiecesRow> {};

TEST_P(DocxPieces, ReadAsAtOnce) {
    const PiecesRow& row = GetParam();
    const auto [once, readOnce] = readIn(row.file, 1);
    EXPECT_EQ(readOnce, 1);
    // Two to seven threads move the cuts to other places of the body.
    for (int threads = 2; threads <= 7; ++threads) {
        SCOPED_TRACE(threads);
        const auto [text, pieces] = readIn(row.file, threads);
        expectSame(text, once);
        if (row.kept) {
            EXPECT_EQ(pieces > 1, *row.kept) << pieces << " pieces";
        }
    }
}

// A fixture of the folder fixtures/, as a word processor wrote it.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(TESSMARK_SOURCE_DIR) + u"/tests/officedoc/fixtures/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray withHeader(const QByteArray& body) {
    return docx(body, {{u"word/_rels/document.xml.rels"_s, kHeaderRels},
                       {u"word/header1.xml"_s, wordPart("hdr", p(r("header")))}});
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, DocxPieces,
    testing::Values(
        PiecesRow{"paragraphsInTurningFormats", docx(paragraphs(40)), true},
        PiecesRow{
            "emptyParagraphsAndOnesWithoutText",
            docx("<w:p/>" + paragraphs(10) + "<w:p/><w:p></w:p><w:p/>" + paragraphs(10) + "<w:p/>"),
            true},
        // The labels count on from the pieces before, at two levels, and a list restarts.
        PiecesRow{"numberedListsAcrossTheCuts",
                  docx(
                      [] {
                          QByteArray body;
                          for (int i = 0; i < 30; ++i) {
                              body +=
                                  listed(1, "item " + QByteArray::number(i), i % 3 == 2 ? 1 : 0) +
                                  (i == 20 ? listed(2, "restarted") : QByteArray());
                          }
                          return body;
                      }(),
                      {{u"word/numbering.xml"_s, kNumbering}}),
                  true},
        // Empty list paragraphs joined by their deleted marks: labels side by side.
        PiecesRow{"labelsSideBySide",
                  docx(
                      [] {
                          QByteArray body = paragraphs(5);
                          for (int i = 0; i < 30; ++i)
                              body += listed(1, i % 5 == 0 ? "text" : "", i % 2, true);
                          return QByteArray(body + paragraphs(5));
                      }(),
                      {{u"word/numbering.xml"_s, kNumbering}}),
                  true},
        // A deleted paragraph mark leaves no break for the next piece to take.
        PiecesRow{"deletedParagraphMarks", docx([] {
                      QByteArray body;
                      for (int i = 0; i < 30; ++i)
                          body += "<w:p><w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr>" +
                                  r("joined" + QByteArray::number(i) + ' ', i) + "</w:p>";
                      return QByteArray(body + p(r("end")));
                  }()),
                  true},
        // Cuts inside cells, and rows whose first cell holds no paragraph, take their tab in
        // the attributes of the paragraph before.
        PiecesRow{"tablesBetweenParagraphs",
                  docx([] {
                      QByteArray body;
                      for (int i = 0; i < 8; ++i)
                          body += paragraphs(2) + "<w:tbl><w:tr><w:tc/><w:tc>" + paragraphs(2) +
                                  "</w:tc></w:tr><w:tr><w:tc>" + paragraphs(1) +
                                  "</w:tc></w:tr></w:tbl>";
                      return body;
                  }()),
                  {}},
        PiecesRow{"contentControlsHoldingParagraphs",
                  docx("<w:sdt><w:sdtContent>" + paragraphs(15) + "</w:sdtContent></w:sdt>" +
                       paragraphs(15)),
                  true},
        // Text that looks like a paragraph's tag where no tag can start.
        PiecesRow{"paragraphTagsInCommentsAndCharacterData",
                  docx("<!-- <w:p> <w:p> <w:p> <w:p> <w:p> <w:p> <w:p> <w:p> -->" + paragraphs(3) +
                       "<w:p><w:r><w:t><![CDATA[<w:p> <w:p> <w:p> <w:p> <w:p> <w:p> <w:p>]]>"
                       "</w:t></w:r></w:p>" +
                       "<?pi <w:p> <w:p> <w:p> <w:p> <w:p> <w:p> <w:p> <w:p> ?>" + paragraphs(3)),
                  true},
        PiecesRow{
            "secondBodyInTheRoot",
            zipped({{u"word/document.xml"_s,
                     "<w:document " + kWordNs + "><w:body>" + paragraphs(10) + "</w:body><w:body>" +
                         paragraphs(10, "second") + "</w:body></w:document>"}}),
            false},
        // What follows the root's end is not read at once, so no piece may read it.
        PiecesRow{"paragraphsAfterTheRootsEnd",
                  zipped({{u"word/document.xml"_s, "<w:document " + kWordNs + "><w:body>" +
                                                       paragraphs(10) + "</w:body></w:document>" +
                                                       paragraphs(10, "after") +
                                                       "</w:body></w:document>"}}),
                  false},
        PiecesRow{
            "bodyDeclaringNamespacesWordAsDefault",
            zipped({{u"word/document.xml"_s,
                     "<document xmlns=\"http://schemas.openxmlformats.org/"
                     "wordprocessingml/2006/main\"><body xmlns:mc=\"http://"
                     "schemas.openxmlformats.org/markup-compatibility/2006\">" +
                         QByteArray(paragraphs(20)).replace("w:", "") +
                         "<p><r><mc:AlternateContent><mc:Choice><txbxContent/></mc:Choice>"
                         "</mc:AlternateContent></r></p>" +
                         QByteArray(paragraphs(20)).replace("w:", "") + "</body></document>"}}),
            true},
        PiecesRow{"wordProcessorsDefaultTemplate", fixture(u"interview-word.docx"_s), true},
        // A body that is mostly two large tables is cut between their rows and read on all
        // cores: rows of one and of several cells, a nested table, paragraphs between.
        PiecesRow{"largeTablesCutBetweenRows", docx([] {
                      QByteArray body = paragraphs(2);
                      for (int table = 0; table < 2; ++table) {
                          body += "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/></w:tblGrid>";
                          for (int i = 0; i < 40; ++i) {
                              body += "<w:tr><w:trPr/><w:tc>" + paragraphs(1, "cell") + "</w:tc>";
                              if (i % 3 == 0)
                                  body += "<w:tc>" + paragraphs(2) + "</w:tc>";
                              if (i == 17)
                                  body += "<w:tc><w:tbl><w:tr><w:tc>" + paragraphs(3) +
                                          "</w:tc></w:tr></w:tbl></w:tc>";
                              body += "</w:tr>";
                          }
                          body += "</w:tbl>" + paragraphs(1);
                      }
                      return body;
                  }()),
                  true},
        // What stands after the document's root is never read, however the body is cut.
        PiecesRow{"contentAfterTheRoot",
                  zipped({{u"word/document.xml"_s,
                           wordDocumentXml(paragraphs(20)) + "<w:document " + kWordNs +
                               "><w:body>" + paragraphs(20, "after") + "</w:body></w:document>"}}),
                  {}},
        PiecesRow{"headerNamedAtTheEnd",
                  withHeader(paragraphs(30) +
                             "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/>"
                             "</w:sectPr>"),
                  true}));

// A fault is named as reading at once names it: its line in the part, not in a piece.
TEST(DocxPieces, FaultNamedWhereItIs) {
    const QByteArray file =
        zipped({{u"word/document.xml"_s,
                 wordDocumentXml(paragraphs(20) + "\n\n<w:p><w:r></w:p>" + paragraphs(20))}});
    QString once;
    try {
        readIn(file, 1);
    } catch (const AppError& error) {
        once = error.message();
    }
    ASSERT_TRUE(once.contains(u"line 4"_s)) << once.toStdString();
    for (int threads = 2; threads <= 5; ++threads) {
        try {
            readIn(file, threads);
            ADD_FAILURE() << "read with " << threads << " threads";
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), once);
        }
    }
}

// A part in UTF-16 is read at once: the pieces' start tags are UTF-8.
TEST(DocxPieces, Utf16PartReadAtOnce) {
    const QString xml =
        QString::fromUtf8(wordDocumentXml(paragraphs(20))).replace(u"UTF-8"_s, u"UTF-16"_s);
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    const QByteArray file = zipped({{u"word/document.xml"_s, bytes}});
    const auto [text, pieces] = readIn(file, 4);
    EXPECT_EQ(pieces, 1);
    expectSame(text, readIn(file, 1).first);
}

} // namespace
