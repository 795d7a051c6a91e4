/*
 * Builds zip archives in memory and reads entries back out of them, with libzip doing the format
 * work. Writing runs through archiveBytes: each entry becomes a libzip source whose callback pulls
 * content from a reader object, and the pulling happens inside zip_close. Entries marked alongside
 * are first packed into a separate archive on another thread, then copied over still compressed.
 * Reading opens the given bytes in place and charges each unpacked entry to a shared budget.
 * Exceptions thrown inside callbacks are kept as text in the reader and thrown again after
 * zip_close fails.
 */
#include "exchange/ziparchive.h"

#include "text/apperror.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A libzip error record that is always finished with.
class ZipError {
public:
    ZipError() { zip_error_init(&m_error); }
    ~ZipError() { zip_error_fini(&m_error); }
    // Not copyable, because two copies would both finish the same record.
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &m_error; }
    QString text() { return QString::fromUtf8(zip_error_strerror(&m_error)); }

private:
    zip_error_t m_error;
};

// Frees a source that no archive has taken over. Once zip_file_add or zip_open_from_source
// succeeds, the archive owns the source, so the pointer must be released or it would be freed
// twice.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

struct FileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using FilePtr = std::unique_ptr<zip_file_t, FileClose>;

// Discards an archive that is still open: one that was closed has been handed back.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscard>;

// The text of the archive's last error; it has to be taken while the archive is still open, since
// the record belongs to it.
QString archiveError(zip_t* archive) {
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

constexpr qint64 kMegabyte = 1024 * 1024;

} // namespace

namespace {

// Content that is already in memory, given out as one single piece. Empty bytes give no piece at
// all, so the entry is simply zero bytes long.
class BytesContent : public ZipContent {
public:
    explicit BytesContent(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    void rewind() override { m_done = false; }
    bool nextPiece(QByteArray& out) override {
        if (m_done || m_bytes.isEmpty())
            return false;
        // QByteArray shares its data, so this copies no bytes; the reader emptying its piece later
        // leaves m_bytes as it was.
        out = m_bytes;
        m_done = true;
        return true;
    }

private:
    QByteArray m_bytes;
    bool m_done = false;
};

// What libzip's callback reads an entry's content through.
struct ContentReader {
    explicit ContentReader(ZipContent* of) : content(of) { zip_error_init(&error); }
    ~ContentReader() { zip_error_fini(&error); }
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    ZipContent* content;
    QByteArray piece;
    qsizetype used = 0;
    zip_error_t error;
    QString failure; // the message of an exception the content threw

    // Fills libzip's buffer across piece borders and keeps the unread rest of a piece for the next
    // call. With 2 bytes left in the piece and 10 asked for, it copies 2, fetches the next piece
    // and copies up to 8 from it. Fewer bytes than asked for are returned only when the content
    // has ended, and 0 means nothing was left.
    zip_int64_t read(char* into, zip_uint64_t length) {
        zip_uint64_t copied = 0;
        while (copied < length) {
            if (used == piece.size()) {
                // nextPiece appends, so it must be given an empty piece, and `used` has to start
                // over with it.
                piece.resize(0);
                used = 0;
                if (!content->nextPiece(piece))
                    break;
                // Goes round again instead of copying, so a piece that came back empty just leads
                // to the next one.
                continue;
            }
            const qsizetype count = qsizetype(
                std::min<zip_uint64_t>(length - copied, zip_uint64_t(piece.size() - used)));
            std::memcpy(into + copied, piece.constData() + used, size_t(count));
            used += count;
            copied += zip_uint64_t(count);
        }
        return zip_int64_t(copied);
    }
};

// The callback libzip drives an entry's source with; `state` is the ContentReader given to
// zip_source_function. A result of -1 tells libzip to ask for the reason with ZIP_SOURCE_ERROR, so
// `error` is set before each such return.
zip_int64_t readContent(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* reader = static_cast<ContentReader*>(state);
    // An exception must not cross libzip's C frames; it is turned into a libzip error and
    // raised again once zip_close has failed.
    try {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // The source offers no seeking, so opening it is the way back to the start; leftovers
            // of an earlier pass must go, or they would be put before the first piece.
            reader->content->rewind();
            reader->piece.resize(0);
            reader->used = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return reader->read(static_cast<char*>(data), length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            // Nothing to free here: archiveBytes owns the reader and still looks at its `failure`
            // after libzip is done with the source.
            return 0;
        case ZIP_SOURCE_STAT: {
            // Gives null, with the error set, when libzip's buffer is too small for the struct.
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader->error);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            stat->size = zip_uint64_t(reader->content->size());
            // Only the size is declared valid. With no compression method stated, libzip takes the
            // bytes as plain data and compresses them itself.
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&reader->error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&reader->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (const std::exception& error) {
        reader->failure = QString::fromUtf8(error.what());
        zip_error_set(&reader->error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

} // namespace

ZipEntry zipEntry(const QString& name, const QByteArray& bytes) {
    // `alongside` keeps its default of false, so such an entry is compressed on the caller's
    // thread unless the caller sets the flag.
    return {name, std::make_shared<BytesContent>(bytes)};
}

namespace {

// The entries marked `alongside`, archived on a thread of their own while the caller's
// archive compresses the others. Their compressed bytes are then copied into the caller's
// archive as they are: deflate gives the same bytes on either thread, and libzip writes
// every header, so only the time changes.
class SideArchive {
public:
    SideArchive(QList<ZipEntry> entries, int level)
        : m_packed(std::async(std::launch::async, [entries = std::move(entries), level] {
              return archiveBytes(entries, level, nullptr);
          })) {}
    ~SideArchive() {
        // Its thread reads the callers' documents: it must end before they go.
        if (m_packed.valid())
            m_packed.wait();
    }
    SideArchive(const SideArchive&) = delete;
    SideArchive& operator=(const SideArchive&) = delete;

    // The finished archive, waited for; throws what its thread threw.
    zip_t* archive() {
        // The first call blocks until the thread has finished and opens the result; later calls
        // return the same open archive. The future can be read just once, so its bytes move into
        // m_bytes first.
        if (!m_archive) {
            m_bytes = m_packed.get();
            ZipError error;
            SourcePtr source(zip_source_buffer_create(
                m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, error.get()));
            zip_t* opened =
                source ? zip_open_from_source(source.get(), ZIP_RDONLY, error.get()) : nullptr;
            if (!opened)
                throw AppError(u"Cannot read back a zip archive: %1"_s.arg(error.text()));
            source.release(); // the archive owns it now
            m_archive.reset(opened);
        }
        return m_archive.get();
    }

    static QByteArray archiveBytes(const QList<ZipEntry>& entries, int level, SideArchive* side);

private:
    std::future<QByteArray> m_packed;
    QByteArray m_bytes; // libzip reads from it as long as the archive is open
    // Declared after m_bytes so that it is destroyed before it, as the open archive still points
    // into those bytes.
    ArchivePtr m_archive;
};

// What libzip's callback reads an entry of the side archive through: its compressed bytes,
// with a stat that says so, which makes libzip copy them.
struct PackedReader {
    PackedReader(SideArchive& archive, zip_uint64_t at) : side(archive), index(at) {
        zip_error_init(&error);
    }
    ~PackedReader() { zip_error_fini(&error); }
    PackedReader(const PackedReader&) = delete;
    PackedReader& operator=(const PackedReader&) = delete;

    SideArchive& side;
    // The entry's position in the side archive, not in the archive being written.
    zip_uint64_t index;
    FilePtr file;
    zip_error_t error;
    QString failure; // the message of an exception the side archive's thread threw
};

zip_int64_t readPacked(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* reader = static_cast<PackedReader*>(state);
    try {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            // The compressed flag makes libzip hand out the stored deflate bytes without unpacking
            // them. Asking for the side archive here may wait for its thread, or throw what that
            // thread threw.
            reader->file.reset(
                zip_fopen_index(reader->side.archive(), reader->index, ZIP_FL_COMPRESSED));
            if (!reader->file) {
                zip_error_set(&reader->error, ZIP_ER_READ, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ:
            return zip_fread(reader->file.get(), data, length);
        case ZIP_SOURCE_CLOSE:
            // Closes the entry now; the side archive it was opened from outlives it, since
            // zipArchiveBytes holds that archive for the whole run.
            reader->file.reset();
            return 0;
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader->error);
            if (!stat)
                return -1;
            zip_stat_t packed;
            if (zip_stat_index(reader->side.archive(), reader->index, 0, &packed) < 0) {
                zip_error_set(&reader->error, ZIP_ER_READ, 0);
                return -1;
            }
            zip_stat_init(stat);
            stat->size = packed.size;
            stat->comp_size = packed.comp_size;
            stat->crc = packed.crc;
            stat->comp_method = packed.comp_method;
            // All four fields are needed for a plain copy: the method says the data is already
            // deflated, and the checksum and unpacked size cannot be seen from compressed bytes
            // without unpacking them.
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&reader->error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&reader->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    } catch (const std::exception& error) {
        reader->failure = QString::fromUtf8(error.what());
        zip_error_set(&reader->error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

QByteArray SideArchive::archiveBytes(const QList<ZipEntry>& entries, int level, SideArchive* side) {
    // The readers live until the archive is gone: libzip calls them up to its closing.
    std::vector<std::unique_ptr<ContentReader>> readers;
    // Both lists are declared before the archive, so on a throw the archive is discarded first and
    // its callbacks never meet a freed reader.
    std::vector<std::unique_ptr<PackedReader>> packedReaders;
    // Prefers the message of an exception caught in a callback, because libzip itself only knows
    // of an internal error; `message` is used when no reader holds one.
    const auto failure = [&](const QString& message) {
        for (const auto& reader : readers) {
            if (!reader->failure.isEmpty())
                return AppError(reader->failure);
        }
        for (const auto& reader : packedReaders) {
            if (!reader->failure.isEmpty())
                return AppError(reader->failure);
        }
        return AppError(message);
    };
    ZipError error;
    const SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!target)
        throw AppError(u"Cannot make a zip archive: %1"_s.arg(error.text()));
    // The archive frees its source when it closes; the bytes are read from it after that.
    zip_source_keep(target.get());
    ArchivePtr archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, error.get()));
    if (!archive) {
        // The failed open took no ownership, so the extra reference from zip_source_keep is
        // dropped here, and `target` drops its own.
        zip_source_free(target.get());
        throw AppError(u"Cannot make a zip archive: %1"_s.arg(error.text()));
    }
    zip_uint64_t packedIndex = 0;
    for (const ZipEntry& entry : entries) {
        zip_source_t* made = nullptr;
        if (side && entry.alongside) {
            // Counts only the entries alongside, which zipArchiveBytes packed in this same order.
            // For A, B, C, D with B and D alongside, B is 0 and D is 1 in the side archive.
            auto& reader =
                packedReaders.emplace_back(std::make_unique<PackedReader>(*side, packedIndex++));
            made = zip_source_function(archive.get(), readPacked, reader.get());
        } else {
            auto& reader =
                readers.emplace_back(std::make_unique<ContentReader>(entry.content.get()));
            made = zip_source_function(archive.get(), readContent, reader.get());
        }
        SourcePtr source(made);
        const zip_int64_t index = source
                                      ? zip_file_add(archive.get(), entry.name.toUtf8().constData(),
                                                     source.get(), ZIP_FL_ENC_UTF_8)
                                      : -1;
        if (index < 0)
            throw AppError(u"Cannot add \"%1\" to a zip archive: %2"_s.arg(
                entry.name, archiveError(archive.get())));
        source.release(); // the archive owns it now
        // Set for copied entries too: the side archive was made with the same method, so libzip
        // finds nothing to recompress.
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE,
                                     zip_uint32_t(level)) < 0)
            throw AppError(
                u"Cannot compress \"%1\": %2"_s.arg(entry.name, archiveError(archive.get())));
    }
    // The contents are read, compressed and written here. When it fails the archive stays open, so
    // its error can still be read and ArchivePtr discards it.
    if (zip_close(archive.get()) < 0)
        throw failure(u"Cannot make a zip archive: %1"_s.arg(archiveError(archive.get())));
    archive.release(); // closed, so freed

    zip_stat_t stat;
    if (zip_source_stat(target.get(), &stat) < 0 || zip_source_open(target.get()) < 0)
        throw AppError(u"Cannot read back a zip archive: %1"_s.arg(
            QString::fromUtf8(zip_error_strerror(zip_source_error(target.get())))));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(target.get(), bytes.data(), stat.size);
    zip_source_close(target.get());
    if (read != zip_int64_t(stat.size))
        throw AppError(u"Cannot read back a zip archive"_s);
    return bytes;
}

} // namespace

// Passes the full list on in both cases, so the archive keeps the caller's order. If building it
// throws, the destructor of `side` still waits for the thread.
QByteArray zipArchiveBytes(const QList<ZipEntry>& entries, int level) {
    QList<ZipEntry> alongside;
    for (const ZipEntry& entry : entries) {
        if (entry.alongside)
            alongside.append(entry);
    }
    if (alongside.isEmpty())
        return SideArchive::archiveBytes(entries, level, nullptr);
    SideArchive side(alongside, level);
    return SideArchive::archiveBytes(entries, level, &side);
}

void ZipReader::Closer::operator()(zip* archive) const {
    zip_discard(archive);
}

ZipReader::ZipReader(QByteArray bytes, QString fileName, qint64 maxUnpacked)
    : m_bytes(std::move(bytes)), m_fileName(std::move(fileName)), m_cap(maxUnpacked),
      m_budget(maxUnpacked) {
    ZipError error;
    // The 0 tells libzip not to free the buffer: it belongs to m_bytes and is read in place.
    SourcePtr source(zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0,
                                              error.get()));
    // The consistency check makes libzip compare the archive's headers with each other on opening.
    // A source that could not be made leaves m_archive null and ends in the same error.
    if (source)
        m_archive.reset(
            zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, error.get()));
    if (!m_archive)
        throw AppError(
            u"\"%1\" is no zip archive or a damaged one: %2"_s.arg(m_fileName, error.text()));
    source.release(); // the archive owns it now
}

ZipReader::~ZipReader() = default;

QStringList ZipReader::names() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // An entry whose name libzip cannot give is left out, so a position in this list need not
        // be the entry's index.
        if (const char* name = zip_get_name(m_archive.get(), zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipReader::contains(const QString& name) const {
    // Looks up with the same flag as read(), so a name found here is found there too.
    return zip_name_locate(m_archive.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

QByteArray ZipReader::read(const QString& name) {
    const zip_int64_t index =
        zip_name_locate(m_archive.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throw AppError(u"\"%1\" holds no file \"%2\""_s.arg(m_fileName, name));
    // Names the whole cap, not what is left of it. Whole megabytes are shown from 1 MB up, rounded
    // down: 1572864 bytes reads as "1 MB", 1000 as "1000 bytes".
    const auto tooLarge = [&] {
        const QString cap =
            m_cap >= kMegabyte ? u"%1 MB"_s.arg(m_cap / kMegabyte) : u"%1 bytes"_s.arg(m_cap);
        return AppError(u"\"%1\": \"%2\" unpacks to more than the %3 an archive may hold"_s.arg(
            m_fileName, name, cap));
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Turns down an entry that admits to being too large before any of it is unpacked. This also
    // keeps the reserve below within the budget.
    if (zip_stat_index(m_archive.get(), zip_uint64_t(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_budget))
        throw tooLarge();
    const FilePtr file(zip_fopen_index(m_archive.get(), zip_uint64_t(index), 0));
    if (!file)
        throw AppError(u"\"%1\": cannot unpack \"%2\": %3"_s.arg(m_fileName, name,
                                                                 archiveError(m_archive.get())));
    // The sizes an archive states can lie; only what comes out counts.
    QByteArray bytes;
    if (stat.valid & ZIP_STAT_SIZE)
        bytes.reserve(qsizetype(stat.size) + 1);
    constexpr qint64 kChunk = 1 << 16;
    for (;;) {
        // Checked before each chunk, so unpacking goes at most one chunk past the budget. With
        // 100000 bytes left, a longer entry is stopped at 131072 if the chunks come back full.
        if (bytes.size() > m_budget)
            throw tooLarge();
        const qsizetype at = bytes.size();
        // Doubling keeps the copying low for an entry that is longer than it states or states no
        // size.
        if (at + kChunk > bytes.capacity())
            bytes.reserve(std::max(2 * bytes.capacity(), at + kChunk));
        bytes.resize(at + kChunk);
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + at, zip_uint64_t(kChunk));
        if (got < 0)
            throw AppError(u"\"%1\": \"%2\" is damaged: %3"_s.arg(
                m_fileName, name,
                QString::fromUtf8(zip_error_strerror(zip_file_get_error(file.get())))));
        // Cuts the chunk to what really came. A short read is not the end; only 0 is, and libzip
        // reports a wrong checksum on the way there.
        bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    if (bytes.size() > m_budget)
        throw tooLarge();
    // Charged only after a full read, so a failed one costs nothing, while reading the same file
    // twice counts twice. With a 10 MB cap, a 6 MB file leaves 4 MB for all later reads.
    m_budget -= bytes.size();
    return bytes;
}
