#include "zip/ziparchive.h"

#include "text/apperror.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A libzip error record that is always finished with.
class ZipError {
public:
    ZipError() { zip_error_init(&m_error); }
    ~ZipError() { zip_error_fini(&m_error); }
    ZipError(const ZipError&) = delete;
    ZipError& operator=(const ZipError&) = delete;

    zip_error_t* get() { return &m_error; }
    QString text() { return QString::fromUtf8(zip_error_strerror(&m_error)); }

private:
    zip_error_t m_error;
};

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

QString archiveError(zip_t* archive) {
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

// What a reading error of libzip means for the user, where its own words name another cause
// ("File already exists", "No password provided"); otherwise its own words.
QString readingReason(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_EXISTS:
        return u"the archive holds two entries of one name"_s;
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return u"the file is password-protected (encrypted), and Tessmark cannot open it"_s;
    default:
        return QString::fromUtf8(zip_error_strerror(error));
    }
}

constexpr qint64 kMegabyte = 1024 * 1024;

// Hands out its bytes in slices, so that chunks are cut from them without copying the rest
// over and over.
class BytesContent : public ZipContent {
public:
    explicit BytesContent(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool nextPiece(QByteArray& out) override {
        if (m_at == m_bytes.size())
            return false;
        const qsizetype count = std::min<qsizetype>(m_bytes.size() - m_at, 1 << 16);
        out.append(m_bytes.constData() + m_at, count);
        m_at += count;
        return true;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// How far back deflate refers: each chunk is compressed with the bytes before it as its
// dictionary, so that cutting the stream costs next to nothing in size.
constexpr qsizetype kWindow = 32 * 1024;

// One chunk of an entry, deflated: a run of blocks ending on a byte boundary, the entry's
// last chunk with the final block.
struct PackedChunk {
    QByteArray deflated;
    quint32 crc = 0;
    qint64 size = 0;
};

// An entry's content deflated: its chunks' streams in order make the entry's stream.
struct PackedEntry {
    std::vector<std::unique_ptr<PackedChunk>> chunks;
    quint32 crc = 0;
    qint64 size = 0;
    qint64 packedSize = 0;
};

// What one thread compresses with, kept from one chunk to the next.
class Deflater {
public:
    explicit Deflater(int level) : m_level(level) {}
    ~Deflater() {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The chunk: `input` past its first `history` bytes, which come right before it.
    QByteArray input;

    void pack(qsizetype history, bool last, PackedChunk& chunk) {
        if (!m_ready) {
            // Raw deflate, as zip stores it; the default memory level is quicker here than
            // the largest.
            if (deflateInit2(&m_stream, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
                Z_OK)
                throw AppError(u"Cannot compress: %1"_s.arg(zlibMessage()));
            m_ready = true;
        } else if (deflateReset(&m_stream) != Z_OK) {
            throw AppError(u"Cannot compress: %1"_s.arg(zlibMessage()));
        }
        auto* data = reinterpret_cast<Bytef*>(input.data());
        if (history > 0 && deflateSetDictionary(&m_stream, data, uInt(history)) != Z_OK)
            throw AppError(u"Cannot compress: %1"_s.arg(zlibMessage()));
        const qsizetype length = input.size() - history;
        chunk.size = length;
        chunk.crc = quint32(crc32_z(0, data + history, size_t(length)));
        // The bound holds for the whole chunk; a sync flush adds a few bytes.
        m_output.resize(qsizetype(deflateBound(&m_stream, uLong(length))) + 64);
        m_stream.next_in = data + history;
        m_stream.avail_in = uInt(length);
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        qsizetype produced = 0;
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data() + produced);
            m_stream.avail_out = uInt(m_output.size() - produced);
            const int result = deflate(&m_stream, flush);
            produced = m_output.size() - qsizetype(m_stream.avail_out);
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw AppError(u"Cannot compress: %1"_s.arg(zlibMessage()));
            if (!last && m_stream.avail_in == 0 && m_stream.avail_out > 0)
                break;
            m_output.resize(2 * m_output.size());
        }
        chunk.deflated = QByteArray(m_output.constData(), produced);
    }

private:
    QString zlibMessage() const {
        return m_stream.msg ? QString::fromUtf8(m_stream.msg) : u"zlib failed"_s;
    }

    int m_level;
    z_stream m_stream{};
    bool m_ready = false;
    QByteArray m_output;
};

// Deflates the entries of an archive chunk by chunk on several threads. The chunks are made
// in order under a lock, each by the thread that compresses it next; where each chunk ends
// and what comes before it depends on the content only, so the bytes do not depend on the
// threads.
class ChunkPacker {
public:
    ChunkPacker(const QList<ZipEntry>& entries, const ZipOptions& options)
        : m_entries(entries), m_level(options.level),
          m_chunkBytes(std::clamp<qsizetype>(options.chunkBytes, 1, 1 << 30)),
          m_packed(size_t(entries.size())) {}

    std::vector<PackedEntry> run(int shares, WorkRunner& runner) {
        Deflater own(m_level);
        Job job;
        if (take(own, job)) {
            if (!job.more) {
                pack(own, job); // a small archive, made of one chunk, needs no other thread
            } else {
                // Every share takes chunks until none is left; the first goes on with the one
                // just taken. A runner with fewer threads runs the shares in turn: the later
                // ones then find nothing left.
                runner.parallelFor(shares, [this, &own, &job](qsizetype share) {
                    if (share == 0) {
                        if (pack(own, job))
                            work(own);
                    } else {
                        Deflater deflater(m_level);
                        work(deflater);
                    }
                });
            }
        }
        if (m_failure) {
            try {
                std::rethrow_exception(m_failure);
            } catch (const AppError&) {
                throw;
            } catch (const std::exception& error) {
                throw AppError(QString::fromUtf8(error.what()));
            }
        }
        for (PackedEntry& entry : m_packed) {
            for (const auto& chunk : entry.chunks) {
                entry.crc = quint32(crc32_combine(entry.crc, chunk->crc, z_off_t(chunk->size)));
                entry.size += chunk->size;
                entry.packedSize += chunk->deflated.size();
            }
        }
        return std::move(m_packed);
    }

private:
    struct Job {
        PackedChunk* chunk = nullptr;
        qsizetype history = 0;
        bool last = false; // the entry's last chunk
        bool more = false; // chunks come after it
    };

    void work(Deflater& deflater) {
        Job job;
        while (take(deflater, job) && pack(deflater, job)) {
        }
    }

    // Makes the next chunk into the deflater's input; false when there is none or a thread
    // failed.
    bool take(Deflater& deflater, Job& job) {
        const std::lock_guard lock(m_lock);
        if (m_failure || m_entry == m_entries.size())
            return false;
        try {
            ZipContent& content = *m_entries[m_entry].content;
            QByteArray& input = deflater.input;
            input.resize(0);
            input.append(m_history);
            input.append(m_carry);
            const qsizetype full = m_history.size() + m_chunkBytes;
            // One byte past a full chunk tells whether the entry goes on.
            bool last = false;
            while (input.size() <= full && !last)
                last = !content.nextPiece(input);
            job.history = m_history.size();
            job.last = last;
            if (last) {
                m_carry.clear();
                m_history.clear();
            } else {
                m_carry = input.sliced(full);
                input.truncate(full);
                m_history = input.last(std::min(kWindow, input.size()));
            }
            auto& chunks = m_packed[size_t(m_entry)].chunks;
            job.chunk = chunks.emplace_back(std::make_unique<PackedChunk>()).get();
            if (last)
                ++m_entry;
            job.more = m_entry < m_entries.size();
            return true;
        } catch (...) {
            m_failure = std::current_exception();
            return false;
        }
    }

    bool pack(Deflater& deflater, const Job& job) {
        try {
            deflater.pack(job.history, job.last, *job.chunk);
            return true;
        } catch (...) {
            const std::lock_guard lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
            return false;
        }
    }

    const QList<ZipEntry>& m_entries;
    const int m_level;
    const qsizetype m_chunkBytes;
    std::mutex m_lock;
    // Guarded by m_lock while threads run:
    qsizetype m_entry = 0; // the entry whose chunks are being made
    QByteArray m_carry;    // what its content gave beyond the last chunk
    QByteArray m_history;  // the bytes right before the next chunk, up to a window
    std::vector<PackedEntry> m_packed;
    std::exception_ptr m_failure;
};

// What libzip reads a packed entry through: the deflated bytes, with a stat that says so,
// which makes libzip copy them as they are.
struct PackedReader {
    PackedReader(const PackedEntry& of, time_t time) : entry(of), modified(time) {
        zip_error_init(&error);
    }
    ~PackedReader() { zip_error_fini(&error); }
    PackedReader(const PackedReader&) = delete;
    PackedReader& operator=(const PackedReader&) = delete;

    zip_int64_t read(char* into, zip_uint64_t length) {
        zip_uint64_t copied = 0;
        while (copied < length && chunk < entry.chunks.size()) {
            const QByteArray& bytes = entry.chunks[chunk]->deflated;
            const qsizetype count = qsizetype(
                std::min<zip_uint64_t>(length - copied, zip_uint64_t(bytes.size() - used)));
            std::memcpy(into + copied, bytes.constData() + used, size_t(count));
            used += count;
            copied += zip_uint64_t(count);
            if (used == bytes.size()) {
                ++chunk;
                used = 0;
            }
        }
        return zip_int64_t(copied);
    }

    const PackedEntry& entry;
    time_t modified;
    size_t chunk = 0;
    qsizetype used = 0;
    zip_error_t error;
};

zip_int64_t readPacked(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* reader = static_cast<PackedReader*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        reader->chunk = 0;
        reader->used = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return reader->read(static_cast<char*>(data), length);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &reader->error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = zip_uint64_t(reader->entry.size);
        stat->comp_size = zip_uint64_t(reader->entry.packedSize);
        stat->crc = reader->entry.crc;
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->mtime = reader->modified;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                       ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&reader->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        zip_error_set(&reader->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

QByteArray archiveOf(const QList<ZipEntry>& entries, const std::vector<PackedEntry>& packed,
                     int level, time_t modified) {
    // The readers live until the archive is gone: libzip calls them up to its closing.
    std::vector<std::unique_ptr<PackedReader>> readers;
    ZipError error;
    const SourcePtr target(zip_source_buffer_create(nullptr, 0, 0, error.get()));
    if (!target)
        throw AppError(u"Cannot make a zip archive: %1"_s.arg(error.text()));
    // The archive frees its source when it closes; the bytes are read from it after that.
    zip_source_keep(target.get());
    ArchivePtr archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, error.get()));
    if (!archive) {
        zip_source_free(target.get());
        throw AppError(u"Cannot make a zip archive: %1"_s.arg(error.text()));
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& name = entries[i].name;
        auto& reader =
            readers.emplace_back(std::make_unique<PackedReader>(packed[size_t(i)], modified));
        SourcePtr source(zip_source_function(archive.get(), readPacked, reader.get()));
        const zip_int64_t index = source ? zip_file_add(archive.get(), name.toUtf8().constData(),
                                                        source.get(), ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0)
            throw AppError(
                u"Cannot add \"%1\" to a zip archive: %2"_s.arg(name, archiveError(archive.get())));
        source.release(); // the archive owns it now
        if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE,
                                     zip_uint32_t(level)) < 0)
            throw AppError(u"Cannot compress \"%1\": %2"_s.arg(name, archiveError(archive.get())));
    }
    if (zip_close(archive.get()) < 0)
        throw AppError(u"Cannot make a zip archive: %1"_s.arg(archiveError(archive.get())));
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

// Little-endian numbers of an archive's records; 0 past the end (the caller checks bounds).
quint32 le(QByteArrayView bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uchar(at + i < bytes.size() ? bytes[at + i] : 0);
    return value;
}

// Whether each file's local header agrees with the central directory where a reader could
// take the one for the other: the name, the compression, the CRC and the sizes (unless a data
// descriptor after the data gives them), and no file's data running into the next file's.
// libzip's own check (ZIP_CHECKCONS) also compares the files' times, which archivers write
// differently in the two places; every other reader opens such an archive. An archive with
// 64-bit records is not checked here and stays refused.
bool localHeadersAgree(QByteArrayView bytes) {
    constexpr qsizetype kEnd = 22;
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - kEnd - 0xFFFF);
    qsizetype end = -1;
    for (qsizetype at = bytes.size() - kEnd; at >= from; --at) {
        if (le(bytes, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    const quint32 count = le(bytes, end + 10, 2);
    const qsizetype directory = le(bytes, end + 16, 4);
    if (count == 0xFFFF || directory >= end)
        return false;
    struct Span {
        qsizetype from;
        qsizetype to;
    };
    std::vector<Span> spans;
    qsizetype at = directory;
    for (quint32 i = 0; i < count; ++i) {
        constexpr qsizetype kCentral = 46;
        constexpr qsizetype kLocal = 30;
        if (at + kCentral > end || le(bytes, at, 4) != 0x02014b50)
            return false;
        const quint32 method = le(bytes, at + 10, 2);
        const quint32 crc = le(bytes, at + 16, 4);
        const quint32 packed = le(bytes, at + 20, 4);
        const quint32 size = le(bytes, at + 24, 4);
        const qsizetype nameSize = le(bytes, at + 28, 2);
        const qsizetype extra = le(bytes, at + 30, 2) + le(bytes, at + 32, 2);
        const qsizetype local = le(bytes, at + 42, 4);
        if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF || local == 0xFFFFFFFF ||
            at + kCentral + nameSize > end)
            return false;
        const QByteArrayView name = bytes.sliced(at + kCentral, nameSize);
        at += kCentral + nameSize + extra;
        if (local + kLocal > directory || le(bytes, local, 4) != 0x04034b50)
            return false;
        const qsizetype localName = le(bytes, local + 26, 2);
        const qsizetype localExtra = le(bytes, local + 28, 2);
        if (local + kLocal + localName > directory ||
            bytes.sliced(local + kLocal, localName) != name || le(bytes, local + 8, 2) != method)
            return false;
        const bool descriptor = le(bytes, local + 6, 2) & 0x8;
        const quint32 localCrc = le(bytes, local + 14, 4);
        const quint32 localPacked = le(bytes, local + 18, 4);
        const quint32 localSize = le(bytes, local + 22, 4);
        const bool zeros = localCrc == 0 && localPacked == 0 && localSize == 0;
        if (!(descriptor && zeros) &&
            (localCrc != crc || localPacked != packed || localSize != size))
            return false;
        spans.push_back({local, local + kLocal + localName + localExtra + qsizetype(packed)});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.from < b.from; });
    for (size_t i = 0; i < spans.size(); ++i) {
        const qsizetype next = i + 1 < spans.size() ? spans[i + 1].from : directory;
        if (spans[i].to > next)
            return false;
    }
    return true;
}

} // namespace

ZipEntry zipEntry(const QString& name, const QByteArray& bytes) {
    return {name, std::make_shared<BytesContent>(bytes)};
}

QByteArray zipArchiveBytes(const QList<ZipEntry>& entries, const ZipOptions& options,
                           WorkRunner& runner) {
    const int shares = std::clamp(options.threads > 0 ? options.threads : runner.threads(), 1, 16);
    const std::vector<PackedEntry> packed = ChunkPacker(entries, options).run(shares, runner);
    const QDateTime modified =
        options.modified.isValid() ? options.modified : QDateTime::currentDateTimeUtc();
    return archiveOf(entries, packed, options.level, time_t(modified.toSecsSinceEpoch()));
}

QByteArray zipArchiveBytes(const QList<ZipEntry>& entries, int level, WorkRunner& runner) {
    ZipOptions options;
    options.level = level;
    return zipArchiveBytes(entries, options, runner);
}

void ZipReader::Closer::operator()(zip* archive) const {
    zip_discard(archive);
}

UnpackBudget::UnpackBudget(qint64 cap, QString holder)
    : m_cap(cap), m_left(cap), m_holder(holder.isEmpty() ? u"an archive may hold"_s : holder) {}

QString UnpackBudget::exceededMessage(const QString& fileName, const QString& name) const {
    const QString cap =
        m_cap >= kMegabyte ? u"%1 MB"_s.arg(m_cap / kMegabyte) : u"%1 bytes"_s.arg(m_cap);
    return u"\"%1\": \"%2\" unpacks to more than the %3 %4"_s.arg(fileName, name, cap, m_holder);
}

ZipReader::ZipReader(QByteArray bytes, QString fileName, qint64 maxUnpacked)
    : ZipReader(std::move(bytes), std::move(fileName), m_ownBudget) {
    m_ownBudget = UnpackBudget(maxUnpacked);
}

ZipReader::ZipReader(QByteArray bytes, QString fileName, UnpackBudget& budget)
    : m_bytes(std::move(bytes)), m_fileName(std::move(fileName)), m_budget(&budget) {
    ZipError error;
    SourcePtr source(zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0,
                                              error.get()));
    if (source)
        m_archive.reset(
            zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, error.get()));
    if (!m_archive && source && zip_error_code_zip(error.get()) == ZIP_ER_INCONS &&
        localHeadersAgree(m_bytes)) {
        // What libzip found inconsistent does not matter to what is read (see above).
        ZipError again;
        m_archive.reset(zip_open_from_source(source.get(), ZIP_RDONLY, again.get()));
    }
    if (!m_archive)
        throw AppError(u"\"%1\" is no zip archive or a damaged one: %2"_s.arg(
            m_fileName, readingReason(error.get())));
    source.release(); // the archive owns it now
}

ZipReader::~ZipReader() = default;

QStringList ZipReader::names() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(m_archive.get(), zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

namespace {

// The index of the file at `name`: the one of exactly that name, else one that differs in
// letter case only, so that "x.txt" and "X.TXT" side by side are each read as named; -1 for
// none.
zip_int64_t locate(zip* archive, const QString& name) {
    const QByteArray bytes = name.toUtf8();
    const zip_int64_t exact = zip_name_locate(archive, bytes.constData(), 0);
    return exact >= 0 ? exact : zip_name_locate(archive, bytes.constData(), ZIP_FL_NOCASE);
}

} // namespace

bool ZipReader::contains(const QString& name) const {
    return locate(m_archive.get(), name) >= 0;
}

qint64 ZipReader::statedSize(const QString& name) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    const zip_int64_t index = locate(m_archive.get(), name);
    if (index < 0 || zip_stat_index(m_archive.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(INT64_MAX))
        return -1;
    return qint64(stat.size);
}

QByteArray ZipReader::read(const QString& name) {
    QByteArray bytes;
    // Room for the size the archive states, where the budget allows it, so that the bytes
    // are not copied as they grow.
    if (const qint64 size = statedSize(name); size >= 0 && size <= m_budget->left())
        bytes.reserve(qsizetype(size) + 1);
    read(name, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

void ZipReader::read(const QString& name, const std::function<void(QByteArrayView)>& piece) {
    const zip_int64_t index = locate(m_archive.get(), name);
    if (index < 0)
        throw AppError(u"\"%1\" holds no file \"%2\""_s.arg(m_fileName, name));
    const auto tooLarge = [&] { return AppError(m_budget->exceededMessage(m_fileName, name)); };
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive.get(), zip_uint64_t(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_budget->left()))
        throw tooLarge();
    const FilePtr file(zip_fopen_index(m_archive.get(), zip_uint64_t(index), 0));
    if (!file)
        throw AppError(
            ErrorPlace{m_fileName},
            u"cannot unpack \"%1\": %2"_s.arg(name, readingReason(zip_get_error(m_archive.get()))));
    // The sizes an archive states can lie; only what comes out counts, and it counts as it
    // comes, so that an archive read inside this one draws on what is left.
    constexpr qint64 kChunk = 1 << 16;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), zip_uint64_t(kChunk));
        if (got < 0)
            throw AppError(
                ErrorPlace{m_fileName},
                u"\"%1\" is damaged: %2"_s.arg(
                    name, QString::fromUtf8(zip_error_strerror(zip_file_get_error(file.get())))));
        if (got == 0)
            break;
        if (got > m_budget->left())
            throw tooLarge();
        m_budget->spend(got);
        piece(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
}
