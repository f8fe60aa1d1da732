// The report engine's windows: the output setup window and its choices, the
// status window, the preview, and a listing run through them to each place.
#include "platform/Dialogs.h"
#include "report/ReportProject.h"
#include "report/printing/ReportPreview.h"
#include "report/printing/ReportSetup.h"
#include "report/printing/ReportStatus.h"
#include "support/ReportTesting.h"
#include "support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using report::ReportDestination;
using report::ReportFileFormat;
using report::ReportSetupWindow;
using testsupport::MemorySource;

namespace {

// Calls `action` on the first visible top-level window named `name` once it
// shows; gives up (and the test fails on what did not happen) after 10 s.
void whenShown(const QString& name, const std::function<void(QWidget*)>& action, int waited = 0)
{
    // Each try scans every top-level widget by object name. A window that is already visible is
    // handled at once, in the caller's own frame.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible()) {
            action(w);
            return;
        }
    }
    // Retries every 10 ms through a timer, carrying the time waited, so the polling runs only
    // while an event loop spins, such as a modal window's. After 1000 tries the action is never
    // called.
    if (waited < 10000)
        QTimer::singleShot(10, [=] { whenShown(name, action, waited + 10); });
}

template <typename T> T* child(QWidget* window, const char* name)
{
    // findChild searches the whole widget tree under window, not only its direct children.
    T* w = window->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

} // namespace

class TstReportWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The source's name, then its column names. The rows are filled in init before every test.
    MemorySource m_pets { "RvTablaMascotas", { "CODIGO", "NOM_FAMI" } };
    MemorySource m_visits { "RvTablaSanidad",
        { "FECHA", "DESCRIPCIO", "CLINICA", "VETERINARIO", "TRATAMIENTO", "MEDICACION", "PROX_VISITA",
            "OBSERVA1", "OBSERVA2" } };
    std::unique_ptr<report::ReportProject> m_project;
    QStringList m_messages;

    // Builds a new project on each call and replaces, and so destroys, the previous one. Tests
    // that then call m_project->run() depend on this call coming first.
    report::ReportProject& project()
    {
        m_project = std::make_unique<report::ReportProject>();
        m_project->setFileName(QStringLiteral(HLR_BIN_DIR "/sanidad.rpt"));
        m_project->addDataView(m_pets);
        m_project->addDataView(m_visits);
        // Registers both sources before choosing the "Registro" report, which draws from them.
        m_project->selectReport("Registro");
        return *m_project;
    }

private slots:
    void init()
    {
        m_pets.rows = { { "0000001", "TOBY" } };
        m_visits.rows.clear();
        // Fifty visits, one day apart from 01/01/2022. For example, i = 49 gives "19/02/2022" and
        // "VISITA 50". Tests that add rows start from these fifty each time.
        for (int i = 0; i < 50; ++i)
            m_visits.rows.push_back({ QDate(2022, 1, 1).addDays(i).toString("dd/MM/yyyy"),
                QStringLiteral("VISITA %1").arg(i + 1), "CLÍNICA", "VETERINARIO", "", "", "", "", "" });
        m_messages.clear();
        // The hook records the text of each message in m_messages, so tests can compare the
        // refusals shown.
        platform::setMessageHook(
            [this](const QString&, const QString& text, platform::MessageIcon) { m_messages << text; });
    }
    void cleanup()
    {
        // Leftover windows are closed so that a test that failed cannot hand its windows to the
        // next test's search by name.
        platform::setMessageHook({});
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    }

    void setupWindowOffersEveryChoiceWithPreviewFirst()
    {
        ReportSetupWindow window(report::ReportOptions {}, "Opciones de Salida");
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Opciones de Salida"));
        QCOMPARE(child<QGroupBox>(&window, "GrupoDestino")->title(), QStringLiteral(" Destino del listado "));
        QCOMPARE(child<QGroupBox>(&window, "GrupoRango")->title(), QStringLiteral(" Rango impresión "));
        QCOMPARE(window.RadioImpresora->text(), QStringLiteral("Imp&resora"));
        QCOMPARE(window.RadioPrevisualizar->text(), QStringLiteral("Pre&visualizar"));
        QCOMPARE(window.RadioFichero->text(), QStringLiteral("&Fichero"));
        QCOMPARE(window.But_Cancelar->text(), QStringLiteral("Cancelar"));
        // The default options choose the preview.
        QVERIFY(window.RadioPrevisualizar->isChecked());
        QCOMPARE(window.ComboFormato->itemText(0), QStringLiteral("Adobe Acrobat (PDF)"));
        // Only two formats are offered, with PDF first.
        QCOMPARE(window.ComboFormato->count(), 2);
        QVERIFY(window.SpinCopias && window.CheckIntercalar && window.ComboDuplex);
        QVERIFY(window.But_ConfigImpresora && window.But_ConfigPrevisualizacion);

        // The file's name and format only count for a file; the page numbers only for a range.
        QVERIFY(!window.EditFichero->isEnabled());
        QVERIFY(!window.SpinDesde->isEnabled());
        window.RadioFichero->click();
        QVERIFY(window.EditFichero->isEnabled() && window.ComboFormato->isEnabled());
        window.RadioPaginas->click();
        QVERIFY(window.SpinDesde->isEnabled() && window.SpinHasta->isEnabled());

        // Escape is "Cancelar".
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        // Escape leaves the window as Rejected, the same result Cancelar gives.
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    // With no print queue at all (ctest points CUPS_SERVER at a socket that
    // is not there), the printer cannot be chosen and the window says why;
    // a printer chosen at an earlier listing falls back to the preview.
    void withoutAPrinterOnlyPreviewAndFileAreOffered()
    {
        // The test needs a machine with no print queues at all.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has print queues; ctest runs the test without them");
        report::ReportOptions options;
        options.destination = report::ReportDestination::Printer;
        ReportSetupWindow window(options, "Opciones de Salida");
        window.show();
        QVERIFY(!window.RadioImpresora->isEnabled());
        QVERIFY(!window.But_ConfigImpresora->isEnabled());
        QVERIFY(window.RadioPrevisualizar->isChecked());
        QCOMPARE(window.LabelImpresora->text(), QStringLiteral("No hay ninguna impresora instalada."));
        QVERIFY(window.RadioPrevisualizar->isEnabled() && window.RadioFichero->isEnabled());
        // The chosen options report Preview even though Printer was passed in.
        QCOMPARE(window.options().destination, report::ReportDestination::Preview);
    }

    void setupWindowRefusesWhatCannotBeDone()
    {
        report::ReportOptions options;
        // Sets a page range from 5 to 2, which the window must refuse on Aceptar.
        options.allPages = false;
        options.fromPage = 5;
        options.toPage = 2;
        ReportSetupWindow window(options, "Opciones de Salida");
        window.show();
        window.But_Aceptar->click();
        // A refused Aceptar keeps the window open.
        QVERIFY(window.isVisible());
        QCOMPARE(m_messages, QStringList { "La primera página no puede ser mayor que la última." });

        // Setting the last page to 5 makes the range 5 to 5, which is valid. The next refusal must
        // then come from the folder.
        window.SpinHasta->setValue(5);
        window.RadioFichero->click();
        // Neither "no" nor "existe" exists, so the parent folder is missing.
        window.EditFichero->setText(m_dir.filePath("no/existe/lista"));
        window.But_Aceptar->click();
        QVERIFY(window.isVisible());
        QVERIFY(m_messages.last().startsWith("La carpeta «"));

        // The folder itself exists, but a folder cannot be the file.
        window.EditFichero->setText(m_dir.path());
        window.But_Aceptar->click();
        QVERIFY(window.isVisible());
        QVERIFY(m_messages.last().contains("es una carpeta"));
    }

    // The range by keyboard alone, typed at once as a quick typist does:
    // Alt+P, Tab into "desde", the number, Tab into "hasta", the number,
    // Tab on to the copies.
    void pageRangeTypedWithTheKeyboard()
    {
        ReportSetupWindow window(report::ReportOptions {}, "Opciones de Salida");
        window.show();
        window.activateWindow();
        // Keys reach the focused widget only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Typed at once: the radio's click animation has not ended yet.
        QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), window.RadioPaginas);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.SpinDesde);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.SpinHasta);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(window.SpinDesde->value(), 2);
        QCOMPARE(window.SpinHasta->value(), 3);
        // Tabbing on from "hasta" leaves the copies at 1.
        QCOMPARE(window.SpinCopias->value(), 1);
        // The radio may become checked only after its animation ends, so this waits for it.
        QTRY_VERIFY(window.RadioPaginas->isChecked());
        const report::ReportOptions chosen = window.options();
        QVERIFY(!chosen.allPages);
        QCOMPARE(chosen.fromPage, 2);
        QCOMPARE(chosen.toPage, 3);

        // The same for the file: Alt+F, Tab to the format, Tab to the name.
        QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.ComboFormato);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.EditFichero);
        window.close();
    }

    void replacingAFileIsAsked_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void replacingAFileIsAsked()
    {
        QFETCH(bool, replace);
        const QString path = m_dir.filePath("existe.pdf");
        // Creates existe.pdf so the chosen name, completed with ".pdf", finds a file already
        // there.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antes");
        f.close();
        report::ReportOptions options;
        options.destination = ReportDestination::File;
        options.fileName = m_dir.filePath("existe"); // the extension comes with the format
        ReportSetupWindow window(options, "Opciones de Salida");
        window.show();
        QString asked;
        whenShown("ConfirmarReemplazo", [&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            asked = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == (replace ? "&Sí" : "&No"))
                    b->click();
        });
        window.But_Aceptar->click();
        QCOMPARE(asked, QStringLiteral("El fichero «%1» ya existe.\n¿Desea reemplazarlo?").arg(path));
        // "No" keeps the setup window open, and "Sí" accepts and closes it.
        QCOMPARE(window.isVisible(), !replace);
        if (replace)
            QCOMPARE(window.options().fileName, path);
    }

    void cancellingTheSetupPrintsNothing()
    {
        // run() shows the setup window and waits on it, so the answer has to be registered first.
        whenShown("OpcionesSalida", [](QWidget* w) { child<QPushButton>(w, "But_Cancelar")->click(); });
        // A cancelled setup makes run() report false.
        QVERIFY(!project().run());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(w->objectName() != "PrevisualizacionListado" || !w->isVisible(), "a preview was shown");
    }

    void listingToAFileAddsTheExtensionAndKeepsTheChoices()
    {
        project();
        const QString typed = m_dir.filePath("registro");
        whenShown("OpcionesSalida", [&](QWidget* w) {
            child<QRadioButton>(w, "RadioFichero")->click();
            child<QComboBox>(w, "ComboFormato")->setCurrentIndex(1); // plain text
            child<QLineEdit>(w, "EditFichero")->setText(typed);
            child<QPushButton>(w, "But_Aceptar")->click();
        });
        QVERIFY(m_project->run());
        // The plain text format added ".txt" to the typed name.
        QFile f(typed + ".txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The file holds the pet and the last visit, so the whole listing was written.
        QVERIFY(text.contains("TOBY") && text.contains("VISITA 50"));

        // The next listing starts from the same choices; now a PDF of pages 2 to 3.
        whenShown("OpcionesSalida", [&](QWidget* w) {
            QVERIFY(child<QRadioButton>(w, "RadioFichero")->isChecked());
            // The name comes back as written the last time, extension included.
            QCOMPARE(child<QLineEdit>(w, "EditFichero")->text(), typed + ".txt");
            child<QComboBox>(w, "ComboFormato")->setCurrentIndex(0);
            // The name is given bare again, so ".pdf" is added.
            child<QLineEdit>(w, "EditFichero")->setText(typed);
            child<QRadioButton>(w, "RadioPaginas")->click();
            child<QSpinBox>(w, "SpinDesde")->setValue(2);
            child<QSpinBox>(w, "SpinHasta")->setValue(3);
            child<QPushButton>(w, "But_Aceptar")->click();
        });
        QVERIFY(m_project->run());
        const QString pdf = testsupport::pdfText(typed + ".pdf");
        // The extracted text has one form feed per page, so two means exactly two pages were
        // written.
        QCOMPARE(pdf.count('\f'), 2);
        QVERIFY(pdf.contains("Página 2 de") && pdf.contains("Página 3 de") && !pdf.contains("Página 1 de"));
    }

    // Changing the format carries the name's extension along, so the next
    // listing writes "toby.txt" and never a PDF into it.
    void formatChangeCarriesTheExtension()
    {
        project();
        const QString base = m_dir.filePath("toby");
        whenShown("OpcionesSalida", [&](QWidget* w) {
            child<QRadioButton>(w, "RadioFichero")->click();
            child<QComboBox>(w, "ComboFormato")->setCurrentIndex(0); // PDF
            child<QLineEdit>(w, "EditFichero")->setText(base);
            child<QPushButton>(w, "But_Aceptar")->click();
        });
        QVERIFY(m_project->run());
        QVERIFY(QFile::exists(base + ".pdf"));
        QString shown;
        whenShown("OpcionesSalida", [&](QWidget* w) {
            QCOMPARE(child<QLineEdit>(w, "EditFichero")->text(), base + ".pdf");
            child<QComboBox>(w, "ComboFormato")->setCurrentIndex(1); // plain text
            shown = child<QLineEdit>(w, "EditFichero")->text();
            child<QPushButton>(w, "But_Aceptar")->click();
        });
        QVERIFY(m_project->run());
        // Switching to plain text rewrote the name's ".pdf" as ".txt" in the box itself.
        QCOMPARE(shown, base + ".txt");
        QFile text(base + ".txt");
        QVERIFY(text.open(QIODevice::ReadOnly));
        // The text file does not start with the PDF header, so no PDF was written into it.
        QVERIFY(!text.readAll().startsWith("%PDF"));
        // The earlier PDF is still intact.
        QVERIFY(testsupport::pdfText(base + ".pdf").contains("TOBY"));
    }

    // The preview set-up is wide enough for its caption.
    void previewSetupShowsItsWholeCaption()
    {
        project();
        int width = 0;
        int caption = 0;
        whenShown("OpcionesSalida", [&](QWidget* w) {
            // Registered inside the outer callback, because the preview set-up opens during the
            // click below.
            whenShown("OpcionesPrevisualizacion", [&](QWidget* p) {
                width = p->width();
                caption = p->fontMetrics().horizontalAdvance(p->windowTitle());
                child<QPushButton>(p, "But_Cancelar")->click();
            });
            child<QPushButton>(w, "But_ConfigPrevisualizacion")->click();
            // The setup is then cancelled, so run()'s result does not matter here.
            child<QPushButton>(w, "But_Cancelar")->click();
        });
        m_project->run();
        // Requires at least 96 pixels past the caption's measured width. A caption 300 wide needs
        // a window at least 396 wide.
        QVERIFY2(width >= caption + 96, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(caption)));
    }

    void previewOpensMaximisedAtActualSize()
    {
        project();
        int pages = 0;
        double zoom = 0;
        bool maximised = false;
        QString title, position;
        // Accepting the defaults sends the listing to the preview.
        whenShown("OpcionesSalida", [](QWidget* w) { child<QPushButton>(w, "But_Aceptar")->click(); });
        whenShown("PrevisualizacionListado", [&](QWidget* w) {
            auto* preview = static_cast<report::ReportPreviewWindow*>(w);
            title = w->windowTitle();
            // windowState is a set of flags, so only the maximised bit is tested.
            maximised = w->windowState() & Qt::WindowMaximized;
            zoom = preview->zoomFactor();
            pages = preview->pageCount();
            // The last-page action makes the label read "Página N de N".
            preview->ActionUltima->trigger();
            position = preview->LabelPagina->text();
            QVERIFY(w->isModal());
            // Closing ends the preview, and run() reports true.
            preview->ActionCerrar->trigger();
        });
        QVERIFY(m_project->run());
        QCOMPARE(title, QStringLiteral("Previsualización Listado"));
        QVERIFY(maximised);
        QCOMPARE(zoom, 1.0);
        // Fifty visits fill at least two pages.
        QVERIFY(pages >= 2);
        QCOMPARE(position, QStringLiteral("Página %1 de %1").arg(pages));
    }

    // The pages are crossed from the keyboard: a page at a time, or to
    // either end at once.
    void previewPagesFromTheKeyboard()
    {
        project();
        QStringList positions;
        int pages = 0;
        whenShown("OpcionesSalida", [](QWidget* w) { child<QPushButton>(w, "But_Aceptar")->click(); });
        whenShown("PrevisualizacionListado", [&](QWidget* w) {
            auto* preview = static_cast<report::ReportPreviewWindow*>(w);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            pages = preview->pageCount();
            // Starting from page 1: PageDown goes to 2, End to the last page, PageUp to the one
            // before it, Home to 1, Ctrl+End to the last and Ctrl+Home to 1.
            const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[]
                = { { Qt::Key_PageDown, Qt::NoModifier }, { Qt::Key_End, Qt::NoModifier },
                      { Qt::Key_PageUp, Qt::NoModifier }, { Qt::Key_Home, Qt::NoModifier },
                      { Qt::Key_End, Qt::ControlModifier }, { Qt::Key_Home, Qt::ControlModifier } };
            for (const auto& [key, modifiers] : keys) {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                positions << preview->LabelPagina->text();
            }
            preview->ActionCerrar->trigger();
        });
        // The rows are added after registering but before run() reads them. The 110 visits give at
        // least three pages.
        for (int i = 0; i < 60; ++i) // several pages
            m_visits.rows.push_back(m_visits.rows.front());
        QVERIFY(m_project->run());
        QVERIFY(pages >= 3);
        const auto at = [pages](int page) { return QStringLiteral("Página %1 de %2").arg(page).arg(pages); };
        QCOMPARE(positions, (QStringList { at(2), at(pages), at(pages - 1), at(1), at(pages), at(1) }));
    }

    void statusWindowShowsThePageAndCanStop()
    {
        report::ReportStatusWindow status("Estatus Listado");
        status.show();
        QCOMPARE(status.windowTitle(), QStringLiteral("Estatus Listado"));
        // "%p" in the text is replaced by the page number. step returns true while the listing has
        // not been stopped.
        QVERIFY(status.step("Generando página %p", 7));
        QCOMPARE(status.LabelEstado->text(), QStringLiteral("Generando página 7"));
        QVERIFY(status.step("Imprimiendo página %p", 12));
        QCOMPARE(status.LabelEstado->text(), QStringLiteral("Imprimiendo página 12"));
        status.But_Cancelar->click();
        // After Cancelar, every further step returns false.
        QVERIFY(!status.step("Generando página %p", 8));
    }

    // The keyboard stops it too: Escape, or Alt+C for "Cancelar".
    void statusWindowStopsFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // Key and modifiers are kept as ints and cast back at use.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier);
    }
    void statusWindowStopsFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        report::ReportStatusWindow status("Estatus Listado");
        status.show();
        status.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&status));
        QVERIFY(status.step("Generando página %p", 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!status.step("Generando página %p", 2));
    }

    void stoppingAtTheStatusWindowWritesNoFile()
    {
        project();
        const QString path = m_dir.filePath("parado.pdf");
        whenShown("OpcionesSalida", [&](QWidget* w) {
            child<QRadioButton>(w, "RadioFichero")->click();
            child<QLineEdit>(w, "EditFichero")->setText(path);
            // Stopped as soon as the status window shows.
            whenShown("EstatusListado", [](QWidget* s) { child<QPushButton>(s, "But_Cancelar")->click(); });
            child<QPushButton>(w, "But_Aceptar")->click();
        });
        for (int i = 0; i < 300; ++i) // enough pages for the click to land before the end
            m_visits.rows.push_back(m_visits.rows.front());
        // A stopped listing makes run() report false.
        QVERIFY(!m_project->run());
        // No file is left at the chosen path.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TstReportWindows)
#include "tst_windows.moc"
