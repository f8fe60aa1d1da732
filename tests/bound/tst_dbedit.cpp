// The bound text box: auto-edit on typing, writing when left or posted,
// Escape, case and length, and the date edit template's cases.
#include "bound/DBEdit.h"
#include "engine/EngineError.h"
#include "engine/Field.h"
#include "support/BoundTesting.h"
#include "support/EmissionWatch.h"

#include <QClipboard>
#include <QDialog>
#include <QTest>

using namespace boundtest;

namespace {

// A window with two bound boxes over the notes: the name and the date.
struct Form {
    // TestData is declared first, so the window and its boxes are destroyed before the tables they
    // are bound to; the window, as their parent, deletes the boxes.
    TestData data;
    QDialog window;
    bound::DBEdit* name = new bound::DBEdit(&window);
    bound::DBEdit* date = new bound::DBEdit(&window);
    // Bound to CLINICA; it follows the date box in tab order and is the box given a four-character
    // limit.
    bound::DBEdit* other = new bound::DBEdit(&window);

    // Only the refusal test passes true, so that moving the pets table can also reach the notes'
    // post.
    explicit Form(bool notesFollowPets = false)
        : data(notesFollowPets)
    {
        engine::Table& notes = *data.notes.table;
        notes.open();
        // The single record shows as "07/04/2023" under the dd/MM/yyyy format that init sets.
        addRecord(notes,
            { { QStringLiteral("NOMBRE"), QStringLiteral("Vacuna") },
                { QStringLiteral("FECHA"), QDate(2023, 4, 7) } });
        for (auto [box, field] : { std::pair { name, "NOMBRE" }, { date, "FECHA" }, { other, "CLINICA" } }) {
            box->setDataSource(data.notes.source.get());
            box->setDataField(QString::fromLatin1(field));
        }
        // Boxes are placed 30 pixels apart so none overlaps another.
        name->move(0, 0);
        date->move(0, 30);
        other->move(0, 60);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // Focus calls only take effect in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    engine::Table& notes() { return *data.notes.table; }
    engine::Field& field(const char* fieldName) { return notes().field(QString::fromLatin1(fieldName)); }
    // Tab is given as the reason, as when the user tabs into the box, and the test waits until the
    // application reports that box as focused.
    void focus(QWidget* box)
    {
        box->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), box);
    }
};

} // namespace

class TestDBEdit : public QObject {
    Q_OBJECT
private slots:
    // Both init and cleanup reset the short date format, because dateTemplate changes it for each
    // row and a failing row must not leave it changed for later tests.
    void cleanup() { engine::setShortDateFormat(QStringLiteral("dd/MM/yyyy")); }
    void init() { engine::setShortDateFormat(QStringLiteral("dd/MM/yyyy")); }

    // The name box takes its length limit of 20 from the field; a record without a date shows the
    // blank template, and a closed table leaves the boxes empty.
    void showsFieldOfCurrentRecord()
    {
        Form form;
        QCOMPARE(form.name->text(), QStringLiteral("Vacuna"));
        QCOMPARE(form.date->text(), QStringLiteral("07/04/2023"));
        QCOMPARE(form.name->maxLength(), 20);
        addRecord(form.notes(), { { QStringLiteral("NOMBRE"), QStringLiteral("Zeta") } });
        QCOMPARE(form.name->text(), QStringLiteral("Zeta"));
        QCOMPARE(form.date->text(), QStringLiteral("__/__/____"));
        form.notes().close();
        QCOMPARE(form.name->text(), QString());
    }

    // End only moves the cursor, so the table stays in Browse; the first typed letter starts the
    // edit, but the field gets "Vacunas" only when Tab leaves the box.
    void typingEditsAndLeavingWrites()
    {
        Form form;
        form.focus(form.name);
        QCOMPARE(form.notes().state(), engine::TableState::Browse);
        QTest::keyClick(form.name, Qt::Key_End);
        QCOMPARE(form.notes().state(), engine::TableState::Browse); // moving is not typing
        QTest::keyClicks(form.name, "s");
        QCOMPARE(form.notes().state(), engine::TableState::Edit);
        QVERIFY(form.name->pending());
        QCOMPARE(form.field("NOMBRE").asString(), QStringLiteral("Vacuna")); // not yet written
        QTest::keyClick(form.name, Qt::Key_Tab);
        QCOMPARE(form.field("NOMBRE").asString(), QStringLiteral("Vacunas"));
        QVERIFY(!form.name->pending());
    }

    // Post writes the focused box's pending text into the field before it posts.
    void postWritesPendingTextOfFocusedBox()
    {
        Form form;
        form.focus(form.name);
        form.name->selectAll();
        QTest::keyClicks(form.name, "Rabia");
        form.notes().post();
        QCOMPARE(form.notes().state(), engine::TableState::Browse);
        QCOMPARE(form.field("NOMBRE").asString(), QStringLiteral("Rabia"));
    }

    // Escape brings back the stored text and clears the pending flag, so the following Tab writes
    // nothing new.
    void escapeRestoresStoredValue()
    {
        Form form;
        form.focus(form.name);
        form.name->selectAll();
        QTest::keyClicks(form.name, "Otra");
        QTest::keyClick(form.name, Qt::Key_Escape);
        QCOMPARE(form.name->text(), QStringLiteral("Vacuna"));
        QVERIFY(!form.name->pending());
        QTest::keyClick(form.name, Qt::Key_Tab);
        QCOMPARE(form.field("NOMBRE").asString(), QStringLiteral("Vacuna"));
    }

    // Without auto-edit, letters and Backspace are all refused while the table is in Browse.
    void sourceWithoutAutoEditRefusesTyping()
    {
        Form form;
        form.data.notes.source->setAutoEdit(false);
        form.focus(form.name);
        QTest::keyClick(form.name, Qt::Key_End);
        QTest::keyClicks(form.name, "xy");
        QTest::keyClick(form.name, Qt::Key_Backspace);
        QCOMPARE(form.name->text(), QStringLiteral("Vacuna"));
        QCOMPARE(form.notes().state(), engine::TableState::Browse);
        // Once the table edits, the same box takes typing.
        form.notes().edit();
        QTest::keyClicks(form.name, "s");
        QCOMPARE(form.name->text(), QStringLiteral("Vacunas"));
    }

    void readOnlyBoxIgnoresTyping()
    {
        Form form;
        form.name->setReadOnly(true);
        form.focus(form.name);
        QTest::keyClicks(form.name, "abc");
        QCOMPARE(form.name->text(), QStringLiteral("Vacuna"));
        QCOMPARE(form.notes().state(), engine::TableState::Browse);
    }

    // Lowercase typing comes out in upper case and stops at 20 characters: "PERRO PASTOR ALEMAN "
    // is 5+1+6+1+6+1 = 20.
    void upperCaseAndLengthLimit()
    {
        Form form;
        form.name->setCharCase(bound::DBEdit::CharCase::Upper);
        form.focus(form.name);
        form.name->selectAll();
        QTest::keyClicks(form.name, "perro pastor aleman grande");
        QCOMPARE(form.name->text(), QStringLiteral("PERRO PASTOR ALEMAN "));
        // A limit of 4 set on the box itself cuts "abcdef" to "abcd", and that is what Tab writes.
        form.other->setFieldMaxLength(4);
        form.focus(form.other);
        QTest::keyClicks(form.other, "abcdef");
        QCOMPARE(form.other->text(), QStringLiteral("abcd"));
        QTest::keyClick(form.other, Qt::Key_Tab);
        QCOMPARE(form.field("CLINICA").asString(), QStringLiteral("abcd"));
    }

    void lengthCountsCharacters()
    {
        // NOMBRE holds 20 characters; "😀" is one, typed as one key event
        // carrying both its UTF-16 halves.
        const QString smile = QStringLiteral("😀");
        // 19 letters plus one emoji make the 20 characters allowed, although the text has 21
        // UTF-16 units.
        const QString a19 = QString(19, QLatin1Char('a'));
        // sendKeyEvent passes the whole string as the event's text, so both halves arrive in one
        // key event.
        const auto type = [](QWidget* box, const QString& text) {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
        };
        Form form;
        QCOMPARE(form.name->maxLength(), 20);
        form.focus(form.name);
        form.name->selectAll();
        QTest::keyClicks(form.name, a19);
        type(form.name, smile);
        QCOMPARE(form.name->text(), a19 + smile);
        QCOMPARE(form.notes().state(), engine::TableState::Edit);
        // At the limit another one goes nowhere, and no half of it stays.
        type(form.name, smile);
        QTest::keyClick(form.name, Qt::Key_B);
        QCOMPARE(form.name->text(), a19 + smile);
        QTest::keyClick(form.name, Qt::Key_Tab);
        QCOMPARE(form.field("NOMBRE").asString(), a19 + smile);
        // Posting keeps the 20 characters that Tab already wrote.
        form.notes().post();
        QCOMPARE(form.field("NOMBRE").asString(), a19 + smile);

        // A paste is cut at its own end, in the middle as at the end.
        form.focus(form.name);
        // 19 characters with the cursor after "abcde", so one emoji of the three pasted fits; the
        // cursor ends at 7 because positions count UTF-16 units, 5 + 2.
        form.name->setText(QStringLiteral("abcdefghijklmnopqrs"));
        form.name->setCursorPosition(5);
        QApplication::clipboard()->setText(smile.repeated(3));
        QTest::keySequence(form.name, QKeySequence::Paste);
        QCOMPARE(form.name->text(), QStringLiteral("abcde") + smile + QStringLiteral("fghijklmnopqrs"));
        QCOMPARE(form.name->cursorPosition(), 7);
        // With everything selected, 30 emoji replace the text and are cut to 20.
        form.name->selectAll();
        QApplication::clipboard()->setText(smile.repeated(30));
        QTest::keySequence(form.name, QKeySequence::Paste);
        QCOMPARE(form.name->text(), smile.repeated(20));
        QTest::keyClick(form.name, Qt::Key_Tab);
        QCOMPARE(form.field("NOMBRE").asString(), smile.repeated(20));
    }

    // With the field already at its limit, a further key changes neither the text nor the pending
    // flag.
    void typingAtTheLimitChangesNothing()
    {
        Form form;
        form.other->setFieldMaxLength(4);
        form.notes().edit();
        form.field("CLINICA").setAsString(QStringLiteral("abcd"));
        form.notes().post();
        form.focus(form.other);
        // end(false) moves the cursor to the end without selecting, so the E would be added and
        // not replace the text.
        form.other->end(false);
        QTest::keyClick(form.other, Qt::Key_E);
        QCOMPARE(form.other->text(), QStringLiteral("abcd"));
        QVERIFY(!form.other->pending());
    }

    // Each row gives the format, the keys typed into the emptied template, the date stored after
    // Tab, the message expected (empty for none) and the number of beeps.
    void dateTemplate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("beeps");
        const QDate kept(2023, 4, 7);
        const QString blankYear = QStringLiteral("Invalid input value.  Use escape key to abandon changes.");
        const QString dmy = QStringLiteral("dd/MM/yyyy");
        QTest::newRow("complete date") << dmy << "05032024" << QDate(2024, 3, 5) << QString() << 0;
        // Blanks in front of the day and the month are read as 5 and 3.
        QTest::newRow("leading blanks in day and month")
            << dmy << " 5 32024" << QDate(2024, 3, 5) << QString() << 0;
        QTest::newRow("month first") << QStringLiteral("MM/dd/yyyy") << "03052024" << QDate(2024, 3, 5)
                                     << QString() << 0;
        // An impossible date is named in a message with no beep, and the stored date stays at 7
        // April 2023.
        QTest::newRow("day 31 of February")
            << dmy << "31022024" << kept << QStringLiteral("'31/02/2024' is not a valid date.") << 0;
        QTest::newRow("month 13") << dmy << "01132024" << kept
                                  << QStringLiteral("'01/13/2024' is not a valid date.") << 0;
        QTest::newRow("day left blank")
            << dmy << "  032024" << kept << QStringLiteral("'  /03/2024' is not a valid date.") << 0;
        QTest::newRow("year zero") << dmy << "05030000" << kept
                                   << QStringLiteral("'05/03/0000' is not a valid date.") << 0;
        // Blanks or part of a year give the fixed message with one beep.
        QTest::newRow("year left blank") << dmy << "0503" << kept << blankYear << 1;
        QTest::newRow("year partly typed") << dmy << "050320" << kept << blankYear << 1;
        // The blank in the year is refused with a beep and skipped, so 2024 still fills the year;
        // in the next row each of the two letters beeps once.
        QTest::newRow("blank refused in the year")
            << dmy << "0503 2024" << QDate(2024, 3, 5) << QString() << 1;
        QTest::newRow("letters refused") << dmy << "05a03x2024" << QDate(2024, 3, 5) << QString() << 2;
    }

    void dateTemplate()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        QFETCH(QString, message);
        QFETCH(int, beeps);
        // The format is set before the form is built, so the date box builds its template from it.
        engine::setShortDateFormat(format);
        Form form;
        Recorder recorder;
        form.focus(form.date);
        form.date->selectAll();
        // Backspace over the whole selection leaves the blank template, and typing then starts
        // from position 0.
        QTest::keyClick(form.date, Qt::Key_Backspace);
        QCOMPARE(form.date->text(), QStringLiteral("__/__/____"));
        form.date->setCursorPosition(0);
        QTest::keyClicks(form.date, typed);
        QTest::keyClick(form.date, Qt::Key_Tab);
        QCOMPARE(form.field("FECHA").asDate(), stored);
        QCOMPARE(recorder.beeps, beeps);
        // With no message, Tab passes on to the next box.
        if (message.isEmpty()) {
            QVERIFY(recorder.messages.isEmpty());
            QCOMPARE(QApplication::focusWidget(), form.other);
            return;
        }
        QCOMPARE(recorder.messages, QStringList { message });
        // Each message carries the expected title.
        QCOMPARE(recorder.titles, QStringList { QStringLiteral("Huellario") });
        // The box keeps the focus with its whole text selected.
        QCOMPARE(QApplication::focusWidget(), form.date);
        QCOMPARE(form.date->selectedText(), form.date->text());
        QVERIFY(form.date->pending());
    }

    // On an empty table the first key starts a new record, which fills the
    // boxes afresh: what is typed still lands from the start of the box.
    void typingIntoAnEmptyTableStartsTheRecord_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "FECHA"
                              << "01012027"
                              << "01/01/2027";
        QTest::newRow("text") << "NOMBRE"
                              << "Rabia"
                              << "Rabia";
    }
    // The table is emptied, so the first key starts an insert that refreshes the boxes, and the
    // typed text must still start at the box's beginning.
    void typingIntoAnEmptyTableStartsTheRecord()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Form form;
        form.notes().remove();
        QCOMPARE(form.notes().recordCount(), 0);
        bound::DBEdit* box = field == QLatin1String("FECHA") ? form.date : form.name;
        form.focus(box);
        box->selectAll();
        QTest::keyClicks(box, typed);
        QCOMPARE(form.notes().state(), engine::TableState::Insert);
        QCOMPARE(box->text(), shown);
        QTest::keyClick(box, Qt::Key_Tab);
        // FECHA read as a string uses dd/MM/yyyy, so it matches the shown "01/01/2027".
        QCOMPARE(form.field(field.toLatin1().constData()).asString(), shown);
    }

    // An emptied date box refuses Tab with one beep and one message and keeps the focus; Escape
    // restores "07/04/2023", and the next Tab passes without a second message.
    void emptiedDateBoxIsRefusedAndEscapeRestores()
    {
        Form form;
        Recorder recorder;
        form.focus(form.date);
        form.date->selectAll();
        QTest::keyClick(form.date, Qt::Key_Delete);
        QTest::keyClick(form.date, Qt::Key_Tab);
        QCOMPARE(recorder.beeps, 1);
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(QApplication::focusWidget(), form.date);
        QCOMPARE(form.field("FECHA").asDate(), QDate(2023, 4, 7));
        QTest::keyClick(form.date, Qt::Key_Escape);
        QCOMPARE(form.date->text(), QStringLiteral("07/04/2023"));
        QTest::keyClick(form.date, Qt::Key_Tab);
        QCOMPARE(recorder.messages.size(), 1);
        QCOMPARE(QApplication::focusWidget(), form.other);
    }

    void postWithIncompleteDateFailsAndKeepsValues()
    {
        Form form;
        Recorder recorder;
        form.focus(form.date);
        form.date->setCursorPosition(6);
        // Position 6 holds the year's first digit, so Delete blanks it to "07/04/_023".
        QTest::keyClick(form.date, Qt::Key_Delete);
        bool refused = false;
        try {
            // The refusal leaves post as an EngineError whose message starts with the text matched
            // below.
            form.notes().post();
        } catch (const engine::EngineError& error) {
            refused = error.message().startsWith(QStringLiteral("Invalid input value."));
        }
        QVERIFY(refused);
        QCOMPARE(form.notes().state(), engine::TableState::Edit);
        QCOMPARE(form.date->text(), QStringLiteral("07/04/_023"));
        QCOMPARE(recorder.beeps, 1);
    }

    // However post is reached, the box's refusal comes out of the table call
    // as an EngineError through plain calls: no Qt signal emission is left
    // half done, and the notes keep their edit and their values.
    void refusalDuringPostReachesTheCaller_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("post") << "post";
        QTest::newRow("moving the notes") << "move";
        QTest::newRow("the master moving") << "master";
    }
    // The note belongs to pet A, the name box gets " anual" and the date box is broken; post,
    // moving the notes, or moving the pets each must throw the box's refusal.
    void refusalDuringPostReachesTheCaller()
    {
        QFETCH(QString, how);
        Form form(true);
        form.notes().edit();
        form.field("CODIGO").setAsString(QStringLiteral("A"));
        // The note gets code A so it stays visible once the pets table opens on pet A, which the
        // count of 1 confirms.
        form.notes().post();
        engine::Table& pets = *form.data.pets.table;
        pets.open();
        addRecord(pets, { { QStringLiteral("CODIGO"), QStringLiteral("A") } });
        addRecord(pets, { { QStringLiteral("CODIGO"), QStringLiteral("B") } });
        pets.first();
        QCOMPARE(form.notes().recordCount(), 1);
        QCOMPARE(form.date->text(), QStringLiteral("07/04/2023"));
        Recorder recorder;
        form.focus(form.name);
        form.name->end(false);
        QTest::keyClicks(form.name, " anual");
        // Leaving the name box for the date box writes "Vacuna anual", which the failed post does
        // not undo.
        form.focus(form.date);
        form.date->setCursorPosition(6);
        QTest::keyClick(form.date, Qt::Key_Delete);
        QCOMPARE(form.notes().state(), engine::TableState::Edit);

        // Created just before the call, so it counts only emissions that a throw leaves during it.
        testsupport::EmissionWatch watch;
        QString message;
        try {
            if (how == QLatin1String("post"))
                form.notes().post();
            else if (how == QLatin1String("move"))
                form.notes().first();
            else
                pets.next();
        } catch (const engine::EngineError& error) {
            message = error.message();
        }
        QCOMPARE(watch.unwound(), 0);
        QCOMPARE(message, QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
        QCOMPARE(form.notes().state(), engine::TableState::Edit);
        QCOMPARE(form.field("NOMBRE").asString(), QStringLiteral("Vacuna anual"));
        QCOMPARE(form.field("FECHA").asDate(), QDate(2023, 4, 7));
        QCOMPARE(form.date->text(), QStringLiteral("07/04/_023"));
        QCOMPARE(QApplication::focusWidget(), form.date);
        QCOMPARE(recorder.beeps, 1);
        // Cancel drops both the name and the broken date, so the stored "Vacuna" comes back.
        form.notes().cancel();
        QCOMPARE(form.notes().recordCount(), 1);
        QCOMPARE(form.field("NOMBRE").asString(), QStringLiteral("Vacuna"));
    }

    // The watch itself: a throw out of a slot is seen.
    void emissionWatchSeesAThrowThroughASignal()
    {
        // The slot throws from inside objectNameChanged's emission, so the watch must count
        // exactly one unwound emission.
        QObject sender;
        QObject::connect(
            &sender, &QObject::objectNameChanged, [] { throw engine::EngineError(QStringLiteral("x")); });
        testsupport::EmissionWatch watch;
        try {
            sender.setObjectName(QStringLiteral("otro"));
        } catch (const engine::EngineError&) {
        }
        QCOMPARE(watch.unwound(), 1);
    }

    void backspaceSkipsSeparators()
    {
        Form form;
        form.focus(form.date);
        // Position 3 is just after the first '/', so Backspace skips it and blanks the '7' at
        // position 1.
        form.date->setCursorPosition(3);
        QTest::keyClick(form.date, Qt::Key_Backspace);
        QCOMPARE(form.date->text(), QStringLiteral("0_/04/2023"));
        QCOMPARE(form.date->cursorPosition(), 1);
        // Typing fills the blank, and the cursor jumps over the separator to position 3.
        QTest::keyClicks(form.date, "9");
        QCOMPARE(form.date->text(), QStringLiteral("09/04/2023"));
        QCOMPARE(form.date->cursorPosition(), 3);
    }
};

HLR_BOUND_TEST_MAIN(TestDBEdit)
#include "tst_dbedit.moc"
