/*
 * Feeds coded documents to a CodeReport and compares the HTML it writes, in places down to the
 * line breaks. codeDocument finds the segments of a text by kCodes' tags, add takes each document
 * with the indices of the segments to keep, and finish writes the page to the device. The helpers
 * page and body run that path and cut off the page's head; tests that need a memo or a failing
 * device drive the report themselves.
 */
#include "stats/codereport.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Turns the tag R into <R> and </R>. The colour is dereferenced without a check, so it must be six
// hex digits that fromRrggbb accepts.
TTagInfo code(const QString& name, const QString& tag, const QString& colour) {
    TTagInfo info;
    info.Name = name;
    info.BeginTag = u'<' + tag + u'>';
    info.EndTag = u"</"_s + tag + u'>';
    info.Color = *ColorValue::fromRrggbb(colour);
    return info;
}

// Reason stands before Fear although the first test's text opens with an <F> segment, so sections
// can follow only this list, not the text. The separator gets no section.
const TTagArray kCodes{code(u"Reason"_s, u"R"_s, u"00A050"_s), separator(),
                       code(u"Fear & <Loathing>"_s, u"F"_s, u"FF0000"_s),
                       code(u"Family"_s, u"M"_s, u"0000FF"_s)};

// The page made of `documents`, each with the segments at its indices kept.
QByteArray page(const QList<std::pair<CodedDocument, QList<qsizetype>>>& documents) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    CodeReport report(out, kCodes);
    for (const auto& [document, kept] : documents)
        report.add(document, kept);
    // The page opens with totals over all documents and groups segments by code across them, so it
    // depends on the last add.
    EXPECT_TRUE(out.data().isEmpty()); // nothing before the page is finished
    report.finish();
    return out.data();
}

// The page after its heading, where the segments begin.
QString body(const QByteArray& page) {
    const QString text = QString::fromUtf8(page);
    const QString heading = u"<h1>Coded segments</h1>\n"_s;
    EXPECT_TRUE(text.contains(heading));
    return text.sliced(text.indexOf(heading) + heading.size());
}

TEST(CodeReport, GroupsByCodeInListOrderThenByDocumentEscapingWhatItQuotes) {
    const CodedDocument first = codeDocument(
        kCodes, u"notes & more.txt"_s,
        u"<F>scared \"of\" <it></F> <R>because\r\nwe</R>\r\n<R>money</R> <M>mum</M>"_s);
    const CodedDocument second = codeDocument(kCodes, u"second.txt"_s, u"<R>caf\u00E9</R>"_s);
    // Added with nothing kept, it still counts among the 3 documents of the first line but gets no
    // heading.
    const CodedDocument skipped = codeDocument(kCodes, u"third.txt"_s, u"<R>left out</R>"_s);
    // Family's segment is not kept, so its code has no section.
    const QByteArray bytes = page({{first, {0, 1, 2}}, {skipped, {}}, {second, {0}}});
    EXPECT_EQ(body(bytes),
              u"<p>4 segments in 2 of 3 documents.</p>\n"
              u"<section>\n<h2 style=\"color:#00A050\">Reason</h2>\n"
              u"<h3>notes &amp; more.txt</h3>\n"
              u"<blockquote><p>because\r\nwe</p>"
              u"<footer>notes &amp; more.txt, line 1</footer></blockquote>\n"
              u"<blockquote><p>money</p>"
              u"<footer>notes &amp; more.txt, line 3</footer></blockquote>\n"
              u"<h3>second.txt</h3>\n"
              u"<blockquote><p>caf\u00E9</p><footer>second.txt, line 1</footer></blockquote>\n"
              u"</section>\n"
              u"<section>\n<h2 style=\"color:#FF0000\">Fear &amp; &lt;Loathing&gt;</h2>\n"
              u"<h3>notes &amp; more.txt</h3>\n"
              u"<blockquote><p>scared &quot;of&quot; &lt;it&gt;</p>"
              u"<footer>notes &amp; more.txt, line 1</footer></blockquote>\n"
              u"</section>\n"
              u"</body>\n</html>\n"_s);
    // Checks the raw bytes, as body has already decoded them: é must be written as the two bytes
    // of UTF-8.
    EXPECT_TRUE(bytes.contains("caf\xC3\xA9"));
}

TEST(CodeReport, ADocumentsMemoStandsUnderItsNameInEachOfItsCodes) {
    const CodedDocument first = codeDocument(kCodes, u"a.txt"_s, u"<R>one</R> <F>two</F>"_s);
    const CodedDocument second = codeDocument(kCodes, u"b.txt"_s, u"<R>three</R>"_s);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    CodeReport report(out, kCodes);
    report.add(first, {0, 1}, u"Tired <& late>\nsecond line"_s);
    // Added without a memo after a document that has one, so a memo carried over would show under
    // b.txt.
    report.add(second, {0});
    report.finish();
    const QString text = body(out.data());
    const QString memo = u"<p class=\"memo\">Tired &lt;&amp; late&gt;\nsecond line</p>\n"_s;
    EXPECT_EQ(text.count(memo), 2) << "under a.txt in Reason and in Fear";
    EXPECT_TRUE(text.contains(u"<h3>a.txt</h3>\n"_s + memo));
    EXPECT_TRUE(text.contains(u"<h3>b.txt</h3>\n<blockquote>"_s)) << "b.txt has none";
}

TEST(CodeReport, IsOnePageThatNeedsNothingElse) {
    const QString text =
        QString::fromUtf8(page({{codeDocument(kCodes, u"d.txt"_s, u"<R>x</R>"_s), {0}}}));
    EXPECT_TRUE(text.startsWith(u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"_s));
    EXPECT_TRUE(text.contains(u"<style>"_s));
    EXPECT_TRUE(text.contains(u"@media print"_s));
    // Each of these would make a browser load something from outside the page.
    for (const QString& outside : {u"<link"_s, u"src="_s, u"url("_s, u"@import"_s})
        EXPECT_FALSE(text.contains(outside)) << outside.toStdString();
}

TEST(CodeReport, SaysSoWhenNothingWasKept) {
    const CodedDocument document = codeDocument(kCodes, u"d.txt"_s, u"<R>x</R>"_s);
    // The same document added twice counts as 2, so the number is of calls to add, not of distinct
    // documents. No section follows, but the page is still closed properly.
    EXPECT_EQ(body(page({{document, {}}, {document, {}}})),
              u"<p>No segment was found in 2 documents.</p>\n</body>\n</html>\n"_s);
    EXPECT_EQ(body(page({})), u"<p>No segment was found in 0 documents.</p>\n</body>\n</html>\n"_s);
}

TEST(CodeReport, WriteFailuresAreReported) {
    FullDevice full;
    CodeReport report(full, kCodes);
    const CodedDocument document = codeDocument(kCodes, u"d.txt"_s, u"<R>x</R>"_s);
    // Stands outside the expectation because add must not throw: the device is first written to in
    // finish, where the failure has to surface.
    report.add(document, {0});
    EXPECT_THROW(report.finish(), AppError);
}

} // namespace
