#pragma once

#include "zip/ziparchive.h"

#include <QByteArray>

#include <algorithm>
#include <utility>

// Content of `head`, then `piece` over and over up to `size` bytes, then `tail`, made as the
// archive is written, so that a large file never stands in memory.
class RepeatedContent : public ZipContent {
public:
    RepeatedContent(QByteArray head, QByteArray piece, qint64 size, QByteArray tail)
        : m_head(std::move(head)), m_piece(std::move(piece)), m_size(size),
          m_tail(std::move(tail)) {}
    bool nextPiece(QByteArray& out) override {
        if (m_done)
            return false;
        if (!m_head.isEmpty()) {
            out.append(std::exchange(m_head, {}));
            return true;
        }
        if (m_made + m_piece.size() <= m_size) {
            const QByteArray many = m_piece.repeated(
                qsizetype(std::min<qint64>(4096, (m_size - m_made) / m_piece.size())));
            out.append(many);
            m_made += many.size();
            return true;
        }
        out.append(m_tail);
        m_done = true;
        return true;
    }

private:
    QByteArray m_head;
    QByteArray m_piece;
    qint64 m_size;
    QByteArray m_tail;
    qint64 m_made = 0;
    bool m_done = false;
};
