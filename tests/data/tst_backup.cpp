// Copies of the data folder and putting one back: a copy taken while another
// process saves is consistent, ten are kept, the pictures that are gone are
// listed; a restore is refused while the folder is open or the copy damaged,
// and an interruption at any point leaves the old folder or the restored one.
// The folder's check removes the records of pets that no longer exist.
#include "SqliteFile.h"
#include "support/TestPaths.h"

#include "data/PetCard.h"
#include "data/schema/Backup.h"
#include "data/schema/PetRecords.h"
#include "data/schema/Schema.h"
#include "engine/Database.h"
#include "engine/EngineError.h"
#include "engine/FieldDef.h"
#include "engine/Table.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using Contents = std::map<QString, std::vector<QVariantList>>;

// Every row of every table, by file, in stored order.
Contents contents(const QString& folder)
{
    Contents all;
    for (const engine::TableDef& def : schema::tables())
        all[def.fileName]
            = SqliteFile(QDir(folder).filePath(def.fileName))
                  .rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(def.tableName));
    return all;
}

void exec(const QString& file, const QString& sql)
{
    SqliteFile(file, true).rows(sql);
}

// What `action` was refused with; a refusal as in use is marked so.
template <typename Action> QString refusalOf(const Action& action)
{
    try {
        action();
    } catch (const schema::FolderInUse& error) {
        return QStringLiteral("en uso: ") + error.message();
    } catch (const engine::EngineError& error) {
        return error.message();
    }
    return QStringLiteral("(sin error)");
}

// The children: saving visits one by one, holding a table open, or restoring.
int childMain(const QStringList& args)
{
    try {
        if (args[1] == QLatin1String("--restore")) {
            schema::restoreCopy(args[2], args[3]);
            return 0;
        }
        engine::Database db(QStringLiteral("DbGeneral"), QStringLiteral("HLR10"));
        engine::Table visits(db, QStringLiteral("TablaSanidad"), QStringLiteral("SANIDAD.db"));
        visits.open();
        if (args[1] == QLatin1String("--hold")) {
            std::cout << "open" << std::endl;
            std::string line;
            std::getline(std::cin, line); // until the parent closes our input
            return 0;
        }
        const int count = args[2].toInt();
        std::cout << "saving" << std::endl;
        for (int i = 0; i < count; ++i) {
            visits.append();
            visits.field(QStringLiteral("CODIGO")).setAsString(QStringLiteral("0000001"));
            visits.field(QStringLiteral("DESCRIPCIO")).setAsString(QString::number(i));
            visits.post();
            // A pause between saves, far shorter than a person's, in which a
            // reader can take its turn; saves back to back can keep the copy
            // waiting until they stop, and it would show only the end.
            QThread::msleep(2);
        }
        return 0;
    } catch (const engine::EngineError& error) {
        std::cerr << qPrintable(error.message()) << std::endl;
        return 2;
    }
}

// Leaves a table file as a crash in the middle of a write would: pages of
// an unfinished change already in the file, the journal to undo them beside
// it. The change, to `field` of every record, is made in a copy, whose two
// files are taken while the change is still open.
void leaveAWriteCutShort(const QString& file, const QString& field)
{
    const engine::TableDef def = engine::readTableDef(file);
    QTemporaryDir scratch;
    const QString writing = QDir(scratch.path()).filePath(QFileInfo(file).fileName());
    QVERIFY(QFile::copy(file, writing));
    SqliteFile db(writing, true);
    db.rows(QStringLiteral("PRAGMA cache_size = 1"));
    db.rows(QStringLiteral("BEGIN IMMEDIATE"));
    db.rows(QStringLiteral("UPDATE \"%1\" SET \"%2\" = 'A MEDIAS'").arg(def.tableName, field));
    for (const QString& suffix : { QString(), QStringLiteral("-journal") }) {
        QFile::remove(file + suffix);
        QVERIFY(QFile::copy(writing + suffix, file + suffix));
    }
    db.rows(QStringLiteral("ROLLBACK"));
    QFile half(file);
    QVERIFY(half.open(QIODevice::ReadOnly));
    QVERIFY2(half.readAll().contains("A MEDIAS"), "the change has not reached the file");
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

    QString data() const { return m_dir->filePath(QStringLiteral("datos")); }
    QString copies() const { return m_dir->filePath(QStringLiteral("copias")); }

    // A child on the scratch folder's alias file, killed at `killAt` if given;
    // started at once unless `args` is empty.
    QProcess* startChild(const QStringList& args, int killAt = 0)
    {
        auto* child = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HLR_ALIASES"), m_dir->filePath(QStringLiteral("aliases.conf")));
        if (killAt > 0)
            environment.insert(QStringLiteral("HLR_TEST_BACKUP_KILL"), QString::number(killAt));
        child->setProcessEnvironment(environment);
        if (!args.isEmpty())
            child->start(QCoreApplication::applicationFilePath(), args);
        return child;
    }

    // 300 pets and 299 visits of the first: tables of many pages.
    void fillPetsAndVisits()
    {
        const auto many = [this](const QString& table, const QString& fields, const QString& values) {
            exec(QDir(data()).filePath(table),
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                    "INSERT INTO %1 SELECT %2 FROM n")
                    .arg(fields, values));
        };
        many(QStringLiteral("FICMAES.DB"), QStringLiteral("FICMAES (CODIGO, NOM_FAMI, NOM_OFICIA)"),
            QStringLiteral("printf('%07d', i), 'MASCOTA ' || i, printf('%.50c', 'O')"));
        many(QStringLiteral("SANIDAD.db"), QStringLiteral("SANIDAD (CODIGO, DESCRIPCIO, OBSERVA1)"),
            QStringLiteral("'0000001', 'VISITA ' || i, printf('%.50c', 'O')"));
    }

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(QDir().mkpath(data()));
        for (const engine::TableDef& def : schema::tables())
            engine::createTableFile(data(), def);
        exec(QDir(data()).filePath(QStringLiteral("FICMAES.DB")),
            QStringLiteral("INSERT INTO FICMAES (CODIGO, NOM_FAMI) VALUES ('0000001', 'LUNA')"));
        QFile aliases(m_dir->filePath(QStringLiteral("aliases.conf")));
        QVERIFY(aliases.open(QIODevice::WriteOnly));
        aliases.write("[HLR10]\npath=" + QFile::encodeName(data()) + "\n");
    }

    void copyIsCheckedAndListsMissingPictures()
    {
        const QString kept = m_dir->filePath(QStringLiteral("luna.jpg"));
        QFile(kept).open(QIODevice::WriteOnly);
        const QString gone = m_dir->filePath(QStringLiteral("perdida.jpg"));
        exec(QDir(data()).filePath(QStringLiteral("ALBUM.DB")),
            QStringLiteral("INSERT INTO ALBUM (CODIGO, CARPETA) VALUES ('0000001', '%1'), ('0000001', '%2')")
                .arg(kept, gone));

        const schema::FolderCopy copy = schema::copyFolder(data(), copies());
        QVERIFY(schema::isCopyName(QFileInfo(copy.folder).fileName()));
        QCOMPARE(contents(copy.folder), contents(data()));
        QCOMPARE(copy.missingPictures, QStringList { gone });
        QFile list(QDir(copy.folder).filePath(QLatin1String(schema::kMissingPicturesFile)));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QFile::encodeName(gone) + "\n");
        // The pictures themselves stay where they are, uncopied.
        QCOMPARE(QDir(copy.folder).entryList(QDir::Files).size(), int(schema::tables().size()) + 1);
    }

    void lastTenKeptOthersLeftAlone()
    {
        QVERIFY(QDir().mkpath(QDir(copies()).filePath(QStringLiteral("mis fotos"))));
        QStringList made;
        for (int i = 0; i < 12; ++i)
            made << QFileInfo(
                schema::copyFolder(data(), copies(), QStringLiteral("antes-de-actualizar")).folder)
                        .fileName();
        QStringList left = QDir(copies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(left.removeOne(QStringLiteral("mis fotos")));
        QCOMPARE(left.size(), schema::kCopiesKept);
        // Made within a second or two, so told apart by their numbers, up to -12.
        QStringList newest = made.mid(2);
        std::sort(newest.begin(), newest.end());
        QVERIFY2(left == newest,
            qPrintable(made.join(QLatin1Char(' ')) + QStringLiteral(" / ") + left.join(QLatin1Char(' '))));
    }

    void missingTableMakesNoCopy()
    {
        QVERIFY(QFile::remove(QDir(data()).filePath(QStringLiteral("VACUNAS.db"))));
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, schema::copyFolder(data(), copies()));
        QVERIFY(QDir(copies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // Each copy taken while another process saves 1,000 visits holds every
    // table whole, as it stood between two saves.
    void copyWhileAnotherProcessSaves()
    {
        const int saves = 1000;
        QProcess* saver = startChild({ QStringLiteral("--save"), QString::number(saves) });
        QVERIFY(saver->waitForReadyRead(20000));
        // Read at once: beyond ten copies the oldest are removed.
        std::vector<Contents> taken;
        while (saver->state() != QProcess::NotRunning || taken.size() < 2) {
            const QString copy = schema::copyFolder(data(), copies()).folder;
            for (const engine::TableDef& def : schema::tables())
                engine::checkTableFile(QDir(copy).filePath(def.fileName));
            taken.push_back(contents(copy));
            saver->waitForFinished(20);
        }
        QCOMPARE(saver->exitCode(), 0);
        const Contents final = contents(data());
        const auto& visits = final.at(QStringLiteral("SANIDAD.db"));
        QCOMPARE(int(visits.size()), saves);
        std::set<size_t> counts;
        for (Contents& copied : taken) {
            const auto& some = copied.at(QStringLiteral("SANIDAD.db"));
            QVERIFY(some.size() <= visits.size());
            QVERIFY(std::equal(some.begin(), some.end(), visits.begin()));
            counts.insert(some.size());
            copied.erase(QStringLiteral("SANIDAD.db"));
            Contents rest = final;
            rest.erase(QStringLiteral("SANIDAD.db"));
            QCOMPARE(copied, rest);
        }
        QVERIFY(
            std::any_of(counts.begin(), counts.end(), [&](size_t n) { return n > 0 && n < visits.size(); }));
        qInfo("%zu copies while saving, %zu different moments", taken.size(), counts.size());
    }

    void restorePutsTheCopyBackAndKeepsTheOldFolder()
    {
        const Contents before = contents(data());
        const QString copy = schema::copyFolder(data(), copies()).folder;
        exec(QDir(data()).filePath(QStringLiteral("FICMAES.DB")), QStringLiteral("DELETE FROM FICMAES"));
        const Contents changed = contents(data());

        const QString aside = schema::restoreCopy(copy, data());
        QCOMPARE(contents(data()), before);
        QCOMPARE(contents(aside), changed);
        QCOMPARE(contents(copy), before); // the copy stays a copy
        QVERIFY(QFileInfo(aside).fileName().startsWith(QStringLiteral("datos.antes-de-restaurar-")));

        // A folder that is gone altogether is restored as well.
        QVERIFY(QDir(data()).removeRecursively());
        QVERIFY(schema::restoreCopy(copy, data()).isEmpty());
        QCOMPARE(contents(data()), before);
    }

    void restoreRefusedWhileOpenOrDamaged()
    {
        const QString copy = schema::copyFolder(data(), copies()).folder;
        const Contents before = contents(data());
        QProcess* holder = startChild({ QStringLiteral("--hold") });
        QVERIFY(holder->waitForReadyRead(20000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("open"));
        try {
            schema::restoreCopy(copy, data());
            QFAIL("restored while the folder was open");
        } catch (const schema::FolderInUse& error) {
            QVERIFY2(
                error.message().contains(QStringLiteral("Cierre Huellario")), qPrintable(error.message()));
        }
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(20000));

        // A copy with a damaged page is refused before anything moves.
        const QString damaged = QDir(copy).filePath(QStringLiteral("SANIDAD.db"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        file.seek(size - 100);
        file.write(QByteArray(100, '\xff'));
        file.seek(30);
        file.write(QByteArray(40, '\x7f'));
        file.close();
        QVERIFY_THROWS_EXCEPTION(engine::EngineError, schema::restoreCopy(copy, data()));
        QCOMPARE(contents(data()), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
    }

    // A file that passes SQLite's own check but is not the table its name
    // says is refused by the copy, the restore and the folder's check alike,
    // naming the file, and nothing is made or moved.
    void fileThatIsNotItsTableIsRefused_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("another table") << QStringLiteral("other");
        QTest::newRow("no table") << QStringLiteral("none");
    }
    void fileThatIsNotItsTableIsRefused()
    {
        QFETCH(QString, what);
        const QString copy = schema::copyFolder(data(), copies()).folder;
        const auto spoil = [&what](const QString& folder) {
            const QString path = QDir(folder).filePath(QStringLiteral("SANIDAD.db"));
            QVERIFY(QFile::remove(path));
            if (what == QLatin1String("empty"))
                QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            else if (what == QLatin1String("other"))
                QVERIFY(QFile::copy(QDir(folder).filePath(QStringLiteral("VACUNAS.db")), path));
            else
                SqliteFile(path, true, true).rows(QStringLiteral("PRAGMA user_version = 1"));
        };
        spoil(copy);
        const Contents before = contents(data());
        const QString restoring = refusalOf([&] { schema::restoreCopy(copy, data()); });
        QVERIFY2(restoring.contains(QStringLiteral("SANIDAD.db")), qPrintable(restoring));
        QCOMPARE(contents(data()), before);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

        spoil(data());
        const QString copying = refusalOf([&] { schema::copyFolder(data(), copies()); });
        QVERIFY2(copying.contains(QDir(data()).filePath(QStringLiteral("SANIDAD.db"))), qPrintable(copying));
        QCOMPARE(QDir(copies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { QFileInfo(copy).fileName() });
        const QString checking = refusalOf([&] { schema::checkFolder(data()); });
        QVERIFY2(checking.contains(QStringLiteral("SANIDAD.db")), qPrintable(checking));
    }

    // A write cut short by a crash leaves a table half written with its
    // journal beside it. What only reads the folder (the copy, the check, the
    // card, the counts before a pet is deleted) undoes that write first, as
    // the program's next open would, and reads the table as last saved.
    void aWriteCutShortIsUndoneBeforeReading_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("field");
        QTest::newRow("copia") << "copia"
                               << "FICMAES.DB"
                               << "NOM_FAMI";
        QTest::newRow("comprobar") << "comprobar"
                                   << "SANIDAD.db"
                                   << "DESCRIPCIO";
        QTest::newRow("cartilla") << "cartilla"
                                  << "FICMAES.DB"
                                  << "NOM_FAMI";
        QTest::newRow("cuentas") << "cuentas"
                                 << "SANIDAD.db"
                                 << "DESCRIPCIO";
    }
    void aWriteCutShortIsUndoneBeforeReading()
    {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFETCH(QString, field);
        fillPetsAndVisits();
        const Contents saved = contents(data());
        const QString path = QDir(data()).filePath(file);
        leaveAWriteCutShort(path, field);

        // What each reader got: the copy's rows, the check's removals, the
        // card's name, the pet's visits.
        QVariant got;
        const QString refusal = refusalOf([&] {
            if (reader == QLatin1String("copia"))
                got = contents(schema::copyFolder(data(), copies()).folder) == saved;
            else if (reader == QLatin1String("comprobar"))
                got = int(schema::checkFolder(data()).removed.size());
            else if (reader == QLatin1String("cartilla"))
                got = data::readPetCard(data(), QStringLiteral("0000007"))
                          .pet.currentRecord({ QStringLiteral("NOM_FAMI") })
                          .value(0);
            else
                got = schema::countPetRecords(data(), QStringLiteral("0000001")).visits;
        });
        QCOMPARE(refusal, QStringLiteral("(sin error)"));
        const QVariant expected = reader == QLatin1String("copia") ? QVariant(true)
            : reader == QLatin1String("comprobar")                 ? QVariant(0)
            : reader == QLatin1String("cartilla")                  ? QVariant(QStringLiteral("MASCOTA 7"))
                                                                   : QVariant(299);
        QCOMPARE(got, expected);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        QCOMPARE(contents(data()), saved);
    }

    // Where the write cannot be undone, the reader says why, in Spanish.
    void aWriteCutShortThatCannotBeUndone()
    {
        if (::geteuid() == 0)
            QSKIP("root writes any file");
        fillPetsAndVisits();
        const QString pets = QDir(data()).filePath(QStringLiteral("FICMAES.DB"));
        leaveAWriteCutShort(pets, QStringLiteral("NOM_FAMI"));
        QVERIFY(QFile::setPermissions(pets, QFile::ReadOwner));
        const QString refusal = refusalOf([this] { data::readPetCard(data(), QStringLiteral("0000001")); });
        QVERIFY(QFile::setPermissions(pets, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY2(refusal.contains(pets) && refusal.contains(QStringLiteral("escritura que se interrumpió"))
                && refusal.contains(QStringLiteral("solo lectura")),
            qPrintable(refusal));
    }

    // A folder the user may not write is said to be so, not "in use".
    void checkOfAFolderThatCannotBeWritten()
    {
        if (::geteuid() == 0)
            QSKIP("root writes in any folder");
        const auto refusal = [this] { return refusalOf([this] { schema::checkFolder(data()); }); };
        const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(data(), QFile::ReadOwner | QFile::ExeOwner));
        const QString folder = refusal();
        QVERIFY(QFile::setPermissions(data(), writable));
        QVERIFY2(folder.contains(QStringLiteral("no admite escritura")), qPrintable(folder));

        const QString pets = QDir(data()).filePath(QStringLiteral("FICMAES.DB"));
        QVERIFY(QFile::setPermissions(pets, QFile::ReadOwner));
        const QString file = refusal();
        QVERIFY2(file.contains(QStringLiteral("FICMAES.DB es de solo lectura")), qPrintable(file));
    }

    // The set-up tool's commands: what they say and their exit codes.
    void setupToolCopiesAndRestores()
    {
        const auto run = [this](const QStringList& args) {
            QProcess tool;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(
                QStringLiteral("HLR_ALIASES"), m_dir->filePath(QStringLiteral("aliases.conf")));
            tool.setProcessEnvironment(environment);
            tool.start(QStringLiteral(HLR_BIN_DIR "/huellario-setup"), args);
            tool.waitForFinished(60000);
            return std::make_pair(tool.exitCode(),
                QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()));
        };
        const auto [copied, said] = run({ QStringLiteral("--copia"), copies() });
        QCOMPARE(copied, 0);
        QVERIFY2(said.contains(QStringLiteral("las nueve tablas están comprobadas")), qPrintable(said));
        const QString copy
            = QDir(copies()).filePath(QDir(copies()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0));

        QProcess* holder = startChild({ QStringLiteral("--hold") });
        QVERIFY(holder->waitForReadyRead(20000));
        const auto [refused, why] = run({ QStringLiteral("--restaurar"), copy });
        QCOMPARE(refused, 1);
        QVERIFY2(why.contains(QStringLiteral("Cierre Huellario")), qPrintable(why));
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(20000));

        const auto [restored, told] = run({ QStringLiteral("--restaurar"), copy });
        QCOMPARE(restored, 0);
        QVERIFY2(told.contains(QStringLiteral("La carpeta anterior se conserva")), qPrintable(told));
        const auto [checked, found] = run({ QStringLiteral("--comprobar") });
        QCOMPARE(checked, 0);
        QVERIFY2(found.contains(QStringLiteral("Ningún registro es de una mascota que ya no existe")),
            qPrintable(found));
        const auto [missing, answer]
            = run({ QStringLiteral("--restaurar"), m_dir->filePath(QStringLiteral("nada")) });
        QCOMPARE(missing, 3);
        QVERIFY2(answer.contains(QStringLiteral("No existe la copia")), qPrintable(answer));
    }

    void checkRemovesOnlyRecordsOfPetsThatAreGone()
    {
        // LUNA (0000001) exists; 0000009 was deleted; a record without a code stays.
        const QDir dir(data());
        exec(dir.filePath(QStringLiteral("SANIDAD.db")),
            QStringLiteral("INSERT INTO SANIDAD (CODIGO, DESCRIPCIO) VALUES ('0000001', 'VACUNA'), "
                           "('0000009', 'ÚLCERA'), ('0000009', 'REVISIÓN'), (NULL, 'SIN MASCOTA')"));
        exec(dir.filePath(QStringLiteral("VACUNAS.db")),
            QStringLiteral("INSERT INTO VACUNAS (CODIGO) VALUES ('0000001'), ('0000009')"));
        const QString picture = m_dir->filePath(QStringLiteral("toby.jpg"));
        QVERIFY(QFile(picture).open(QIODevice::WriteOnly));
        exec(dir.filePath(QStringLiteral("ALBUM.DB")),
            QStringLiteral("INSERT INTO ALBUM (CODIGO, CARPETA) VALUES ('0000009', '%1')").arg(picture));

        const schema::FolderCheck check = schema::checkFolder(data());
        const std::vector<std::pair<QString, int>> removed { { QStringLiteral("SANIDAD.db"), 2 },
            { QStringLiteral("VACUNAS.db"), 1 }, { QStringLiteral("ALBUM.DB"), 1 } };
        QCOMPARE(check.removed, removed);
        const Contents now = contents(data());
        QCOMPARE(int(now.at(QStringLiteral("SANIDAD.db")).size()), 2);
        QCOMPARE(int(now.at(QStringLiteral("VACUNAS.db")).size()), 1);
        QVERIFY(now.at(QStringLiteral("ALBUM.DB")).empty());
        QVERIFY(QFileInfo::exists(picture)); // the user's picture stays
        for (const engine::TableDef& def : schema::tables())
            engine::checkTableFile(dir.filePath(def.fileName));
        // A second run finds nothing more.
        QVERIFY(schema::checkFolder(data()).removed.empty());

        // Refused while the folder is open, and on a damaged table, changing nothing.
        exec(dir.filePath(QStringLiteral("VACUNAS.db")),
            QStringLiteral("INSERT INTO VACUNAS (CODIGO) VALUES ('0000008')"));
        const Contents before = contents(data());
        QProcess* holder = startChild({ QStringLiteral("--hold") });
        QVERIFY(holder->waitForReadyRead(20000));
        QVERIFY_THROWS_EXCEPTION(schema::FolderInUse, schema::checkFolder(data()));
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(20000));
        QFile damaged(dir.filePath(QStringLiteral("ESPECIES.db")));
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.size() > 4096 + 200);
        damaged.seek(4096); // the second page's header: the table's b-tree
        damaged.write(QByteArray(200, '\xee'));
        damaged.close();
        try {
            schema::checkFolder(data());
            QFAIL("a damaged table passed");
        } catch (const engine::EngineError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("ESPECIES.db")), qPrintable(error.message()));
        }
        QCOMPARE(SqliteFile(dir.filePath(QStringLiteral("VACUNAS.db")))
                     .rows(QStringLiteral("SELECT * FROM VACUNAS ORDER BY rowid")),
            before.at(QStringLiteral("VACUNAS.db")));
    }

    // Killed at every point of a restore, then settled as the program and
    // the setup tool do first: the old folder or the restored one, whole.
    void restoreInterruptedAnywhere()
    {
        const Contents restored = contents(data());
        const QString copy = schema::copyFolder(data(), copies()).folder;
        exec(QDir(data()).filePath(QStringLiteral("FICMAES.DB")),
            QStringLiteral("UPDATE FICMAES SET NOM_FAMI = 'TOBY'"));
        const Contents old = contents(data());
        int asWas = 0;
        int done = 0;
        for (int point = 1;; ++point) {
            QProcess* child = startChild({}, point);
            child->start(
                QCoreApplication::applicationFilePath(), { QStringLiteral("--restore"), copy, data() });
            QVERIFY(child->waitForFinished(60000));
            const bool killed = child->exitStatus() == QProcess::CrashExit;
            if (!killed)
                QCOMPARE(child->exitCode(), 0);
            schema::settleRestore(data());
            const Contents now = contents(data());
            QVERIFY2(now == old || now == restored, qPrintable(QStringLiteral("kill point %1").arg(point)));
            (now == old ? asWas : done)++;
            const QStringList hidden = QDir(m_dir->path())
                                           .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                                           .filter(QRegularExpression(QStringLiteral("^\\.")));
            QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char(' '))));
            // Back to the old folder for the next point; the ones set aside go.
            for (const QString& name : QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (name.startsWith(QStringLiteral("datos.antes-de-restaurar-"))) {
                    if (now == restored) {
                        QVERIFY(QDir(data()).removeRecursively());
                        QVERIFY(QDir().rename(m_dir->filePath(name), data()));
                    } else {
                        QVERIFY(QDir(m_dir->filePath(name)).removeRecursively());
                    }
                }
            QCOMPARE(contents(data()), old);
            if (!killed)
                break;
        }
        qInfo(
            "%d kill points: %d left the old folder, %d the restored one", asWas + done - 1, asWas, done - 1);
        QVERIFY(asWas >= 2 && done >= 2);
    }

private:
    std::optional<QTemporaryDir> m_dir;
};

int main(int argc, char** argv)
{
    if (argc >= 2 && QByteArray(argv[1]).startsWith("--")) {
        QCoreApplication app(argc, argv);
        return childMain(QCoreApplication::arguments());
    }
    QApplication app(argc, argv);
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
