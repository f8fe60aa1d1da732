/*
 * Reads and cleans the child tables of pets in a data folder, each kept in its own SQLite file,
 * with the pets themselves in FICMAES. TableFile opens one file for a single step and turns each
 * SQLite failure into an EngineError naming that file. readTableRows runs one query with the code
 * bound as parameter 1 and returns every row as strings; countPetRecords calls it once for each
 * child table. removeOrphanRecords deletes child rows whose code no pet has, one file and one
 * transaction at a time, with a kill checkpoint before the first file and after each one.
 */
#include "data/schema/PetRecords.h"

#include "data/schema/FolderFiles.h"
#include "data/schema/Schema.h"
#include "engine/EngineError.h"
#include "engine/FieldDef.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <sqlite3.h>

namespace schema {

namespace {

using engine::EngineError;

const QString kPets = QStringLiteral("FICMAES");
// The order here is the order of the three counts countPetRecords returns.
const QString kChildren[] = { QStringLiteral("SANIDAD"), QStringLiteral("VACUNAS"), QStringLiteral("ALBUM") };

// Where a power cut or a kill could fall (HLR_TEST_PET_KILL=N in the tests).
void checkpoint()
{
    // Static, so one KillPoints object serves every call in the process.
    static files::KillPoints points("HLR_TEST_PET_KILL");
    points.reached();
}

// One table file, opened for the length of a step.
class TableFile {
public:
    TableFile(const QString& path, int flags)
        : m_path(path)
    {
        // Recovery runs only before read-only opens.
        if (flags & SQLITE_OPEN_READONLY)
            engine::recoverInterruptedWrite(path);
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            fail();
        // Waits up to 5000 ms for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~TableFile() { sqlite3_close_v2(m_db); }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    sqlite3* db() const { return m_db; }

    void exec(const QByteArray& statement)
    {
        if (sqlite3_exec(m_db, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    // Adds SQLite's message for the last failure on this handle to the file's path.
    [[noreturn]] void fail() const
    {
        throw EngineError(QStringLiteral("No se puede leer o escribir el archivo de tabla %1: %2")
                              .arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

private:
    QString m_path;
    sqlite3* m_db = nullptr;
};

QString pathOf(const QString& folder, const QString& tableName)
{
    return QDir(folder).filePath(table(tableName).fileName);
}

} // namespace

std::vector<QStringList> readTableRows(
    const QString& folder, const QString& tableName, const QByteArray& sql, const QString& code)
{
    TableFile file(pathOf(folder, tableName), SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(file.db(), sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        file.fail();
    const auto finish = qScopeGuard([statement] { sqlite3_finalize(statement); });
    const QByteArray utf8 = code.toUtf8();
    // SQLITE_TRANSIENT makes SQLite keep its own copy, so the buffer may go before the statement
    // runs.
    sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    std::vector<QStringList> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        rows.push_back(row);
    }
    // Any end other than SQLITE_DONE, such as busy after the timeout, is a failure.
    if (rc != SQLITE_DONE)
        file.fail();
    return rows;
}

PetRecordCounts countPetRecords(const QString& folder, const QString& code)
{
    int counts[3] = {};
    // COUNT(*) always yields exactly one row, so front() has a value to read.
    for (int i = 0; i < 3; ++i)
        counts[i] = readTableRows(folder, kChildren[i],
            "SELECT COUNT(*) FROM \"" + kChildren[i].toUtf8() + "\" WHERE CODIGO = ?1", code)
                        .front()
                        .value(0)
                        .toInt();
    return { counts[0], counts[1], counts[2] };
}

std::vector<std::pair<QString, int>> removeOrphanRecords(const QString& folder)
{
    checkpoint();
    std::vector<std::pair<QString, int>> removed;
    const QString pets = pathOf(folder, kPets);
    for (const QString& name : kChildren) {
        TableFile file(pathOf(folder, name), SQLITE_OPEN_READWRITE);
        // The pets' file only read; a record without a code is left alone.
        const QByteArray attach
            = "ATTACH DATABASE '" + QFile::encodeName(pets).replace("'", "''") + "' AS pets";
        // The subquery skips NULL codes: a single NULL in it would make every NOT IN test unknown,
        // and nothing would be deleted.
        const QByteArray remove = "DELETE FROM main.\"" + name.toUtf8()
            + "\" WHERE CODIGO IS NOT NULL AND CODIGO NOT IN "
              "(SELECT CODIGO FROM pets.FICMAES WHERE CODIGO IS NOT NULL)";
        file.exec("PRAGMA synchronous = EXTRA");
        // ATTACH has to come before BEGIN, because SQLite does not allow it inside a transaction.
        file.exec(attach);
        // IMMEDIATE takes the write lock at once, so waiting for another writer happens here,
        // before the delete.
        file.exec("BEGIN IMMEDIATE");
        try {
            file.exec(remove);
        } catch (const EngineError&) {
            sqlite3_exec(file.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        // Read before COMMIT: this is the number of rows the DELETE removed.
        const int count = sqlite3_changes(file.db());
        try {
            file.exec("COMMIT");
        } catch (const EngineError&) {
            sqlite3_exec(file.db(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        checkpoint();
        // Only tables that lost rows are reported, each under its file name.
        if (count > 0)
            removed.emplace_back(table(name).fileName, count);
    }
    return removed;
}

} // namespace schema
