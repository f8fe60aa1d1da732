#include "data/Reminders.h"

#include "data/schema/PetRecords.h"
#include "data/schema/Schema.h"
#include "data/schema/Upgrade.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "engine/FieldDef.h"

#include <QDir>

namespace data {

namespace {

QDate orDayZero(const QDate& date)
{
    return date.isValid() ? date : engine::dayZero();
}

} // namespace

bool isDue(const QDate& start, const QDate& end, const QDate& today)
{
    return !(today < orDayZero(start)) && !(today > orDayZero(end));
}

std::vector<StoredReminder> readReminders(const QString& folder)
{
    // Tables of a newer format may hold reminders this version misreads;
    // an older one still has the same fields, and is read as it is.
    const schema::FolderFormat format = schema::folderFormat(folder);
    if (format.tables > 0 && format.newest > schema::currentFormat)
        throw engine::EngineError(
            QStringLiteral("El archivo de tabla %1 es de una versión más reciente de Huellario (formato "
                           "%2); esta versión lee hasta el formato %3.")
                .arg(format.newestFile)
                .arg(format.newest)
                .arg(schema::currentFormat));

    // Read-only, so a folder the user may read but not write (another
    // user's, a read-only disk) still gives its reminders.
    const QString file = QDir(folder).filePath(schema::table(QStringLiteral("AVISOS")).fileName);
    engine::readTableDef(file); // names a missing, damaged or foreign file
    const auto date = [](const QString& stored) { return QDate::fromString(stored, Qt::ISODate); };
    std::vector<StoredReminder> reminders;
    for (const QStringList& row :
        schema::readTableRows(folder, QStringLiteral("AVISOS"),
            "SELECT INICIO, FIN, CONCEPTO, OBSERVA1, OBSERVA2 FROM AVISOS ORDER BY INICIO, rowid", QString()))
        reminders.push_back({ date(row[0]), date(row[1]), row[2], row[3], row[4] });
    return reminders;
}

std::vector<StoredReminder> dueReminders(const QString& folder, const QDate& today)
{
    std::vector<StoredReminder> due = readReminders(folder);
    std::erase_if(due, [&](const StoredReminder& r) { return !isDue(r, today); });
    return due;
}

} // namespace data
