#pragma once

#include "codelist/taginfo.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class IniReader;

// The code list a window has loaded, without its widgets: the code table, the ini file it
// was read from, the codes' icons and its path. The window builds its buttons and menu from
// it (see loaded).
class CodeListSession : public QObject {
    Q_OBJECT

public:
    explicit CodeListSession(QObject* parent = nullptr);
    ~CodeListSession() override;

    // True once a code list has loaded: the editor then takes input and coding.
    bool isLoaded() const { return !m_path.isEmpty(); }
    // The code list loaded last; empty before the first.
    const QString& path() const { return m_path; }
    // The code table, and the icons: icon i belongs to entry i.
    const TTagArray& tags() const { return m_tags; }
    const QList<QIcon>& icons() const { return m_icons; }

    // Loads the code list at `path`, read whole before anything changes: a list that is
    // missing, cannot be read or holds a bad entry or icon throws AppError naming it, and the
    // list in use stays as it was. A file that holds no code (neither a code nor a separator)
    // is refused so too, unless it is the list the code list editor has just saved (`saved`),
    // whose codes the user may all have deleted: false, changing nothing.
    bool load(const QString& path, bool saved = false);

    // Lets go of the table and the ini file (the window is closing); the path stays.
    void release();

Q_SIGNALS:
    // A code list has loaded from `path`.
    void loaded(const QString& path);

private:
    QString m_path;
    TTagArray m_tags;
    QList<QIcon> m_icons;
    std::unique_ptr<IniReader> m_ini;
};
