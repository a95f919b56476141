/*
 * Shows a rendered report in a dialog: a toolbar drives a scrolling view that paints the pages.
 * The scroll position is the only record of the current page; both the page number and the page
 * box are worked out from it. Buttons, page box and zoom list all end in the view's vaiPara or
 * setZoom, which move the scroll bars, and the view's aoRolar callback then brings the page box up
 * to date. The view counts pages from 0 and the dialog from 1. Printing and PDF output work from
 * the document itself, not from the images on screen.
 */
#include "platform/report/visualizador.h"

#include "platform/report/output.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <deque>

namespace rh::report {

namespace {
constexpr int kMargem = 12;      // pixels around and between pages
// Bounds the memory spent on page images. An A4 page at 96 dpi and 100 % is 794 x 1123 pixels of 4
// bytes, about 3.6 MB, so eight take some 29 MB; at 200 % each takes four times as much.
constexpr int kImagensGuardadas = 8;
} // namespace

// Pages stacked top to bottom on a grey ground; only those in sight are drawn,
// each into an image kept for a few repaints.
class PaginasVisiveis : public QAbstractScrollArea
{
public:
    PaginasVisiveis(const RenderedDocument &doc, QWidget *parent) : QAbstractScrollArea(parent), m_doc(doc)
    {
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
    }

    double zoom() const { return m_zoom; }
    void setZoom(double z)
    {
        // Read before m_zoom changes, because the page is found by dividing the scroll value by a
        // page height that depends on the zoom.
        const int pagina = paginaNoTopo();
        m_zoom = std::clamp(z, 0.1, 8.0);
        m_imagens.clear();
        // The ranges must be set before vaiPara, since a scroll bar cuts any value to its current
        // range.
        ajustaBarras();
        vaiPara(pagina);
    }
    // Width of the view for "fit width" and "whole page".
    double zoomParaLargura() const
    {
        // Free width over the page's width at zoom 1: a view of 1612 pixels and an A4 page of
        // 793.7 give (1612 - 24) / 793.7, about 2.0. The floor of 1.0 avoids a division by zero.
        return (viewport()->width() - 2.0 * kMargem) / std::max(1.0, paginaPx(1.0).width());
    }
    double zoomParaPagina() const
    {
        const QSizeF p = paginaPx(1.0);
        // The smaller of the two ratios, so that neither side of the page overflows the view.
        return std::min((viewport()->width() - 2.0 * kMargem) / std::max(1.0, p.width()),
                        (viewport()->height() - 2.0 * kMargem) / std::max(1.0, p.height()));
    }

    // 0-based index of the page that covers the top edge of the view; 0 for an empty document.
    int paginaNoTopo() const
    {
        const int passo = alturaPasso();
        return passo > 0 ? std::clamp(verticalScrollBar()->value() / passo, 0, std::max(0, m_doc.pageCount() - 1)) : 0;
    }
    void vaiPara(int pagina)
    {
        verticalScrollBar()->setValue(pagina * alturaPasso());
        viewport()->update();
    }
    // Counts drawings, not distinct pages: a page taken from the kept images adds nothing, and one
    // drawn again after a zoom or after being dropped adds one more.
    int desenhadas = 0;
    std::function<void()> aoRolar;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        const QSize tam = paginaPx(m_zoom).toSize();
        const int passo = alturaPasso();
        if (passo <= 0)
            return;
        const int topo = verticalScrollBar()->value();
        // Centres a page narrower than the view, but keeps at least the margin on the left: 794
        // pixels in a view of 1000 start at 103.
        const int esquerda = std::max(kMargem, (viewport()->width() - tam.width()) / 2) - horizontalScrollBar()->value();
        // Starts at the page under the top edge instead of page 0, so the cost of a repaint does
        // not grow with the report. With a step of 1135 and a scroll value of 2000, the first page
        // is index 1, drawn at y = 1135 + 12 - 2000 = -853.
        const int primeira = std::max(0, topo / passo);
        for (int i = primeira; i < m_doc.pageCount(); ++i) {
            const int y = i * passo + kMargem - topo;
            if (y > viewport()->height())
                break;
            p.drawImage(QPoint(esquerda, y), imagem(i, tam));
            p.setPen(Qt::black);
            // Widened by one pixel to the left and top, so that the outline falls just outside the
            // image and covers none of it.
            p.drawRect(QRect(QPoint(esquerda, y), tam).adjusted(-1, -1, 0, 0));
        }
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        ajustaBarras();
    }
    void scrollContentsBy(int, int) override
    {
        // Repaints the whole view instead of shifting its pixels, since paintEvent places the
        // pages from the scroll bar values.
        viewport()->update();
        if (aoRolar)
            aoRolar();
    }

private:
    QSizeF paginaPx(double zoom) const
    {
        // 100 % is the paper's size at the screen's resolution.
        const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        return QSizeF(m_doc.paperMm.width() / 25.4 * dpi * zoom, m_doc.paperMm.height() / 25.4 * dpi * zoom);
    }
    // Distance from the top of one page to the next, margin included. Painting, scrolling and page
    // lookup must all use this same value, or the page number would drift from what is shown.
    int alturaPasso() const { return int(std::lround(paginaPx(m_zoom).height())) + kMargem; }
    void ajustaBarras()
    {
        const QSize tam = paginaPx(m_zoom).toSize();
        // Each page brings the margin above it; the extra one closes the bottom of the last page.
        const int total = m_doc.pageCount() * alturaPasso() + kMargem;
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setRange(0, std::max(0, tam.width() + 2 * kMargem - viewport()->width()));
    }
    const QImage &imagem(int pagina, const QSize &tam)
    {
        // The size is compared too, so an image made for another zoom is never reused.
        for (const auto &[i, img] : m_imagens)
            if (i == pagina && img.size() == tam)
                return img;
        QImage img(tam, QImage::Format_RGB32);
        img.fill(Qt::white);
        // Recovers the resolution from the rounded pixel width: 794 pixels over 8.27 inches is
        // about 96 dpi, stored as 3781 dots per metre.
        const double dpi = tam.width() / (m_doc.paperMm.width() / 25.4);
        const int dpm = int(dpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        {
            // The inner block ends the painter before the image is moved into the list.
            QPainter p(&img);
            paintPage(p, m_doc, pagina);
        }
        ++desenhadas;
        // Drops the image drawn longest ago, whether or not it was used since. The reference
        // returned below holds only until its own image is dropped or the list is cleared.
        if (int(m_imagens.size()) >= kImagensGuardadas)
            m_imagens.pop_front();
        m_imagens.emplace_back(pagina, std::move(img));
        return m_imagens.back().second;
    }

    // A reference to the dialog's own copy, which must exist for as long as this view paints.
    const RenderedDocument &m_doc;
    double m_zoom = 1.0;
    std::deque<std::pair<int, QImage>> m_imagens;
};

Visualizador::Visualizador(const RenderedDocument &doc, const QString &titulo, QWidget *parent)
    : QDialog(parent), m_doc(doc)
{
    setWindowTitle(titulo);
    setObjectName(QStringLiteral("Visualizador"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(6, 4, 6, 4);
    auto botao = [this, barra](const QString &texto, const QString &dica, auto acao) {
        auto *b = new QToolButton;
        b->setText(texto);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, acao);
        barra->addWidget(b);
        return b;
    };
    botao(QStringLiteral("|<"), QStringLiteral("Primeira página"), [this] { vaiParaPagina(1); });
    botao(QStringLiteral("<"), QStringLiteral("Página anterior"), [this] { vaiParaPagina(paginaAtual() - 1); });
    m_pagina = new QSpinBox;
    m_pagina->setRange(1, std::max(1, m_doc.pageCount()));
    // Without this, typing 12 would jump to page 1 before reaching 12.
    m_pagina->setKeyboardTracking(false);
    barra->addWidget(m_pagina);
    m_total = new QLabel(QStringLiteral("/ %1").arg(m_doc.pageCount()));
    barra->addWidget(m_total);
    botao(QStringLiteral(">"), QStringLiteral("Próxima página"), [this] { vaiParaPagina(paginaAtual() + 1); });
    botao(QStringLiteral(">|"), QStringLiteral("Última página"), [this] { vaiParaPagina(m_doc.pageCount()); });
    barra->addSpacing(16);
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("zoom"));
    for (int z : {25, 50, 75, 100, 125, 150, 200, 400})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Negative data marks the two fitted sizes; the zoom handler turns them into a real factor
    // from the view's size at the moment of choice.
    m_zoom->addItem(QStringLiteral("Largura da página"), -1.0);
    m_zoom->addItem(QStringLiteral("Página inteira"), -2.0);
    // Chosen before the handler is connected, because m_paginas is still null here; the view
    // starts at 1.0 by itself.
    m_zoom->setCurrentIndex(m_zoom->findData(1.0));
    barra->addWidget(m_zoom);
    barra->addStretch();
    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir..."));
    imprimir->setObjectName(QStringLiteral("btnImprimir"));
    // Push buttons in a dialog are auto-default, so Enter in the page box could otherwise press
    // one.
    imprimir->setAutoDefault(false);
    connect(imprimir, &QPushButton::clicked, this, &Visualizador::imprime);
    barra->addWidget(imprimir);
    auto *pdf = new QPushButton(QStringLiteral("Salvar &PDF..."));
    pdf->setObjectName(QStringLiteral("btnSalvarPdf"));
    pdf->setAutoDefault(false);
    connect(pdf, &QPushButton::clicked, this, &Visualizador::salvaPdfClick);
    barra->addWidget(pdf);
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"));
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    barra->addWidget(fechar);
    raiz->addLayout(barra);

    m_paginas = new PaginasVisiveis(m_doc, this);
    raiz->addWidget(m_paginas, 1);
    m_paginas->aoRolar = [this] { atualizaNavegacao(); };
    connect(m_pagina, &QSpinBox::valueChanged, this, [this](int p) {
        if (p != paginaAtual())
            vaiParaPagina(p);
    });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        const double z = m_zoom->itemData(i).toDouble();
        defineZoom(z == -1.0 ? m_paginas->zoomParaLargura() : z == -2.0 ? m_paginas->zoomParaPagina() : z);
    });
    resize(1000, 760);
    setWindowState(windowState() | Qt::WindowMaximized);
}

Visualizador::~Visualizador() = default;

int Visualizador::paginaAtual() const
{
    return m_paginas->paginaNoTopo() + 1;
}

void Visualizador::vaiParaPagina(int pagina)
{
    // Clamping lets the arrow buttons pass page 0 or one past the end; an empty document counts as
    // page 1.
    m_paginas->vaiPara(std::clamp(pagina, 1, std::max(1, m_doc.pageCount())) - 1);
    // Needed even though scrolling also updates the box: when the bar does not move there is no
    // scroll callback, and the box could keep a number that is not the current page.
    atualizaNavegacao();
}

double Visualizador::zoom() const
{
    return m_paginas->zoom();
}

void Visualizador::defineZoom(double fator)
{
    m_paginas->setZoom(fator);
    atualizaNavegacao();
}

int Visualizador::paginasDesenhadas() const
{
    return m_paginas->desenhadas;
}

void Visualizador::imprime()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    printer.setFullPage(true);
    printer.setFromTo(1, m_doc.pageCount());
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, std::max(1, m_doc.pageCount()));
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (printer.printRange() != QPrinter::PageRange || printer.fromPage() <= 0) {
        print(m_doc, printer);
        return;
    }
    // Only the pages asked for.
    RenderedDocument parte;
    parte.paperMm = m_doc.paperMm;
    parte.orientation = m_doc.orientation;
    // A last page left unset or beyond the end becomes the document's last, which keeps at(i - 1)
    // in range. Pages 3 to 5 are taken from indices 2 to 4.
    const int ate = std::min(printer.toPage() > 0 ? printer.toPage() : m_doc.pageCount(), m_doc.pageCount());
    for (int i = printer.fromPage(); i <= ate; ++i)
        parte.pages.append(m_doc.pages.at(i - 1));
    print(parte, printer);
}

void Visualizador::salvaPdfClick()
{
    QString proposto = windowTitle().simplified();
    // Done before the folder is added, as it would also replace the path's own separators. "Folha
    // 3/4: resumo" becomes "Folha 3 4 resumo.pdf", the second simplified() closing the double gap.
    for (QChar &c : proposto)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char(' ');
    proposto = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                   .filePath(proposto.simplified() + QStringLiteral(".pdf"));
    QString caminho = escolheArquivoPdf
                          ? escolheArquivoPdf(proposto)
                          : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), proposto,
                                                         QStringLiteral("PDF (*.pdf)"));
    if (caminho.isEmpty())
        return;
    // A name typed with any suffix is kept as it is; "lista" becomes "lista.pdf".
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".pdf");
    const QString erro = salvaPdf(caminho);
    if (erro.isEmpty())
        return;
    if (avisa)
        avisa(erro);
    else
        QMessageBox::warning(this, QStringLiteral("Atenção"), erro);
}

QString Visualizador::salvaPdf(const QString &caminho) const
{
    QString erro;
    // An empty result means success to the caller, so a failure that brings no text gets a general
    // message.
    if (!writePdf(m_doc, caminho, &erro))
        return erro.isEmpty() ? QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho) : erro;
    // Reports hold personal data.
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

void Visualizador::atualizaNavegacao()
{
    // Keeps setValue from re-entering the page box handler, which is meant for changes made by the
    // user.
    const QSignalBlocker b(m_pagina);
    m_pagina->setValue(paginaAtual());
}

} // namespace rh::report
