// The reminders list and record windows: their layout, what Ver, Añadir and
// Modificar open, Cerrar and Alt+F4 dropping a change, capitals, the description's
// limit, the list's order and its table's life.
#include "support/ReminderFixture.h"
#include "support/TestMain.h"

#include "controls/Accelerators.h"
#include "controls/Fonts.h"
#include "platform/EnterAsTab.h"

#include <QFrame>
#include <QLabel>

using namespace remindertest;
using recordtest::click;
using recordtest::shown;

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // Gets its result from three checks: the title, the help topic and the shared list-frame
    // checks, and then the grid model's horizontal header text, read column by column.
    void listLayout()
    {
        Fixture f;
        TFicheroAvisos& w = *f.list;
        QCOMPARE(w.windowTitle(), QStringLiteral("  Registro de Avisos y Recordatorios."));
        QCOMPARE(w.helpTopic(), 8);
        recordtest::checkListFrame(w);
        // QCOMPARE inside a helper only returns from that helper. Checking currentTestFailed stops
        // this test from running on over a frame that is already known to be wrong.
        if (QTest::currentTestFailed())
            return;
        const QAbstractItemModel* model = w.DBGrid1->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        // There are five columns, and the last two both carry "Observaciones". The fourth and
        // fifth headers are therefore equal, and column 2 is Descripción.
        QCOMPARE(titles, (QStringList { "Inicio", "Fin", "Descripción", "Observaciones", "Observaciones" }));
    }

    void recordLayout()
    {
        Fixture f;
        TFichaRegAvisos& w = *f.record;
        QCOMPARE(w.windowTitle(), QStringLiteral("Datos del Aviso."));
        QCOMPARE(w.size(), QSize(537, 232));
        QCOMPARE(w.helpTopic(), 8);
        QVERIFY(w.helpIsPopup());
        // Aceptar and Cancelar sit apart at x 120 and 304, and But_cerrar sits between them at
        // 212. All three are 113 wide, so they overlap. The operation test below shows cerrar only
        // when the other two are hidden.
        QCOMPARE(w.But_Aceptar->geometry(), QRect(120, 200, 113, 20));
        QCOMPARE(w.But_Cancelar->geometry(), QRect(304, 200, 113, 20));
        QCOMPARE(w.But_cerrar->geometry(), QRect(212, 200, 113, 20));
        // Both members point to one button. Its object name stays lower case, because the click
        // helpers find buttons by that name.
        QCOMPARE(w.But_cerrar, w.But_Cerrar);
        QCOMPARE(w.But_cerrar->objectName(), QStringLiteral("But_cerrar"));
        // The bevel spans the full 537 width at y 184, just above the button row at y 200.
        QCOMPARE(w.Bevel1->geometry(), QRect(0, 184, 537, 5));
        // Labels end at 106, on an opaque white ground.
        for (QLabel* label : { w.Label1, w.Label3, w.Label2, w.Label4 }) {
            // QRect::right() is left + width - 1, so adding 1 gives the label's outer edge.
            QCOMPARE(label->geometry().right() + 1, 106);
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
        }
        // The buddy makes Label2's mnemonic move focus into EditConcepto.
        QCOMPARE(w.Label2->buddy(), w.EditConcepto);
        // Tab order: the five boxes in turn.
        QWidget* box = w.EditInicio;
        QStringList order;
        // Walks the focus chain from EditInicio and skips any widget with NoFocus, such as the
        // labels. Each pass records one box and then steps on, so exactly five names are
        // collected.
        for (int i = 0; i < 5; ++i, box = box->nextInFocusChain()) {
            while (box->focusPolicy() == Qt::NoFocus)
                box = box->nextInFocusChain();
            order << box->objectName();
        }
        QCOMPARE(
            order, (QStringList { "EditInicio", "EditFin", "EditConcepto", "EditObserva1", "EditObserva2" }));
    }

    // operation is the list button's object name. editing says whether Aceptar and Cancelar are
    // shown in place of cerrar.
    void recordWindowOnEachOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("editing");
        QTest::newRow("Añadir") << "But_Anadir" << true;
        QTest::newRow("Modificar") << "But_Modificar" << true;
        QTest::newRow("Ver") << "But_Ver" << false;
    }
    void recordWindowOnEachOperation()
    {
        QFETCH(QString, operation);
        QFETCH(bool, editing);
        Fixture f;
        f.addReminders({ { 0, 1, "VACUNA" } });
        f.showList();
        // The window is shown twice. The first showing leaves focus on EditObserva2, so the second
        // proves that focus is put back on EditInicio at every showing.
        for (int showing = 0; showing < 2; ++showing) {
            QList<bool> buttons;
            QString focus;
            boundtest::whenShown(f.record.get(), [&] {
                // Focus can arrive after the show itself, so this waits for it.
                QTRY_VERIFY(QApplication::focusWidget() != nullptr);
                focus = QApplication::focusWidget()->objectName();
                buttons = { shown(f.record.get(), "But_Aceptar"), shown(f.record.get(), "But_Cancelar"),
                    shown(f.record.get(), "But_cerrar") };
                // Leave the focus elsewhere so the next showing has to move it.
                f.record->EditObserva2->setFocus();
                // Uses the button that is visible: Cancelar when editing, cerrar when viewing.
                click(f.record.get(), editing ? "But_Cancelar" : "But_cerrar");
            });
            click(f.list.get(), operation.toLatin1().constData());
            QCOMPARE(focus, QStringLiteral("EditInicio"));
            // For example, a Ver row expects {false, false, true}: only cerrar is shown.
            QCOMPARE(buttons, (QList<bool> { editing, editing, !editing }));
            // After each way out, the table must be back in Browse and not left in Insert or Edit.
            QCOMPARE(f.avisos().state(), engine::TableState::Browse);
        }
        // Leaving twice without Aceptar adds nothing, so the single stored reminder is still the
        // only one.
        QCOMPARE(f.storedReminders().size(), 1);
    }

    // Leaving the record window by Cerrar or by the desktop's close (Alt+F4)
    // drops the typed change; the next Añadir neither stores it nor trips
    // over it.
    void leavingTheRecordDropsTheChange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("byCerrar");
        QTest::newRow("Ver, Cerrar") << "But_Ver" << true;
        QTest::newRow("Ver, Alt+F4") << "But_Ver" << false;
        QTest::newRow("Modificar, Alt+F4") << "But_Modificar" << false;
        QTest::newRow("Añadir, Alt+F4") << "But_Anadir" << false;
    }
    void leavingTheRecordDropsTheChange()
    {
        QFETCH(QString, operation);
        QFETCH(bool, byCerrar);
        Fixture f;
        f.addReminders({ { 0, 1, "VACUNA" } });
        // This snapshot is compared with the table at the end, so nothing typed in the abandoned
        // window may reach storage.
        const QStringList before = f.storedReminders();
        f.showList();
        boundtest::whenShown(f.record.get(), [&] {
            f.record->EditConcepto->setFocus();
            QTest::keyClicks(f.record->EditConcepto, "ABANDONADO");
            QVERIFY(f.avisos().state() != engine::TableState::Browse); // auto-edit when viewing
            if (byCerrar) {
                // Only the Ver row takes this branch. There Aceptar is hidden, so Alt+A must not
                // accept and the window stays open.
                QTest::keyClick(f.record->EditConcepto, Qt::Key_A, Qt::AltModifier); // Aceptar is hidden
                QVERIFY(f.record->isVisible());
                click(f.record.get(), "But_cerrar");
                return;
            }
            // A date left half typed in the focused box goes too.
            f.record->EditInicio->setFocus();
            f.record->EditInicio->selectAll();
            QTest::keyClicks(f.record->EditInicio, "1201");
            f.record->close(); // as the window manager closes it
        });
        click(f.list.get(), operation.toLatin1().constData());
        QVERIFY(!f.record->isVisible());
        QCOMPARE(f.avisos().state(), engine::TableState::Browse);
        // The box shows the stored "VACUNA" again, not the dropped "ABANDONADO".
        QCOMPARE(f.record->EditConcepto->text(), QStringLiteral("VACUNA"));
        boundtest::Recorder recorder;
        boundtest::whenShown(f.record.get(), [&] {
            // Añadir must open with the table in Insert, fresh, and not still in the dropped edit
            // state.
            QCOMPARE(f.avisos().state(), engine::TableState::Insert);
            click(f.record.get(), "But_Cancelar");
        });
        click(f.list.get(), "But_Anadir");
        QVERIFY(recorder.messages.isEmpty());
        QCOMPARE(f.storedReminders(), before);
    }

    void typedTextIsStoredInCapitalsWithinLimits()
    {
        Fixture f;
        f.showList();
        // This builds 50 letters. Typing 53 (with "xyz") shows each box's limit.
        const QString long50 = QStringLiteral("abcdefghij").repeated(5);
        boundtest::whenShown(f.record.get(), [&] {
            TFichaRegAvisos& r = *f.record;
            QTest::keyClicks(r.EditInicio, "01032027");
            QTest::keyClick(r.EditInicio, Qt::Key_Tab);
            QTest::keyClicks(r.EditFin, "05032027");
            QTest::keyClick(r.EditFin, Qt::Key_Tab);
            QTest::keyClicks(r.EditConcepto, long50 + "xyz");
            // The description keeps only 45 characters and shows them in capitals: the first 45 of
            // the 53 typed.
            QCOMPARE(r.EditConcepto->text(), long50.left(45).toUpper());
            QTest::keyClick(r.EditConcepto, Qt::Key_Tab);
            QTest::keyClicks(r.EditObserva1, long50 + "xyz");
            QTest::keyClick(r.EditObserva1, Qt::Key_Tab);
            QTest::keyClicks(r.EditObserva2, "pienso ");
            // Ñ is sent with its text given outright, so the box receives the character itself. It
            // is stored as "Ñ" in "PIENSO ÑAM".
            QTest::sendKeyEvent(QTest::Click, r.EditObserva2, Qt::Key_Ntilde, QStringLiteral("ñ"), {});
            QTest::keyClicks(r.EditObserva2, "am");
            // Alt+A accepts and stores the record.
            QTest::keyClick(r.EditObserva2, Qt::Key_A, Qt::AltModifier);
        });
        QTest::keyClick(f.list->DBGrid1, Qt::Key_D); // Añadir, typed alone on the grid
        QVERIFY(!f.record->isVisible());
        // A stored row reads start|end|description|obs1|obs2, with the dates in ISO form.
        // "01032027" becomes 2027-03-01. Observaciones 1 keeps all 50 letters but drops "xyz".
        QCOMPARE(f.storedReminders(),
            QStringList { QStringLiteral("2027-03-01|2027-03-05|%1|%2|PIENSO ÑAM")
                              .arg(long50.left(45).toUpper(), long50.toUpper()) });
    }

    void emptyFirstDayIsListedFirst()
    {
        Fixture f;
        // Each entry gives the first and last day as day offsets (the last test shows {0, 1}
        // stored as 2027-03-01 and 2027-03-02) plus the description. {} leaves the first day
        // empty. The rows are added out of order, so the grid's order comes from the list itself.
        f.addReminders({ { 3, 4, "TERCERO" }, { -2, 0, "SEGUNDO" }, { {}, 5, "PRIMERO" } });
        f.showList();
        const QAbstractItemModel* model = f.list->DBGrid1->model();
        QStringList concepts;
        for (int row = 0; row < model->rowCount(); ++row)
            concepts << model->index(row, 2).data().toString();
        QCOMPARE(concepts, (QStringList { "PRIMERO", "SEGUNDO", "TERCERO" }));
        // The empty first day is listed first and its cell shows empty text.
        QCOMPARE(model->index(0, 0).data().toString(), QString());
    }

    void listTableLivesWhileShown_data()
    {
        // how picks the way out: 0 is the Salir button, 1 is the letter S typed on the grid, and 2
        // is a plain close().
        QTest::addColumn<int>("how");
        QTest::newRow("Salir") << 0;
        QTest::newRow("letter S") << 1;
        QTest::newRow("window closed otherwise") << 2;
    }
    void listTableLivesWhileShown()
    {
        QFETCH(int, how);
        Fixture f;
        f.addReminders({ { 0, 1, "VACUNA" } });
        // The table is closed until the list shows, open while it shows, and closed again after.
        QVERIFY(!f.avisos().active());
        f.showList();
        QVERIFY(f.avisos().active());
        QCOMPARE(QApplication::focusWidget(), f.list->DBGrid1);
        // A change left pending by Ver is dropped with the table.
        f.avisos().edit();
        f.data->TablaAvisosCONCEPTO->setAsString(QStringLiteral("SIN GUARDAR"));
        if (how == 0)
            click(f.list.get(), "But_Salir");
        else if (how == 1)
            QTest::keyClick(f.list->DBGrid1, Qt::Key_S);
        else
            f.list->close();
        // The window may hide only after queued handling, so this waits for it.
        QTRY_VERIFY(!f.list->isVisible());
        QVERIFY(!f.avisos().active());
        // The stored row still has VACUNA and empty observations, so the pending "SIN GUARDAR" was
        // not posted when the table closed.
        QCOMPARE(f.storedReminders(), QStringList { QStringLiteral("2027-03-01|2027-03-02|VACUNA||") });
    }

    void doubleClickOnGridDoesNothing()
    {
        Fixture f;
        f.addReminders({ { 0, 1, "VACUNA" } });
        f.showList();
        bool opened = false;
        // If the record window ever shows, this marks it opened and closes it, so the test does
        // not hang.
        boundtest::whenShown(f.record.get(), [&] {
            opened = true;
            click(f.record.get(), "But_cerrar");
        });
        QWidget* cells = f.list->DBGrid1->viewport();
        const QRect first = f.list->DBGrid1->visualRect(f.list->DBGrid1->model()->index(0, 2));
        // A double click event comes after a first click, as on the desktop.
        QTest::mouseClick(cells, Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(cells, Qt::LeftButton, {}, first.center());
        // Lets any handling queued by the double click run before the check.
        QTest::qWait(50);
        QVERIFY(!opened);
        QCOMPARE(f.avisos().state(), engine::TableState::Browse);
    }

    void deleteOnEmptyListNamesTheTable()
    {
        Fixture f;
        boundtest::Recorder recorder;
        f.showList();
        boundtest::whenShown(f.borrar.get(), [&] { click(f.borrar.get(), "But_Aceptar"); });
        // The B key is posted, so it is handled from the event loop that QTRY_COMPARE spins. The
        // whenShown callback can then answer the confirmation while the test waits for the
        // message.
        QTimer::singleShot(0, f.list.get(), [&] { QTest::keyClick(f.list->DBGrid1, Qt::Key_B); });
        QTRY_COMPARE(recorder.messages.size(), 1);
        // The error box adds the full stop.
        QCOMPARE(recorder.messages[0],
            QStringLiteral("TablaAvisos: Cannot perform this operation on an empty dataset."));
        // The error leaves the list open.
        QVERIFY(f.list->isVisible());
    }
};

HLR_TEST_MAIN(TestWindows, WindowsWithEnterAsTab)

#include "tst_windows.moc"
