#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

#include <unistd.h>

// "done / total" and a bar on standard error, redrawn in place, for a run over many
// documents. It appears only when standard error is a terminal and the run has taken more
// than a second, and is cleared when the run ends, so scripts and pipes never see it.
class ProgressLine {
public:
    ProgressLine(QTextStream& err, qsizetype total)
        : m_err(err), m_total(total), m_terminal(isatty(STDERR_FILENO) == 1) {
        m_clock.start();
    }

    ~ProgressLine() {
        if (!m_shown)
            return;
        // Blanks over the line, so the next output starts clean.
        m_err << '\r' << QString(kBarWidth + 40, u' ') << '\r';
        m_err.flush();
    }

    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Notes that `done` documents are done.
    void show(qsizetype done) {
        if (!m_terminal || m_total <= 0)
            return;
        const qint64 now = m_clock.elapsed();
        // Ten redraws a second are enough for the eye and cost nothing.
        if (now < 1000 || (now - m_lastDraw < 100 && done < m_total))
            return;
        m_lastDraw = now;
        m_shown = true;
        const int filled = int(kBarWidth * done / m_total);
        m_err << '\r' << '[' << QString(filled, u'#') << QString(kBarWidth - filled, u'.') << "] "
              << done << " / " << m_total << " documents";
        m_err.flush();
    }

    // Writes `line` on a line of its own, over the bar where it is shown (which the next
    // show() draws again).
    void note(const QString& line) {
        if (m_shown)
            m_err << '\r' << QString(kBarWidth + 40, u' ') << '\r';
        m_err << line << '\n';
        m_err.flush();
        m_lastDraw = 0;
    }

private:
    static constexpr int kBarWidth = 30;

    QTextStream& m_err;
    qsizetype m_total;
    bool m_terminal;
    bool m_shown = false;
    qint64 m_lastDraw = 0;
    QElapsedTimer m_clock;
};
