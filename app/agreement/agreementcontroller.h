#pragma once

#include "app/agreement/sharedplaces.h"
#include "project/corpus.h"

#include <QObject>
#include <QStringList>

class AgreementPane;
class QDockWidget;
class WindowHost;

// Compare Coding: the open document as the first coder against other coders' copies of it,
// the figures and the differences shown beside the editor, a difference selected in the
// editor. Merge Coding From: another coder's segments added to the open document as one undo
// step.
class AgreementController : public QObject {
    Q_OBJECT

public:
    explicit AgreementController(WindowHost& host, QObject* parent = nullptr);

    AgreementPane* pane() const { return m_pane; }

    void compareCodingClick();
    void mergeCodingClick();

    // A code list was loaded: a comparison made with another one is cleared.
    void codeListLoaded();
    // Empties the pane (another project opened, or the open one closed).
    void clear();

private:
    QStringList chooseCoderCopies(bool several);
    // The open document as the first coder's copy, the files at `paths` as the others', coded
    // and lined up; copies that share a file name are named by their paths.
    CodersCopies coderCopies(const QStringList& paths);
    void selectSharedStretch(qint64 start, qint64 end);

    WindowHost& m_host;
    QDockWidget* m_dock = nullptr;
    AgreementPane* m_pane = nullptr;
    // The last comparison's shared text, where it lies in the document then.
    SharedPlaces m_shared;
};
