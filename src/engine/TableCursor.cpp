/*
 * Opens one table file as an SQLite database and serves one table's records to the code that
 * browses and edits them. An open-file-description lock on a single byte marks the file as in use:
 * each cursor holds a read lock there, and an exclusive cursor or a TableFileLock holds a write
 * lock. The constructor checks the file, its folder and its size before reading the schema.
 * setColumns must run before any write, and it prepares the row statements. setView prepares the
 * view queries, and rebuild loads the sorted list of row keys (a byte arena plus offsets) that
 * maps positions to rowids. Reads go through a read-ahead cache that is dropped when the header's
 * change counter moves. Writes run in BEGIN IMMEDIATE transactions and are refused when the stored
 * record no longer equals the values the caller expects.
 */
#include "TableCursor.h"

#include "EngineError.h"
#include "SchemaSql.h"
#include "TableFileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Every open table holds a read lock on this byte of its file, which SQLite
// never locks (its own locks live at 1 GiB); emptying takes a write lock.
// Open-file-description locks, so closing our descriptor leaves SQLite's
// locks alone and two tables in one process exclude each other too.
constexpr off_t kPresenceByte = 0x50000000;

// Uses the monotonic clock, so changes to the wall clock cannot stretch or shrink the read-ahead
// freshness interval.
qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString readOnlyMessage(const QString& path)
{
    return QStringLiteral("El archivo de tabla %1 es de solo lectura.").arg(path);
}

QString busyMessage(const QString& path)
{
    return QStringLiteral("La tabla %1 está ocupada: otro programa la tiene abierta.").arg(path);
}

// Takes the presence lock of `type` on the open file; false where the file
// system has no such locks (then the busy check is lost, nothing else).
bool lockPresence(int fd, short type, const QString& path)
{
    // The struct is zero-initialised, which leaves l_pid at 0 as open-file-description locks
    // require.
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPresenceByte;
    lock.l_len = 1;
    // F_OFD_SETLK does not wait: a conflicting lock makes it fail at once instead of blocking.
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    // EAGAIN or EACCES means another descriptor holds a conflicting lock on the byte. Any other
    // error, such as a file system without these locks, returns false.
    if (errno == EAGAIN || errno == EACCES)
        throw TableBusy(busyMessage(path));
    return false;
}

} // namespace

// Succeeds only when no other descriptor holds the presence byte, because it asks for a write
// lock. The descriptor stays open for the object's life so that the lock lasts that long.
TableFileLock::TableFileLock(const QString& path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    // Permission and read-only file system errors become the read-only message rather than the
    // generic open error.
    if (m_fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        throw EngineError(readOnlyMessage(path));
    if (m_fd < 0)
        throw EngineError(QStringLiteral("No se puede abrir el archivo de tabla %1: %2")
                              .arg(path, QString::fromLocal8Bit(strerror(errno))));
    // A constructor that throws gets no destructor call, so the descriptor is closed here before
    // the error is passed on.
    try {
        lockPresence(m_fd, F_WRLCK, path);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

// Closing the descriptor also releases its open-file-description lock.
TableFileLock::~TableFileLock()
{
    ::close(m_fd);
}

// Checks existence, regular file, write permission and a writable folder before taking any lock,
// so each of these is reported in its own words.
TableCursor::TableCursor(const QString& path, bool exclusive)
    : m_path(path)
    , m_exclusive(exclusive)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EngineError(QStringLiteral("No existe el archivo de tabla %1.").arg(path));
    if (!info.isFile())
        throw EngineError(QStringLiteral("%1 no es un archivo de tabla.").arg(path));
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    // Write bits are checked as well as access(), so a file marked read-only
    // is respected even by a user whom the system would let write.
    if (::stat(native.constData(), &st) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
        || ::access(native.constData(), W_OK) != 0)
        throw EngineError(readOnlyMessage(path));
    // The folder must be writable because SQLite creates the rollback journal next to the file.
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
        throw EngineError(
            QStringLiteral("La carpeta del archivo de tabla %1 no admite escritura.").arg(path));

    // This descriptor is separate from SQLite's, and it carries both the presence lock and the
    // header reads of changeCounter.
    m_lockFd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (m_lockFd < 0)
        throw EngineError(QStringLiteral("No se puede abrir el archivo de tabla %1: %2")
                              .arg(path, QString::fromLocal8Bit(strerror(errno))));
    // The lock is taken before SQLite opens the file, so a busy table is refused before anything
    // is read.
    try {
        takeLock(exclusive ? F_WRLCK : F_RDLCK);
        openChecked();
    } catch (...) {
        // Same teardown order as the destructor: the connection goes first, then the lock
        // descriptor.
        m_db.reset();
        ::close(m_lockFd);
        throw;
    }
}

TableCursor::~TableCursor()
{
    // Statements and the connection go before the descriptor of our lock.
    for (sql::Statement* stmt : { &m_selectRow, &m_selectBlock, &m_selectVisible, &m_selectOne, &m_insert,
             &m_update, &m_delete, &m_begin, &m_commit, &m_rollback, &m_spanishKey })
        stmt->finalize();
    m_db.reset();
    // Guards the close, so the descriptor is closed only when it is valid.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

// Uses the same descriptor again, so a new type replaces this cursor's lock on the byte. Raising a
// read lock to a write lock throws TableBusy if any other table holds the byte.
void TableCursor::takeLock(short type)
{
    lockPresence(m_lockFd, type, m_path);
}

void TableCursor::openChecked()
{
    // The handle is wrapped even when the open fails, so its error text can be read and the
    // connection is still released.
    sqlite3* raw = nullptr;
    // No create flag is passed, so a missing file is an error and not a new empty database.
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE, nullptr);
    m_db = sql::Connection(raw);
    if (rc != SQLITE_OK)
        throw EngineError(
            QStringLiteral("No se puede abrir el archivo de tabla %1: %2").arg(m_path, m_db.errorText()));
    // SQLite may fall back to read-only even when read-write was requested. This catches that
    // case.
    if (sqlite3_db_readonly(m_db.get(), "main") == 1)
        throw EngineError(readOnlyMessage(m_path));
    // Another connection's lock is retried for up to 5000 ms before SQLITE_BUSY reaches fail.
    sqlite3_busy_timeout(m_db.get(), 5000);

    // Returns the first column of the first row. A prepare or step failure goes to fail, which
    // throws.
    auto pragma = [&](const char* text) -> qint64 {
        sql::Statement stmt;
        if (stmt.prepare(m_db.get(), QString::fromLatin1(text)) != SQLITE_OK)
            fail(QString());
        const int r = sqlite3_step(stmt.get());
        if (r != SQLITE_ROW)
            fail(QString());
        return sqlite3_column_int64(stmt.get(), 0);
    };
    // A file cut short still reads its first pages, so compare the size it
    // declares with the size it has.
    const qint64 pages = pragma("PRAGMA page_count");
    const qint64 pageSize = pragma("PRAGMA page_size");
    const qint64 fileSize = QFileInfo(m_path).size();
    // Example: page_count 10 and page_size 4096 need at least 40960 bytes, so a 40000-byte file is
    // refused. A size that is not a whole number of pages is refused too. The pageSize > 0 test
    // avoids a modulo by zero.
    if (fileSize < pages * pageSize || (pageSize > 0 && fileSize % pageSize != 0))
        throw EngineError(
            QStringLiteral("El archivo de tabla %1 está dañado: le faltan datos (truncado).").arg(m_path));

    const QString table = schema::tableNameOf(m_path);
    m_def = schema::readDef(m_db.get(), m_path, table);
    // The quoted name is kept as UTF-8 bytes and converted back each time SQL is built.
    m_table = sql::quoted(table).toUtf8();

    // EXTRA, not FULL: the folder is synced after the journal is deleted too,
    // or a power cut could bring the journal back and undo the last save.
    exec("PRAGMA synchronous = EXTRA");
    // IMMEDIATE takes the write lock at BEGIN, so the expected-value check in update and remove
    // sees the same data the write then changes.
    prepare(m_begin, QStringLiteral("BEGIN IMMEDIATE"));
    prepare(m_commit, QStringLiteral("COMMIT"));
    prepare(m_rollback, QStringLiteral("ROLLBACK"));
}

// Case-insensitive linear search. The pointer returned points into m_def.fields, and null means no
// such field.
const FieldDef* TableCursor::fileField(const QString& name) const
{
    for (const FieldDef& field : m_def.fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

namespace {

// Turns a CHECK failure like length("NAME") <= 30 into a message naming field NAME and limit 30.
// Other details are quoted whole.
QString constraintMessage(const QString& path, const QString& detail)
{
    static const QRegularExpression tooLong(QStringLiteral("length\\(\"?([A-Za-z0-9_]+)\"?\\) <= (\\d+)"));
    const QRegularExpressionMatch match = tooLong.match(detail);
    if (match.hasMatch())
        return QStringLiteral(
            "No se ha guardado el registro: el campo %1 del archivo de tabla %2 tiene un valor "
            "de más de %3 caracteres.")
            .arg(match.captured(1), path, match.captured(2));
    return QStringLiteral("No se ha guardado el registro: no cumple las reglas del archivo de tabla %1 (%2).")
        .arg(path, detail);
}

} // namespace

// Always throws. The category comes from the primary result code (the low byte of the extended
// code), and a non-empty what replaces SQLite's error text.
void TableCursor::fail(const QString& what) const
{
    const int code = sqlite3_errcode(m_db.get()) & 0xff;
    const QString detail = what.isEmpty() ? m_db.errorText() : what;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EngineError(
            QStringLiteral("El archivo de tabla %1 está bloqueado por otro programa; inténtelo de nuevo.")
                .arg(m_path));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        throw EngineError(
            QStringLiteral("El archivo de tabla %1 está dañado o no es un archivo de tabla (%2).")
                .arg(m_path, detail));
    case SQLITE_READONLY:
        throw EngineError(readOnlyMessage(m_path));
    case SQLITE_CONSTRAINT:
        // Values are cut to their fields before they are written, so only a
        // value already stored too long (a file changed by another program)
        // gets here, when another field of its record is saved.
        throw EngineError(constraintMessage(m_path, detail));
    case SQLITE_FULL:
        throw EngineError(
            QStringLiteral("No queda espacio en el disco para el archivo de tabla %1.").arg(m_path));
    default:
        throw EngineError(QStringLiteral("Error en el archivo de tabla %1: %2").arg(m_path, detail));
    }
}

void TableCursor::prepare(sql::Statement& stmt, const QString& text) const
{
    if (stmt.prepare(m_db.get(), text) != SQLITE_OK)
        fail(QString());
}

void TableCursor::exec(const char* text) const
{
    if (sqlite3_exec(m_db.get(), text, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString());
}

// Only a row or done comes back to the caller. Every other result throws through fail.
int TableCursor::step(sqlite3_stmt* stmt) const
{
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(QString());
    return rc;
}

// Every requested field is checked for existence and kind before anything is prepared or written,
// so a wrong shape changes nothing.
void TableCursor::setColumns(const std::vector<FieldDef>& fields)
{
    for (const FieldDef& field : fields) {
        const FieldDef* stored = fileField(field.name);
        if (!stored)
            throw EngineError(
                QStringLiteral("Al archivo de tabla %1 le falta el campo %2.").arg(m_path, field.name));
        if (stored->kind != field.kind)
            throw EngineError(QStringLiteral("El campo %2 del archivo de tabla %1 no es del tipo esperado.")
                                  .arg(m_path, field.name));
    }
    // Only now may the file be written, and switching its journal is a write.
    if (!m_shapeChecked) {
        // The mode is read first, so the file is written only when its mode differs from delete,
        // and only on the first successful call.
        sql::Statement mode;
        prepare(mode, QStringLiteral("PRAGMA journal_mode"));
        if (step(mode.get()) == SQLITE_ROW
            && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)), "delete") != 0) {
            // Finalized first, so this connection has no statement left pending when the mode is
            // changed.
            mode.finalize();
            exec("PRAGMA journal_mode = DELETE");
        }
    }
    m_shapeChecked = true;
    m_columns = fields;
    QStringList all;
    QStringList writable;
    QStringList places;
    QStringList sets;
    // Example: fields A (Counter), B, C give all A,B,C; INSERT (B,C) VALUES (?1,?2); and UPDATE
    // SET B = ?2, C = ?3 with ?1 as the rowid. Counter columns are read but never written.
    for (const FieldDef& field : fields) {
        all << sql::quoted(field.name);
        if (field.kind == FieldKind::Counter)
            continue;
        writable << sql::quoted(field.name);
        places << QStringLiteral("?%1").arg(writable.size());
        sets << QStringLiteral("%1 = ?%2").arg(sql::quoted(field.name)).arg(writable.size() + 1);
    }
    const QString table = QString::fromUtf8(m_table);
    prepare(m_selectRow,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(all.join(QLatin1Char(',')), table));
    QStringList block;
    // One placeholder for each row in a read-ahead block. readAhead binds them all.
    for (int i = 1; i <= kReadAhead; ++i)
        block << QStringLiteral("?%1").arg(i);
    prepare(m_selectBlock,
        QStringLiteral("SELECT %1, rowid FROM %2 WHERE rowid IN (%3)")
            .arg(all.join(QLatin1Char(',')), table, block.join(QLatin1Char(','))));
    // Cached records follow the old column list, so they are dropped.
    m_ahead.clear();
    prepare(m_insert,
        writable.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, writable.join(QLatin1Char(',')), places.join(QLatin1Char(','))));
    // With every column a Counter there is nothing to set. The empty handle makes update skip the
    // write.
    if (sets.isEmpty())
        m_update.finalize();
    else
        prepare(m_update,
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1").arg(table, sets.join(QLatin1Char(','))));
    prepare(m_delete, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table));
}

// Every named field is checked before any member changes, so a bad name leaves the previous view
// in force.
void TableCursor::setView(
    std::vector<IndexField> order, std::optional<Condition> filter, std::optional<Condition> link)
{
    auto checkField = [&](const QString& name) {
        if (!fileField(name))
            throw EngineError(
                QStringLiteral("El archivo de tabla %1 no tiene el campo %2.").arg(m_path, name));
    };
    for (const IndexField& f : order)
        checkField(f.field);
    if (filter)
        checkField(filter->field);
    if (link)
        checkField(link->field);

    QStringList keys;
    QStringList orderBy;
    m_orderNoCase.clear();
    m_orderTextual.clear();
    // m_orderNoCase and m_orderTextual run parallel to the order fields and tell appendRowKey how
    // to encode each key column.
    for (const IndexField& f : order) {
        // A Spanish key is read as SQLite computes it, so the rows kept here
        // order exactly as the index does.
        keys << (f.order == TextOrder::Spanish ? schema::indexColumnSql(f) : sql::quoted(f.field));
        orderBy << schema::indexColumnSql(f);
        m_orderNoCase.push_back(f.order == TextOrder::NoCase);
        const FieldKind kind = fileField(f.field)->kind;
        m_orderTextual.push_back(
            f.order == TextOrder::Spanish || (kind != FieldKind::Counter && kind != FieldKind::Logical));
    }
    // rowid closes both the key and the order, so rows with equal values still get a total order
    // and distinct keys.
    keys << QStringLiteral("rowid");
    orderBy << QStringLiteral("rowid");
    // Starting from "1" lets every condition be appended with AND. The parameter numbers are fixed
    // (filter ?1, link ?2, rowid ?3, locate's value ?4), so bindView fills the same slots in each
    // statement.
    QString where = QStringLiteral("1");
    if (filter)
        where += QStringLiteral(" AND %1 = ?1").arg(sql::quoted(filter->field));
    // "= NULL" never matches, so a null or invalid link value becomes IS NULL, and bindView then
    // leaves ?2 unbound.
    if (link)
        where += link->value.isNull() || !link->value.isValid()
            ? QStringLiteral(" AND %1 IS NULL").arg(sql::quoted(link->field))
            : QStringLiteral(" AND %1 = ?2").arg(sql::quoted(link->field));
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(keys.join(QLatin1Char(',')), QString::fromUtf8(m_table), where);
    // A master moving keeps the same statements; only their values change.
    const QString visible = select + QStringLiteral(" ORDER BY ") + orderBy.join(QLatin1Char(','));
    // The statements are prepared again only when the SQL text differs from the one already
    // prepared.
    if (!m_selectVisible || QString::fromUtf8(sqlite3_sql(m_selectVisible.get())) != visible) {
        prepare(m_selectVisible, visible);
        // The same columns and conditions, limited to one rowid and without ORDER BY, for
        // locateKey.
        prepare(m_selectOne, select + QStringLiteral(" AND rowid = ?3"));
    }
    m_order = std::move(order);
    m_filter = std::move(filter);
    m_link = std::move(link);
}

void TableCursor::bindView(sqlite3_stmt* stmt) const
{
    if (m_filter)
        values::bind(stmt, 1, fileField(m_filter->field)->kind, m_filter->value);
    // Binds ?2 only when setView wrote "= ?2". The IS NULL form has no parameter.
    if (m_link && m_link->value.isValid() && !m_link->value.isNull())
        values::bind(stmt, 2, fileField(m_link->field)->kind, m_link->value);
}

// The key columns come first, then the rowid at column n. The binary search over m_rows relies on
// byte comparison of these strings following the visible query's order.
void TableCursor::appendRowKey(std::string& key, sqlite3_stmt* stmt) const
{
    const int n = int(m_order.size());
    for (int i = 0; i < n; ++i)
        values::appendKey(key, stmt, i, m_orderNoCase[size_t(i)], m_orderTextual[size_t(i)]);
    values::appendRowid(key, sqlite3_column_int64(stmt, n));
}

// Drops cached records and the walk position, then rereads the whole view. Each row keeps only an
// offset and length into the arena.
void TableCursor::rebuild()
{
    m_ahead.clear();
    m_lastRowRead = -1;
    m_arena.clear();
    m_rows.clear();
    sqlite3_stmt* stmt = m_selectVisible.get();
    sql::ResetGuard guard(stmt);
    bindView(stmt);
    while (step(stmt) == SQLITE_ROW) {
        const size_t offset = m_arena.size();
        appendRowKey(m_arena, stmt);
        m_rows.emplace_back(quint32(offset), quint32(m_arena.size() - offset));
    }
}

namespace {
// Returns the first index whose key is not less than key. Example: with keys a,c,e, searching c
// narrows high to 1, then low to 1, and returns 1. Searching d returns 2, and anything above e
// returns 3.
template <typename Rows, typename KeyAt> int lowerBoundIn(const Rows& rows, std::string_view key, KeyAt keyAt)
{
    int low = 0;
    int high = int(rows.size());
    while (low < high) {
        const int mid = (low + high) / 2;
        if (keyAt(mid) < key)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
} // namespace

// False when the row is gone or no longer passes the filter and link. Otherwise row is where its
// key is or would be.
bool TableCursor::locateKey(qint64 rowid, std::string& key, int& row)
{
    sqlite3_stmt* stmt = m_selectOne.get();
    sql::ResetGuard guard(stmt);
    bindView(stmt);
    sqlite3_bind_int64(stmt, 3, rowid);
    if (step(stmt) != SQLITE_ROW)
        return false;
    appendRowKey(key, stmt);
    row = lowerBoundIn(m_rows, key, [this](int r) { return keyAt(r); });
    return true;
}

int TableCursor::find(qint64 rowid)
{
    std::string key;
    int row = 0;
    if (!locateKey(rowid, key, row))
        return -1;
    // The key at that position must match exactly, or the row is absent from the list even though
    // it passes the view.
    return row < count() && keyAt(row) == key ? row : -1;
}

// Like find, but inserts the key at its sorted position when missing. Returns -1 only when the
// record is outside the view.
int TableCursor::place(qint64 rowid)
{
    std::string key;
    int row = 0;
    if (!locateKey(rowid, key, row))
        return -1;
    if (row < count() && keyAt(row) == key)
        return row;
    pushKey(key, row);
    return row;
}

// Bytes are always appended at the end of the arena. Only the index entry's position keeps the
// order.
void TableCursor::pushKey(std::string_view key, int row)
{
    const size_t offset = m_arena.size();
    m_arena.append(key);
    m_rows.insert(m_rows.begin() + row, { quint32(offset), quint32(key.size()) });
}

// Drops only the index entry. Its bytes stay in the arena until rebuild or empty clears it.
void TableCursor::erase(int row)
{
    m_rows.erase(m_rows.begin() + row);
}

// Fewer values than order fields make a prefix key, which sorts before every longer key that
// begins with it. The result is then the first row matching those leading values.
int TableCursor::lowerBound(const QVariantList& keyValues) const
{
    std::string key;
    for (int i = 0; i < keyValues.size() && i < int(m_order.size()); ++i) {
        const IndexField& order = m_order[size_t(i)];
        const FieldDef* field = fileField(order.field);
        values::Stored stored = values::toStored(field->kind, keyValues[i]);
        if (order.order == TextOrder::Spanish && stored.type == values::Stored::Type::Text)
            stored = spanishKey(stored);
        values::appendKey(key, stored, m_orderNoCase[size_t(i)]);
    }
    return lowerBoundIn(m_rows, key, [this](int r) { return keyAt(r); });
}

// Asks SQLite with the same expression the index uses, so a search key matches stored keys byte
// for byte. It is prepared lazily on first use.
values::Stored TableCursor::spanishKey(const values::Stored& text) const
{
    if (!m_spanishKey.get())
        prepare(m_spanishKey, QStringLiteral("SELECT ") + schema::spanishKeySql(QStringLiteral("?1")));
    sqlite3_stmt* stmt = m_spanishKey.get();
    sql::ResetGuard guard(stmt);
    values::bind(stmt, 1, text);
    step(stmt);
    values::Stored key;
    key.type = values::Stored::Type::Text;
    key.text = QByteArray(
        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    return key;
}

// nullopt when no record has this rowid. Values come in m_columns order, with no view conditions
// applied.
std::optional<std::vector<QVariant>> TableCursor::readRow(qint64 rowid)
{
    sqlite3_stmt* stmt = m_selectRow.get();
    sql::ResetGuard guard(stmt);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (step(stmt) != SQLITE_ROW)
        return std::nullopt;
    std::vector<QVariant> row;
    row.reserve(m_columns.size());
    for (int i = 0; i < int(m_columns.size()); ++i)
        row.push_back(values::read(stmt, i, m_columns[size_t(i)].kind));
    return row;
}

qint64 TableCursor::changeCounter() const
{
    // The file change counter of the header, which every commit in rollback
    // journal mode moves: read from the file, without a statement, whose
    // locking would cost as much as the record itself. A read that meets a
    // commit half written only makes the records be read again.
    unsigned char bytes[4] {};
    // A short read returns -1, which readRowAt treats as always stale.
    if (::pread(m_lockFd, bytes, sizeof bytes, 24) != qint64(sizeof bytes))
        return -1;
    // The four header bytes are read as a big-endian number.
    return qint64(bytes[0]) << 24 | qint64(bytes[1]) << 16 | qint64(bytes[2]) << 8 | bytes[3];
}

void TableCursor::readAhead(int row, bool backwards)
{
    m_ahead.clear();
    // Read before the records, so a commit in between only costs a reread.
    m_aheadVersion = changeCounter();
    m_aheadCheckedAt = steadyNanoseconds();
    // Forwards the block starts at row. Backwards it ends at row, starting kReadAhead - 1 earlier,
    // clamped to 0.
    const int from = backwards ? std::max(0, row - kReadAhead + 1) : row;
    const int to = std::min(count(), from + kReadAhead);
    sqlite3_stmt* stmt = m_selectBlock.get();
    sql::ResetGuard guard(stmt);
    for (int i = 0; i < kReadAhead; ++i)
        sqlite3_bind_int64(stmt, i + 1, from + i < to ? rowidAt(from + i) : -1);
    const int rowidColumn = int(m_columns.size());
    while (step(stmt) == SQLITE_ROW) {
        std::vector<QVariant> values;
        values.reserve(m_columns.size());
        for (int i = 0; i < rowidColumn; ++i)
            values.push_back(values::read(stmt, i, m_columns[size_t(i)].kind));
        m_ahead.emplace(sqlite3_column_int64(stmt, rowidColumn), std::move(values));
    }
}

std::optional<std::vector<QVariant>> TableCursor::readRowAt(int row)
{
    const qint64 rowid = rowidAt(row);
    // Only a step of exactly one row from the previous read counts as a walk. Any other row, or
    // the first read, counts as a jump.
    const bool forwards = m_lastRowRead >= 0 && row == m_lastRowRead + 1;
    const bool backwards = m_lastRowRead >= 0 && row == m_lastRowRead - 1;
    m_lastRowRead = row;
    // What was read ahead goes once another process has committed; looked at
    // every few milliseconds of a walk, not at every step, where the look
    // would cost as much as the record.
    const qint64 now = steadyNanoseconds();
    // The counter is checked only after kFreshNanoseconds, and only when something is cached.
    if (!m_ahead.empty() && now - m_aheadCheckedAt >= kFreshNanoseconds) {
        if (changeCounter() != m_aheadVersion || m_aheadVersion < 0)
            m_ahead.clear();
        m_aheadCheckedAt = now;
    }
    auto found = m_ahead.find(rowid);
    if (found == m_ahead.end()) {
        // A jump reads one record; a walk reads the stretch ahead of it.
        if (!forwards && !backwards)
            return readRow(rowid);
        readAhead(row, backwards);
        found = m_ahead.find(rowid);
        // Still absent after a fresh block read means the record has gone from the file.
        if (found == m_ahead.end())
            return std::nullopt; // deleted by another process
    }
    // Each record of a walk is read once; a second look reads it afresh.
    std::vector<QVariant> values = std::move(found->second);
    m_ahead.erase(found);
    return values;
}

// Returns nothing for a negative start, a start at or past the end, or no field names. rowCount is
// clipped to count(). A rowid that has vanished yields a row of invalid values.
std::vector<QVariantList> TableCursor::readRows(int firstRow, int rowCount, const QStringList& fieldNames)
{
    std::vector<QVariantList> rows;
    const int last = std::min(count(), firstRow + rowCount);
    if (firstRow < 0 || firstRow >= last || fieldNames.isEmpty())
        return rows;
    std::vector<FieldKind> kinds;
    QStringList columns;
    for (const QString& name : fieldNames) {
        const FieldDef* field = fileField(name);
        if (!field)
            throw EngineError(
                QStringLiteral("El archivo de tabla %1 no tiene el campo %2.").arg(m_path, name));
        kinds.push_back(field->kind);
        columns << sql::quoted(field->name);
    }
    sql::Statement stmt;
    // Prepared once for the requested columns and reset for each row by the guard.
    prepare(stmt,
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
            .arg(columns.join(QLatin1Char(',')), QString::fromUtf8(m_table)));
    rows.reserve(size_t(last - firstRow));
    for (int row = firstRow; row < last; ++row) {
        sql::ResetGuard guard(stmt.get());
        sqlite3_bind_int64(stmt.get(), 1, rowidAt(row));
        QVariantList values;
        const bool found = step(stmt.get()) == SQLITE_ROW;
        for (int i = 0; i < int(kinds.size()); ++i)
            values << (found ? values::read(stmt.get(), i, kinds[size_t(i)]) : QVariant());
        rows.push_back(std::move(values));
    }
    return rows;
}

// Finds the first rowid, in view order, whose field equals value among rows passing the filter and
// link. setView must have prepared the visible query.
std::optional<qint64> TableCursor::locate(const QString& fieldName, const QVariant& value)
{
    const FieldDef* field = fileField(fieldName);
    if (!field)
        throw EngineError(
            QStringLiteral("El archivo de tabla %1 no tiene el campo %2.").arg(m_path, fieldName));
    const values::Stored stored = values::toStored(field->kind, value);
    // The visible query, narrowed to the value; its first row is the answer.
    QString text = QString::fromUtf8(sqlite3_sql(m_selectVisible.get()));
    const qsizetype orderAt = text.lastIndexOf(QLatin1String(" ORDER BY "));
    const QString condition = stored.type == values::Stored::Type::Null
        ? QStringLiteral(" AND %1 IS NULL").arg(sql::quoted(field->name))
        : QStringLiteral(" AND %1 = ?4").arg(sql::quoted(field->name));
    // The condition goes in before ORDER BY, so ordering stays last. ?4 does not collide with the
    // view's ?1 and ?2.
    text.insert(orderAt, condition);
    sql::Statement stmt;
    prepare(stmt, text + QStringLiteral(" LIMIT 1"));
    bindView(stmt.get());
    if (stored.type != values::Stored::Type::Null)
        values::bind(stmt.get(), 4, stored);
    if (step(stmt.get()) != SQLITE_ROW)
        return std::nullopt;
    // The rowid follows the order keys in the visible query's columns.
    return sqlite3_column_int64(stmt.get(), int(m_order.size()));
}

void TableCursor::requireShapeChecked() const
{
    if (!m_shapeChecked)
        throw EngineError(
            QStringLiteral("No se escribe en el archivo de tabla %1: no se han comprobado sus campos.")
                .arg(m_path));
}

// False when the record is gone or any value differs from expected.
bool TableCursor::sameAs(qint64 rowid, const std::vector<QVariant>& expected)
{
    const std::optional<std::vector<QVariant>> stored = readRow(rowid);
    return stored && *stored == expected;
}

// A begin-to-commit guard. Destruction without commit rolls back any open transaction, ignoring
// the result, so the destructor does not throw.
class TableCursor::Transaction {
public:
    explicit Transaction(TableCursor& cursor)
        : m_cursor(cursor)
    {
        // Our own writes do not move data_version: what was read ahead goes.
        m_cursor.m_ahead.clear();
        run(m_cursor.m_begin.get());
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction()
    {
        // A begin that failed left nothing open to roll back.
        if (!m_committed && !sqlite3_get_autocommit(m_cursor.m_db.get())) {
            sqlite3_step(m_cursor.m_rollback.get());
            sqlite3_reset(m_cursor.m_rollback.get());
        }
    }
    void commit()
    {
        run(m_cursor.m_commit.get());
        m_committed = true;
    }

private:
    void run(sqlite3_stmt* stmt)
    {
        sql::ResetGuard guard(stmt);
        m_cursor.step(stmt);
    }
    TableCursor& m_cursor;
    bool m_committed = false;
};

// rowValues is indexed like m_columns. Counter entries are skipped, and SQLite assigns those
// values.
qint64 TableCursor::insert(const std::vector<QVariant>& rowValues)
{
    requireShapeChecked();
    Transaction transaction(*this);
    sqlite3_stmt* stmt = m_insert.get();
    {
        sql::ResetGuard guard(stmt);
        int index = 0;
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].kind != FieldKind::Counter)
                values::bind(stmt, ++index, m_columns[i].kind, rowValues[i]);
        step(stmt);
    }
    // Read before commit, while this connection's insert is still the last one.
    const qint64 rowid = sqlite3_last_insert_rowid(m_db.get());
    transaction.commit();
    return rowid;
}

// Returns false, writing nothing, when the stored record differs from expected. The transaction's
// destructor then rolls back.
bool TableCursor::update(
    qint64 rowid, const std::vector<QVariant>& expected, const std::vector<QVariant>& rowValues)
{
    requireShapeChecked();
    Transaction transaction(*this);
    if (!sameAs(rowid, expected))
        return false;
    if (sqlite3_stmt* stmt = m_update.get()) {
        sql::ResetGuard guard(stmt);
        sqlite3_bind_int64(stmt, 1, rowid);
        // Starts at 1 because ?1 is the rowid, so the first value goes to ?2.
        int index = 1;
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].kind != FieldKind::Counter)
                values::bind(stmt, ++index, m_columns[i].kind, rowValues[i]);
        step(stmt);
    }
    transaction.commit();
    return true;
}

bool TableCursor::remove(qint64 rowid, const std::vector<QVariant>& expected)
{
    requireShapeChecked();
    Transaction transaction(*this);
    if (!sameAs(rowid, expected))
        return false;
    {
        sql::ResetGuard guard(m_delete.get());
        sqlite3_bind_int64(m_delete.get(), 1, rowid);
        step(m_delete.get());
    }
    transaction.commit();
    return true;
}

// A shared cursor first raises its presence lock to write, which throws TableBusy while any other
// table has the file open.
void TableCursor::empty()
{
    requireShapeChecked();
    if (!m_exclusive)
        takeLock(F_WRLCK);
    // Lowers the lock back to read on every exit from empty, exceptions included.
    struct Downgrade {
        TableCursor* cursor;
        ~Downgrade()
        {
            if (!cursor->m_exclusive) {
                try {
                    cursor->takeLock(F_RDLCK);
                } catch (const EngineError&) {
                    // Going from our write lock to a read lock never conflicts.
                }
            }
        }
    } downgrade { this };
    Transaction transaction(*this);
    exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(m_table)).toUtf8().constData());
    transaction.commit();
    // Every record is gone, so the key list and its arena are cleared without a rebuild.
    m_arena.clear();
    m_rows.clear();
}

} // namespace engine
