/*
 * Codes the editor's selection and takes coding back, by undo or by removing one segment's tags.
 * actionTagExecute notes the sender, the time and the modified state of each coding, and
 * takeBackCoding compares a second click with that note. Removal keeps no positions: offerRemoval
 * searches the text for segments around the selection as the menu opens, and removeCodingClick
 * searches again once a code is chosen. The menu and the picker reach these steps through the
 * host's guard.
 */
#include "app/coding/codingcontroller.h"

#include "app/codelist/codelistsession.h"
#include "app/codepicker.h"
#include "app/codeviews.h"
#include "app/document/documentsession.h"
#include "app/editormenu.h"
#include "app/richeditor.h"
#include "app/windowhost.h"
#include "highlight/manualcoding.h"
#include "segments/tagpairs.h"

#include <QApplication>
#include <QMainWindow>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CodingController::CodingController(WindowHost& host, RichEditor& editor, EditorMenu& menu,
                                   DocumentSession& document, const CodeListSession& codes,
                                   QObject* parent)
    : QObject(parent), m_host(host), m_editor(editor), m_menu(menu), m_document(document),
      m_codes(codes) {
    connect(&m_menu, &EditorMenu::opening, this,
            [this] { m_host.guarded(u"Remove Coding"_s, [this] { offerRemoval(); }); });
}

void CodingController::actionTagExecute(QObject* sender) {
    // A code's button or menu item, nested or not, or the code picker.
    const qsizetype i = codeEntryOf(sender);
    if (i < 0 || i >= m_codes.tags().size())
        return;
    TextView& view = m_editor.view();
    // Noted before the text is touched: read after CodeSelection, the modified state could already
    // be that of the coded document.
    m_lastCoding.button = sender;
    m_lastCoding.time.start();
    m_lastCoding.modifiedBefore = m_document.isModified();
    CodeSelection(view, m_codes.tags()[i]);
}

// The timer is started whenever a button is noted, so the time is compared only for the button
// that coded last. Clearing the button on both outcomes keeps a third click from undoing a further
// step.
bool CodingController::takeBackCoding(QObject* button) {
    const bool takeBack = m_lastCoding.button == button &&
                          m_lastCoding.time.elapsed() <= QApplication::doubleClickInterval() &&
                          m_editor.rich().canUndo();
    if (takeBack) {
        m_editor.rich().undo();
        // Comes after the undo, which is itself a change to the text: a document that was
        // unmodified before the first click ends up unmodified again.
        m_document.setModified(m_lastCoding.modifiedBefore);
    }
    m_lastCoding.button = nullptr;
    return takeBack;
}

void CodingController::offerRemoval() {
    // None until the segments are found: a failure leaves no item of an earlier place.
    m_menu.offerRemoval({}, {});
    if (m_codes.tags().isEmpty())
        return;
    const RichText& rich = m_editor.rich();
    const QList<HoldingSegment> held =
        segmentsHolding(findTagPairs(m_codes.tags(), rich.text()), m_editor.view().selStart(),
                        m_editor.view().selStart() + m_editor.view().selLength());
    QList<std::pair<qsizetype, QString>> codes;
    for (const HoldingSegment& segment : held)
        codes.append({segment.code, m_codes.tags()[segment.code].Name});
    m_menu.offerRemoval(codes, [this](qsizetype code) {
        m_host.guarded(u"Remove Coding"_s, [this, code] { removeCodingClick(code); });
    });
}

void CodingController::removeCodingClick(qsizetype code) {
    RichText& rich = m_editor.rich();
    const auto pairs = findTagPairs(m_codes.tags(), rich.text());
    const QList<HoldingSegment> held =
        segmentsHolding(pairs, m_editor.view().selStart(),
                        m_editor.view().selStart() + m_editor.view().selLength());
    // The list runs innermost first, so the first match is the code's innermost segment; with no
    // match left, nothing is removed.
    const auto chosen = std::find_if(held.begin(), held.end(),
                                     [code](const HoldingSegment& s) { return s.code == code; });
    if (chosen == held.end())
        return;
    // What highlighting would colour inside the segment once its tags are gone.
    QList<ColouredRange> others;
    for (size_t i = 0; i < pairs.size(); ++i) {
        for (const SegmentSpan& span : pairs[i]) {
            // Both the code and the range must match, since another code may tag the very same
            // range and its colour has to stay. Ranges that only touch do not overlap: beside a
            // removed 10 to 20, a span 15 to 30 is kept for recolouring, one from 20 to 30 is not.
            const bool removed = qsizetype(i) == code && span.tagged == chosen->span.tagged;
            if (!removed && span.tagged.from < chosen->span.tagged.to &&
                chosen->span.tagged.from < span.tagged.to)
                others.append({span, m_codes.tags()[qsizetype(i)].Color});
        }
    }
    RemoveSegmentTags(m_editor.view(), chosen->span, others);
    m_editor.setFocus();
}

void CodingController::pickCodeClick() {
    if (m_codes.tags().isEmpty())
        return;
    auto* picker = new CodePicker(m_codes.tags(), m_codes.icons(), &m_host.hostWindow());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the coding happens in this handler, with the picker itself as the
    // sender whose entry is looked up.
    connect(picker, &CodePicker::codeChosen, this, [this, picker] {
        m_host.guarded(u"Apply Code\u2026"_s, [this, picker] { actionTagExecute(picker); });
    });
    picker->open();
}
