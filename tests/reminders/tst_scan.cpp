// The reminders due today at start-up: which are gathered, in what order,
// what the work table holds afterwards, the beep and the pending window, and
// a work table held by another process.
#include "platform/Guarded.h"
#include "support/ReminderFixture.h"
#include "support/Rows.h"
#include "support/TestMain.h"

#include "bound/DBGrid.h"
#include "controls/Accelerators.h"
#include "controls/Fonts.h"
#include "data/Reminders.h"
#include "data/schema/Schema.h"
#include "engine/EngineError.h"
#include "platform/Clock.h"
#include "reminders/PendingScan.h"

#include <QCryptographicHash>
#include <QHeaderView>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>

#include <sqlite3.h>
#include <unistd.h>

using namespace remindertest;

// Registered with Qt's meta-type system so that a std::vector<Reminder> can serve as a QTest data
// column.
Q_DECLARE_METATYPE(std::vector<Reminder>)

namespace {

// What the pending window showed while it was on screen.
struct Showing {
    int count = 0;
    // The beeps recorded at the moment the window was shown; -1 means it never was.
    int beepsBefore = -1;
    QStringList rows; // "concept|start|end" as the grid shows them
    // Whether the work table was open while the window was up.
    bool workTableOpen = false;
    // The object name of the widget that had focus once the window was active.
    QString focus;
};

// Watches the pending window: records what it shows, then closes it with the
// letter A typed alone on its grid, as the user would.
class PendingWatcher : public QObject {
public:
    PendingWatcher(TFicheroIniAvisos& window, boundtest::Recorder& recorder, engine::Table& work)
        : m_window(window)
        , m_recorder(recorder)
        , m_work(work)
    {
        // The watcher filters the window's own events to catch its Show.
        window.installEventFilter(this);
    }
    Showing showing;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the window's Show matters. It is counted and the beeps so far are taken at once,
        // then the reading is queued so that it runs after the window has finished showing.
        if (watched == &m_window && event->type() == QEvent::Show) {
            ++showing.count;
            showing.beepsBefore = m_recorder.beeps;
            QTimer::singleShot(0, this, [this] { readAndClose(); });
        }
        // Returning false lets the window handle the event as usual.
        return false;
    }

private:
    void readAndClose()
    {
        // Reading waits until the window is active, so that focus and grid contents have settled.
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
        showing.workTableOpen = m_work.active();
        if (QWidget* focus = QApplication::focusWidget())
            showing.focus = focus->objectName();
        showing.rows << testsupport::shownRows(*m_window.DBGrid1->model());
        QTest::keyClick(m_window.DBGrid1, Qt::Key_A);
    }
    TFicheroIniAvisos& m_window;
    boundtest::Recorder& m_recorder;
    engine::Table& m_work;
};

QString shortDate(int offset)
{
    // Offsets count days from the test's fixed today; -1 gives the day before, in the grid's
    // dd/MM/yyyy form.
    return testToday().addDays(offset).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Every scan in this class sees the same fixed day unless a test installs a hook of its
        // own.
        platform::setTodayHook([] { return testToday(); });
    }
    void cleanup() { platform::setTodayHook({}); }

    void dueRemindersAreGatheredAndShown_data()
    {
        // Each Reminder gives a start and an end in days from today, plus a text; an empty
        // optional stands for an empty date.
        QTest::addColumn<std::vector<Reminder>>("reminders");
        QTest::addColumn<QStringList>("due");
        using R = std::vector<Reminder>;
        // Per the rows, a reminder is due when its start is empty or not after today and its end
        // is today or later. A reminder with an empty end is never due.
        QTest::newRow("today to today") << R { { 0, 0, "HOY" } } << QStringList { "HOY" };
        QTest::newRow("first day today") << R { { 0, 3, "EMPIEZA" } } << QStringList { "EMPIEZA" };
        QTest::newRow("last day today") << R { { -3, 0, "ACABA" } } << QStringList { "ACABA" };
        QTest::newRow("tomorrow") << R { { 1, 1, "MANANA" } } << QStringList {};
        QTest::newRow("starts tomorrow") << R { { 1, 9, "PRONTO" } } << QStringList {};
        QTest::newRow("yesterday") << R { { -1, -1, "AYER" } } << QStringList {};
        QTest::newRow("ended yesterday") << R { { -9, -1, "PASADO" } } << QStringList {};
        QTest::newRow("empty start, ends today")
            << R { { {}, 0, "SIN INICIO" } } << QStringList { "SIN INICIO" };
        QTest::newRow("empty start, ends later")
            << R { { {}, 5, "SIN INICIO" } } << QStringList { "SIN INICIO" };
        QTest::newRow("empty start, ended") << R { { {}, -1, "SIN INICIO" } } << QStringList {};
        QTest::newRow("empty end") << R { { -1, {}, "SIN FIN" } } << QStringList {};
        QTest::newRow("both empty") << R { { {}, {}, "VACIO" } } << QStringList {};
        QTest::newRow("end before start") << R { { 1, -1, "AL REVES" } } << QStringList {};
        // Due reminders come with an empty start first, then by start; B and B2 share a start and
        // appear in the order listed.
        QTest::newRow("several due in start order") << R { { 0, 2, "C" }, { 2, 4, "NO" }, { -10, 0, "A" },
            { {}, 5, "PRIMERO" }, { -2, 2, "B" }, { -2, 1, "B2" }, { -5, -1, "TAMPOCO" } }
                                                    << QStringList { "PRIMERO", "A", "B", "B2", "C" };
        QTest::newRow("none due") << R { { -3, -2, "X" }, { 2, 3, "Y" } } << QStringList {};
        QTest::newRow("no reminders") << R {} << QStringList {};
    }
    void dueRemindersAreGatheredAndShown()
    {
        QFETCH(std::vector<Reminder>, reminders);
        QFETCH(QStringList, due);
        Fixture f;
        f.addReminders(reminders);
        // What the last start left in the work table goes first.
        f.iniAvisos().open();
        boundtest::addRecord(f.iniAvisos(),
            { { QStringLiteral("TIPO"), QStringLiteral("AVISO") },
                { QStringLiteral("NOMBRE_CONCEPTO"), QStringLiteral("DE AYER") } });
        f.iniAvisos().close();

        boundtest::Recorder recorder;
        PendingWatcher watcher(*f.pending, recorder, f.iniAvisos());
        reminders::scanPendingReminders(*f.data, *f.pending);

        const bool any = !due.isEmpty();
        // There is one beep and one showing of the window when anything is due, and none
        // otherwise.
        QCOMPARE(recorder.beeps, any ? 1 : 0);
        QCOMPARE(watcher.showing.count, any ? 1 : 0);
        QVERIFY(recorder.messages.isEmpty());
        // After the scan the window is hidden and both reminder tables are closed again.
        QVERIFY(!f.pending->isVisible());
        QVERIFY(!f.avisos().active());
        QVERIFY(!f.iniAvisos().active());

        // The work table holds exactly the due reminders, in the order written.
        QStringList stored;
        QStringList expectedStored;
        QStringList expectedShown;
        for (const QString& text : due) {
            // Each due text is looked up in the input to build its expected rows; within each data
            // row the texts are unique.
            const Reminder& r = *std::find_if(
                reminders.begin(), reminders.end(), [&](const Reminder& x) { return x.text == text; });
            const auto iso = [](std::optional<int> d) {
                return d ? testToday().addDays(*d).toString(Qt::ISODate) : QString();
            };
            // The stored form is type, ISO start and end, text and two empty hour fields; for HOY
            // it reads AVISO|today|today|HOY|| with ISO dates.
            expectedStored << QStringLiteral("AVISO|%1|%2|%3||").arg(iso(r.start), iso(r.end), text);
            expectedShown << QStringLiteral("%1|%2|%3")
                                 .arg(text, r.start ? shortDate(*r.start) : QString(),
                                     r.end ? shortDate(*r.end) : QString());
        }
        // Stored rows are read back in CONTADOR order, so the order of writing is checked too.
        stored << testsupport::joinedRows(f.rows(QStringLiteral("INIAVIS.DB"), QStringLiteral("CONTADOR"),
            { QStringLiteral("TIPO"), QStringLiteral("INICIO"), QStringLiteral("FINAL"),
                QStringLiteral("NOMBRE_CONCEPTO"), QStringLiteral("HORA_INI"), QStringLiteral("HORA_FIN") }));
        QCOMPARE(stored, expectedStored);

        if (any) {
            // Beep first, then the window, while the work table is still open.
            QCOMPARE(watcher.showing.beepsBefore, 1);
            QVERIFY(watcher.showing.workTableOpen);
            QCOMPARE(watcher.showing.rows, expectedShown);
            // The grid holds the focus, so a key typed at once goes to it.
            QCOMPARE(watcher.showing.focus, QStringLiteral("DBGrid1"));
        }
    }

    // The desktop's notice (huellario --avisos) reads the same reminders by
    // the same rule, in the same order.
    void desktopReadingAgreesWithScan_data() { dueRemindersAreGatheredAndShown_data(); }
    void desktopReadingAgreesWithScan()
    {
        QFETCH(std::vector<Reminder>, reminders);
        QFETCH(QStringList, due);
        Fixture f;
        f.addReminders(reminders);
        QStringList read;
        // The desktop reading takes only the folder path and today, with no data module or window.
        for (const data::StoredReminder& r : data::dueReminders(f.folder.path(), testToday()))
            read << r.description;
        QCOMPARE(read, due);
    }

    // A folder the user may read but not write (another user's, a read-only
    // disk) still gives its reminders to the desktop and the calendar.
    void desktopReadingOfAFolderThatCannotBeWritten()
    {
        // The permission checks below mean nothing for root, who can write anyway.
        if (::geteuid() == 0)
            QSKIP("root writes in any folder");
        Fixture f;
        f.addReminders({ { -1, 1, "VACUNA" }, { 3, 4, "LUEGO" } });
        const QString avisos = f.folder.filePath(QStringLiteral("AVISOS.DB"));
        const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // The table becomes read-only, and the folder readable and searchable but not writable.
        QVERIFY(QFile::setPermissions(avisos, QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(f.folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        QStringList read;
        QString refusal;
        try {
            for (const data::StoredReminder& r : data::dueReminders(f.folder.path(), testToday()))
                read << r.description;
        } catch (const engine::EngineError& error) {
            refusal = error.message();
        }
        // Permissions are restored before any comparison, since a failing QCOMPARE returns at once
        // and would leave a folder the temporary directory cannot remove.
        QVERIFY(QFile::setPermissions(f.folder.path(), writable));
        QVERIFY(QFile::setPermissions(avisos, writable));
        QCOMPARE(refusal, QString());
        // Only VACUNA, running from yesterday to tomorrow, is due, since LUEGO starts in three
        // days; no error may be thrown.
        QCOMPARE(read, QStringList { QStringLiteral("VACUNA") });
    }

    // Reading for the desktop changes no file, so the program's own scan
    // still finds the reminders, and it reads while the program has the
    // reminders open.
    void desktopReadingChangesNothing()
    {
        Fixture f;
        f.addReminders({ { -1, 1, "VACUNA" }, { 0, 0, "PIPETA" }, { 3, 4, "LUEGO" } });
        f.iniAvisos().open();
        boundtest::addRecord(f.iniAvisos(),
            { { QStringLiteral("TIPO"), QStringLiteral("AVISO") },
                { QStringLiteral("NOMBRE_CONCEPTO"), QStringLiteral("DE AYER") } });
        f.iniAvisos().close();
        // Each file, hidden ones included, is reduced to its name, SHA-256 and modification time.
        // A file that cannot be opened turns the whole snapshot into one marker line.
        const auto snapshot = [&] {
            QStringList files;
            for (const QFileInfo& file : QDir(f.folder.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
                QFile bytes(file.filePath());
                if (!bytes.open(QIODevice::ReadOnly))
                    return QStringList { QStringLiteral("unreadable ") + file.fileName() };
                files << QStringLiteral("%1 %2 %3")
                             .arg(file.fileName(),
                                 QString::fromLatin1(
                                     QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha256)
                                         .toHex()))
                             .arg(file.lastModified().toMSecsSinceEpoch());
            }
            return files;
        };
        const QStringList before = snapshot();

        // The reminders table is held open by this process during the reading.
        f.avisos().open(); // as while the reminders list is shown
        const std::vector<data::StoredReminder> due = data::dueReminders(f.folder.path(), testToday());
        f.avisos().close();
        // VACUNA and PIPETA are due; LUEGO is not.
        QCOMPARE(due.size(), size_t(2));
        QCOMPARE(snapshot(), before);

        boundtest::Recorder recorder;
        PendingWatcher watcher(*f.pending, recorder, f.iniAvisos());
        reminders::scanPendingReminders(*f.data, *f.pending);
        // The scan afterwards shows both due reminders, and not the stale DE AYER row.
        QCOMPARE(watcher.showing.rows,
            (QStringList { QStringLiteral("VACUNA|%1|%2").arg(shortDate(-1), shortDate(1)),
                QStringLiteral("PIPETA|%1|%1").arg(shortDate(0)) }));
    }

    // What cannot be read is named: a missing table, or a table of a newer
    // Huellario, whose reminders this one might misread.
    void desktopReadingNamesWhatItCannotRead_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("said");
        // The missing row removes AVISOS.DB. The other row raises the file's SQLite user_version
        // to 99, which that row treats as a newer format.
        QTest::newRow("missing table") << true << "AVISOS.DB";
        QTest::newRow("newer format") << false << "versión más reciente";
    }
    void desktopReadingNamesWhatItCannotRead()
    {
        QFETCH(bool, missing);
        QFETCH(QString, said);
        Fixture f;
        f.addReminders({ { 0, 0, "HOY" } });
        const QString path = f.folder.filePath(QStringLiteral("AVISOS.DB"));
        if (missing) {
            QVERIFY(QFile::remove(path));
        } else {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            const int rc = sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
        }
        try {
            data::readReminders(f.folder.path());
            // Reaching this line means no error was thrown, which fails the test.
            QFAIL("no error");
        } catch (const engine::EngineError& error) {
            // The message must give the reason and name AVISOS.DB.
            QVERIFY2(error.message().contains(said) && error.message().contains(QStringLiteral("AVISOS.DB")),
                qPrintable(error.message()));
        }
    }

    void todayIsReadOncePerScan()
    {
        Fixture f;
        f.addReminders({ { -1, -1, "AYER" }, { 0, 0, "HOY" } });
        int reads = 0;
        // Midnight passes after the first reading: the scan keeps its day.
        platform::setTodayHook([&reads] { return testToday().addDays(reads++ == 0 ? 0 : -1); });
        boundtest::Recorder recorder;
        PendingWatcher watcher(*f.pending, recorder, f.iniAvisos());
        reminders::scanPendingReminders(*f.data, *f.pending);
        // Today must be read exactly once, and only HOY shown.
        QCOMPARE(reads, 1);
        QCOMPARE(watcher.showing.rows, QStringList { QStringLiteral("HOY|%1|%1").arg(shortDate(0)) });
    }

    void pendingWindowLayout()
    {
        Fixture f;
        TFicheroIniAvisos& w = *f.pending;
        QCOMPARE(w.windowTitle(), QStringLiteral("  Existen Avisos pendientes."));
        // The fixed geometry of the window and its parts, in pixels.
        QCOMPARE(w.size(), QSize(487, 184));
        QCOMPARE(w.helpTopic(), 8);
        QCOMPARE(w.DBGrid1->geometry(), QRect(10, 8, 463, 121));
        QCOMPARE(w.Bevel1->geometry(), QRect(0, 142, 487, 9));
        QCOMPARE(w.But_Cancelar->caption(), QStringLiteral("&Aceptar"));
        QCOMPARE(w.But_Cancelar->geometry(), QRect(179, 155, 113, 20));

        const QAbstractItemModel* model = w.DBGrid1->model();
        QCOMPARE(model->columnCount(), 3);
        const QStringList titles { "Descripción del Aviso", "Inicio", "Final" };
        const QList<Qt::Alignment> titleAlign { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter };
        const QList<Qt::Alignment> valueAlign { Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight };
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), titles[c]);
            const auto title
                = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
            // Only the horizontal part of each header alignment is compared: left for the
            // description, centred for the dates.
            QCOMPARE(title & Qt::AlignHorizontal_Mask, titleAlign[c]);
        }
        QCOMPARE(w.DBGrid1->columnWidth(0), 320);
        // Values are aligned as their columns say, on a row of a real scan.
        f.addReminders({ { 0, 0, "HOY" } });
        QList<Qt::Alignment> seen;
        // The check is queued before the scan because the scan does not return until the window
        // closes. The queued code reads the first row's alignments and then clicks Aceptar.
        QTimer::singleShot(0, &w, [&] {
            QTRY_VERIFY(w.isVisible());
            for (int c = 0; c < 3; ++c)
                seen << (model->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                    & Qt::AlignHorizontal_Mask);
            recordtest::click(&w, "But_Cancelar");
        });
        boundtest::Recorder recorder;
        reminders::scanPendingReminders(*f.data, w);
        // Descriptions sit left and dates right within their cells.
        QCOMPARE(seen, valueAlign);
        QVERIFY(!w.isVisible());
    }

    // The three columns fit the grid whether or not its vertical bar shows,
    // and the dates fit their columns: no horizontal bar hides a row.
    void pendingColumnsFitTheGrid_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        QTest::newRow("five") << 5;
        QTest::newRow("twelve") << 12;
    }
    void pendingColumnsFitTheGrid()
    {
        QFETCH(int, count);
        Fixture f;
        std::vector<Reminder> due;
        due.reserve(size_t(count));
        // Reminder i starts i days ago and ends 30 + i days ahead, so all are due; for example, i
        // = 2 runs from two days ago to 32 days ahead.
        for (int i = 0; i < count; ++i)
            due.push_back({ -i, 30 + i, QStringLiteral("AVISO %1").arg(i) });
        f.addReminders(due);
        TFicheroIniAvisos& w = *f.pending;
        struct Seen {
            int total = 0, room = 0;
            // Starts as true, so that a check that never ran fails the horizontal-bar test.
            bool horizontalBar = true;
            QStringList dates;
            QList<int> dateWidths;
        } seen;
        QTimer::singleShot(0, &w, [&] {
            // Whatever is seen, the window closes, so a failure never hangs the test.
            const auto closeAfter = qScopeGuard([&] { recordtest::click(&w, "But_Cancelar"); });
            bound::DBGrid* grid = w.DBGrid1;
            // On a timeout the lambda returns early. The guard still closes the window, and the
            // defaults left in seen fail the checks below.
            if (!QTest::qWaitFor([&] { return w.isVisible() && grid->model()->rowCount() == count; }))
                return;
            // Pending events are processed so that the grid's column widths and scroll bars are up
            // to date.
            QCoreApplication::processEvents();
            for (int c = 0; c < 3; ++c)
                seen.total += grid->columnWidth(c);
            // The viewport width is the room left inside the frame and any vertical bar.
            seen.room = grid->viewport()->width();
            seen.horizontalBar = grid->horizontalScrollBar()->isVisible();
            for (int c = 1; c < 3; ++c) {
                seen.dates << grid->model()->index(0, c).data().toString();
                // Room left once the cell's margins and column line are
                // counted, as the grid itself measures them.
                seen.dateWidths << grid->columnWidth(c)
                        - static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c);
            }
        });
        boundtest::Recorder recorder;
        reminders::scanPendingReminders(*f.data, w);
        QVERIFY2(
            seen.total <= seen.room, qPrintable(QStringLiteral("%1 > %2").arg(seen.total).arg(seen.room)));
        QVERIFY(!seen.horizontalBar);
        QCOMPARE(seen.dates.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!seen.dates[i].isEmpty());
            // A negative value means the date is wider than its column.
            QVERIFY2(seen.dateWidths[i] >= 0,
                qPrintable(QStringLiteral("%1: %2").arg(seen.dates[i]).arg(seen.dateWidths[i])));
        }
    }

    void workTableHeldByAnotherProcess()
    {
        Fixture f;
        f.addReminders({ { 0, 0, "HOY" } });
        QProcess holder;
        // The holder is this same test program started with --hold; see main.
        holder.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--hold"), QStringLiteral("INIAVIS.DB") });
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(10000));
        // Waiting for the holder's open line ensures the table is held before the scan starts.
        QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));

        // As at start-up: queued from the event loop through the guard, the
        // error is shown as the program's and the loop goes on.
        boundtest::Recorder recorder;
        PendingWatcher watcher(*f.pending, recorder, f.iniAvisos());
        // platform::guard wraps the scan, and the error it reports must reach the recorder as one
        // message titled Huellario.
        QTimer::singleShot(
            0, platform::guard([&f] { reminders::scanPendingReminders(*f.data, *f.pending); }));
        QTRY_COMPARE(recorder.messages.size(), 1);
        QVERIFY2(recorder.messages[0].contains(QStringLiteral("ocupada")), qPrintable(recorder.messages[0]));
        QCOMPARE(recorder.titles[0], QStringLiteral("Huellario"));
        // No beep and no window: the scan stops before either.
        QCOMPARE(recorder.beeps, 0);
        QCOMPARE(watcher.showing.count, 0);
        // Nothing is left held or flagged: both tables closed, no exclusive flag.
        QVERIFY(!f.avisos().active());
        QVERIFY(!f.iniAvisos().active());
        QVERIFY(!f.iniAvisos().exclusive());

        // Closing the holder's input ends its wait, so it exits with 0.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        // The next scan works as usual.
        reminders::scanPendingReminders(*f.data, *f.pending);
        // The watcher counted no showing before, so a count of 1 means this scan showed the
        // window.
        QCOMPARE(watcher.showing.count, 1);
        QCOMPARE(recorder.beeps, 1);
    }

    void badlyShapedWorkTableIsLeftAlone()
    {
        // A work table left by some other program, without HORA_FIN, still
        // holding last start's rows.
        Fixture f;
        f.addReminders({ { 0, 0, "HOY" } });
        const QString path = f.folder.filePath(QStringLiteral("INIAVIS.DB"));
        QVERIFY(QFile::remove(path));
        // The work table is remade with the program's INIAVIS shape minus HORA_FIN, and holds one
        // stale row.
        engine::TableDef shape = schema::table(QStringLiteral("INIAVIS"));
        std::erase_if(shape.fields, [](const engine::FieldDef& d) { return d.name == "HORA_FIN"; });
        engine::createTableFile(f.folder.path(), shape);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        const int rc
            = sqlite3_exec(db, "INSERT INTO INIAVIS (TIPO, NOMBRE_CONCEPTO) VALUES ('AVISO', 'DE AYER')",
                nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
        // An empty hash stands for a file that cannot be read.
        const auto hash = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                : QByteArray();
        };
        const QByteArray before = hash();

        boundtest::Recorder recorder;
        PendingWatcher watcher(*f.pending, recorder, f.iniAvisos());
        QTimer::singleShot(
            0, platform::guard([&f] { reminders::scanPendingReminders(*f.data, *f.pending); }));
        QTRY_COMPARE(recorder.messages.size(), 1);
        // The error must name both the missing field and the file.
        QVERIFY2(
            recorder.messages[0].contains(QStringLiteral("HORA_FIN")) && recorder.messages[0].contains(path),
            qPrintable(recorder.messages[0]));
        QCOMPARE(watcher.showing.count, 0);
        QVERIFY(!f.iniAvisos().active());
        QVERIFY(!f.iniAvisos().exclusive());
        // Identical bytes show that the scan neither emptied nor rewrote this work table.
        QCOMPARE(hash(), before);
    }
};

namespace {

// Holds a table of the data folder open as another user would, until its
// standard input closes; the alias file comes with the environment.
int holdTable(const QString& fileName)
{
    engine::Database db(QStringLiteral("Otro"), QStringLiteral("HLR10"));
    db.open();
    engine::Table table(db, QStringLiteral("Otra"), fileName);
    table.open();
    // The open line tells the waiting test that the table is now held.
    QTextStream(stdout) << "open" << Qt::endl;
    QFile input;
    // readAll blocks until the parent closes this process's standard input; 3 is returned when
    // stdin cannot be opened.
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 3;
    input.readAll();
    // table and db are destroyed on return, after the wait has ended.
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Started with exactly --hold FILE, the program runs only the holder, under a QCoreApplication
    // with no windows. An engine error is printed to stderr and gives exit code 1.
    if (argc == 3 && QByteArray(argv[1]) == "--hold") {
        QCoreApplication app(argc, argv);
        try {
            return holdTable(QString::fromLocal8Bit(argv[2]));
        } catch (const engine::EngineError& error) {
            QTextStream(stderr) << error.message() << Qt::endl;
            return 1;
        }
    }
    // Any other command line runs the tests with the window setup.
    return testsupport::runTests<TestScan>(argc, argv, testsupport::Setup::Windows);
}

#include "tst_scan.moc"
