#pragma once

#include <QElapsedTimer>
#include <QObject>

class CodeListSession;
class DocumentSession;
class EditorMenu;
class RichEditor;
class WindowHost;

// Manual coding in the editor: a code's button or menu item, or the code picker (Apply Code),
// codes the selection with its entry; a double-click on a code's button takes back the coding
// its first click made; the editor's menu offers removing the coding at the caret (Remove
// Coding), innermost first.
class CodingController : public QObject {
    Q_OBJECT

public:
    // Codes the selection of `editor`, the document `document`, with the codes of `codes`,
    // and offers removal in `menu` as it opens; the commands run under the guard of `host`,
    // whose window parents the code picker. All of them outlive the controller.
    CodingController(WindowHost& host, RichEditor& editor, EditorMenu& menu,
                     DocumentSession& document, const CodeListSession& codes,
                     QObject* parent = nullptr);

    // Codes the selection with the entry `sender` stands for (see codeEntryOf); nothing for
    // an object that stands for none of the loaded codes.
    void actionTagExecute(QObject* sender);
    // When `button` made the last coding, within the double-click interval, and it can be
    // undone: undoes it and gives the document the unsaved state it had before (true). The
    // coding is no longer the last either way.
    bool takeBackCoding(QObject* button);
    // Apply Code: the code picker over the loaded codes, a code chosen there coding the
    // selection; nothing while no code is loaded.
    void pickCodeClick();
    // Removes the tags of the innermost segment of entry `code` at the caret or selection.
    void removeCodingClick(qsizetype code);

private:
    // Offers in the menu removing the segments that hold the caret or selection.
    void offerRemoval();

    WindowHost& m_host;
    RichEditor& m_editor;
    EditorMenu& m_menu;
    DocumentSession& m_document;
    const CodeListSession& m_codes;
    // The last coding, which a double-click on its button takes back: the button, when, and
    // whether the document was modified before.
    struct LastCoding {
        QObject* button = nullptr;
        QElapsedTimer time;
        bool modifiedBefore = false;
    } m_lastCoding;
};
