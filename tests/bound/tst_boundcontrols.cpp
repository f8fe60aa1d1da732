// The check box, the lookup list, the grid with its model and the bound
// text, each over the test tables.
#include "bound/DBCheckBox.h"
#include "bound/DBGrid.h"
#include "bound/DBLookupComboBox.h"
#include "bound/DBText.h"
#include "engine/Field.h"
#include "support/BoundTesting.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace boundtest;

namespace {

// Pads the number to three digits with zeros, so name(7) gives "Nota 007" and name(149) gives
// "Nota 149"; the grid tests compare cells against it by row number.
QString name(int i)
{
    return QStringLiteral("Nota %1").arg(i, 3, 10, QLatin1Char('0'));
}

// Notes with codes in order, so row i holds "Nota i".
void fillNotes(engine::Table& notes, int count)
{
    notes.open();
    // Codes are padded to four digits, so i = 70 gives "C0070", and string order of the codes
    // matches numeric order for any count up to 10000.
    for (int i = 0; i < count; ++i)
        addRecord(notes,
            { { QStringLiteral("CODIGO"), QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')) },
                { QStringLiteral("NOMBRE"), name(i) } });
    // Returns to row 0 after the appends, so tests can rely on the first record being current, as
    // textFollowsField does with name(0).
    notes.first();
}

// A grid over the notes' names, not yet shown.
struct NotesGrid {
    // Declared before grid, so it is destroyed after it: members go in reverse order, and the grid
    // never outlives the source it is bound to.
    TestData data;
    bound::DBGrid grid;

    // Fills count notes and binds a single NOMBRE column; gridHomeAndEnd replaces these columns
    // with its own list afterwards.
    explicit NotesGrid(int count)
    {
        fillNotes(*data.notes.table, count);
        grid.setDataSource(data.notes.source.get());
        grid.setColumns({ { QStringLiteral("NOMBRE"), QStringLiteral("Nombre") } });
    }
    engine::Table& notes() { return *data.notes.table; }
};

// Four clinics in two groups, added in alphabetical order; the filter GRUPO = 'A' keeps Alfa and
// Bosque, and typing "b" could match both Beta Vet and Bosque.
void fillClinics(engine::Table& clinics)
{
    clinics.open();
    for (const auto& [clinic, group] :
        { std::pair { "Alfa", "A" }, { "Beta Vet", "B" }, { "Bosque", "A" }, { "Centro", "B" } })
        addRecord(clinics,
            { { QStringLiteral("CLINICA"), QString::fromLatin1(clinic) },
                { QStringLiteral("GRUPO"), QString::fromLatin1(group) } });
    clinics.first();
}

} // namespace

// Each private slot is a QtTest case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TestBoundControls : public QObject {
    Q_OBJECT
private slots:
    // A HECHO field with no value shows as partially checked; with auto-edit, each click starts
    // the edit and swaps the value between true and false, never back to the third state.
    void checkBoxCyclesAndAutoEdits()
    {
        TestData data;
        engine::Table& notes = *data.notes.table;
        notes.open();
        addRecord(notes, { { QStringLiteral("NOMBRE"), QStringLiteral("a") } });
        // The ampersand marks H as the button's mnemonic in Qt.
        bound::DBCheckBox box(QStringLiteral("&Hecho"));
        box.setDataSource(data.notes.source.get());
        box.setDataField(QStringLiteral("HECHO"));
        QCOMPARE(box.checkState(), Qt::PartiallyChecked); // no value yet
        // The first click from the partial state gives true, not false.
        box.click();
        QCOMPARE(notes.state(), engine::TableState::Edit);
        QCOMPARE(notes.field(QStringLiteral("HECHO")).value(), QVariant(true));
        QCOMPARE(box.checkState(), Qt::Checked);
        box.click();
        QCOMPARE(notes.field(QStringLiteral("HECHO")).value(), QVariant(false));
        QCOMPARE(box.checkState(), Qt::Unchecked);
        box.click();
        QCOMPARE(box.checkState(), Qt::Checked);
        // Cancel drops the edit, HECHO is empty again, and the box returns to the partial state.
        notes.cancel();
        QCOMPARE(box.checkState(), Qt::PartiallyChecked);
        // An unset property reads as false too, so this only requires that the box never sets it
        // true.
        QVERIFY(!box.property("hlrTakesCharacters").toBool());
    }

    void readOnlyCheckBoxIgnoresClicks()
    {
        TestData data;
        engine::Table& notes = *data.notes.table;
        notes.open();
        // The record starts with true, so any accepted click would show as Unchecked.
        addRecord(notes, { { QStringLiteral("HECHO"), true } });
        bound::DBCheckBox box;
        box.setDataSource(data.notes.source.get());
        box.setDataField(QStringLiteral("HECHO"));
        box.setReadOnly(true);
        box.click();
        QCOMPARE(box.checkState(), Qt::Checked);
        QCOMPARE(notes.state(), engine::TableState::Browse);
        // Without auto-edit a click is refused the same way.
        box.setReadOnly(false);
        // The table is still in Browse, and with auto-edit off the box cannot start the edit
        // itself.
        data.notes.source->setAutoEdit(false);
        box.click();
        QCOMPARE(box.checkState(), Qt::Checked);
        QCOMPARE(notes.state(), engine::TableState::Browse);
    }

    // Entries come from the list table in its order; a stored key with a clinic record selects it,
    // and a key with none leaves no selection without touching the stored value.
    void lookupShowsOnlyExistingKeys()
    {
        TestData data;
        fillClinics(*data.clinics.table);
        engine::Table& notes = *data.notes.table;
        notes.open();
        addRecord(notes, { { QStringLiteral("CLINICA"), QStringLiteral("Bosque") } });
        bound::DBLookupComboBox list;
        list.setDataSource(data.notes.source.get());
        list.setDataField(QStringLiteral("CLINICA"));
        list.setListSource(data.clinics.source.get());
        list.setKeyField(QStringLiteral("CLINICA"));
        list.setListField(QStringLiteral("CLINICA"));
        QCOMPARE(list.entries(), (QStringList { "Alfa", "Beta Vet", "Bosque", "Centro" }));
        QCOMPARE(list.currentText(), QStringLiteral("Bosque"));
        // The list table is kept on the record of the stored key.
        QCOMPARE(data.clinics.table->field(QStringLiteral("CLINICA")).asString(), QStringLiteral("Bosque"));
        // Appending a record whose key has no clinic record makes that record current.
        addRecord(notes, { { QStringLiteral("CLINICA"), QStringLiteral("Desaparecida") } });
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(list.currentText(), QString());
        QCOMPARE(notes.field(QStringLiteral("CLINICA")).asString(), QStringLiteral("Desaparecida"));
        // Showing an unknown key neither rewrites the field nor starts an edit.
        QCOMPARE(notes.state(), engine::TableState::Browse);
    }

    // choose(i) takes the entry's index: 3 is Centro and 1 is Beta Vet in fillClinics' order.
    void choosingStoresKeyEveryTime()
    {
        TestData data;
        fillClinics(*data.clinics.table);
        engine::Table& notes = *data.notes.table;
        notes.open();
        addRecord(notes, { { QStringLiteral("NOMBRE"), QStringLiteral("x") } });
        bound::DBLookupComboBox list;
        list.setDataSource(data.notes.source.get());
        list.setDataField(QStringLiteral("CLINICA"));
        list.setListSource(data.clinics.source.get());
        list.setKeyField(QStringLiteral("CLINICA"));
        QStringList seen; // the list table's record as the change handler sees it
        // The handler captures seen and data by reference; both live until the end of the test,
        // after the last choose.
        notes.field(QStringLiteral("CLINICA")).setOnChange([&](engine::Field&) {
            seen << data.clinics.table->field(QStringLiteral("CLINICA")).asString();
        });
        // The first choice puts the notes into Edit through auto-edit.
        list.choose(3);
        QCOMPARE(notes.state(), engine::TableState::Edit);
        // Choosing the same entry again still writes the field, so seen gets a second "Centro".
        list.choose(3);
        list.choose(1);
        // Each recorded name is the chosen one, so the list table is already on that clinic when
        // the notes' field changes.
        QCOMPARE(seen, (QStringList { "Centro", "Centro", "Beta Vet" }));
        QCOMPARE(notes.field(QStringLiteral("CLINICA")).asString(), QStringLiteral("Beta Vet"));
        QCOMPARE(list.currentText(), QStringLiteral("Beta Vet"));
    }

    void typingChoosesByBeginningWithoutCase()
    {
        TestData data;
        fillClinics(*data.clinics.table);
        engine::Table& notes = *data.notes.table;
        notes.open();
        addRecord(notes, {});
        // The list needs a shown window to take keyboard focus; the window is its parent and
        // deletes it.
        QDialog window;
        auto* list = new bound::DBLookupComboBox(&window);
        list->setDataSource(data.notes.source.get());
        list->setDataField(QStringLiteral("CLINICA"));
        list->setListSource(data.clinics.source.get());
        list->setKeyField(QStringLiteral("CLINICA"));
        window.show();
        list->setFocus();
        // "bo" skips Beta Vet, which starts with b but not with bo, and lands on Bosque.
        QTest::keyClicks(list, "bo");
        QCOMPARE(notes.field(QStringLiteral("CLINICA")).asString(), QStringLiteral("Bosque"));
        // Down moves to the next entry and writes that key as well.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(notes.field(QStringLiteral("CLINICA")).asString(), QStringLiteral("Centro"));
    }

    // Typed letters find an entry as the list is ordered: without accents,
    // in any case, Ñ apart from N.
    void typingIgnoresAccentsButNotEnye()
    {
        TestData data;
        engine::Table& clinics = *data.clinics.table;
        clinics.open();
        for (const char* name : { "Águila", "Ñandú", "Nutria", "Útil" })
            addRecord(clinics, { { QStringLiteral("CLINICA"), QString::fromUtf8(name) } });
        engine::Table& notes = *data.notes.table;
        notes.open();
        addRecord(notes, {});
        QDialog window;
        auto* list = new bound::DBLookupComboBox(&window);
        list->setDataSource(data.notes.source.get());
        list->setDataField(QStringLiteral("CLINICA"));
        list->setListSource(data.clinics.source.get());
        list->setKeyField(QStringLiteral("CLINICA"));
        window.show();
        list->setFocus();
        // Each pair is a typed prefix and the entry it must find: "agu" finds Águila and "UT"
        // finds Útil, while "ñ" and "n" keep Ñandú and Nutria apart.
        for (const auto& [typed, found] : { std::pair { "agu", "Águila" }, { "UT", "Útil" }, { "ñ", "Ñandú" },
                 { "n", "Nutria" }, { "Ña", "Ñandú" } }) {
            QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search each time
            // Letters QTest cannot type are sent as the key events a keyboard makes.
            for (const QChar c : QString::fromUtf8(typed)) {
                // Key_unknown carries the character only as text, so the control must search by
                // the event's text and not by its key code.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(list, &press);
            }
            QCOMPARE(notes.field(QStringLiteral("CLINICA")).asString(), QString::fromUtf8(found));
        }
    }

    // The list source is bound before the data source here, the opposite of the other lookup
    // tests.
    void lookupFollowsFilterOfListTable()
    {
        TestData data;
        fillClinics(*data.clinics.table);
        data.notes.table->open();
        bound::DBLookupComboBox list;
        list.setListSource(data.clinics.source.get());
        list.setKeyField(QStringLiteral("CLINICA"));
        list.setDataSource(data.notes.source.get());
        list.setDataField(QStringLiteral("CLINICA"));
        // Filtering on GRUPO 'A' leaves two of the four clinics; turning it off brings all four
        // back.
        data.clinics.table->setFilter(QStringLiteral("GRUPO = 'A'"));
        data.clinics.table->setFiltered(true);
        QCOMPARE(list.entries(), (QStringList { "Alfa", "Bosque" }));
        data.clinics.table->setFiltered(false);
        QCOMPARE(list.entries().size(), 4);
    }

    // The tester is attached before the source is set, so it checks every reset and row insertion
    // the model reports from then on.
    void gridModelPassesTester()
    {
        TestData data;
        fillNotes(*data.notes.table, 150);
        bound::TableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setDataSource(data.notes.source.get());
        // FECHA gets no values from fillNotes, so that column exists only for its header.
        model.setColumns({ { QStringLiteral("NOMBRE"), QStringLiteral("Nombre") },
            { QStringLiteral("FECHA"), QStringLiteral("Fecha") } });
        QCOMPARE(model.rowCount(), 150);
        // Row 149 is read before row 70, so the model must serve rows in any order.
        QCOMPARE(model.index(149, 0).data().toString(), name(149));
        QCOMPARE(model.index(70, 0).data().toString(), name(70));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fecha"));
        // "C0070a" sorts after "C0070" and before "C0071", so the new record lands at row 71 with
        // an empty name and the count becomes 151.
        addRecord(*data.notes.table, { { QStringLiteral("CODIGO"), QStringLiteral("C0070a") } });
        QCOMPARE(model.rowCount(), 151);
        QCOMPARE(model.index(71, 0).data().toString(), QString());
        // Removing and closing leaves no rows to report.
        data.notes.table->remove();
        data.notes.table->close();
        QCOMPARE(model.rowCount(), 0);
    }

    // The grid's current row follows the table, a chosen row moves the table, and an unposted edit
    // shows in its cell.
    void gridFollowsTableAndMovesIt()
    {
        NotesGrid f(300);
        engine::Table& notes = f.notes();
        bound::DBGrid& grid = f.grid;
        // 300 rows in a 200 pixel grid, so most rows lie outside the view.
        grid.resize(300, 200);
        grid.show();
        QCOMPARE(grid.currentIndex().row(), 0);
        // Moving the table to its last record selects row 299 as a whole row.
        notes.last();
        QCOMPARE(grid.currentIndex().row(), 299);
        QVERIFY(grid.selectionModel()->isRowSelected(299, {}));
        // Setting the grid's current index moves the table to row 42.
        grid.setCurrentIndex(grid.model()->index(42, 0));
        QCOMPARE(notes.rowIndex(), 42);
        QCOMPARE(notes.field(QStringLiteral("NOMBRE")).asString(), name(42));
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(notes.field(QStringLiteral("NOMBRE")).asString(), name(43));
        // Letters are for the window's buttons: no search moves the grid.
        QTest::keyClicks(&grid, "n");
        QCOMPARE(notes.rowIndex(), 43);
        // An edited value shows in its row before it is posted.
        notes.edit();
        notes.field(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Cambiada"));
        QCOMPARE(grid.model()->index(43, 0).data().toString(), QStringLiteral("Cambiada"));
        notes.cancel();
        QCOMPARE(grid.model()->index(43, 0).data().toString(), name(43));
    }

    // Home and End in a grid that lists records (whole rows, or a single
    // column) go to the first and the last record; a grid of cells over
    // several columns keeps them for moving along the row.
    void gridHomeAndEnd_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("byRecord");
        QTest::newRow("whole rows, two columns") << true << 2 << true;
        QTest::newRow("cell, one column") << false << 1 << true;
        QTest::newRow("cell, two columns") << false << 2 << false;
    }
    // From row 50, End goes to row 199 in column 0 when the grid lists records, and otherwise
    // stays on row 50 and moves to column 1; the current cell must then lie within the viewport.
    void gridHomeAndEnd()
    {
        QFETCH(bool, rows);
        QFETCH(int, columns);
        QFETCH(bool, byRecord);
        NotesGrid f(200);
        bound::DBGrid& grid = f.grid;
        // NOMBRE always comes first, and CODIGO is added as the second column when the row asks
        // for two.
        std::vector<bound::GridColumn> shown { { QStringLiteral("NOMBRE"), QStringLiteral("Nombre") } };
        if (columns == 2)
            shown.push_back({ QStringLiteral("CODIGO"), QStringLiteral("Código") });
        grid.setColumns(shown);
        grid.setSelection(rows ? bound::DBGrid::Selection::Rows : bound::DBGrid::Selection::Cell);
        grid.resize(300, 200);
        grid.show();
        // Waits for the grid to be exposed so that visualRect and the viewport have real geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The table is moved, not the grid; the grid follows it to row 50.
        f.notes().moveToRow(50);
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(f.notes().rowIndex(), byRecord ? 199 : 50);
        QCOMPARE(grid.currentIndex().row(), f.notes().rowIndex());
        QCOMPARE(grid.currentIndex().column(), byRecord ? 0 : 1);
        QVERIFY(grid.visualRect(grid.currentIndex()).intersects(grid.viewport()->rect()));
        QTest::keyClick(&grid, Qt::Key_Home);
        QCOMPARE(f.notes().rowIndex(), byRecord ? 0 : 50);
        // Home always returns to column 0, whatever it does with the row.
        QCOMPARE(grid.currentIndex().column(), 0);
        // Ctrl with them goes to the ends in every grid, as before.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.notes().rowIndex(), 199);
    }

    // A record window closed by the window manager hands the focus back to
    // the list's grid while its table still inserts or edits: the grid
    // taking the focus must leave the table where it is.
    void gridTakingTheFocusLeavesThePendingRecord_data()
    {
        // Three focus reasons are tried while inserting, and one while editing.
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<int>("reason");
        QTest::newRow("insert, window activated") << true << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("insert, other") << true << int(Qt::OtherFocusReason);
        QTest::newRow("insert, tab") << true << int(Qt::TabFocusReason);
        QTest::newRow("edit, window activated") << false << int(Qt::ActiveWindowFocusReason);
    }
    void gridTakingTheFocusLeavesThePendingRecord()
    {
        QFETCH(bool, inserting);
        QFETCH(int, reason);
        TestData data;
        fillNotes(*data.notes.table, 5);
        engine::Table& notes = *data.notes.table;
        QWidget window;
        // The line edit holds the focus first, so the grid's setFocus is a real change of focus
        // with the given reason.
        auto* other = new QLineEdit(&window);
        auto* grid = new bound::DBGrid(&window);
        grid->setGeometry(0, 30, 300, 200);
        grid->setDataSource(data.notes.source.get());
        grid->setColumns({ { QStringLiteral("NOMBRE"), QStringLiteral("Nombre") } });
        window.resize(300, 240);
        window.show();
        window.activateWindow();
        // Focus only moves inside the active window, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // The pending record is set up only after the line edit has the focus, so the grid's focus
        // change is the only thing that could end it.
        notes.last();
        if (inserting)
            notes.append();
        else
            notes.edit();
        notes.field(QStringLiteral("NOMBRE")).setAsString(QStringLiteral("Pendiente"));

        // The reason is stored as an int in the data table and cast back here.
        grid->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(notes.state(), inserting ? engine::TableState::Insert : engine::TableState::Edit);
        QCOMPARE(notes.field(QStringLiteral("NOMBRE")).asString(), QStringLiteral("Pendiente"));
        // Cancelling the insert leaves the five records, and in both cases the last one, at row 4,
        // is current.
        notes.cancel();
        QCOMPARE(notes.recordCount(), 5);
        QCOMPARE(notes.rowIndex(), 4);
    }

    // With no width given, NOMBRE's short header "N" loses to the field's width in digit widths,
    // while CODIGO's long title sets that column's width; both add 4 pixels, and FECHA keeps its
    // own 120.
    void gridColumnWidths()
    {
        TestData data;
        fillNotes(*data.notes.table, 2);
        bound::DBGrid grid;
        grid.setDataSource(data.notes.source.get());
        grid.setColumns({ { QStringLiteral("NOMBRE"), QStringLiteral("N") },
            { QStringLiteral("CODIGO"), QStringLiteral("Un título bastante más largo que el campo") },
            { QStringLiteral("FECHA"), QStringLiteral("Fecha"), 120 } });
        const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
        const int nameChars = data.notes.table->field(QStringLiteral("NOMBRE")).displayWidth();
        QCOMPARE(grid.columnWidth(0), nameChars * digit + 4);
        // The header's font is measured, since it can differ from the font of the cells.
        const QFontMetrics bold(grid.horizontalHeader()->font());
        QCOMPARE(grid.columnWidth(1),
            bold.horizontalAdvance(QStringLiteral("Un título bastante más largo que el campo")) + 4);
        QCOMPARE(grid.columnWidth(2), 120);
    }

    // A click on the row cut off at the grid's foot: the highlight, the
    // grid's current row and the table all end on the clicked row.
    void gridClickOnAPartlyShownRow()
    {
        NotesGrid f(30);
        engine::Table& notes = f.notes();
        bound::DBGrid& grid = f.grid;
        const int rowHeight = grid.rowHeight(0);
        // Header plus four and a half rows, so the fifth visible row is cut in half; with a row
        // height of 30 that makes the header height plus 135.
        grid.resize(300, grid.horizontalHeader()->sizeHint().height() + 4 * rowHeight + rowHeight / 2);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The row under the point 2 pixels above the viewport's bottom; it must not be row 0 and
        // must end below the viewport, that is, be shown only in part.
        const int cut = grid.rowAt(grid.viewport()->height() - 2);
        QVERIFY(cut > 0);
        QVERIFY(grid.visualRect(grid.model()->index(cut, 0)).bottom() >= grid.viewport()->height());
        // The click lands at x 20 on the half-shown row.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(20, grid.viewport()->height() - 2));
        QCOMPARE(notes.rowIndex(), cut);
        QCOMPARE(grid.currentIndex().row(), cut);
        // Exactly one row is selected, and it is the clicked one.
        const QModelIndexList selected = grid.selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), cut);
    }

    // A double click on a row moves the table there and emits recordDoubleClicked once; one below
    // the last row emits nothing.
    void gridDoubleClickSignalsRecord()
    {
        NotesGrid f(5);
        bound::DBGrid& grid = f.grid;
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy spy(&grid, &bound::DBGrid::recordDoubleClicked);
        const QRect cell = grid.visualRect(grid.model()->index(2, 0));
        // A widget double click event comes after the first click, as on the desktop.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f.notes().rowIndex(), 2);
        QCOMPARE(spy.count(), 1);
        // Five rows end well above y 190 in a 200 pixel grid, so this double click hits no row and
        // the count stays at 1.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(5, 190)); // below the rows
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(5, 190));
        QCOMPARE(spy.count(), 1);
    }

    void textFollowsField()
    {
        TestData data;
        fillNotes(*data.notes.table, 3);
        bound::DBText text;
        text.setDataSource(data.notes.source.get());
        text.setDataField(QStringLiteral("NOMBRE"));
        QCOMPARE(text.text(), name(0));
        data.notes.table->next();
        QCOMPARE(text.text(), name(1));
        // Controls disabled: no following until enabled again.
        data.notes.table->disableControls();
        data.notes.table->next();
        QCOMPARE(text.text(), name(1));
        // Enabling the controls shows row 2 at once, without another move of the table.
        data.notes.table->enableControls();
        QCOMPARE(text.text(), name(2));
    }
};

HLR_BOUND_TEST_MAIN(TestBoundControls)
#include "tst_boundcontrols.moc"
