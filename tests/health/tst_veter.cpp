// The clinics list and the clinic record window: their layout, the crosswise
// phones, what the mail and web buttons hand to the desktop (trimmed, letters
// as stored, the field and not the box being typed into), the empty list, and
// a record window closed by the window manager, which drops the change.
#include "Installer.h"
#include "controls/Accelerators.h"
#include "controls/Fonts.h"
#include "data/ModGen.h"
#include "engine/Field.h"
#include "health/FicVeter.h"
#include "health/TabVeter.h"
#include "platform/EnterAsTab.h"
#include "platform/Shell.h"
#include "records/Borrar.h"
#include "support/Rows.h"
#include "support/TempFolder.h"
#include "support/TestMain.h"
#include "support/TestWindows.h"

#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

using recordtest::click;
using recordtest::shown;

namespace {

// One clinic row as these tests store it: only the name, mail and web fields are set, and every
// other field is left as the table gives it.
struct Clinic {
    QString name;
    QString email;
    QString web;
};

// Each test builds its own Fixture, so every test starts from a freshly installed database in its
// own temporary folder, with the list and record windows wired together and the desktop shell
// swapped for one that records what it is asked to open.
struct Fixture {
    testsupport::TempFolder folder;
    std::unique_ptr<TModuloGeneral> data;
    std::unique_ptr<TFichaBorrar> borrar;
    std::unique_ptr<TFicheroVeterinarios> list;
    std::unique_ptr<TFichaVeterinarios> record;
    platform::RecordingShell* shell = nullptr;

    Fixture()
    {
        QString log;
        QTextStream out(&log);
        // The same string collects both output streams, so a failed install reports everything it
        // wrote; qFatal stops the whole run because no test can work without the installed tables.
        if (setup::install({ folder.path(), folder.aliasFile(), false }, out, out) != 0)
            qFatal("installation failed: %s", qPrintable(log));
        data = std::make_unique<TModuloGeneral>();
        borrar = std::make_unique<TFichaBorrar>();
        // Both windows are built on the same data module, so the record window edits the very
        // table and cursor the list shows.
        list = std::make_unique<TFicheroVeterinarios>(*data);
        record = std::make_unique<TFichaVeterinarios>(*data);
        // The list must know its record window and delete dialog before it is shown, since its
        // buttons open them.
        list->setRecordWindow(record.get());
        list->setDeleteDialog(borrar.get());
        // The raw pointer is taken before ownership moves into platform::setShell, and it stays
        // valid until the destructor hands setShell a null.
        auto recording = std::make_unique<platform::RecordingShell>();
        shell = recording.get();
        platform::setShell(std::move(recording));
    }
    // Teardown runs in reverse order: the recording shell is dropped first, then the windows, and
    // only then the data module they were built on.
    ~Fixture()
    {
        platform::setShell(nullptr);
        record.reset();
        list.reset();
        borrar.reset();
        data.reset();
    }

    engine::Table& clinics() { return *data->TablaVeterinarios; }

    // Stores the clinics and leaves the table closed.
    void addClinics(const std::vector<Clinic>& toAdd)
    {
        // The table is opened only to add rows and is closed again, so listOrderAndTableLife can
        // check that showing the list is what opens it.
        clinics().open();
        for (const Clinic& c : toAdd) {
            boundtest::addRecord(clinics(),
                { { QStringLiteral("CLINICA"), c.name }, { QStringLiteral("EMAIL"), c.email },
                    { QStringLiteral("WEB"), c.web } });
        }
        clinics().close();
    }

    // The clinics as stored, in the order of their names, with `fields`
    // joined by "|".
    QStringList stored(const QStringList& fields)
    {
        // A separate table on the same database reads what is actually stored, independent of the
        // window's cursor or any pending edit, and the CLINICA index puts the rows in name order.
        engine::Table reader(data->DbGeneral, QStringLiteral("Lector"), QStringLiteral("VETERIN.DB"));
        reader.setIndexFieldNames(QStringLiteral("CLINICA"));
        reader.open();
        // Reads every row from 0 to recordCount; an empty table gives an empty list.
        return testsupport::joinedRows(reader.readRows(0, reader.recordCount(), fields));
    }

    void showList() { recordtest::showActive(list.get()); }

    // Reads the text through the grid's model, so it checks what the user sees in that row and
    // column, not the field value.
    QString gridCell(int row, int column) const
    {
        return list->DBGrid1->model()->index(row, column).data().toString();
    }
};

// The link buttons take no focus, so clicking them leaves the focused edit box as it is, which
// addressInTheFocusedBoxIsNotSeenUntilLeft depends on.
void clickLink(QToolButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestVeter : public QObject {
    Q_OBJECT
private slots:
    void listLayout()
    {
        Fixture f;
        TFicheroVeterinarios& w = *f.list;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tabla de Clínicas Veterinarias y Veterinarios."));
        QCOMPARE(w.helpTopic(), 7);
        recordtest::checkListFrame(w);
        // The checks below rely on the frame that checkListFrame verified, so they are skipped
        // once it has failed.
        if (QTest::currentTestFailed())
            return;
        // Only the clinics grid: there is no second grid for choosing a pet.
        QCOMPARE(w.findChildren<bound::DBGrid*>().size(), 1); // no pet selector
        const QAbstractItemModel* model = w.DBGrid1->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        // The fourth title is the raw field name TELF2, exactly as the grid shows it.
        QCOMPARE(titles,
            (QStringList { "Clínica Veterinaria", "Veterinario", "Teléfono", "TELF2", "Móvil", "E-Mail",
                "Página Web" }));
        // Each column as wide as its field: the grid scrolls sideways.
        int total = 0;
        // Each column keeps the grid's default width for its field; the first column (the clinic
        // name) must be wider than the phone column, and the columns together must be wider than
        // the viewport.
        for (int c = 0; c < model->columnCount(); ++c) {
            QCOMPARE(w.DBGrid1->columnWidth(c), w.DBGrid1->defaultColumnWidth(c));
            total += w.DBGrid1->columnWidth(c);
        }
        QVERIFY(w.DBGrid1->columnWidth(0) > w.DBGrid1->columnWidth(2));
        QVERIFY(total > w.DBGrid1->viewport()->width());
    }

    void recordLayout()
    {
        Fixture f;
        TFichaVeterinarios& w = *f.record;
        QCOMPARE(w.windowTitle(), QStringLiteral(" Datos de la Clínica Veterinaria"));
        QCOMPARE(w.size(), QSize(742, 390));
        QCOMPARE(w.helpTopic(), 7);
        QCOMPARE(w.Bevel1->geometry(), QRect(0, 336, 729, 9));
        QCOMPARE(w.But_Aceptar->geometry(), QRect(230, 353, 113, 30));
        QCOMPARE(w.But_Cancelar->geometry(), QRect(398, 353, 113, 30));
        QCOMPARE(w.But_Cerrar->geometry(), QRect(314, 352, 113, 30));

        // For each edit box: its expected geometry, the field it is bound to, and whether it turns
        // typed letters into capitals. Only the mail and web boxes keep the case as typed; the two
        // phone boxes are bound crosswise, with the left box to TELF2 and the right box to TELF1.
        struct Box {
            bound::DBEdit* box;
            QRect place;
            QString field;
            bool capitals;
        };
        const std::vector<Box> boxes {
            { w.EditClinica, { 128, 25, 550, 21 }, "CLINICA", true },
            { w.DBEdit1, { 128, 54, 550, 21 }, "VETERINARIO", true },
            { w.Editdomicilio, { 128, 83, 550, 21 }, "DOMICILIO", true },
            { w.Editlocalidad, { 128, 113, 550, 21 }, "LOCALIDAD", true },
            { w.EditCodPostal, { 128, 142, 89, 21 }, "CODPOSTAL", true },
            { w.EditProvincia, { 301, 142, 375, 21 }, "PROVINCIA", true },
            { w.Edittelf1, { 128, 171, 89, 21 }, "TELF2", true },
            { w.Edittelf2, { 238, 171, 89, 21 }, "TELF1", true },
            { w.DBEdit15, { 406, 171, 89, 21 }, "MOVIL", true },
            { w.DBEdit16, { 128, 201, 550, 21 }, "EMAIL", false },
            { w.DBEdit17, { 128, 230, 550, 21 }, "WEB", false },
            { w.Editobserv, { 128, 259, 550, 21 }, "OBSERV1", true },
            { w.Editobserv2, { 128, 289, 550, 21 }, "OBSERV2", true },
        };
        // The expected tab order is simply the order of the table above.
        QStringList expectedOrder;
        for (const Box& b : boxes) {
            QCOMPARE(b.box->geometry(), b.place);
            QCOMPARE(b.box->dataField(), b.field);
            QCOMPARE(b.box->charCase() == bound::DBEdit::CharCase::Upper, b.capitals);
            expectedOrder << b.box->objectName();
        }
        // Walks the focus chain from the clinic box, skipping widgets that take no focus (labels
        // and link buttons), and takes one stop per box, so the chain must visit the boxes in
        // table order.
        QStringList order;
        QWidget* box = w.EditClinica;
        for (std::size_t i = 0; i < boxes.size(); ++i, box = box->nextInFocusChain()) {
            while (box->focusPolicy() == Qt::NoFocus)
                box = box->nextInFocusChain();
            order << box->objectName();
        }
        QCOMPARE(order, expectedOrder);

        // Each label's expected text, right edge and top. The right edge is geometry().right() + 1
        // because QRect::right() is x + width - 1, so a label spanning x 40 to 119 ends at 120.
        const std::vector<std::tuple<QLabel*, QString, int, int>> labels {
            { w.Label1, "Clínica Veter. :", 120, 27 },
            { w.Label2, "Veterinario :", 120, 56 },
            { w.Label3, "Domicilio :", 120, 85 },
            { w.Label4, "Localidad :", 120, 115 },
            { w.Label5, "Cod. Postal :", 120, 144 },
            { w.Label6, "Provincia :", 296, 144 },
            { w.Label7, "Teléfonos", 120, 173 },
            { w.Label8, "Móvil :", 400, 173 },
            { w.Label9, "E-Mail :", 120, 203 },
            { w.Label10, "Web :", 120, 232 },
            { w.Label11, "Observaciones :", 120, 261 },
        };
        for (const auto& [label, text, right, top] : labels) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->geometry().right() + 1, right);
            QCOMPARE(label->geometry().top(), top);
        }

        const std::vector<std::tuple<QToolButton*, QString, QRect>> links {
            { w.SpeedButton1, "Enviar Correo", { 690, 198, 25, 25 } },
            { w.SpeedButton2, "Abrir dirección Web", { 690, 227, 25, 25 } },
        };
        // Both links must be flat, unfocusable 16×16 icon buttons that show a real image.
        for (const auto& [button, hint, place] : links) {
            QCOMPARE(button->toolTip(), hint);
            QCOMPARE(button->geometry(), place);
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(button->autoRaise());
            QCOMPARE(button->iconSize(), QSize(16, 16));
            QVERIFY(!button->icon().pixmap(16, 16).isNull());
        }
        // The mail and web pictures must differ, so the two buttons can be told apart.
        QVERIFY(health::mailPicture().toImage() != health::webPicture().toImage());
    }

    // Checks that the phone boxes store crosswise: the left box writes TELF2 and the right box
    // writes TELF1.
    void phonesAreBoundCrosswise()
    {
        Fixture f;
        f.showList();
        // whenShown runs the lambda once the modal record window is up, which happens inside the
        // click on But_Anadir below.
        boundtest::whenShown(f.record.get(), [&] {
            TFichaVeterinarios& r = *f.record;
            r.EditClinica->setFocus();
            // Typed in lower case; the box's upper-case setting stores it as LA HUELLA.
            QTest::keyClicks(r.EditClinica, "la huella");
            // Tab order: from the province to the left phone box, then the right one.
            r.EditProvincia->setFocus();
            // Tab from the province must reach the left phone box, even though that box is bound
            // to TELF2.
            QTest::keyClick(r.EditProvincia, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), r.Edittelf1);
            QTest::keyClicks(r.Edittelf1, "911111111");
            QTest::keyClick(r.Edittelf1, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), r.Edittelf2);
            QTest::keyClicks(r.Edittelf2, "922222222");
            click(f.record.get(), "But_Aceptar");
        });
        click(f.list.get(), "But_Anadir");
        QVERIFY(!f.record->isVisible());
        // Stored as CLINICA|TELF1|TELF2: the right box's 922222222 lands in TELF1 and the left
        // box's 911111111 in TELF2.
        QCOMPARE(f.stored({ "CLINICA", "TELF1", "TELF2" }),
            QStringList { QStringLiteral("LA HUELLA|922222222|911111111") });
        // The right box's number under "Teléfono", the left one's under TELF2.
        QCOMPARE(f.gridCell(0, 2), QStringLiteral("922222222"));
        QCOMPARE(f.gridCell(0, 3), QStringLiteral("911111111"));
    }

    void addressesAreHandedOverTrimmedWithTheirCase_data()
    {
        // Each row gives the stored mail and web, the list button that opens the record, and the
        // exact texts the shell must receive for the mail link and the web link.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("mailText");
        QTest::addColumn<QString>("webText");
        QTest::newRow("blanks around, viewed") << "  Ana.Ruiz@Clinica.ES  "
                                               << " www.Clinica.es/Citas "
                                               << "But_Ver"
                                               << "mailto:Ana.Ruiz@Clinica.ES"
                                               << "www.Clinica.es/Citas";
        // Trimming removes tabs and the CR LF pair at the ends as well as spaces, and the letter
        // case is kept, as in Huella.
        QTest::newRow("tab and line break, modified") << "\tvet@huella.es\r\n"
                                                      << "\thttps://Huella.es/\n"
                                                      << "But_Modificar"
                                                      << "mailto:vet@huella.es"
                                                      << "https://Huella.es/";
        // Only the ends are trimmed; blanks inside an address reach the shell unchanged.
        QTest::newRow("inner blanks kept") << "ana ruiz@clinica.es"
                                           << "www.clinica .es"
                                           << "But_Ver"
                                           << "mailto:ana ruiz@clinica.es"
                                           << "www.clinica .es";
        // Even with nothing stored, both links still call the shell: the mail link with a bare
        // mailto: and the web link with an empty string.
        QTest::newRow("empty") << ""
                               << ""
                               << "But_Ver"
                               << "mailto:"
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "   "
                                     << "But_Modificar"
                                     << "mailto:"
                                     << "";
        // An address is never header fields: no extra recipient, no file
        // attached, whoever stored it.
        QTest::newRow("header fields in the address")
            << "a@b.example?cc=x@y.example&attach=/etc/passwd#x"
            << ""
            << "But_Ver"
            << "mailto:a@b.example%3Fcc%3Dx@y.example%26attach%3D/etc/passwd%23x"
            << "";
        // The percent sign itself is encoded first, so the stored %25 becomes %2525 and is not
        // read back as an escape.
        QTest::newRow("percent sign in the address") << "50%25off@b.example"
                                                     << ""
                                                     << "But_Ver"
                                                     << "mailto:50%2525off@b.example"
                                                     << "";
        // Handed over as stored; the desktop's shell refuses it (see the
        // platform tests), so nothing opens and nothing is reported.
        QTest::newRow("path as web address") << "a@b.es"
                                             << "/usr/bin/xterm"
                                             << "But_Ver"
                                             << "mailto:a@b.es"
                                             << "/usr/bin/xterm";
    }
    void addressesAreHandedOverTrimmedWithTheirCase()
    {
        QFETCH(QString, email);
        QFETCH(QString, web);
        QFETCH(QString, operation);
        QFETCH(QString, mailText);
        QFETCH(QString, webText);
        Fixture f;
        boundtest::Recorder recorder;
        f.addClinics({ { "CLINICA", email, web } });
        // The blanks are kept in the table; trimming happens only when the address is handed to
        // the shell.
        QCOMPARE(f.stored({ "EMAIL", "WEB" }), QStringList { email + "|" + web }); // stored with their blanks
        f.showList();
        boundtest::whenShown(f.record.get(), [&] {
            clickLink(f.record->SpeedButton1);
            clickLink(f.record->SpeedButton2);
            // Ver shows Cerrar, while Modificar is left with Cancelar, so the Modificar rows store
            // nothing.
            click(f.record.get(), operation == "But_Ver" ? "But_Cerrar" : "But_Cancelar");
        });
        // The list button opens the record window modally; the whenShown lambda runs inside this
        // call.
        click(f.list.get(), operation.toLatin1().constData());
        QVERIFY(!f.record->isVisible());
        // The shell must receive exactly two texts, in click order: mail first, then web.
        QCOMPARE(f.shell->opened(), (QStringList { mailText, webText }));
        // The recorder must catch no message, so no error is shown to the user for any of these
        // addresses.
        QVERIFY(recorder.messages.isEmpty());
    }

    // The links read the bound field, not the text in the box, and a box writes its text to the
    // field only when it is left.
    void addressInTheFocusedBoxIsNotSeenUntilLeft()
    {
        Fixture f;
        f.addClinics({ { "CLINICA", "antes@clinica.es", "www.antes.es" } });
        f.showList();
        boundtest::whenShown(f.record.get(), [&] {
            TFichaVeterinarios& r = *f.record;
            r.DBEdit16->setFocus();
            r.DBEdit16->selectAll();
            QTest::keyClicks(r.DBEdit16, "Nueva@Clinica.es");
            clickLink(r.SpeedButton1);
            QCOMPARE(QApplication::focusWidget(), r.DBEdit16); // the button took no focus
            QTest::keyClick(r.DBEdit16, Qt::Key_Tab); // to the web box: the address is written
            clickLink(r.SpeedButton1);
            r.DBEdit17->selectAll();
            QTest::keyClicks(r.DBEdit17, "WWW.Nueva.es");
            clickLink(r.SpeedButton2);
            QTest::keyClick(r.DBEdit17, Qt::Key_Return); // Enter moves on as Tab does
            clickLink(r.SpeedButton2);
            click(f.record.get(), "But_Aceptar");
        });
        click(f.list.get(), "But_Modificar");
        QCOMPARE(f.shell->opened(),
            (QStringList {
                "mailto:antes@clinica.es", "mailto:Nueva@Clinica.es", "www.antes.es", "WWW.Nueva.es" }));
        // Aceptar stores both new texts with their case as typed.
        QCOMPARE(f.stored({ "EMAIL", "WEB" }), QStringList { "Nueva@Clinica.es|WWW.Nueva.es" });
    }

    void emptyListModifyAddsAClinic()
    {
        Fixture f;
        f.showList();
        // The list starts empty, so Modificar has no record to edit and opens a new one instead.
        QCOMPARE(f.list->DBGrid1->model()->rowCount(), 0);
        QList<bool> buttons;
        boundtest::whenShown(f.record.get(), [&] {
            // A new record shows Aceptar and Cancelar but not Cerrar.
            buttons = { shown(f.record.get(), "But_Aceptar"), shown(f.record.get(), "But_Cancelar"),
                shown(f.record.get(), "But_Cerrar") };
            // The links work while a new clinic is being entered too.
            clickLink(f.record->SpeedButton1);
            clickLink(f.record->SpeedButton2);
            QTest::keyClicks(f.record->EditClinica, "nueva");
            // Alt+A triggers Aceptar, which stores the new clinic and closes the window.
            QTest::keyClick(f.record->EditClinica, Qt::Key_A, Qt::AltModifier);
        });
        // On the grid, the M key alone works as Modificar, with no Alt.
        QTest::keyClick(f.list->DBGrid1, Qt::Key_M); // Modificar, typed alone on the grid
        QCOMPARE(buttons, (QList<bool> { true, true, false }));
        QCOMPARE(f.shell->opened(), (QStringList { "mailto:", "" }));
        QCOMPARE(f.stored({ "CLINICA" }), QStringList { "NUEVA" });
        // After the new clinic is stored, the table is back in Browse, with no edit left pending.
        QCOMPARE(f.clinics().state(), engine::TableState::Browse);
    }

    void emptyListViewHandsEmptyAddressesOver()
    {
        Fixture f;
        boundtest::Recorder recorder;
        f.showList();
        boundtest::whenShown(f.record.get(), [&] {
            // Ver on an empty list still opens the record window, with Cerrar shown.
            QVERIFY(shown(f.record.get(), "But_Cerrar"));
            clickLink(f.record->SpeedButton1);
            clickLink(f.record->SpeedButton2);
            click(f.record.get(), "But_Cerrar");
        });
        click(f.list.get(), "But_Ver");
        QCOMPARE(f.shell->opened(), (QStringList { "mailto:", "" }));
        QVERIFY(recorder.messages.isEmpty());
        // Viewing and closing the window stores no row.
        QVERIFY(f.stored({ "CLINICA" }).isEmpty());
    }

    void listOrderAndTableLife()
    {
        Fixture f;
        // The clinics are added out of order, so the grid's ALFA, MEDIO, ZOO order can only come
        // from sorting by name.
        f.addClinics({ { "ZOO", {}, {} }, { "ALFA", {}, {} }, { "MEDIO", {}, {} } });
        // The table stays closed until the list is shown, and showing the list opens it.
        QVERIFY(!f.clinics().active());
        f.showList();
        QVERIFY(f.clinics().active());
        QCOMPARE(QApplication::focusWidget(), f.list->DBGrid1);
        QCOMPARE(f.gridCell(0, 0) + f.gridCell(1, 0) + f.gridCell(2, 0), QStringLiteral("ALFAMEDIOZOO"));
        // S on the grid closes the list; QTRY waits in case the close is delayed, and closing the
        // list must also close the table.
        QTest::keyClick(f.list->DBGrid1, Qt::Key_S);
        QTRY_VERIFY(!f.list->isVisible());
        QVERIFY(!f.clinics().active());
    }

    // Alt+F4 on the record window acts as Cancelar: the typed change is
    // gone, and no later move or Añadir in the list stores it.
    void recordClosedByWindowManagerDropsTheChange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("Modificar") << "But_Modificar";
        QTest::newRow("Ver, typed into") << "But_Ver";
        QTest::newRow("Añadir") << "But_Anadir";
    }
    void recordClosedByWindowManagerDropsTheChange()
    {
        QFETCH(QString, operation);
        Fixture f;
        // The snapshot of name and first note is compared after every later step, so any step that
        // stored the typed note would show up.
        f.addClinics({ { "ALFA", {}, {} }, { "BETA", {}, {} }, { "GAMMA", {}, {} } });
        const QStringList before = f.stored({ "CLINICA", "OBSERV1" });
        f.showList();
        // Row 1 in name order is BETA, and the grid's current row must follow the table's cursor.
        f.clinics().moveToRow(1);
        QCOMPARE(f.list->DBGrid1->currentIndex().row(), 1);
        boundtest::whenShown(f.record.get(), [&] {
            f.record->Editobserv->setFocus();
            QTest::keyClicks(f.record->Editobserv, "pendiente");
            // Typing into the note box has started an edit or insert that is still pending.
            QVERIFY(f.clinics().state() != engine::TableState::Browse);
            // close() stands in for the window manager's close, which does not go through
            // Cancelar.
            f.record->close(); // as the window manager's close does
        });
        click(f.list.get(), operation.toLatin1().constData());
        QVERIFY(!f.record->isVisible());
        // The pending change was cancelled, not left waiting in the table.
        QCOMPARE(f.clinics().state(), engine::TableState::Browse);
        // The focus comes back to the list, as the window manager gives it.
        f.list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.list.get()));
        QTRY_COMPARE(QApplication::focusWidget(), f.list->DBGrid1);
        // The cursor is back on BETA at row 1, including after the dropped Añadir.
        QCOMPARE(f.data->TablaVeterinariosCLINICA->asString(), QStringLiteral("BETA"));
        QCOMPARE(f.list->DBGrid1->currentIndex().row(), 1);
        // A move in the grid and a cancelled Añadir are two later chances to store a leftover
        // change; the rows must still match the snapshot.
        QTest::keyClick(f.list->DBGrid1, Qt::Key_Down);
        boundtest::whenShown(f.record.get(), [&] { click(f.record.get(), "But_Cancelar"); });
        click(f.list.get(), "But_Anadir");
        QCOMPARE(f.stored({ "CLINICA", "OBSERV1" }), before);
        // Salir closes the list and its table, and even then the stored rows are unchanged.
        click(f.list.get(), "But_Salir");
        QVERIFY(!f.clinics().active());
        QCOMPARE(f.stored({ "CLINICA", "OBSERV1" }), before);
    }
};

// The second argument names the window setup the tests run under;
// addressInTheFocusedBoxIsNotSeenUntilLeft expects Return to move on as Tab does.
HLR_TEST_MAIN(TestVeter, WindowsWithEnterAsTab)

#include "tst_veter.moc"
