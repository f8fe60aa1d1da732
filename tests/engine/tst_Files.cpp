// The data-file contract: table files written and read back, files that are
// missing, damaged or not ours, and the alias registry.
#include "EngineFixture.h"

#include "engine/AliasRegistry.h"

#include <QCryptographicHash>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace enginetest;

// Tests of how table files are created, read back and refused, and of the alias file that maps
// alias names to folders; each slot builds its files in a fresh temporary folder.
class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void createdFileKeepsTheContract_data();
    void createdFileKeepsTheContract();
    void createRefusesAnExistingFile();
    void readsAFileWrittenByHand();
    void textCheckCountsCharacters();
    void overlongStoredValueIsNamed();
    void badFiles_data();
    void badFiles();
    void badlyShapedFileIsNeverWritten_data();
    void badlyShapedFileIsNeverWritten();
    void aliasFile();
    void aliasRewriteKeepsOtherLines_data();
    void aliasRewriteKeepsOtherLines();
    void aliasRefusesFoldersItCannotHold();
    void aliasDefaultFile();
    void databaseOpenErrors();
};

namespace {

// A definition with every field kind. The field whose name holds double quotes forces the writer
// and the reader to quote identifiers, and the second index mixes binary and case-insensitive
// order across two fields.
TableDef everyKind()
{
    return { QStringLiteral("TODO.DB"), QStringLiteral("TODO"),
        { counter("CONTADOR"), text("CODIGO", 7), date("FECHA"), time("HORA"), logical("HECHO"),
            memo("NOTAS"), text("NOMBRE \"raro\"", 50) },
        { { QStringLiteral("TODO_COD"), { { QStringLiteral("CODIGO"), TextOrder::Binary } } },
            { QStringLiteral("TODO_NOMBRE"),
                { { QStringLiteral("CODIGO"), TextOrder::Binary },
                    { QStringLiteral("NOMBRE \"raro\""), TextOrder::NoCase } } } } };
}

// Runs SQL straight on a file; returns SQLite's result code.
int execOn(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE turns a missing path into an empty database, which is how hand-made files
    // are laid down here. The engine is bypassed, so only the file's own constraints apply.
    sqlite3_open_v2(
        QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_exec runs each semicolon-separated statement in turn and stops at the first failure,
    // whose code is returned; for example, SQLITE_CONSTRAINT comes back for a failed check.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    // Closing after each call leaves no connection holding the file when the engine opens it
    // afterwards.
    sqlite3_close(db);
    return rc;
}

// Hash of the whole file, used to prove that an operation changed no byte. An unreadable or
// missing file gives an empty array, so a missing file compares equal to itself before and after.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

void TestFiles::roundTrip()
{
    testsupport::TempFolder folder;
    createTableFile(folder.path(), everyKind());
    // Reading the created file must give back a definition equal to the one written, including
    // field order, sizes, index fields and text order.
    QCOMPARE(readTableDef(folder.filePath(QStringLiteral("TODO.DB"))), everyKind());
    // The fixture's own definitions go through the same round trip.
    for (const TableDef& def : { petsDef(), visitsDef(), speciesDef() }) {
        createTableFile(folder.path(), def);
        QCOMPARE(readTableDef(folder.filePath(def.fileName)), def);
    }
}

void TestFiles::createdFileKeepsTheContract_data()
{
    QTest::addColumn<QString>("values"); // for (CODIGO, FECHA, HORA, HECHO)
    QTest::addColumn<bool>("accepted");
    // Each row inserts straight into the file, so acceptance depends only on the checks that
    // createTableFile put in it.
    QTest::newRow("all null") << "NULL, NULL, NULL, NULL" << true;
    // 2024-02-29 is a real leap day, and 'ABCDEFG' is exactly the 7 characters that CODIGO allows.
    QTest::newRow("good values") << "'ABCDEFG', '2024-02-29', '23:59:59', 1" << true;
    // Eight characters, one over the limit of text("CODIGO", 7).
    QTest::newRow("text too long") << "'ABCDEFGH', NULL, NULL, NULL" << false;
    // The same day in 2023 does not exist.
    QTest::newRow("no such day") << "NULL, '2023-02-29', NULL, NULL" << false;
    // Dates must be exactly year-month-day, so a time part or another order is refused.
    QTest::newRow("date with time") << "NULL, '2024-02-01 10:00', NULL, NULL" << false;
    QTest::newRow("date other order") << "NULL, '01/02/2024', NULL, NULL" << false;
    // Hours run from 00 to 23, so 24:00:00 is refused.
    QTest::newRow("no such hour") << "NULL, NULL, '24:00:00', NULL" << false;
    // A logical holds only 0 or 1.
    QTest::newRow("logical 2") << "NULL, NULL, NULL, 2" << false;
}

void TestFiles::createdFileKeepsTheContract()
{
    QFETCH(QString, values);
    QFETCH(bool, accepted);
    testsupport::TempFolder folder;
    createTableFile(folder.path(), everyKind());
    const QString path = folder.filePath(QStringLiteral("TODO.DB"));
    const int rc = execOn(
        path, QStringLiteral("INSERT INTO TODO (CODIGO, FECHA, HORA, HECHO) VALUES (%1)").arg(values));
    // SQLITE_OK means the file let the values in; any other code counts as a refusal.
    QCOMPARE(rc == SQLITE_OK, accepted);
}

void TestFiles::createRefusesAnExistingFile()
{
    Folder f;
    const QString path = f.path(QStringLiteral("FICMAES.DB"));
    auto pets = f.pets();
    // Opening, adding one record and closing leaves a real table file holding data, so any
    // overwrite would show in the hash.
    pets->open();
    add(*pets, { { "CODIGO", "A" } });
    pets->close();
    const QByteArray before = digest(path);
    // Creating over it must fail with an error naming the file, and the file's bytes must stay as
    // they were.
    QVERIFY(errorOf([&] { createTableFile(f.folder.path(), petsDef()); }).contains(path));
    QCOMPARE(digest(path), before);
}

void TestFiles::readsAFileWrittenByHand()
{
    testsupport::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("MANO.db"));
    // The schema uses lowercase types, a bracketed column name and checks written in a style other
    // than the engine's, so reading has to recognize each check by its form.
    QCOMPARE(execOn(path,
                 QStringLiteral("CREATE TABLE MANO (ID integer primary key autoincrement, CODIGO text check "
                                "(length(CODIGO)<=3),"
                                " F text check(F glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'), [L] "
                                "integer check ([L] in (0,1)),"
                                " M text); CREATE INDEX MANO_C ON MANO(CODIGO collate nocase)")),
        SQLITE_OK);
    const TableDef def = readTableDef(path);
    QCOMPARE(def.tableName, QStringLiteral("MANO"));
    // Each column maps by its shape: integer primary key autoincrement to a counter, a length
    // check to text of that size, the digit glob to a date, the 0/1 check to a logical and
    // unchecked text to a memo.
    QCOMPARE(def.fields,
        (std::vector<FieldDef> { counter("ID"), text("CODIGO", 3), date("F"), logical("L"), memo("M") }));
    QCOMPARE(def.indexes.size(), size_t(1));
    // collate nocase on the index column reads back as NoCase order.
    QCOMPARE(
        def.indexes[0].fields, (std::vector<IndexField> { { QStringLiteral("CODIGO"), TextOrder::NoCase } }));
}

void TestFiles::textCheckCountsCharacters()
{
    // What the engine cuts to is what the file's check lets in.
    Folder f;
    const QString path = f.path(QStringLiteral("ESPECIES.db"));
    // Values go straight into the file, so only its own length check judges them.
    const auto insert = [&](const QString& text) {
        return execOn(path, QStringLiteral("INSERT INTO ESPECIES (DESCRIPCION) VALUES ('%1')").arg(text));
    };
    // SQLite's length() counts the characters of text, not its bytes: 25 emoji take 100 bytes in
    // UTF-8 yet pass, while 26 are refused.
    QCOMPARE(insert(QStringLiteral("😀").repeated(25)), SQLITE_OK);
    // Two-byte letters also count as one character each.
    QCOMPARE(insert(QStringLiteral("ñ").repeated(25)), SQLITE_OK);
    QCOMPARE(insert(QStringLiteral("😀").repeated(26)), SQLITE_CONSTRAINT);
}

void TestFiles::overlongStoredValueIsNamed()
{
    // A value stored too long by another program: saving another field of
    // its record is refused in Spanish, naming the field, and stores nothing.
    Folder f;
    const QString path = f.path(QStringLiteral("FICMAES.DB"));
    // ignore_check_constraints lets this connection store 60 characters in NOM_FAMI, beyond its
    // limit of 50, as a program that ignores the checks would.
    QCOMPARE(execOn(path,
                 QStringLiteral("PRAGMA ignore_check_constraints = 1; INSERT INTO FICMAES (CODIGO, NOM_FAMI) "
                                "VALUES ('A', '%1')")
                     .arg(QString(60, QLatin1Char('X')))),
        SQLITE_OK);
    const QByteArray before = digest(path);
    auto pets = f.pets();
    pets->open();
    pets->edit();
    // Only ESPECIE changes; the refusal comes from the value already stored in NOM_FAMI, not from
    // the new one.
    pets->field(QStringLiteral("ESPECIE")).setAsString(QStringLiteral("PERROS"));
    const QString error = errorOf([&] { pets->post(); });
    // The whole Spanish message is compared, so it must name the field, the limit and the file
    // path.
    QCOMPARE(error,
        QStringLiteral(
            "No se ha guardado el registro: el campo NOM_FAMI del archivo de tabla %1 tiene un valor de "
            "más de 50 caracteres.")
            .arg(path));
    pets->cancel();
    pets->close();
    // The hash shows that the refused save wrote nothing.
    QCOMPARE(digest(path), before);
}

void TestFiles::badFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expect"); // a word the message must hold besides the path
    // Each row names a way to spoil SANIDAD.db and a word that its open error must hold; 'missing'
    // leaves no file at all.
    QTest::newRow("missing") << "missing"
                             << "No existe";
    QTest::newRow("garbage") << "garbage"
                             << "dañado";
    QTest::newRow("empty file") << "empty"
                                << "no es una tabla";
    QTest::newRow("truncated") << "truncated"
                               << "dañado";
    QTest::newRow("read-only") << "readonly"
                               << "solo lectura";
    QTest::newRow("foreign SQLite file") << "foreign"
                                         << "no es una tabla";
    QTest::newRow("unknown column type") << "unknowntype"
                                         << "no es una tabla";
    QTest::newRow("declared field missing") << "lacksfield"
                                            << "falta el campo";
}

void TestFiles::badFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, expect);
    Folder f;
    const QString path = f.path(QStringLiteral("SANIDAD.db"));
    // Removed first so that each kind starts from no file and 'missing' stays missing.
    QFile::remove(path);
    if (kind == QLatin1String("garbage")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 8192 bytes of a fixed pattern, the same on every run.
        QByteArray junk(8192, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919 + 13) % 251);
        out.write(junk);
    } else if (kind == QLatin1String("empty")) {
        QFile out(path);
        // Opened for writing and closed at the end of its scope, leaving a zero-byte file.
        QVERIFY(out.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("truncated") || kind == QLatin1String("readonly")) {
        // 'truncated' and 'readonly' start from a valid visits file filled with 150 records.
        createTableFile(f.folder.path(), visitsDef());
        auto visits = f.visits(QStringLiteral("Relleno"));
        visits->open();
        visits->disableControls();
        for (int i = 0; i < 150; ++i)
            add(*visits,
                { { "CODIGO", QString::number(i % 7) },
                    { "DESCRIPCIO", QStringLiteral("visita número %1").arg(i) } });
        visits->close();
        // Halving the size cuts off the second half of the file.
        if (kind == QLatin1String("truncated"))
            QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2));
        else
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    } else if (kind == QLatin1String("foreign")) {
        // A valid SQLite file whose only table has nothing to do with SANIDAD.
        QCOMPARE(execOn(path,
                     QStringLiteral("CREATE TABLE agenda (nombre TEXT, telefono TEXT); "
                                    "INSERT INTO agenda VALUES ('Ana', '555')")),
            SQLITE_OK);
    } else if (kind == QLatin1String("unknowntype")) {
        // The right table name, but with a BLOB column.
        QCOMPARE(
            execOn(path, QStringLiteral("CREATE TABLE SANIDAD (CODIGO BLOB, DESCRIPCIO TEXT)")), SQLITE_OK);
    } else if (kind == QLatin1String("lacksfield")) {
        // A table holding CODIGO alone, so the other fields that the definition declares are
        // absent.
        QCOMPARE(
            execOn(path, QStringLiteral("CREATE TABLE SANIDAD (CODIGO TEXT CHECK(length(CODIGO) <= 7))")),
            SQLITE_OK);
    }
    // Taken after setup so that any change made by the failing open would show; for 'missing' it
    // is empty on both sides.
    const QByteArray before = digest(path);

    // A table built by hand with the visits fields, so opening compares those declared fields
    // against the file.
    Table visits(f.db, QStringLiteral("TablaSanidad"), QStringLiteral("SANIDAD.db"));
    for (const FieldDef& field : visitsDef().fields)
        visits.addField(field);
    const QString error = errorOf([&] { visits.open(); });
    QVERIFY2(error.contains(path) && error.contains(expect), qPrintable(error));
    // A failed open leaves the table inactive.
    QVERIFY(!visits.active());
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing")); // never created
    QCOMPARE(digest(path), before);
    // Nothing left beside it either.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    // Reading the definition back refuses what is not a table file at all.
    if (QStringList { "missing", "garbage", "empty", "foreign", "unknowntype" }.contains(kind))
        QVERIFY(errorOf([&] { readTableDef(path); }).contains(path));
}

void TestFiles::badlyShapedFileIsNeverWritten_data()
{
    QTest::addColumn<QString>("create"); // the table as some other program left it
    QTest::addColumn<QString>("operation");
    // SANIDAD without a FECHA column.
    const QString lacksDate = QStringLiteral(
        "CREATE TABLE SANIDAD (CONTADOR INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO TEXT CHECK(length(CODIGO) "
        "<= 7), DESCRIPCIO TEXT CHECK(length(DESCRIPCIO) <= 50))");
    // FECHA is present but carries a logical's 0/1 check instead of a date's.
    const QString dateAsLogical = QStringLiteral(
        "CREATE TABLE SANIDAD (CONTADOR INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO TEXT CHECK(length(CODIGO) "
        "<= 7), FECHA INTEGER CHECK(FECHA IN (0, 1)), DESCRIPCIO TEXT CHECK(length(DESCRIPCIO) <= 50))");
    // journal_mode = WAL is stored in the file itself, so the engine meets a file set for
    // write-ahead logging.
    const QString walLacksDate = QStringLiteral("PRAGMA journal_mode = WAL; ") + lacksDate;
    // Three shapes times three operations give nine rows.
    for (const char* operation : { "open", "empty", "empty exclusive" }) {
        QTest::addRow("field missing, %s", operation) << lacksDate << operation;
        QTest::addRow("field of another kind, %s", operation) << dateAsLogical << operation;
        QTest::addRow("write-ahead log, field missing, %s", operation) << walLacksDate << operation;
    }
}

void TestFiles::badlyShapedFileIsNeverWritten()
{
    QFETCH(QString, create);
    QFETCH(QString, operation);
    Folder f;
    const QString path = f.path(QStringLiteral("SANIDAD.db"));
    QFile::remove(path);
    // Two rows go in, so emptying the table, had it gone ahead, would change the file.
    QCOMPARE(execOn(path,
                 create
                     + QStringLiteral("; INSERT INTO SANIDAD (CODIGO, DESCRIPCIO) VALUES ('A', 'una'), ('B', "
                                      "'dos')")),
        SQLITE_OK);
    const QByteArray before = digest(path);

    Table visits(f.db, QStringLiteral("TablaSanidad"), QStringLiteral("SANIDAD.db"));
    for (const FieldDef& field : visitsDef().fields)
        visits.addField(field);
    // Exclusive is set only for the 'empty exclusive' row, so emptying is tried both with and
    // without it.
    visits.setExclusive(operation == QLatin1String("empty exclusive"));
    // open() and emptyTable() must both detect the wrong shape before touching any data: the error
    // names FECHA and the hash stays the same.
    const QString error = errorOf([&] {
        if (operation == QLatin1String("open"))
            visits.open();
        else
            visits.emptyTable();
    });
    QVERIFY2(error.contains(path) && error.contains(QStringLiteral("FECHA")), qPrintable(error));
    QVERIFY(!visits.active());
    QCOMPARE(digest(path), before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
}

void TestFiles::aliasFile()
{
    testsupport::TempFolder folder(QStringLiteral("OTRO"));
    // The sub folder does not exist yet; the later read shows that setFolder creates it along with
    // the file.
    const QString file = folder.filePath(QStringLiteral("sub/alias.conf"));
    AliasRegistry registry(file);
    // An unknown alias gives an empty optional, not an error.
    QVERIFY(!registry.folderOf(QStringLiteral("HLR10")));
    // The comma and the percent sign must survive as written.
    registry.setFolder(QStringLiteral("HLR10"), QStringLiteral("/datos/con, coma y 100%"));
    registry.setFolder(QStringLiteral("OTRO"), QStringLiteral("/otro"));
    // Setting HLR10 again replaces its path instead of adding a second entry.
    registry.setFolder(QStringLiteral("HLR10"), QStringLiteral("/datos/nuevo, sitio"));
    QCOMPARE(registry.folderOf(QStringLiteral("HLR10")),
        std::optional<QString>(QStringLiteral("/datos/nuevo, sitio")));
    // Alias lookup ignores case.
    QCOMPARE(registry.folderOf(QStringLiteral("hlr10")),
        std::optional<QString>(QStringLiteral("/datos/nuevo, sitio")));
    QCOMPARE(registry.folderOf(QStringLiteral("OTRO")), std::optional<QString>(QStringLiteral("/otro")));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // Each entry is written as a [name] section with one path line, and entries are separated by a
    // blank line in the order they were first set.
    QCOMPARE(QString::fromUtf8(in.readAll()),
        QStringLiteral("[HLR10]\npath=/datos/nuevo, sitio\n\n[OTRO]\npath=/otro\n"));
}

void TestFiles::aliasRewriteKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // "\xe9" is a Latin-1 letter another program wrote: not UTF-8.
    QTest::newRow("entry replaced") << QByteArray(
        "# mis datos\n[OTRO]\npath=/d\xe9p\xf4t\n\n[HLR10]\npath=/viejo\n"
        "color=verde\n\n\n")
                                    << QByteArray(
                                           "# mis datos\n[OTRO]\npath=/d\xe9p\xf4t\n\n[HLR10]\npath=/nuevo\n"
                                           "color=verde\n\n\n");
    // The lowercase section and the spaced, uppercase PATH key are still matched; that line is
    // rewritten as path=/nuevo while the CRLF endings stay.
    QTest::newRow("CRLF lines") << QByteArray("[OTRO]\r\npath=/d\xe9p\r\n[hlr10]\r\n  PATH = /viejo \r\n")
                                << QByteArray("[OTRO]\r\npath=/d\xe9p\r\n[hlr10]\r\npath=/nuevo\r\n");
    // A missing final line break is not added.
    QTest::newRow("no final line break")
        << QByteArray("[HLR10]\npath=/viejo") << QByteArray("[HLR10]\npath=/nuevo");
    // A section lacking a path line gets one right after its header.
    QTest::newRow("section without path")
        << QByteArray("[HLR10]\ncolor=verde\n[OTRO]\npath=/d\xe9p\n")
        << QByteArray("[HLR10]\npath=/nuevo\ncolor=verde\n[OTRO]\npath=/d\xe9p\n");
    // A new alias is appended after a blank line.
    QTest::newRow("alias added") << QByteArray("[OTRO]\npath=/d\xe9p\n")
                                 << QByteArray("[OTRO]\npath=/d\xe9p\n\n[HLR10]\npath=/nuevo\n");
}

void TestFiles::aliasRewriteKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    testsupport::TempFolder folder(QStringLiteral("OTRO"));
    const QString file = folder.filePath(QStringLiteral("alias.conf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(before);
    out.close();
    // A temporary registry writes the change and is destroyed; a second one then reads the file
    // afresh.
    AliasRegistry(file).setFolder(QStringLiteral("HLR10"), QStringLiteral("/nuevo"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), after);
    QCOMPARE(AliasRegistry(file).folderOf(QStringLiteral("HLR10")),
        std::optional<QString>(QStringLiteral("/nuevo")));
}

void TestFiles::aliasRefusesFoldersItCannotHold()
{
    testsupport::TempFolder folder(QStringLiteral("OTRO"));
    const QString file = folder.filePath(QStringLiteral("alias.conf"));
    AliasRegistry registry(file);
    registry.setFolder(QStringLiteral("HLR10"), QStringLiteral("/datos"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    // Whitespace at either end, any line feed, a trailing carriage return and the empty string are
    // all refused.
    for (const QString& bad :
        { QStringLiteral("/datos "), QStringLiteral("/datos\n"), QStringLiteral("/da\ntos"),
            QStringLiteral("/datos\r"), QStringLiteral("\t/datos"), QString() }) {
        // canHold and setFolder agree: setFolder raises an error naming the file and leaves the
        // file's bytes as they were.
        QVERIFY2(!AliasRegistry::canHold(bad), qPrintable(bad));
        QVERIFY2(errorOf([&] { registry.setFolder(QStringLiteral("HLR10"), bad); }).contains(file),
            qPrintable(bad));
        // Rewinding the same open handle rereads the file after each refusal.
        QVERIFY(in.seek(0));
        QCOMPARE(in.readAll(), before);
    }
    // Blanks and other characters inside the name read back as written.
    for (const QString& good :
        { QStringLiteral("/mis datos/ perro"), QStringLiteral("/da\ttos"), QStringLiteral("/da\rtos") }) {
        QVERIFY(AliasRegistry::canHold(good));
        registry.setFolder(QStringLiteral("HLR10"), good);
        QCOMPARE(registry.folderOf(QStringLiteral("HLR10")), std::optional<QString>(good));
    }
}

void TestFiles::aliasDefaultFile()
{
    // Both variables are saved first and put back at the end.
    const QByteArray aliases = qgetenv("HLR_ALIASES");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // When HLR_ALIASES is set, its value is the file path as it stands.
    qputenv("HLR_ALIASES", "/a/b.conf");
    QCOMPARE(AliasRegistry::defaultFile(), QStringLiteral("/a/b.conf"));
    qunsetenv("HLR_ALIASES");
    // Without it, XDG_CONFIG_HOME gives the folder and huellario/aliases.conf is added to it.
    qputenv("XDG_CONFIG_HOME", "/xdg");
    QCOMPARE(AliasRegistry::defaultFile(), QStringLiteral("/xdg/huellario/aliases.conf"));
    qunsetenv("XDG_CONFIG_HOME");
    // With neither variable set, the file lies under .config in the home folder.
    QCOMPARE(
        AliasRegistry::defaultFile(), QDir::homePath() + QStringLiteral("/.config/huellario/aliases.conf"));
    qputenv("HLR_ALIASES", aliases);
    qputenv("XDG_CONFIG_HOME", config);
}

void TestFiles::databaseOpenErrors()
{
    testsupport::TempFolder folder(QStringLiteral("OTRO"));
    Database missingAlias(QStringLiteral("DbGeneral"), QStringLiteral("HLR10"));
    // Opening with an alias that has no folder fails with an error naming the alias and stays
    // disconnected.
    QVERIFY(errorOf([&] { missingAlias.open(); }).contains(QStringLiteral("HLR10")));
    QVERIFY(!missingAlias.connected());

    // AliasRegistry() with no file argument writes where the Database looks, here pointing HLR10
    // at a folder that does not exist.
    AliasRegistry().setFolder(QStringLiteral("HLR10"), folder.filePath(QStringLiteral("no-existe")));
    Database missingFolder(QStringLiteral("DbGeneral"), QStringLiteral("HLR10"));
    QVERIFY(errorOf([&] { missingFolder.open(); }).contains(folder.filePath(QStringLiteral("no-existe"))));

    AliasRegistry().setFolder(QStringLiteral("HLR10"), folder.path());
    Database good(QStringLiteral("DbGeneral"), QStringLiteral("HLR10"));
    // With a real folder the open succeeds, and filePath joins that folder with the file name.
    good.open();
    QVERIFY(good.connected());
    QCOMPARE(good.filePath(QStringLiteral("FICMAES.DB")), folder.filePath(QStringLiteral("FICMAES.DB")));
    // A table file that is missing is an error naming it, and is not created.
    Table pets(good, QStringLiteral("TablaMascotas"), QStringLiteral("FICMAES.DB"));
    // Opening a table whose file is missing fails with an error naming the full path.
    QVERIFY(errorOf([&] { pets.open(); }).contains(folder.filePath(QStringLiteral("FICMAES.DB"))));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("FICMAES.DB"))));
}

QTEST_MAIN(TestFiles)
#include "tst_Files.moc"
