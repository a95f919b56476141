#pragma once
// Preview of a long document. Qt's print preview draws every page when it
// opens, which for a list of a hundred thousand servants (2,500 pages) takes
// longer and more memory than laying the list out. This one draws only the
// pages in sight, from the packed document, as the user scrolls: it opens at
// once on page 1 at 100 %, with page navigation, zoom and printing.
#include "platform/report/rendered.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;

namespace rh::report {

class PaginasVisiveis;

class Visualizador : public QDialog
{
    Q_OBJECT
public:
    Visualizador(const RenderedDocument &doc, const QString &titulo, QWidget *parent = nullptr);
    ~Visualizador() override;

    // Pages are 1-based as the user counts them.
    int paginaAtual() const;
    void vaiParaPagina(int pagina);
    double zoom() const;
    void defineZoom(double fator);
    // Pages drawn so far (each one only when in sight).
    int paginasDesenhadas() const;
    // Printing through the printer dialog.
    void imprime();

private:
    void atualizaNavegacao();

    RenderedDocument m_doc;
    PaginasVisiveis *m_paginas = nullptr;
    QSpinBox *m_pagina = nullptr;
    QLabel *m_total = nullptr;
    QComboBox *m_zoom = nullptr;
};

// Documents with more pages than this open in Visualizador rather than in
// Qt's print preview.
inline constexpr int kPaginasDaVisualizacaoQt = 200;

} // namespace rh::report
