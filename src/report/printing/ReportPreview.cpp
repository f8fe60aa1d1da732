/*
 * Shows a report::Document in a maximised preview window whose toolbar prints, steps through pages
 * and sets the zoom. The constructor gives a high-resolution printer the document's page layout,
 * and build places a QPrintPreviewWidget on that printer, so preview and print share one page
 * geometry. Whenever the preview widget asks for pages, paintPages draws every page of the
 * document through report::paintPage. generate reruns that drawing once with a progress callback
 * that can stop it early. showPosition refreshes the page label and the step actions after a
 * preview change, a page step or activation.
 */
#include "report/printing/ReportPreview.h"
#include "platform/Guarded.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {

// Zoom choices: a factor, or 0 and -1 for page width and whole page.
const std::pair<const char*, double> zooms[] = { { "50 %", 0.5 }, { "75 %", 0.75 }, { "100 %", 1.0 },
    { "150 %", 1.5 }, { "200 %", 2.0 }, { "Ancho de página", 0 }, { "Página entera", -1 } };

} // namespace

// An empty print callback is allowed: build then disables Imprimir, so the call on its trigger
// never runs without a target.
ReportPreviewWindow::ReportPreviewWindow(const report::Document& document, const QString& title,
    ReportOptions::Zoom zoom, std::function<void()> print, QWidget* parent)
    : platform::Window(parent)
    , m_document(document)
    , m_zoom(zoom)
    , m_print(std::move(print))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("PrevisualizacionListado"));
    setWindowTitle(title);
    // A large document window: it may be resized and opens maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    // With full page on, page coordinates start at the paper's corner instead of the printable
    // area, matching the document's own layout.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(document.layout);
    // Last, because build hands m_printer to the preview widget and reads m_zoom and m_print.
    buildUnlessDeferred();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BarraHerramientas = new QToolBar(this);
    BarraHerramientas->setObjectName(QStringLiteral("BarraHerramientas"));
    BarraHerramientas->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionImprimir = BarraHerramientas->addAction(QStringLiteral("&Imprimir"));
    BarraHerramientas->addSeparator();
    ActionPrimera = BarraHerramientas->addAction(QStringLiteral("Pri&mera"));
    ActionAnterior = BarraHerramientas->addAction(QStringLiteral("&Anterior"));
    LabelPagina = new QLabel(BarraHerramientas);
    LabelPagina->setObjectName(QStringLiteral("LabelPagina"));
    LabelPagina->setContentsMargins(8, 0, 8, 0);
    BarraHerramientas->addWidget(LabelPagina);
    ActionSiguiente = BarraHerramientas->addAction(QStringLiteral("&Siguiente"));
    ActionUltima = BarraHerramientas->addAction(QStringLiteral("Ú&ltima"));
    BarraHerramientas->addSeparator();
    BarraHerramientas->addWidget(new QLabel(QStringLiteral(" Ampliación: "), BarraHerramientas));
    ComboZoom = new QComboBox(BarraHerramientas);
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    // Each item keeps its factor as item data, which chooseZoom reads back; the start indices 2, 5
    // and 6 chosen below depend on this order.
    for (const auto& [caption, factor] : zooms)
        ComboZoom->addItem(QString::fromUtf8(caption), factor);
    BarraHerramientas->addWidget(ComboZoom);
    BarraHerramientas->addSeparator();
    ActionCerrar = BarraHerramientas->addAction(QStringLiteral("&Cerrar"));
    layout->addWidget(BarraHerramientas);

    Vista = new QPrintPreviewWidget(m_printer.get(), this);
    Vista->setObjectName(QStringLiteral("Vista"));
    Vista->setViewMode(QPrintPreviewWidget::SinglePageView);
    layout->addWidget(Vista, 1);

    // Toolbar buttons do not take their letters by themselves.
    for (QAction* action :
        { ActionImprimir, ActionPrimera, ActionAnterior, ActionSiguiente, ActionUltima, ActionCerrar }) {
        // "&Imprimir" gives Alt+I. The action is also added to the window itself, so its shortcut
        // belongs to the window and not only to the toolbar.
        action->setShortcut(QKeySequence::mnemonic(action->text()));
        addAction(action);
    }
    // setShortcuts replaces the one shortcut set in the loop, so the mnemonic is listed again next
    // to the paging key.
    ActionSiguiente->setShortcuts(
        { QKeySequence::mnemonic(ActionSiguiente->text()), QKeySequence(Qt::Key_PageDown) });
    ActionAnterior->setShortcuts(
        { QKeySequence::mnemonic(ActionAnterior->text()), QKeySequence(Qt::Key_PageUp) });
    // A long listing is crossed at one key, as in any document viewer.
    ActionPrimera->setShortcuts({ QKeySequence::mnemonic(ActionPrimera->text()), QKeySequence(Qt::Key_Home),
        QKeySequence(Qt::CTRL | Qt::Key_Home) });
    ActionUltima->setShortcuts({ QKeySequence::mnemonic(ActionUltima->text()), QKeySequence(Qt::Key_End),
        QKeySequence(Qt::CTRL | Qt::Key_End) });
    // With no print callback the action is greyed out.
    ActionImprimir->setEnabled(bool(m_print));
    connect(Vista, &QPrintPreviewWidget::paintRequested, this,
        platform::guard(this, &ReportPreviewWindow::paintPages));
    connect(Vista, &QPrintPreviewWidget::previewChanged, this,
        platform::guard(this, &ReportPreviewWindow::showPosition));
    connect(ActionImprimir, &QAction::triggered, this, platform::guard([this] { m_print(); }));
    connect(ActionPrimera, &QAction::triggered, this, [this] { showPage(1); });
    connect(ActionAnterior, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
    connect(ActionSiguiente, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
    connect(ActionUltima, &QAction::triggered, this, [this] { showPage(pageCount()); });
    // Cerrar leaves through the dialog's reject, the same way out as Escape.
    connect(ActionCerrar, &QAction::triggered, this, &QDialog::reject);
    connect(ComboZoom, &QComboBox::activated, this, platform::guard(this, &ReportPreviewWindow::chooseZoom));

    // PageWidth maps to index 5 (factor 0) and WholePage to index 6 (factor -1). Any other option
    // maps to index 2, which is 100 %.
    const int start = m_zoom == ReportOptions::Zoom::PageWidth ? 5
        : m_zoom == ReportOptions::Zoom::WholePage             ? 6
                                                               : 2;
    // setCurrentIndex does not emit activated, which only the user's choice sends, so chooseZoom
    // is applied by hand.
    ComboZoom->setCurrentIndex(start);
    chooseZoom(start);
}

void ReportPreviewWindow::generate(const report::Progress& progress)
{
    // The callback is held only while updatePreview repaints, and cleared afterwards, so repaints
    // the widget starts later draw every page.
    m_progress = progress;
    Vista->updatePreview();
    m_progress = {};
}

void ReportPreviewWindow::paintPages(QPrinter* printer)
{
    QPainter painter(printer);
    for (int page = 0; page < int(m_document.pages.size()); ++page) {
        // progress gets the 1-based page number; a false answer stops the drawing, and the pages
        // already drawn stay. With three pages and a refusal at 2, only page 1 is shown.
        if (m_progress && !m_progress(page + 1))
            break;
        // A new page before each page but the first, otherwise the preview would start with a
        // blank page.
        if (page > 0)
            printer->newPage();
        report::paintPage(painter, m_document, page);
    }
}

void ReportPreviewWindow::activate()
{
    // After the window base has placed the window: it opens filling the screen.
    setWindowState(windowState() | Qt::WindowMaximized);
    Vista->setFocus();
    showPosition();
}

int ReportPreviewWindow::pageCount() const
{
    return Vista->pageCount();
}

int ReportPreviewWindow::currentPage() const
{
    return Vista->currentPage();
}

void ReportPreviewWindow::showPage(int page)
{
    // The upper bound never drops below 1, so std::clamp always gets a valid range: with no pages
    // any request gives page 1, and Siguiente on page 5 of 5 stays at 5.
    Vista->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    showPosition();
}

double ReportPreviewWindow::zoomFactor() const
{
    return Vista->zoomFactor();
}

void ReportPreviewWindow::chooseZoom(int index)
{
    // Positive factors set a custom zoom, 0 fits the width and -1 fits the whole page.
    const double factor = ComboZoom->itemData(index).toDouble();
    if (factor > 0) {
        Vista->setZoomMode(QPrintPreviewWidget::CustomZoom);
        Vista->setZoomFactor(factor);
    } else {
        Vista->setZoomMode(factor == 0 ? QPrintPreviewWidget::FitToWidth : QPrintPreviewWidget::FitInView);
    }
}

void ReportPreviewWindow::showPosition()
{
    LabelPagina->setText(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount()));
    // Each step is enabled only while a page lies in its direction: on page 1 of 3, Primera and
    // Anterior are off and Siguiente and Ultima are on.
    ActionPrimera->setEnabled(currentPage() > 1);
    ActionAnterior->setEnabled(currentPage() > 1);
    ActionSiguiente->setEnabled(currentPage() < pageCount());
    ActionUltima->setEnabled(currentPage() < pageCount());
}

} // namespace report
