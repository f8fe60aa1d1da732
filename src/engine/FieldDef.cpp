#include "FieldDef.h"

#include "EngineError.h"
#include "SchemaSql.h"
#include "Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace engine {

namespace schema {

using sql::quoted;

// completeBaseName drops only the last suffix: "FICMAES.DB" gives "FICMAES", "A.B.DB" gives "A.B".
QString tableNameOf(const QString& fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

// Each kind's SQL type and check; classify reads back exactly these shapes, so a change here needs
// a matching change there. For Text, size 40 gives TEXT CHECK(length(<quoted name>) <= 40).
QString columnSql(const FieldDef& field)
{
    const QString c = quoted(field.name);
    switch (field.kind) {
    case FieldKind::Text:
        return QStringLiteral("TEXT CHECK(length(%1) <= %2)").arg(c).arg(field.size);
    case FieldKind::Date:
        // The '+0 days' makes SQLite normalise, so 2024-02-30 fails the check.
        return QStringLiteral(
            "TEXT CHECK(%1 IS NULL OR (%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
            "AND date(%1, '+0 days') IS %1))")
            .arg(c);
    // Time mirrors Date: the GLOB fixes HH:MM:SS, and the '+0 seconds' round trip refuses
    // 25:00:00, for which time() gives NULL rather than the value back. NULL is allowed in both
    // kinds.
    case FieldKind::Time:
        return QStringLiteral("TEXT CHECK(%1 IS NULL OR (%1 GLOB '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' "
                              "AND time(%1, '+0 seconds') IS %1))")
            .arg(c);
    case FieldKind::Logical:
        return QStringLiteral("INTEGER CHECK(%1 IN (0, 1))").arg(c);
    // The counter has no check: as INTEGER PRIMARY KEY it is the rowid itself, and AUTOINCREMENT
    // keeps SQLite from reusing the numbers of deleted rows.
    case FieldKind::Counter:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldKind::Memo:
        return QStringLiteral("TEXT");
    }
    // Reached only for a kind value outside the enumerators, which the switch all covers.
    return QStringLiteral("TEXT");
}

QStringList createStatements(const TableDef& def)
{
    // An empty tableName falls back to the file's base name, the same name readTableDef looks the
    // table up by.
    const QString table = def.tableName.isEmpty() ? tableNameOf(def.fileName) : def.tableName;
    QStringList columns;
    for (const FieldDef& field : def.fields)
        columns << quoted(field.name) + QLatin1Char(' ') + columnSql(field);
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                      .arg(quoted(table), columns.join(QStringLiteral(",\n  ")));
    // Index statements follow the table statement in the order of def.indexes.
    for (const IndexDef& index : def.indexes)
        statements << createIndexStatement(table, index);
    return statements;
}

// NoCase uses SQLite's built-in NOCASE collation, which folds ASCII letters only. Spanish keys an
// expression instead of the column, so readDef later sees that key as computed (column id -2).
QString indexColumnSql(const IndexField& field)
{
    switch (field.order) {
    case TextOrder::NoCase:
        return quoted(field.field) + QStringLiteral(" COLLATE NOCASE");
    case TextOrder::Spanish:
        return spanishKeySql(quoted(field.field));
    case TextOrder::Binary:
        break;
    }
    return quoted(field.field);
}

// The key list keeps the order of index.fields; the index and table names both pass through
// quoted.
QString createIndexStatement(const QString& tableName, const IndexDef& index)
{
    QStringList parts;
    for (const IndexField& f : index.fields)
        parts << indexColumnSql(f);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quoted(index.name), quoted(tableName), parts.join(QStringLiteral(", ")));
}

namespace {

// Each accented letter, small and capital, and what it sorts as: the Spanish
// ones and those of Catalan and Galician names. No more: SQLite's parser
// refuses an expression nested much deeper than this.
const std::pair<const char16_t*, const char*> kAccented[] = { { u"áàÁÀ", "a" }, { u"éèÉÈ", "e" },
    { u"íÍ", "i" }, { u"óòÓÒ", "o" }, { u"úüÚÜ", "u" }, { u"çÇ", "c" } };
// Ñ comes after every N and before O.
constexpr char16_t kEnye[] = u"ñÑ";
// The C++ form of the 'n'||char(127) that spanishKeySql writes. Code 127 is above every ASCII
// letter, so "nube" sorts before "ñu" (keys "nube" and "n\x7fu", since 'u' is 117) and every key
// starting with n sorts before one starting with o.
constexpr char kEnyeKey[] = "n\x7f";

} // namespace

// Nests one replace() per accented form, innermost first: 20 for kAccented and 2 for ñ. lower() is
// applied last and changes only ASCII letters, so the replacements already cover accented
// capitals. readDef recognises a stored index by comparing its text with this output character for
// character, so changing kAccented or this text makes the Spanish indexes of existing files
// unknown.
QString spanishKeySql(const QString& expression)
{
    QString key = expression;
    for (const auto& [accented, plain] : kAccented)
        for (const QChar letter : QStringView(accented))
            key = QStringLiteral("replace(%1,'%2','%3')").arg(key, letter, QLatin1String(plain));
    for (const QChar letter : QStringView(kEnye))
        key = QStringLiteral("replace(%1,'%2','n'||char(127))").arg(key, letter);
    // Small letters, so that signs and digits come before every letter.
    return QStringLiteral("lower(%1)").arg(key);
}

namespace {

// Builds the error without throwing it; callers throw the result.
EngineError notOurs(const QString& filePath, const QString& why)
{
    return EngineError(QStringLiteral("El archivo %1 no es una tabla de Huellario: %2.").arg(filePath, why));
}

// The key columns of a CREATE INDEX statement, split at the commas of its
// outermost parentheses.
QStringList indexColumns(const QString& create)
{
    // The key list is taken from the first '(' after the word ON, so a parenthesis in the index
    // name before ON is not taken for it.
    static const QRegularExpression onWord(
        QStringLiteral("\\bON\\b"), QRegularExpression::CaseInsensitiveOption);
    const qsizetype on = create.indexOf(onWord);
    const qsizetype open = on < 0 ? -1 : create.indexOf(QLatin1Char('('), on);
    QStringList parts;
    if (open < 0)
        return parts;
    // depth counts nested parentheses within the key list, so "(replace(a,'x','y'), b)" splits
    // into "replace(a,'x','y')" and "b", keeping the commas of the inner call.
    int depth = 0;
    bool quote = false;
    QString current;
    for (qsizetype i = open + 1; i < create.size(); ++i) {
        const QChar c = create[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = !quote;
        if (!quote && c == QLatin1Char('('))
            ++depth;
        // The test happens before the decrement: a ')' at depth 0 closes the key list and returns,
        // while a deeper one only closes a nested call.
        if (!quote && c == QLatin1Char(')') && depth-- == 0) {
            parts << current.trimmed();
            return parts;
        }
        if (!quote && depth == 0 && c == QLatin1Char(',')) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // Running off the end without the closing parenthesis gives an empty list, so no computed key
    // can match in readDef.
    return {};
}

// The column definitions of a CREATE TABLE statement, split at the commas
// that are outside parentheses and quotes.
QStringList columnDefinitions(const QString& create)
{
    // Clauses after the last ')', such as table options, are left out, as is the table name before
    // the first '('.
    const qsizetype open = create.indexOf(QLatin1Char('('));
    const qsizetype close = create.lastIndexOf(QLatin1Char(')'));
    QStringList parts;
    if (open < 0 || close <= open)
        return parts;
    int depth = 0;
    // quote holds the character that ends the quoting in progress, ']' for '['. Until it comes,
    // commas and parentheses are copied as plain text.
    QChar quote;
    QString current;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar ch = create.at(i);
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'') || ch == QLatin1Char('`')) {
            quote = ch;
        } else if (ch == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (ch == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    // A trailing blank piece is not added.
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// Splits "NAME rest" with the name in any of SQLite's quotings.
std::pair<QString, QString> splitName(const QString& column)
{
    // An empty definition gives an empty name and rest.
    if (column.isEmpty())
        return {};
    const QChar first = column.at(0);
    QChar closing;
    if (first == QLatin1Char('"') || first == QLatin1Char('`'))
        closing = first;
    else if (first == QLatin1Char('['))
        closing = QLatin1Char(']');
    // An unquoted name ends at the first whitespace. With none there is no type text, and classify
    // then finds no known shape.
    if (closing.isNull()) {
        static const QRegularExpression blank(QStringLiteral("\\s"));
        const qsizetype end = column.indexOf(blank);
        if (end < 0)
            return { column, QString() };
        return { column.left(end), column.mid(end).trimmed() };
    }
    QString name;
    qsizetype i = 1;
    for (; i < column.size(); ++i) {
        if (column.at(i) == closing) {
            // Inside "…" or `…`, a doubled closing character stands for one, so "a""b" gives the
            // name a"b. Brackets have no such escape, so the first ']' ends the name.
            if (i + 1 < column.size() && column.at(i + 1) == closing && closing != QLatin1Char(']')) {
                name += closing;
                ++i;
                continue;
            }
            break;
        }
        name += column.at(i);
    }
    // A name with no closing character runs to the end and leaves the rest empty.
    return { name, column.mid(i + 1).trimmed() };
}

// Table-level clauses in the column list start with one of these words and are skipped by readDef.
// The \b makes a name such as CHECKED, which only begins with one of them, still count as a
// column.
bool isTableConstraint(const QString& column)
{
    static const QRegularExpression constraint(
        QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|CHECK|FOREIGN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return constraint.match(column).hasMatch();
}

// The kind and size of a column from its type and checks; the spacing and
// quoting of the text do not matter, so files made with the sqlite3 client
// after the contract read back too.
std::optional<FieldDef> classify(const QString& name, const QString& rest)
{
    // Plain string work, no regular expressions: every table open reads its
    // columns, and compiling a pattern per column cost the start-up dearly.
    const auto squeezed = [](const QString& text, bool keepBrackets) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('`')
                || (!keepBrackets && (c == QLatin1Char('[') || c == QLatin1Char(']'))))
                continue;
            out += c.toUpper();
        }
        return out;
    };
    // Spaces, double quotes, backticks and brackets are dropped and letters are raised, so TEXT
    // CHECK(length("Nombre") <= 40) becomes TEXTCHECK(LENGTH(NOMBRE)<=40). Single quotes stay, and
    // the name is squeezed the same way to match its place in the checks.
    const QString shape = squeezed(rest, false);
    const QString withBrackets = squeezed(rest, true); // GLOB patterns keep their brackets
    const QString column = squeezed(name, false);

    if (shape == QLatin1String("INTEGERPRIMARYKEYAUTOINCREMENT"))
        return FieldDef { name, FieldKind::Counter, 0 };
    if (shape == QLatin1String("INTEGERCHECK(") + column + QLatin1String("IN(0,1))"))
        return FieldDef { name, FieldKind::Logical, 0 };
    if (shape == QLatin1String("TEXT"))
        return FieldDef { name, FieldKind::Memo, 0 };
    const QString lengthCheck = QLatin1String("TEXTCHECK(LENGTH(") + column + QLatin1String(")<=");
    if (shape.startsWith(lengthCheck) && shape.endsWith(QLatin1Char(')'))) {
        // The text between "<=" and the final ')' must be ASCII digits only, e.g. "40" gives size
        // 40. If it is empty, has other characters or toInt fails, the column goes on to the date
        // and time tests.
        const QStringView digits = QStringView(shape).mid(lengthCheck.size()).chopped(1);
        bool ok = !digits.isEmpty();
        for (const QChar c : digits)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int size = ok ? digits.toInt(&ok) : 0;
        if (ok)
            return FieldDef { name, FieldKind::Text, size };
    }
    if (shape.startsWith(QLatin1String("TEXTCHECK("))) {
        // Date and time are known by a date() or time() call on this column, or by the middle of
        // their GLOB pattern, which only withBrackets still has.
        if (shape.contains(QLatin1String("DATE(") + column)
            || withBrackets.contains(QLatin1String("-[0-9][0-9]-")))
            return FieldDef { name, FieldKind::Date, 0 };
        if (shape.contains(QLatin1String("TIME(") + column)
            || withBrackets.contains(QLatin1String(":[0-9][0-9]:")))
            return FieldDef { name, FieldKind::Time, 0 };
    }
    // Any other shape, such as a bare INTEGER or VARCHAR(10), is unknown, and readDef refuses the
    // whole file for it.
    return std::nullopt;
}

// SQLITE_ROW and SQLITE_DONE count as success, so the results of sqlite3_step can pass through the
// same check.
void check(int rc, sqlite3* db, const QString& filePath)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw EngineError(QStringLiteral("No se puede leer el archivo de tabla %1: %2")
                              .arg(filePath, QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

// Reads in three steps: the table's columns, then its indexes, then the format version. A single
// unknown column or index key refuses the file.
TableDef readDef(sqlite3* db, const QString& filePath, const QString& tableName)
{
    TableDef def;
    def.fileName = QFileInfo(filePath).fileName();
    def.tableName = tableName;

    sql::Statement master;
    check(master.prepare(
              db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1")),
        db, filePath);
    // SQLITE_STATIC does not copy the text, so nameUtf8 must outlive both statements that bind it.
    const QByteArray nameUtf8 = tableName.toUtf8();
    sqlite3_bind_text(master.get(), 1, nameUtf8.constData(), int(nameUtf8.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(master.get());
    check(rc, db, filePath);
    // A missing table gives SQLITE_DONE, which check accepts, so it is tested here.
    if (rc != SQLITE_ROW)
        throw notOurs(filePath, QStringLiteral("no contiene la tabla %1").arg(tableName));
    const QString create
        = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0)));
    // create is copied into a QString before finalize, after which the column text is no longer
    // valid.
    master.finalize();

    for (const QString& column : columnDefinitions(create)) {
        if (isTableConstraint(column))
            continue;
        const auto [name, rest] = splitName(column);
        const std::optional<FieldDef> field = classify(name, rest);
        if (!field)
            throw notOurs(filePath, QStringLiteral("el campo %1 no tiene un tipo conocido").arg(name));
        def.fields.push_back(*field);
    }
    if (def.fields.empty())
        throw notOurs(filePath, QStringLiteral("la tabla %1 no tiene campos").arg(tableName));

    sql::Statement indexes;
    // sql IS NOT NULL leaves out the indexes SQLite makes itself for UNIQUE and PRIMARY KEY, which
    // have no SQL text. The order is that of the sqlite_master rows.
    check(indexes.prepare(db,
              QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                             "AND sql IS NOT NULL ORDER BY rowid")),
        db, filePath);
    sqlite3_bind_text(indexes.get(), 1, nameUtf8.constData(), int(nameUtf8.size()), SQLITE_STATIC);
    int step;
    QStringList indexSql;
    while ((step = sqlite3_step(indexes.get())) == SQLITE_ROW) {
        def.indexes.push_back(
            { QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 0))), {} });
        indexSql << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(indexes.get(), 1)));
    }
    check(step, db, filePath);
    indexes.finalize();

    for (qsizetype i = 0; i < qsizetype(def.indexes.size()); ++i) {
        IndexDef& index = def.indexes[size_t(i)];
        // The key texts serve only to recognise computed keys by their position in the key list.
        const QStringList columns = indexColumns(indexSql[i]);
        sql::Statement info;
        check(
            info.prepare(db, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoted(index.name))), db, filePath);
        while ((step = sqlite3_step(info.get())) == SQLITE_ROW) {
            if (sqlite3_column_int(info.get(), 5) == 0) // the rowid SQLite keeps after the key
                continue;
            const auto text = [&](int col) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), col)));
            };
            // Column 1 of index_xinfo is the column id, -2 for an expression key.
            if (sqlite3_column_int(info.get(), 1) == -2) {
                // A key computed from a field: only the Spanish order is ours.
                const qsizetype at = qsizetype(index.fields.size());
                const auto field = std::find_if(def.fields.begin(), def.fields.end(), [&](const FieldDef& f) {
                    return at < columns.size() && columns[at] == spanishKeySql(quoted(f.name));
                });
                if (field == def.fields.end())
                    throw notOurs(filePath,
                        QStringLiteral("el índice %1 no ordena de una forma conocida").arg(index.name));
                index.fields.push_back({ field->name, TextOrder::Spanish });
                continue;
            }
            // Column 4 is the key's collation and column 2 its column name. Any collation other
            // than NOCASE, BINARY included, reads as Binary.
            const bool noCase = text(4).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
            index.fields.push_back({ text(2), noCase ? TextOrder::NoCase : TextOrder::Binary });
        }
        check(step, db, filePath);
    }

    sql::Statement version;
    check(version.prepare(db, QStringLiteral("PRAGMA user_version")), db, filePath);
    check(sqlite3_step(version.get()), db, filePath);
    // The first release's files carry 0, read as 1 to match TableDef's default.
    def.formatVersion = std::max(1, sqlite3_column_int(version.get(), 0));
    return def;
}

} // namespace schema

void createTableFile(const QString& folder, const TableDef& def)
{
    const QString path = QDir(folder).filePath(def.fileName);
    if (QFileInfo::exists(path))
        throw EngineError(QStringLiteral("El archivo de tabla %1 ya existe; no se sobrescribe.").arg(path));

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
    sql::Connection db(raw);
    // The connection is closed before the half-made file is removed. The error is returned so the
    // caller throws it.
    auto fail = [&](const QString& why) {
        const QString text = QStringLiteral("No se puede crear el archivo de tabla %1: %2").arg(path, why);
        db.reset();
        QFile::remove(path);
        return EngineError(text);
    };
    if (rc != SQLITE_OK)
        throw fail(db.errorText());

    // Schema and version are written in one transaction, each statement through sqlite3_exec in
    // turn. The first failure stops the run and removes the file.
    QStringList statements { QStringLiteral("PRAGMA journal_mode = DELETE"), QStringLiteral("BEGIN") };
    statements << schema::createStatements(def)
               << QStringLiteral("PRAGMA user_version = %1").arg(def.formatVersion)
               << QStringLiteral("COMMIT");
    for (const QString& statement : statements) {
        char* error = nullptr;
        if (sqlite3_exec(db.get(), statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            // SQLite may leave error null; the reason is then empty.
            const QString why = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            throw fail(why);
        }
    }
}

void recoverInterruptedWrite(const QString& filePath)
{
    // A journal of length zero holds nothing to roll back.
    const QFileInfo journal(filePath + QStringLiteral("-journal"));
    if (!journal.exists() || journal.size() == 0)
        return;
    sqlite3* raw = nullptr;
    // The file is opened for writing because rolling a journal back writes the file.
    const int rc
        = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sql::Connection db(raw);
    if (rc != SQLITE_OK)
        throw EngineError(
            QStringLiteral("No se puede abrir el archivo de tabla %1: %2").arg(filePath, db.errorText()));
    // Waits up to 5000 ms for another connection's lock before a step fails busy.
    sqlite3_busy_timeout(db.get(), 5000);
    // The first read takes the shared lock, and with it SQLite rolls a
    // journal that no writer holds back into the file; a journal of a write
    // still going on is left to its writer.
    if (sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    // Undoing writes the file and deletes the journal from its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    // & 0xff reduces an extended result code to its primary one, so the read-only variants count
    // too. Write access to both the file and its folder is required because undoing deletes the
    // journal. Any other failure is reported as damage.
    if ((sqlite3_errcode(db.get()) & 0xff) == SQLITE_READONLY
        || ::access(QFile::encodeName(filePath).constData(), W_OK) != 0
        || ::access(folder.constData(), W_OK) != 0)
        throw EngineError(
            QStringLiteral("El archivo de tabla %1 tiene a medias una escritura que se interrumpió, "
                           "y no se puede deshacer porque el archivo o su carpeta son de solo "
                           "lectura.")
                .arg(filePath));
    throw EngineError(QStringLiteral("El archivo de tabla %1 está dañado o no es un archivo de tabla (%2).")
                          .arg(filePath, db.errorText()));
}

namespace {

// Read-only opens recover first, since such a connection refuses a file with a leftover journal.
// Writable opens leave the rollback to SQLite.
sql::Connection openFile(const QString& path, int flags)
{
    if (flags & SQLITE_OPEN_READONLY)
        recoverInterruptedWrite(path);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    sql::Connection db(raw);
    if (rc != SQLITE_OK)
        throw EngineError(
            QStringLiteral("No se puede abrir el archivo de tabla %1: %2").arg(path, db.errorText()));
    sqlite3_busy_timeout(db.get(), 5000);
    return db;
}

// Syncs through a descriptor of its own, opened after the SQLite connection is closed.
void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw EngineError(QStringLiteral("No se puede guardar en el disco el archivo de tabla %1: %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

// Reads only the 64-byte header: the 16 bytes of the magic text, including its NUL, and
// user_version at offset 60. For example, bytes 00 00 00 02 there give 2, and 0 gives 1.
int tableFileFormat(const QString& filePath)
{
    // SQLite's header: the magic text at 0, user_version big-endian at 60.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(64);
    if (header.size() < 64 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.constData()) + 60;
    const int version
        = int(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3]);
    return std::max(1, version);
}

// Applies the same mapping as spanishKeySql without SQL: ñ and Ñ become n followed by char 127,
// accented letters their plain letter, and ASCII letters small. Other characters stay as they are,
// so "Peña" gives "pen\x7fa" and "Ávila" gives "avila".
QString spanishKey(const QString& text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (QStringView(schema::kEnye).contains(c)) {
            key += QLatin1String(schema::kEnyeKey);
            continue;
        }
        QChar plain = c;
        for (const auto& [accented, letter] : schema::kAccented)
            if (QStringView(accented).contains(c))
                plain = QLatin1Char(letter[0]);
        // lower() of SQLite changes ASCII letters only.
        key += plain.unicode() < 128 ? plain.toLower() : plain;
    }
    return key;
}

// The source opens read-only, which rolls back a leftover journal first. The target must be a new
// file, and any failure after it is made removes it.
void copyTableFile(const QString& from, const QString& to)
{
    if (QFileInfo::exists(to))
        throw EngineError(QStringLiteral("El archivo de tabla %1 ya existe; no se sobrescribe.").arg(to));
    sql::Connection source = openFile(from, SQLITE_OPEN_READONLY);
    sql::Connection target = openFile(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
    const auto fail = [&](const QString& why) {
        target.reset();
        QFile::remove(to);
        return EngineError(
            QStringLiteral("No se puede copiar el archivo de tabla %1 en %2: %3").arg(from, to, why));
    };
    // "main" on both sides copies the whole main database.
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup)
        throw fail(target.errorText());
    // -1 copies every page in one step; while the source is busy or locked it waits 50 ms and
    // tries again.
    int rc = sqlite3_backup_step(backup, -1);
    while (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        sqlite3_sleep(50);
        rc = sqlite3_backup_step(backup, -1);
    }
    // finish releases the backup object whatever happened, and its own result is checked too.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK)
        throw fail(target.errorText());
    // The copy keeps the rollback journal the contract asks for.
    if (sqlite3_exec(target.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw fail(target.errorText());
    // The target connection is closed before the sync so that every write to the file is done when
    // fsync runs.
    target.reset();
    try {
        syncFile(to);
    } catch (const EngineError& error) {
        // A copy that could not be synced is removed, and the error is passed on unchanged.
        QFile::remove(to);
        throw;
    }
}

void checkTableFile(const QString& path)
{
    sql::Connection db = openFile(path, SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    QString answer;
    // integrity_check(1) stops at the first problem; its single row is "ok" or that complaint.
    // When prepare or step fails, the connection's error text is used instead.
    if (sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(1)", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    else
        answer = db.errorText();
    sqlite3_finalize(statement);
    if (answer != QLatin1String("ok"))
        throw EngineError(QStringLiteral("El archivo de tabla %1 está dañado: %2").arg(path, answer));
}

void changeTableFile(const QString& path, const QStringList& statements, int version)
{
    sql::Connection db = openFile(path, SQLITE_OPEN_READWRITE);
    // synchronous is set before the transaction. BEGIN IMMEDIATE takes the write lock at once, so
    // a rival writer makes this wait the busy timeout or fail before any statement runs.
    QStringList all { QStringLiteral("PRAGMA synchronous = EXTRA"), QStringLiteral("BEGIN IMMEDIATE") };
    all << statements << QStringLiteral("PRAGMA user_version = %1").arg(version) << QStringLiteral("COMMIT");
    for (const QString& statement : all) {
        char* error = nullptr;
        if (sqlite3_exec(db.get(), statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString why = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            // The rollback's own result is ignored; the error reports the first failure.
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw EngineError(
                QStringLiteral("No se puede cambiar el archivo de tabla %1: %2").arg(path, why));
        }
    }
}

TableDef readTableDef(const QString& filePath)
{
    // A missing path is reported plainly here rather than through SQLite's open error.
    if (!QFileInfo(filePath).isFile())
        throw EngineError(QStringLiteral("No existe el archivo de tabla %1.").arg(filePath));
    const sql::Connection db = openFile(filePath, SQLITE_OPEN_READONLY);
    return schema::readDef(db.get(), filePath, schema::tableNameOf(filePath));
}

} // namespace engine
