// The help file format, the shipped HLR20.HLP, and the viewer's answers to a
// missing or damaged file.
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/Window.h"
#include "support/MessageLog.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <optional>

// Every test here starts with a fresh message log and ends by dropping it, clearing the help hook
// and closing every top-level window. The logged-message counts and the windows a test finds
// therefore belong to that test alone.
class TstHelp : public QObject {
    Q_OBJECT
private slots:
    void init() { m_log.emplace(); }
    void cleanup()
    {
        m_log.reset();
        // An empty hook undoes any hook installed while the test ran.
        platform::help::setHook({});
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->close();
    }

    void parse_data()
    {
        // A row whose error column is empty must parse to the given number of topics; any other
        // row must fail with a message containing that fragment.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("topics");
        QTest::addColumn<QString>("error");
        QTest::newRow("two topics") << QByteArray("HLR-HELP 1\n@@ 1 Uno\n<p>a</p>\n@@ 2 Dos\n<p>b</p>\n") << 2
                                    << QString();
        // The data opens with a blank CRLF line and holds a '#' line, yet must still yield one
        // topic.
        QTest::newRow("comments and CRLF")
            << QByteArray("\r\nHLR-HELP 1\r\n# nota\r\n@@ 3 Tres\r\n<p>c</p>\r\n") << 1 << QString();
        QTest::newRow("no header") << QByteArray("@@ 1 Uno\n") << 0 << "falta la cabecera";
        // The lone byte after Ni makes the topic title invalid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("HLR-HELP 1\n@@ 1 Ni\xf1o\n") << 0 << "UTF-8";
        QTest::newRow("duplicate topic") << QByteArray("HLR-HELP 1\n@@ 1 A\n@@ 1 B\n") << 0 << "dos veces";
        QTest::newRow("bad number") << QByteArray("HLR-HELP 1\n@@ x A\n") << 0 << "número de tema";
        QTest::newRow("text before topics")
            << QByteArray("HLR-HELP 1\nhola\n@@ 1 A\n") << 0 << "antes del primer";
        QTest::newRow("no topics") << QByteArray("HLR-HELP 1\n") << 0 << "ningún tema";
        // The explicit length 3 is needed because the data starts with a NUL; without it the array
        // would be empty.
        QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3) << 0 << "dañado";
    }
    void parse()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, topics);
        QFETCH(QString, error);
        QString message;
        const auto file = platform::HelpFile::parse(data, &message);
        if (error.isEmpty()) {
            QVERIFY2(file.has_value(), qPrintable(message));
            QCOMPARE(file->topics().size(), topics);
        } else {
            QVERIFY(!file.has_value());
            QVERIFY2(message.contains(error), qPrintable(message));
            // Every failure, whatever its cause, must share the same leading sentence.
            QVERIFY(message.startsWith(QStringLiteral("El archivo de ayuda está dañado")));
        }
    }

    void shippedFileHasTopicsOneToNine()
    {
        QString message;
        const auto file = platform::HelpFile::load(QStringLiteral(HLR_BIN_DIR "/HLR20.HLP"), &message);
        QVERIFY2(file.has_value(), qPrintable(message));
        // Each of topics 1 to 9 must exist, have a body of more than 200 characters and mention
        // both Intro and F1.
        for (int topic = 1; topic <= 9; ++topic) {
            QVERIFY2(file->topics().contains(topic), qPrintable(QString::number(topic)));
            const auto& body = file->topics()[topic].body;
            QVERIFY(body.size() > 200);
            QVERIFY2(body.contains(QStringLiteral("Intro")), "each topic explains the Enter key");
            QVERIFY2(body.contains(QStringLiteral("F1")), "each topic explains F1");
        }
    }

    void missingFileIsReported_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("contents") << 0;
        QTest::newRow("topic") << 1;
        QTest::newRow("pop-up") << 2;
    }
    // The way column picks the entry point: 0 contents, 1 topic 3, 2 the pop-up for topic 3. Each
    // must log exactly one not-found message and leave the calling window shown.
    void missingFileIsReported()
    {
        QFETCH(int, way);
        QTemporaryDir dir;
        // The temporary folder is new and empty, so this path names a file that does not exist.
        platform::help::setHelpFile(dir.filePath(QStringLiteral("HLR20.HLP")));
        platform::Window window;
        window.show();
        if (way == 0)
            platform::help::showContents(&window);
        else if (way == 1)
            platform::help::showTopic(&window, 3);
        else
            platform::help::showPopup(&window, 3);
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(m_log->messages[0].startsWith(QStringLiteral("No se encuentra el archivo de ayuda")));
        QVERIFY(window.isVisible());
    }

    void damagedFileIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("HLR20.HLP"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length 8 is given because the bytes hold a NUL that would otherwise end the write
        // early.
        file.write("basura\x00\xff", 8);
        file.close();
        platform::help::setHelpFile(path);
        // A null parent window must still get the damaged-file message.
        platform::help::showTopic(nullptr, 2);
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(m_log->messages[0].startsWith(QStringLiteral("El archivo de ayuda está dañado")));
    }

    void viewerShowsTopic()
    {
        platform::help::setHelpFile(QStringLiteral(HLR_BIN_DIR "/HLR20.HLP"));
        platform::Window window;
        window.show();
        platform::help::showTopic(&window, 7);
        QVERIFY(m_log->messages.isEmpty());
        // The viewer is looked up as a child of the calling window, so it must be created with
        // that window as its parent.
        auto* text = window.findChild<QTextBrowser*>();
        QVERIFY(text);
        QVERIFY(text->window()->isVisible());
        QCOMPARE(text->window()->windowTitle(), QStringLiteral("Ayuda de Huellario"));
        QVERIFY(text->toPlainText().contains(QStringLiteral("Clínicas")));
        // Wholly on the screen, centred as the program's windows are.
        const QRect room = text->window()->screen()->availableGeometry();
        QVERIFY(room.contains(text->window()->frameGeometry()));
        // Centred means the viewer's centre lies within 40 pixels, counted across plus down, of
        // the centre of the available screen area.
        QVERIFY((text->window()->geometry().center() - room.center()).manhattanLength() < 40);
        // An unknown topic number must be reported once, in a message naming the number.
        platform::help::showTopic(&window, 99);
        QCOMPARE(m_log->messages.size(), 1);
        QVERIFY(m_log->messages[0].contains(QStringLiteral("99")));
    }

    void popupAtClientCorner()
    {
        platform::help::setHelpFile(QStringLiteral(HLR_BIN_DIR "/HLR20.HLP"));
        platform::Window window;
        window.setClientSize(500, 300);
        window.show();
        platform::help::showPopup(&window, 8);
        auto* popup = window.findChild<QLabel*>();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        // The pop-up's top-left corner must sit on the window's client origin in global
        // coordinates.
        QCOMPARE(popup->pos(), window.mapToGlobal(QPoint(0, 0)));
        QVERIFY(popup->text().contains(QStringLiteral("Avisos")));
        QTest::keyClick(popup, Qt::Key_Space);
        // QTRY_VERIFY keeps polling, so the pop-up may be either destroyed or just hidden after
        // Space. The findChild test comes first, so a deleted pop-up is never dereferenced.
        QTRY_VERIFY(!window.findChild<QLabel*>() || !popup->isVisible());
    }

private:
    // Held in an optional so init can build a new log and cleanup can destroy it for every test.
    std::optional<testsupport::MessageLog> m_log;
};

QTEST_MAIN(TstHelp)
#include "tst_help.moc"
