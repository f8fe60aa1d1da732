// The health register and its visit window: layout and tab order, a pet
// without visits, another pet chosen, the clinic rule through the lookup
// list, a clinic renamed or missing, Localizar, Listar, and the tables'
// life around the windows.
#include "SanidadFixture.h"

#include "controls/Accelerators.h"
#include "controls/Colors.h"
#include "controls/Fonts.h"
#include "platform/EnterAsTab.h"
#include "support/ReportTesting.h"
#include "support/TestMain.h"
#include "support/TestPaths.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace sanidadtest;
using recordtest::click;
using recordtest::shown;

namespace {

// Collects the grid's horizontal header titles in column order by asking its model for each
// column's header data. A column with no title gives an empty string, which is why the filler
// column appears as "" in the expected list.
QStringList titlesOf(const bound::DBGrid* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Clicks a row of a grid as the user does.
void clickRow(bound::DBGrid* grid, int row)
{
    // Takes the cell rectangle of column 0 in the grid's viewport coordinates and clicks its
    // centre, so the selection goes through the view's own mouse handling. The row must lie within
    // the scrolled area for the click to land on it.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Picks an entry of a lookup list from its dropped-down list with the pointer.
void pickEntry(bound::DBLookupComboBox* box, int entry)
{
    // Focus goes to the box first so that the dropped-down list and the keys belong to the box
    // under test.
    box->setFocus();
    // Showing the list can take a turn of the event loop, so the next check waits for it to become
    // visible instead of assuming it already is.
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    // entry indexes the list's model, so it counts positions as the list shows them, for example
    // kClinicEntries, not kClinics.
    const QRect item = view->visualRect(view->model()->index(entry, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // Waits for the list to close, so the caller's next step sees the picked entry already in the
    // box.
    QTRY_VERIFY(!view->isVisible());
}

// A top-level window by object name, once shown.
QWidget* shownWindow(const QString& name)
{
    // Scans only top-level widgets and skips hidden ones, so a window that has closed again reads
    // as null. The polling in listingCancelledInTheSetup depends on that.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Clinic name and veterinarian pairs. SIN VET has an empty veterinarian, and the two DOBLE rows
// share one name so the rule has to tell them apart by veterinarian.
const std::vector<Clinic> kClinics {
    { "CLINICA SOL", "DRA. PÉREZ" },
    { "CLINICA MAR", "DR. RUIZ" },
    { "SIN VET", "" },
    { "DOBLE", "DR. UNO" },
    { "DOBLE", "DR. DOS" },
};
// kClinics as the list shows them, in the order of the clinics' index.
const QStringList kClinicEntries { "CLINICA MAR", "CLINICA SOL", "DOBLE", "DOBLE", "SIN VET" };

} // namespace

// Every slot builds its own HealthProgram, so no test sees rows or windows left by another. Each
// slot ending in _data supplies the rows for the slot of the same name.
class TestSanidad : public QObject {
    Q_OBJECT
private slots:
    void registerLayout()
    {
        HealthProgram p;
        TFichaRegSanidad& w = *p.list;
        // The leading spaces in both window titles are part of the expected text.
        QCOMPARE(w.windowTitle(), QStringLiteral(" Registro Sanitario"));
        QCOMPARE(w.size(), QSize(742, 390));
        QCOMPARE(w.helpTopic(), 5);
        QVERIFY(!w.helpIsPopup());
        // Each entry holds a button, its caption with & marking the mnemonic letter, and its left
        // edge. The first six are 105 pixels apart (8 + 105 = 113), and Salir sits at 639.
        const std::vector<std::tuple<TDsFancyButton*, QString, int>> buttons {
            { w.But_Anadir, "Aña&dir", 8 },
            { w.But_Modificar, "&Modificar", 113 },
            { w.But_Ver, "&Ver", 218 },
            { w.But_Borrar, "&Borrar", 323 },
            { w.But_Localizar, "&Localizar", 428 },
            { w.But_Listar, "Lis&tar", 533 },
            { w.But_Salir, "&Salir", 639 },
        };
        for (const auto& [b, caption, left] : buttons) {
            QCOMPARE(b->caption(), caption);
            // Every button shares one top and one size, so only the left edge differs between
            // rows.
            QCOMPARE(b->geometry(), QRect(left, 345, 95, 30));
        }
        QCOMPARE(w.Bevel1->geometry(), QRect(0, 320, 750, 9));

        QCOMPARE(w.DbGridMascotas->geometry(), QRect(14, 12, 337, 75));
        QCOMPARE(titlesOf(w.DbGridMascotas), QStringList { "Seleccionar Mascota" });
        // The single pet column is 332 wide inside a 337-wide grid, which leaves no room for a
        // second column.
        QCOMPARE(w.DbGridMascotas->columnWidth(0), 332);
        // The pet grid selects single cells, while the visits grid checked below selects whole
        // rows.
        QCOMPARE(w.DbGridMascotas->selectionBehavior(), QAbstractItemView::SelectItems);

        QCOMPARE(w.DBGrid1->geometry(), QRect(14, 104, 713, 201));
        QCOMPARE(w.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(titlesOf(w.DBGrid1),
            (QStringList {
                "Fecha", "Razón Visita", "Clínica Veterianaria", "Veterinario", "Próx.Visita", "" }));
        // Sized to the field: characters times a digit, plus 4, never
        // narrower than the title plus 4.
        const int digit = w.DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        // Titles are drawn by the header, so their width comes from the header's font and not the
        // cell font.
        const QFontMetrics titles(w.DBGrid1->horizontalHeader()->font());
        // For example, with a 7-pixel digit a 10-character field gives 74, and the title's width
        // plus 4 wins only if it is wider than that.
        const auto sized = [&](int chars, const QString& title) {
            return qMax(chars * digit + 4, titles.horizontalAdvance(title) + 4);
        };
        QCOMPARE(w.DBGrid1->columnWidth(0), sized(10, "Fecha"));
        QCOMPARE(w.DBGrid1->columnWidth(1), sized(50, "Razón Visita"));
        QCOMPARE(w.DBGrid1->columnWidth(2), sized(50, "Clínica Veterianaria"));
        QCOMPARE(w.DBGrid1->columnWidth(3), sized(50, "Veterinario"));
        // The date of the next visit and the filler column have fixed widths that do not follow
        // the field rule above.
        QCOMPARE(w.DBGrid1->columnWidth(4), 76);
        QCOMPARE(w.DBGrid1->columnWidth(5), 302);

        // The filler column reads nothing and shows nothing; the grid scrolls sideways.
        p.addVisits({ { "P1", "VACUNA", "CLINICA SOL", "DRA. PÉREZ" } });
        p.showList();
        QCOMPARE(HealthProgram::column(w.DBGrid1, 1), QStringList { "VACUNA" });
        QCOMPARE(HealthProgram::column(w.DBGrid1, 5), QStringList { "" });
        // A positive maximum on the horizontal scroll bar means the columns together are wider
        // than the grid.
        QVERIFY(w.DBGrid1->horizontalScrollBar()->maximum() > 0);

        // Tab order: the pet selector (where the first showing starts), then the visits.
        QCOMPARE(QApplication::focusWidget(), w.DbGridMascotas);
        QTest::keyClick(w.DbGridMascotas, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.DBGrid1);
    }

    void visitLayout()
    {
        HealthProgram p;
        TFichaSanidad& w = *p.record;
        QCOMPARE(w.windowTitle(), QStringLiteral("  Registro Visita / Tratamiento"));
        QCOMPARE(w.size(), QSize(742, 390));
        QCOMPARE(w.helpTopic(), 5);
        // Aceptar and Cancelar form a pair. Cerrar lies across the gap between them;
        // petWithoutVisits shows that Modificar displays only the pair.
        QCOMPARE(w.But_Aceptar->geometry(), QRect(230, 353, 113, 30));
        QCOMPARE(w.But_Cancelar->geometry(), QRect(398, 353, 113, 30));
        QCOMPARE(w.But_Cerrar->geometry(), QRect(314, 352, 113, 30));
        QCOMPARE(w.Bevel1->geometry(), QRect(0, 336, 729, 9));

        // Each row holds an edit box, its place, its label, the label text and the label's top.
        // EditObserva2 has no label, so the loop checks only its place.
        const std::vector<std::tuple<QWidget*, QRect, QLabel*, QString, int>> rows {
            { w.DBEdit2, { 139, 19, 516, 21 }, w.Label1, "Mascota :", 21 },
            { w.EditFecha, { 139, 50, 86, 21 }, w.Label2, "Fecha :", 50 },
            { w.EditConcepto, { 139, 82, 516, 21 }, w.Label3, "Descripción :", 82 },
            { w.DBLookupComboBox1, { 139, 112, 516, 21 }, w.Label4, "Clínica Veter. :", 114 },
            { w.EditVeterinario, { 139, 145, 516, 21 }, w.Label5, "Veterinario :", 146 },
            { w.EditTratamiento, { 139, 177, 516, 21 }, w.Label6, "Tratamiento :", 178 },
            { w.EditMedicacion, { 139, 209, 516, 21 }, w.Label7, "Medicación :", 210 },
            { w.EditProx_Visita, { 139, 240, 86, 21 }, w.Label8, "Próxima Acción :", 242 },
            { w.EditObserva1, { 139, 272, 516, 21 }, w.Label9, "Comentarios :", 274 },
            { w.EditObserva2, { 139, 304, 516, 21 }, nullptr, "", 0 },
        };
        for (const auto& [box, place, label, text, top] : rows) {
            QCOMPARE(box->geometry(), place);
            if (!label)
                continue;
            QCOMPARE(label->text(), text);
            // right() is inclusive, so adding 1 gives the label's true right edge: every label
            // ends at x 127, twelve pixels left of the boxes at 139.
            QCOMPARE(label->geometry().right() + 1, 127);
            QCOMPARE(label->y(), top);
        }
        // Every box typed into forces upper case, the pet name box included, which is why typed
        // lowercase text is stored in capitals elsewhere.
        for (bound::DBEdit* box : { w.EditFecha, w.EditConcepto, w.EditVeterinario, w.EditTratamiento,
                 w.EditMedicacion, w.EditProx_Visita, w.EditObserva1, w.EditObserva2, w.DBEdit2 })
            QCOMPARE(box->charCase(), bound::DBEdit::CharCase::Upper);
        QCOMPARE(w.EditConcepto->palette().color(QPalette::Base), controls::kBoxBackground);
        QCOMPARE(w.EditConcepto->palette().color(QPalette::Text), controls::clBlack);
        // The pet name box has a different background from the visit boxes, set apart from the
        // kBoxBackground used by EditConcepto.
        QCOMPARE(w.DBEdit2->palette().color(QPalette::Base), controls::clMoneyGreen);
        QVERIFY(w.DBLookupComboBox1->font().bold());

        // Tab runs through the nine boxes and round again, never into DBEdit2.
        p.showList();
        // The date templates are checked only once the list has been shown.
        QVERIFY(w.EditFecha->usesDateTemplate());
        QVERIFY(w.EditProx_Visita->usesDateTemplate());
        QStringList order;
        // The callback is registered before the click that opens the visit window. It runs while
        // that window is up, and the click returns only after Cerrar, so order is complete when
        // compared.
        boundtest::whenShown(&w, [&] {
            QTRY_COMPARE(QApplication::focusWidget(), w.EditFecha);
            // The name is recorded before each Tab, so ten presses record the nine tab stops plus
            // the wrap back to EditFecha.
            for (int i = 0; i < 10; ++i) {
                order << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            click(&w, "But_Cerrar");
        });
        click(p.list.get(), "But_Ver");
        QCOMPARE(order,
            (QStringList { "EditFecha", "EditConcepto", "DBLookupComboBox1", "EditVeterinario",
                "EditTratamiento", "EditMedicacion", "EditProx_Visita", "EditObserva1", "EditObserva2",
                "EditFecha" }));
    }

    void petNameBoxEditsThePet()
    {
        HealthProgram p;
        p.showList();
        boundtest::whenShown(p.record.get(), [&] {
            TFichaSanidad& w = *p.record;
            QCOMPARE(w.DBEdit2->text(), QStringLiteral("LUNA"));
            // A mouse click can still focus the pet name box even though Tab never reaches it.
            QTest::mouseClick(w.DBEdit2, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), w.DBEdit2);
            QTest::keyClick(w.DBEdit2, Qt::Key_End);
            QTest::keyClicks(w.DBEdit2, "r");
            // Typing here puts the pets table, not the visits table, into Edit.
            QCOMPARE(p.pets().state(), engine::TableState::Edit);
            QCOMPARE(w.DBEdit2->text(), QStringLiteral("LUNAR"));
            click(&w, "But_Cancelar");
        });
        click(p.list.get(), "But_Anadir");
        // Cancelar after Añadir must leave the visits table back in Browse with nothing appended.
        QCOMPARE(p.visits().state(), engine::TableState::Browse);
    }

    void petWithoutVisits()
    {
        HealthProgram p;
        // The recorder collects the messages shown to the user, so a test can count them and read
        // their text.
        boundtest::Recorder recorder;
        p.addVisits({ { "P1", "VACUNA", "", "" } });
        p.showList();
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), QStringList { "VACUNA" });
        // Row 1 of the pet grid is TOBY, who has no visits, so the visits grid empties.
        clickRow(p.list->DbGridMascotas, 1); // TOBY, without visits
        QCOMPARE(p.list->DBGrid1->model()->rowCount(), 0);

        // Borrar: the table layer's refusal, and nothing changes.
        boundtest::whenShown(p.borrar.get(), [&] { click(p.borrar.get(), "But_Aceptar"); });
        // The B key is posted through the event loop rather than pressed directly, so the delete
        // and its message can run while QTRY_COMPARE keeps the loop turning.
        QTimer::singleShot(0, p.list.get(), [&] { QTest::keyClick(p.list->DBGrid1, Qt::Key_B); });
        QTRY_COMPARE(recorder.messages.size(), 1);
        QCOMPARE(recorder.messages[0],
            QStringLiteral("TablaSanidad: Cannot perform this operation on an empty dataset."));

        // Modificar adds the pet's first visit.
        QList<bool> buttons;
        boundtest::whenShown(p.record.get(), [&] {
            TFichaSanidad& w = *p.record;
            // This records which buttons Modificar shows: Aceptar and Cancelar, but not Cerrar.
            buttons = { shown(&w, "But_Aceptar"), shown(&w, "But_Cancelar"), shown(&w, "But_Cerrar") };
            w.EditConcepto->setFocus();
            QTest::keyClicks(w.EditConcepto, "revision");
            // Alt+A closes the window with the change accepted, as the stored rows checked below
            // show.
            QTest::keyClick(w.EditConcepto, Qt::Key_A, Qt::AltModifier);
        });
        click(p.list.get(), "But_Modificar");
        QCOMPARE(buttons, (QList<bool> { true, true, false }));
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), QStringList { "REVISION" });
        // A stored row reads pet|reason|clinic|vet. The new row carries TOBY's code P2 and the
        // typed reason in capitals.
        QCOMPARE(p.storedVisits(), (QStringList { "P1|VACUNA||", "P2|REVISION||" }));
    }

    void anotherPetShowsItsVisitsAndAVisitAddedCarriesItsCode()
    {
        HealthProgram p;
        // The rows are added out of order, so the grid's A LUNA before B LUNA shows that each
        // pet's visits are ordered by reason.
        p.addVisits({ { "P1", "B LUNA", "", "" }, { "P2", "TOBY", "", "" }, { "P1", "A LUNA", "", "" } });
        p.showList();
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), (QStringList { "A LUNA", "B LUNA" }));
        clickRow(p.list->DbGridMascotas, 1);
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), QStringList { "TOBY" });
        boundtest::whenShown(p.record.get(), [&] {
            QCOMPARE(p.record->DBEdit2->text(), QStringLiteral("TOBY"));
            p.record->EditConcepto->setFocus();
            QTest::keyClicks(p.record->EditConcepto, "nueva");
            click(p.record.get(), "But_Aceptar");
        });
        // D is the mnemonic letter of Aña&dir, and typing it alone on the grid starts Añadir.
        QTest::keyClick(p.list->DBGrid1, Qt::Key_D); // Añadir, typed alone on the grid
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), (QStringList { "NUEVA", "TOBY" }));
        QCOMPARE(p.storedVisits(), (QStringList { "P1|A LUNA||", "P1|B LUNA||", "P2|NUEVA||", "P2|TOBY||" }));
        clickRow(p.list->DbGridMascotas, 0);
        // Going back to LUNA shows only her two visits, and the new one stays with TOBY.
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), (QStringList { "A LUNA", "B LUNA" }));
    }

    // Steps in the visit window: "vet:TEXT" types a veterinarian, "type:TEXT"
    // types into the clinic list, "pick:N" picks entry N from the dropped-down
    // list, "down" presses the down arrow in the clinic list.
    void clinicRule_data()
    {
        // In pick steps N counts positions in kClinicEntries: 0 is CLINICA MAR, 1 CLINICA SOL, 2
        // and 3 the two DOBLE, and 4 SIN VET.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("clinic");
        QTest::addColumn<QString>("vet");
        QTest::newRow("picked: the clinic's veterinarian") << QStringList { "pick:1" } << "CLINICA SOL"
                                                           << "DRA. PÉREZ";
        // Typing "clinica s" settles on CLINICA SOL, and its veterinarian replaces the one typed
        // before.
        QTest::newRow("typed before the choice: replaced")
            << QStringList { "vet:mi vet", "type:clinica s" } << "CLINICA SOL"
            << "DRA. PÉREZ";
        QTest::newRow("same clinic again: replaces one typed after the first choice")
            << QStringList { "pick:1", "vet:otro", "pick:1" } << "CLINICA SOL"
            << "DRA. PÉREZ";
        // Typing the clinic again in capitals finds the same entry and copies its veterinarian
        // over "otro" once more.
        QTest::newRow("same clinic again by typing")
            << QStringList { "type:clinica s", "vet:otro", "type:CLINICA S" } << "CLINICA SOL"
            << "DRA. PÉREZ";
        // A clinic with an empty veterinarian empties the box instead of keeping the typed name.
        QTest::newRow("clinic without veterinarian: emptied")
            << QStringList { "vet:mi vet", "pick:4" } << "SIN VET"
            << "";
        QTest::newRow("typed after the choice: kept") << QStringList { "pick:1", "vet:otro" } << "CLINICA SOL"
                                                      << "OTRO";
        QTest::newRow("two clinics of one name: the first picked") << QStringList { "pick:2" } << "DOBLE"
                                                                   << "DR. UNO";
        QTest::newRow("two clinics of one name: the second picked") << QStringList { "pick:3" } << "DOBLE"
                                                                    << "DR. DOS";
        QTest::newRow("the second after the first") << QStringList { "pick:2", "pick:3" } << "DOBLE"
                                                    << "DR. DOS";
        // "clinica m" lands on CLINICA MAR, entry 0, and Down moves to entry 1, CLINICA SOL, whose
        // veterinarian is then copied.
        QTest::newRow("arrow key") << QStringList { "type:clinica m", "down" } << "CLINICA SOL"
                                   << "DRA. PÉREZ";
    }
    void clinicRule()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, clinic);
        QFETCH(QString, vet);
        HealthProgram p;
        p.addClinics(kClinics);
        p.showList();
        QString shownVet;
        boundtest::whenShown(p.record.get(), [&] {
            TFichaSanidad& w = *p.record;
            // The lookup list holds every clinic, duplicates included, in the clinics' index
            // order, and a new visit starts with no clinic shown.
            QCOMPARE(w.DBLookupComboBox1->entries(), kClinicEntries);
            QCOMPARE(w.DBLookupComboBox1->currentText(), QString());
            for (const QString& step : steps) {
                // The argument is the field after the first colon. "down" has none, so it gets an
                // empty argument and falls to the last branch.
                const QString arg = step.section(QLatin1Char(':'), 1);
                if (step.startsWith("vet:")) {
                    w.EditVeterinario->setFocus();
                    // Selecting everything first makes the typed text replace whatever
                    // veterinarian is in the box.
                    w.EditVeterinario->selectAll();
                    QTest::keyClicks(w.EditVeterinario, arg);
                } else if (step.startsWith("type:")) {
                    w.DBLookupComboBox1->setFocus();
                    QTest::keyClicks(w.DBLookupComboBox1, arg);
                } else if (step.startsWith("pick:")) {
                    pickEntry(w.DBLookupComboBox1, arg.toInt());
                } else {
                    QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Down);
                }
            }
            QCOMPARE(w.DBLookupComboBox1->currentText(), clinic);
            shownVet = w.EditVeterinario->text();
            click(&w, "But_Aceptar");
        });
        click(p.list.get(), "But_Anadir");
        QCOMPARE(shownVet, vet);
        // The new visit is stored with an empty reason, because the steps type only the clinic and
        // the veterinarian.
        QCOMPARE(p.storedVisits(), QStringList { QStringLiteral("P1||%1|%2").arg(clinic, vet) });
    }

    // A visit saved with one of two clinics of one name opens on that one,
    // told apart by its veterinarian; when the stored names cannot tell,
    // on none, and Enter then copies nobody.
    void reopenedVisitShowsTheClinicItWasSavedWith_data()
    {
        QTest::addColumn<QString>("vet");
        QTest::addColumn<int>("entry");
        QTest::newRow("the first") << "DR. UNO" << 2;
        QTest::newRow("the second") << "DR. DOS" << 3;
        // OTRO matches neither DOBLE veterinarian, so the list opens with no entry current.
        QTest::newRow("veterinarian changed by hand") << "OTRO" << -1;
    }
    void reopenedVisitShowsTheClinicItWasSavedWith()
    {
        QFETCH(QString, vet);
        QFETCH(int, entry);
        HealthProgram p;
        p.addClinics(kClinics);
        p.addVisits({ { "P1", "REVISION", "DOBLE", vet } });
        p.showList();
        // -2 differs from every expected index, -1 included, so a callback that never ran cannot
        // pass.
        int shown = -2;
        QString vetAfterEnter;
        boundtest::whenShown(p.record.get(), [&] {
            TFichaSanidad& w = *p.record;
            shown = w.DBLookupComboBox1->currentIndex();
            w.DBLookupComboBox1->setFocus();
            // Pressing Enter on the list must not overwrite the stored veterinarian, whether an
            // entry is current or not.
            QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Return);
            vetAfterEnter = w.EditVeterinario->text();
            click(&w, "But_Cancelar");
        });
        click(p.list.get(), "But_Modificar");
        QCOMPARE(shown, entry);
        QCOMPARE(vetAfterEnter, vet);
        // Cancelar leaves the stored row exactly as it was added.
        QCOMPARE(p.storedVisits(), QStringList { QStringLiteral("P1|REVISION|DOBLE|%1").arg(vet) });
    }

    // Drives the data module's tables directly, with no window shown, so the clinic rule is
    // checked at the table layer.
    void clinicRuleByCode()
    {
        HealthProgram p;
        p.addClinics({ { "CLINICA SOL", "DRA. PÉREZ" } });
        TModuloGeneral& d = p.data();
        d.TablaMascotas->open();
        d.TablaSanidad->open();
        // Appends a new visit so that the clinic and veterinarian fields can be written.
        d.TablaSanidad->append();
        d.TablaSanidadVETERINARIO->setAsString(QStringLiteral("A MANO"));
        // No current clinic while the clinics table is closed: the typed name stays.
        d.TablaSanidadCLINICA->setAsString(QStringLiteral("OTRA"));
        QCOMPARE(d.TablaSanidadVETERINARIO->asString(), QStringLiteral("A MANO"));
        // Open, the current clinic's veterinarian goes in, whatever name was written.
        d.TablaVeterinarios->open();
        d.TablaSanidadCLINICA->setAsString(QStringLiteral("OTRA"));
        // Once the clinics table is open, writing a clinic copies the current clinic's
        // veterinarian, even though OTRA names no clinic in the table.
        QCOMPARE(d.TablaSanidadVETERINARIO->asString(), QStringLiteral("DRA. PÉREZ"));
        // Cancel drops the appended row, so nothing is stored.
        d.TablaSanidad->cancel();
    }

    void visitOfARenamedClinic()
    {
        HealthProgram p;
        p.addClinics({ { "NUEVA", "DR. NUEVO" } });
        p.addVisits({ { "P1", "REVISION", "VIEJA", "DR. VIEJO" } });
        p.showList();
        // The grid shows the visit's stored clinic name even though no clinic of that name exists.
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 2), QStringList { "VIEJA" });
        // Changed and accepted without a choice: the stored name stays.
        QString shownClinic = QStringLiteral("?");
        boundtest::whenShown(p.record.get(), [&] {
            TFichaSanidad& w = *p.record;
            shownClinic = w.DBLookupComboBox1->currentText();
            // No clinic carries the stored name, so the list shows no entry and empty text.
            QCOMPARE(w.DBLookupComboBox1->currentIndex(), -1);
            w.EditTratamiento->setFocus();
            QTest::keyClicks(w.EditTratamiento, "reposo");
            click(&w, "But_Aceptar");
        });
        click(p.list.get(), "But_Modificar");
        QCOMPARE(shownClinic, QString());
        // Accepting without a choice keeps both the old clinic name and its veterinarian.
        QCOMPARE(p.storedVisits(), QStringList { "P1|REVISION|VIEJA|DR. VIEJO" });
        // Until another clinic is chosen.
        boundtest::whenShown(p.record.get(), [&] {
            // Entry 0 is NUEVA, the only clinic, and picking it writes both its name and DR.
            // NUEVO.
            pickEntry(p.record->DBLookupComboBox1, 0);
            click(p.record.get(), "But_Aceptar");
        });
        click(p.list.get(), "But_Modificar");
        QCOMPARE(p.storedVisits(), QStringList { "P1|REVISION|NUEVA|DR. NUEVO" });
    }

    void emptyClinicsTable()
    {
        HealthProgram p;
        p.addVisits({ { "P1", "REVISION", "VIEJA", "" } });
        p.showList();
        boundtest::whenShown(p.record.get(), [&] {
            TFichaSanidad& w = *p.record;
            // No clinics were added, so the list is empty and neither typing nor Down can select
            // anything.
            QCOMPARE(w.DBLookupComboBox1->count(), 0);
            w.DBLookupComboBox1->setFocus();
            QTest::keyClicks(w.DBLookupComboBox1, "v");
            QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Down);
            QCOMPARE(w.DBLookupComboBox1->currentText(), QString());
            QTest::keyClick(w.DBLookupComboBox1, Qt::Key_Tab);
            // Tab still leaves the empty list for the veterinarian box.
            QCOMPARE(QApplication::focusWidget(), w.EditVeterinario);
            QTest::keyClicks(w.EditVeterinario, "dra. mano");
            click(&w, "But_Aceptar");
        });
        click(p.list.get(), "But_Modificar");
        // The stored clinic name stays, and the typed veterinarian is stored in capitals.
        QCOMPARE(p.storedVisits(), QStringList { "P1|REVISION|VIEJA|DRA. MANO" });
    }

    void locate_data()
    {
        // A null text stands for a cancelled search, and an empty but non-null text for an
        // accepted empty one.
        QTest::addColumn<QString>("text"); // null: cancelled
        QTest::addColumn<QString>("reason");
        QTest::newRow("beginning, small letters") << "rev"
                                                  << "REVISIÓN ANUAL";
        QTest::newRow("whole reason") << "consulta"
                                      << "CONSULTA";
        // "f" falls between ESTERILIZACIÓN and REVISIÓN ANUAL in the order below, so the search
        // lands on the first reason after it.
        QTest::newRow("between two: the next") << "f"
                                               << "REVISIÓN ANUAL";
        QTest::newRow("accented first letter, typed without") << "acaros"
                                                              << "ÁCAROS";
        QTest::newRow("accented first letter, beginning") << "úl"
                                                          << "ÚLCERA";
        // "d" falls after CONSULTA and before ESTERILIZACIÓN.
        QTest::newRow("after C, before R") << "d"
                                           << "ESTERILIZACIÓN";
        QTest::newRow("accents in small letters") << "vacunación"
                                                  << "VACUNACIÓN";
        QTest::newRow("quote") << "vacuna 'r"
                               << "VACUNA 'RABIA'";
        // % is matched as itself and not as a wildcard. VACUNA 100% comes before VACUNA%, so the
        // first reason at or after it is VACUNA_B.
        QTest::newRow("percent is a character") << "vacuna%"
                                                << "VACUNA_B";
        QTest::newRow("underscore is a character") << "vacuna_"
                                                   << "VACUNA_B";
        // A text past every reason of the pet ends on the pet's last visit, VACUNAS.
        QTest::newRow("longer than any reason: the pet's last")
            << QStringLiteral("VACUNAS").append(QString(60, QLatin1Char('Z'))) << "VACUNAS";
        // zzz would reach P2's ZZZ OTRA if the search crossed pets, but it stops at P1's last.
        QTest::newRow("not reached: the pet's last, not another pet's") << "zzz"
                                                                        << "VACUNAS";
        QTest::newRow("cancelled: stays") << QString() << "REVISIÓN ANUAL";
        QTest::newRow("accepted empty: stays") << QStringLiteral("") << "REVISIÓN ANUAL";
    }
    void locate()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        HealthProgram p;
        // The rows are given in mixed order and include one visit of P2, so the ordering and the
        // limit to one pet are both exercised.
        p.addVisits({ { "P1", "VACUNACIÓN", "", "" }, { "P1", "VACUNA 100%", "", "" },
            { "P1", "CONSULTA", "", "" }, { "P2", "ZZZ OTRA", "", "" }, { "P1", "VACUNA_B", "", "" },
            { "P1", "REVISIÓN ANUAL", "", "" }, { "P1", "VACUNA 'RABIA'", "", "" },
            { "P1", "VACUNAS", "", "" }, { "P1", "ÚLCERA", "", "" }, { "P1", "ESTERILIZACIÓN", "", "" },
            { "P1", "ÁCAROS", "", "" } });
        p.showList();
        // Accents with their letter, as a Spanish reader orders.
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1),
            (QStringList { "ÁCAROS", "CONSULTA", "ESTERILIZACIÓN", "REVISIÓN ANUAL", "ÚLCERA",
                "VACUNA 'RABIA'", "VACUNA 100%", "VACUNA_B", "VACUNACIÓN", "VACUNAS" }));
        // Starting on row 3, REVISIÓN ANUAL, lets the cancelled and empty cases show the position
        // staying put.
        clickRow(p.list->DBGrid1, 3);
        QCOMPARE(p.currentReason(), QStringLiteral("REVISIÓN ANUAL"));
        p.locate(text);
        QCOMPARE(p.currentReason(), reason);
        // The grid's current row must follow the table's current row after the move.
        QCOMPARE(p.list->DBGrid1->currentIndex().row(), p.visits().rowIndex());
        // The search never changes the chosen pet.
        QCOMPARE(p.data().TablaMascotasCODIGO->asString(), QStringLiteral("P1"));
    }

    void locateByLetterSettlesAPendingChange()
    {
        HealthProgram p;
        p.addVisits({ { "P1", "BETA", "", "" }, { "P1", "ALFA", "", "" } });
        p.showList();
        // A change typed while viewing stays pending after Cerrar...
        boundtest::whenShown(p.record.get(), [&] {
            p.record->EditConcepto->setFocus();
            p.record->EditConcepto->selectAll();
            QTest::keyClicks(p.record->EditConcepto, "gamma");
            click(p.record.get(), "But_Cerrar");
        });
        // Ver opens on the first row, ALFA, which the typing above renames to GAMMA.
        click(p.list.get(), "But_Ver");
        QCOMPARE(p.visits().state(), engine::TableState::Edit);
        // ...and Localizar (the letter L on the grid) stores it before moving.
        boundtest::whenShown(p.buscar.get(), [&] {
            QTest::keyClicks(p.buscar->TextoBusqueda, "b");
            // Alt+A accepts the search text in the search window.
            QTest::keyClick(p.buscar->TextoBusqueda, Qt::Key_A, Qt::AltModifier);
        });
        // L is the mnemonic letter of &Localizar on the grid.
        QTest::keyClick(p.list->DBGrid1, Qt::Key_L);
        QCOMPARE(p.visits().state(), engine::TableState::Browse);
        QCOMPARE(p.currentReason(), QStringLiteral("BETA"));
        // The pending rename is stored as GAMMA, and "b" then lands on BETA, the first reason at
        // or after B.
        QCOMPARE(p.storedVisits(), (QStringList { "P1|BETA||", "P1|GAMMA||" }));
    }

    void locateOnAPetWithoutVisits()
    {
        HealthProgram p;
        boundtest::Recorder recorder;
        p.addVisits({ { "P1", "VACUNA", "", "" } });
        p.showList();
        // Row 1 is TOBY, who has no visits, so the search has nothing to land on.
        clickRow(p.list->DbGridMascotas, 1);
        p.locate(QStringLiteral("vacuna"));
        // Unlike Borrar, the search on an empty set shows no message.
        QVERIFY(recorder.messages.isEmpty());
        QVERIFY(p.visits().isEmpty());
        QCOMPARE(p.list->DBGrid1->model()->rowCount(), 0);
    }

    void listingWithoutProject()
    {
        HealthProgram p;
        boundtest::Recorder recorder;
        p.addVisits({ { "P1", "VACUNA", "", "" } });
        p.showList();
        // By default the listing reads sanidad.rpt from the directory named by HLR_BIN_DIR.
        QCOMPARE(p.list->RvListaSanidad.fileName(), QString(HLR_BIN_DIR "/sanidad.rpt"));
        QTemporaryDir dir;
        // The path lies inside a fresh temporary directory, so no file exists there.
        const QString missing = dir.filePath(QStringLiteral("sanidad.rpt"));
        p.list->RvListaSanidad.setFileName(missing);
        const QString message
            = QStringLiteral("The following reporting project does not exist:\n\"%1\"").arg(missing);
        // A second listing tries again and says so again.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // T is the mnemonic letter of Lis&tar, posted through the event loop so the message
            // can show while QTRY_COMPARE waits.
            QTimer::singleShot(0, p.list.get(), [&] { QTest::keyClick(p.list->DBGrid1, Qt::Key_T); });
            QTRY_COMPARE(recorder.messages.size(), attempt);
            QCOMPARE(recorder.messages.last(), message);
            // After each failed attempt the visits table's controls are enabled again and the
            // register stays open.
            QVERIFY(!p.visits().controlsDisabled());
            QVERIFY(p.list->isVisible());
        }
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), QStringList { "VACUNA" });
    }

    void listingCancelledInTheSetup()
    {
        HealthProgram p;
        boundtest::Recorder recorder;
        p.addVisits({ { "P1", "VACUNA", "", "" }, { "P1", "CONSULTA", "", "" } });
        p.showList();
        // Row 1 is VACUNA, which the test later expects still to be current.
        clickRow(p.list->DBGrid1, 1);
        bool disabledDuringSetup = false;
        bool previewSeen = false;
        QTimer poll;
        // The setup window runs while the click on Listar has not returned, so a 10 ms timer fires
        // inside its event loop. The timer records whether controls are disabled and whether a
        // preview ever appeared, then cancels the setup.
        connect(&poll, &QTimer::timeout, [&] {
            previewSeen = previewSeen || shownWindow(QStringLiteral("PrevisualizacionListado"));
            QWidget* setup = shownWindow(QStringLiteral("OpcionesSalida"));
            if (!setup)
                return;
            disabledDuringSetup = p.visits().controlsDisabled();
            setup->findChild<QPushButton*>(QStringLiteral("But_Cancelar"))->click();
        });
        poll.start(10);
        click(p.list.get(), "But_Listar");
        // The wait ends only once the setup window is hidden, which is when shownWindow stops
        // finding it.
        QTRY_VERIFY(!shownWindow(QStringLiteral("OpcionesSalida")));
        poll.stop();
        QVERIFY(disabledDuringSetup);
        QVERIFY(!previewSeen);
        QVERIFY(recorder.messages.isEmpty());
        QVERIFY(!p.visits().controlsDisabled());
        QCOMPARE(HealthProgram::column(p.list->DBGrid1, 1), (QStringList { "CONSULTA", "VACUNA" }));
        // Cancelling the setup leaves the grid and the table on the same row as before.
        QCOMPARE(p.list->DBGrid1->currentIndex().row(), 1);
        QCOMPARE(p.currentReason(), QStringLiteral("VACUNA"));
    }

    void listingPrintsTheChosenPetsVisits()
    {
        HealthProgram p;
        p.addVisits({ { "P1", "VACUNA DE LUNA", "", "" }, { "P2", "VACUNA DE TOBY", "", "" } });
        p.showList();
        // Row 1 chooses TOBY, so the report should print only his visit.
        clickRow(p.list->DbGridMascotas, 1);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("registro.pdf"));
        // Selects the report named Registro and writes it straight to a PDF without showing the
        // setup window.
        QVERIFY(p.list->RvListaSanidad.selectReport(QStringLiteral("Registro")));
        p.list->RvListaSanidad.runToFile(pdf, report::ReportFileFormat::Pdf);
        const QString text = testsupport::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("VACUNA DE TOBY")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("TOBY")));
        // No LUNA anywhere shows that the other pet's visit and name were left out.
        QVERIFY(!text.contains(QStringLiteral("LUNA")));
    }

    // Alt+F4 on the visit window acts as Cancelar: the typed change is gone,
    // and moving in the register afterwards stores nothing.
    void visitWindowClosedByTheWindowManager_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("Modificar") << "But_Modificar";
        QTest::newRow("Ver, typed into") << "But_Ver";
        QTest::newRow("Añadir") << "But_Anadir";
    }
    void visitWindowClosedByTheWindowManager()
    {
        QFETCH(QString, operation);
        HealthProgram p;
        p.addVisits({ { "P1", "ALFA", "", "" }, { "P1", "BETA", "", "" }, { "P1", "GAMMA", "", "" } });
        const QStringList before = p.storedVisits();
        p.showList();
        // Row 1 is BETA, the row Modificar and Ver open on.
        clickRow(p.list->DBGrid1, 1);
        // Focus is put on the grid first so that it can be checked for returning there after the
        // visit window closes.
        p.list->DBGrid1->setFocus();
        boundtest::whenShown(p.record.get(), [&] {
            p.record->EditTratamiento->setFocus();
            QTest::keyClicks(p.record->EditTratamiento, "abandonado");
            QVERIFY(p.visits().state() != engine::TableState::Browse);
            // close() is the same route a window manager close takes, and it happens while the
            // table is still in Edit or Insert.
            p.record->close(); // as the window manager closes it
        });
        // The button's object name is passed as a C string, converted from the row's QString.
        click(p.list.get(), operation.toLatin1().constData());
        QVERIFY(!p.record->isVisible());
        QCOMPARE(p.visits().state(), engine::TableState::Browse);
        // For Añadir the appended row is dropped, and the current row goes back to BETA.
        QCOMPARE(p.currentReason(), QStringLiteral("BETA"));
        // The register becomes the active window again and its grid takes the focus back.
        p.list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.list.get()));
        QTRY_COMPARE(QApplication::focusWidget(), p.list->DBGrid1);
        QCOMPARE(p.visits().rowIndex(), 1);
        QCOMPARE(p.list->DBGrid1->currentIndex().row(), 1);
        // Moving to another row would store any change still pending, so unchanged rows prove
        // nothing was left pending.
        clickRow(p.list->DBGrid1, 2);
        QCOMPARE(p.storedVisits(), before);
        click(p.list.get(), "But_Salir");
        QCOMPARE(p.storedVisits(), before);
    }

    void tablesAroundTheRegister_data()
    {
        // 0 closes with Salir, 1 with the letter S on the grid, and 2 as the window manager does.
        QTest::addColumn<int>("how");
        QTest::newRow("Salir") << 0;
        QTest::newRow("letter S") << 1;
        QTest::newRow("window manager close") << 2;
    }
    void tablesAroundTheRegister()
    {
        QFETCH(int, how);
        HealthProgram p;
        p.addVisits({ { "P1", "ALFA", "", "" } });
        const QStringList before = p.storedVisits();
        QStringList opened;
        QStringList closed;
        TModuloGeneral& d = p.data();
        // The connections are kept in watching for the rest of the test, so they stay live until
        // the register has closed.
        std::vector<engine::ScopedConnection> watching;
        for (engine::DataSource* s : { d.SourceMascotas, d.SourceSanidad, d.SourceVeterinarios }) {
            engine::Table* table = &s->table();
            // Each table's first Browse state counts as an opening and is recorded only once. Each
            // time a table turns inactive, a closing is recorded.
            watching.emplace_back(s->onStateChange([table, &opened, &closed] {
                if (!table->active())
                    closed << table->name();
                else if (table->state() == engine::TableState::Browse && !opened.contains(table->name()))
                    opened << table->name();
            }));
        }
        p.list->show();
        QVERIFY(QTest::qWaitForWindowActive(p.list.get()));
        // Showing the register opens the pets table first, then the clinics, then the visits.
        QCOMPARE(opened, (QStringList { "TablaMascotas", "TablaVeterinarios", "TablaSanidad" }));
        // A change typed while viewing is dropped with the register.
        boundtest::whenShown(p.record.get(), [&] {
            p.record->EditConcepto->setFocus();
            QTest::keyClicks(p.record->EditConcepto, "X");
            click(p.record.get(), "But_Cerrar");
        });
        click(p.list.get(), "But_Ver");
        // Ver then Cerrar leaves the typed X pending, with the visits table still in Edit.
        QCOMPARE(p.visits().state(), engine::TableState::Edit);
        if (how == 0)
            click(p.list.get(), "But_Salir");
        else if (how == 1)
            QTest::keyClick(p.list->DBGrid1, Qt::Key_S);
        else
            p.list->close();
        QTRY_VERIFY(!p.list->isVisible());
        // The tables close in a different order from the one they opened in: pets, visits, then
        // clinics.
        QCOMPARE(closed, (QStringList { "TablaMascotas", "TablaSanidad", "TablaVeterinarios" }));
        // Closing the register by any of the three routes drops the pending X instead of storing
        // it.
        QCOMPARE(p.storedVisits(), before);
    }
};

HLR_TEST_MAIN(TestSanidad, WindowsWithEnterAsTab)

#include "tst_sanidad.moc"
